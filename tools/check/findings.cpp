/*
 * Builds findings with their places, notes and fixes, collects them in a list and turns them into
 * compiler-style output. Places come from offsets into a file's text, while edits also carry
 * offsets into its raw bytes. Added and folded findings draw on one running number, so the order
 * in which problems were met outlives the sort by place, and FirstError can still pick the message
 * that the game shows. Adding and folding therefore come before sorting, and sorting before
 * printing, which takes the list as it stands.
 */
#include "tools/check/findings.h"

#include <stdio.h>

#include <algorithm>
#include <tuple>

#include "tools/check/rules.h"
#include "tools/check/textplace.h"

const char* ApplicabilityText(const Fix& fix)
{
    // Tested first, so an untried fix does not show its applicability, even when that is kSafe.
    if (!fix.verified)
        return "not tried: the checker tries the first edits of each file only";
    return fix.applicability == kSafe ? "safe" : "needs a choice";
}

std::string FixHelp(const Fix& fix)
{
    // Text shown without the blanks around it.
    auto shown = [](const std::string& t) {
        const size_t b = t.find_first_not_of(" \t");
        return b == std::string::npos ? Printable(t)
                                      : Printable(t.substr(b, t.find_last_not_of(" \t") + 1 - b));
    };
    std::string h;
    for (const Edit& e : fix.edits) {
        // Up to four edits are told one by one; from five on, three are told and the rest counted,
        // so 7 edits end in "and the same at 4 more places". The index comes from the element's
        // address, so e has to stay a reference into the vector.
        if (&e - fix.edits.data() == 3 && fix.edits.size() > 4) {  // one slip at many places
            h += ", and the same at " + std::to_string(fix.edits.size() - 3) + " more places";
            break;
        }
        std::string one;
        const std::string line = std::to_string(e.startLine);
        const bool wholeLines = e.startColumn == 1 && e.endColumn == 1 && e.endLine > e.startLine;
        // Only blanks and line breaks change: a line split, or two lines joined.
        const bool blank = e.old.find_first_not_of(" \t\r\n") == std::string::npos &&
                           e.text.find_first_not_of(" \t\r\n") == std::string::npos;
        // The order of these cases matters. Changes of blanks and breaks alone are taken first, so
        // the later case that adds a line after the last one is sure to find a character that is
        // not a line break.
        if (blank && e.text.find_first_of("\r\n") != std::string::npos)
            one = "break line " + line + " before column " + std::to_string(e.endColumn);
        else if (blank && e.old.find_first_of("\r\n") != std::string::npos)
            one = "join line " + std::to_string(e.endLine) + " to line " + line;
        else if (e.begin == 0 && e.old == "\xEF\xBB\xBF" && e.text.empty())
            one = "remove the byte order mark (the bytes EF BB BF) at the start of the file";
        else if (e.old.empty() && !e.text.empty() && e.startColumn == 1 && e.text.back() == '\n')
            one = "insert the line \"" + Printable(e.text.substr(0, e.text.find_first_of("\r\n"))) +
                  "\" before line " + line;
        else if (e.old.empty() && e.text.find_first_of("\r\n") == 0)  // after a last line without a break
            one = "add the line \"" + Printable(e.text.substr(e.text.find_first_not_of("\r\n"))) +
                  "\" after line " + line;
        else if (e.old.empty())
            one = "write \"" + shown(e.text) + "\" at line " + line + ", column " +
                  std::to_string(e.startColumn);
        else if (e.text.empty() && wholeLines)
            one = e.endLine - e.startLine == 1 ? "remove line " + line
                  : "remove lines " + line + " to " + std::to_string(e.endLine - 1);
        else if (e.text.empty())
            one = "remove \"" + shown(e.old) + "\" from line " + line;
        else
            one = "write " + Printable(e.text) + " in place of \"" + Printable(e.old) + "\" on line " +
                  line;
        h += (h.empty() ? "" : ", and ") + one;
    }
    if (!fix.why.empty())
        h += ": " + fix.why;
    return h;
}

Edit EditText(const TextFile& tf, const char* file, size_t b, size_t e, const std::string& text)
{
    Edit d;
    d.file = file;
    d.path = tf.path;
    // b and e count in tf.text, but the old text is cut from tf.raw, so both are mapped before the
    // substring is taken.
    d.begin = RawOffset(tf, b);
    d.end = RawOffset(tf, e);
    d.old = tf.raw.substr(d.begin, d.end - d.begin);
    // New lines end as the file's own do.
    const bool crAlone = tf.text.find('\n') == std::string::npos && tf.text.find('\r') != std::string::npos;
    // Dropped carriage returns mean CR LF, a text with CR but no LF means CR, and the rest get LF.
    // Each '\n' in text is replaced by this, so callers write plain '\n'.
    const char* lineEnd = !tf.crDropped.empty() ? "\r\n" : crAlone ? "\r" : "\n";
    for (char c : text)
        d.text += c == '\n' ? std::string(lineEnd) : std::string(1, c);
    PlaceOf(tf, b, &d.startLine, &d.startColumn);
    PlaceOf(tf, e, &d.endLine, &d.endColumn);
    return d;
}

Fix EditFix(const TextFile& tf, const char* file, size_t b, size_t e, const std::string& text,
            Applicability a, const std::string& why)
{
    // verified starts as false; TryFixes sets it when a trial comes out better.
    return Fix{{EditText(tf, file, b, e, text)}, a, why, false};
}

Note NoteAt(const TextFile& tf, const char* file, size_t offset, const std::string& text)
{
    Note n(text);
    n.file = file;
    PlaceOf(tf, offset, &n.line, &n.column);
    return n;
}

Finding FindingAt(const TextFile& tf, const char* file, Severity severity, size_t offset,
                  const std::string& text, size_t width)
{
    Finding f = NewFinding(severity, file, text);
    PlaceOf(tf, offset, &f.line, &f.column);
    f.excerpt = Excerpt(tf, offset, width);
    return f;
}

void AddFinding(Findings& out, const Finding& f)
{
    out.list.push_back(f);
    // Numbers start at 1, so an order of 0 marks a finding that was not added. The stored copy
    // gets the number, f does not.
    out.list.back().order = ++out.met;
}

// Returns the first match. The pointer goes into out.list, so a later AddFinding may leave it
// dangling. tag must not be empty, or it would match the first finding that has no tag.
Finding* Tagged(Findings& out, const char* tag)
{
    for (Finding& f : out.list)
        if (f.tag == tag)
            return &f;
    return nullptr;
}

void FoldInto(Finding& cause, const Finding& f)
{
    // Only the first error folded into a warning or note changes the cause; later ones just add
    // their note, so the cause keeps the message of the first.
    if (f.severity == kError && cause.severity != kError) {
        cause.severity = kError;
        cause.message = f.message;
        // The game meets it where the breakage stands.
        cause.order = f.order ? f.order : cause.order;
    }
    const char* lead = f.severity == kError ? "the plug-in then stops here: " : "";
    cause.notes.push_back(Note(lead + f.text, f.file, f.line, f.column));
}

void AddOrFold(Findings& out, const Finding& f, const char* tag)
{
    if (Finding* cause = Tagged(out, tag)) {
        // The folded finding takes a number as an added one would, so FirstError ranks the cause
        // by when the error was met: a warning with order 2 that receives an error numbered 5
        // becomes an error with order 5.
        Finding g = f;
        g.order = ++out.met;
        FoldInto(*cause, g);
        return;
    }
    AddFinding(out, f);
}

void SortFindings(Findings& out)
{
    // The counts start over, so a second call does not double them.
    out.errors = out.warnings = 0;
    for (const Finding& f : out.list) {
        out.errors += f.severity == kError;
        out.warnings += f.severity == kWarning;
    }
    // Sorting moves the findings, so a pointer got earlier from Tagged or FirstError may then
    // point to another one. Findings at the same place keep their order in the list.
    std::stable_sort(out.list.begin(), out.list.end(), [](const Finding& a, const Finding& b) {
        return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
    });
}

std::string PlaceOfFile(const Findings& in, const std::string& file)
{
    return in.folder.empty() ? file : InFolder(in.folder, file.c_str());
}

Finding NewFinding(Severity severity, const char* file, const std::string& text, const char* rule)
{
    Finding f;
    f.severity = severity;
    f.file = file ? file : "";
    f.text = text;
    f.rule = rule;
    return f;
}

const Finding* FirstError(const Findings& in)
{
    // The smallest order decides, not the position, because the list may already be sorted by
    // place.
    const Finding* first = nullptr;
    for (const Finding& f : in.list)
        if (f.severity == kError && (!first || f.order < first->order))
            first = &f;
    return first;
}

const char* SeverityName(Severity s)
{
    return s == kError ? "error" : s == kWarning ? "warning" : "note";
}

std::string MessageNote(const Finding& f, const Finding* first)
{
    // Compared by address: f has to be the list's own element, as a copy of the first error would
    // get the other wording.
    return (&f == first ? "the game shows this message and closes: "
                        : "with the errors that the game meets before it mended, it shows this message: ") +
           f.message;
}

std::vector<std::string> Helps(const Finding& f)
{
    std::vector<std::string> helps;
    for (const Fix& x : f.fixes)
        helps.push_back(FixHelp(x) + " [" + ApplicabilityText(x) + "]");
    helps.insert(helps.end(), f.helps.begin(), f.helps.end());
    return helps;
}

void PrintFindings(const Findings& in, FILE* out)
{
    const Finding* first = FirstError(in);
    for (const Finding& f : in.list) {
        std::string place = "tarquell-check";
        if (!f.file.empty()) {
            place = PlaceOfFile(in, f.file);
            if (f.line > 0)
                place += ":" + std::to_string(f.line) + ":" + std::to_string(f.column);
        }
        // Nothing follows the excerpt here, so unless it is empty it has to bring its own line
        // break.
        fprintf(out, "%s: %s: %s\n%s", place.c_str(), SeverityName(f.severity), f.text.c_str(),
                f.excerpt.c_str());
        if (!f.message.empty())
            fprintf(out, "note: %s\n", MessageNote(f, first).c_str());
        for (const Note& n : f.notes) {
            if (n.file.empty())
                fprintf(out, "note: %s\n", n.text.c_str());
            else
                fprintf(out, "%s:%d:%d: note: %s\n", PlaceOfFile(in, n.file).c_str(), n.line,
                        n.column, n.text.c_str());
        }
        for (const std::string& h : Helps(f))
            fprintf(out, "help: %s\n", h.c_str());
        fprintf(out, "\n");
    }
}

Finding UnopenedFile(const TextFile& tf, const char* name, const char* message)
{
    // Any name that SameName does not match with weapons.txt gets the sound file's rule.
    Finding f =
        NewFinding(kError, name, "", SameName(name, "weapons.txt") ? kRuleWeaponsFile : kRuleSoundFile);
    f.message = message;
    const std::string n = name;
    switch (tf.state) {
    case kFileFolder:
        f.text = n + " is a folder, not a file";
        f.helps.push_back("remove or rename the folder, and put the file " + n + " in its place");
        break;
    case kFileUnreadable:
        f.text = n + " cannot be read: " + tf.reason;
        f.notes.push_back("the game cannot open it either, and says it is not found");
        f.helps.push_back("give the game's user the right to read it, or close the program that "
                          "holds it open");
        break;
    default:
        f.text = "no file " + n + " in this folder";
        // The Windows hint needs the wanted name plus at least two more characters:
        // "weapons.txt.txt" has 15, more than 11 + 1, and is said to show as "weapons.txt".
        for (const std::string& near : tf.near)
            f.helps.push_back("\"" + near + "\" is here: rename it to \"" + n + "\"" +
                              (near.size() > n.size() + 1 && SameName(near.substr(0, n.size()), n)
                                   ? " (Windows hides known extensions, so it may show as \"" +
                                         near.substr(0, near.rfind('.')) + "\")"
                                   : ""));
        break;
    }
    return f;
}

std::string SameIn(const char* one, const char* many, const std::vector<int32_t>& ids)
{
    std::string note = std::string("the same in ") + (ids.size() > 1 ? many : one) + " ";
    // With 12 ids, nine are written and "and 3 more" follows.
    for (size_t k = 0; k < ids.size() && k < 9; ++k)
        note += (k ? ", " : "") + std::to_string(ids[k]);
    if (ids.size() > 9)
        note += " and " + std::to_string(ids.size() - 9) + " more";
    return note;
}

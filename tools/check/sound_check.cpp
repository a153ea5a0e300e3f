#include "tools/check/sound_check.h"
#include "tools/check/widepath.h"

#include <stdio.h>
#include <string.h>

#include <unordered_map>

#include "sound/soundfile.h"
#include "tools/check/fields.h"
#include "tools/check/rules.h"
#include "tools/check/textplace.h"

namespace {

const char kFile[] = "weaponsound.txt";

std::string Entry(int32_t i)
{
    return "entry " + std::to_string(i) + " (weapon type " + std::to_string(i) + ")";
}

// Name and kind of the k-th number (from 1) of a type digit: "F1 (a decimal
// number)", "P0 (a whole number)".
std::string FieldName(int digit, int k, std::string* expected)
{
    const char* fields = kSoundFields[digit];
    const char kind = fields[k - 1];
    int index = 0;
    for (int j = 0; j < k - 1; ++j)
        index += fields[j] == kind;
    *expected = kind == 'f' ? "a decimal number such as 0.5" : "a whole number such as 12";
    return "number " + std::to_string(k) + " of sound type " + std::to_string(digit) + ", " +
           (kind == 'f' ? "F" : "P") + std::to_string(index);
}

std::string CountsText(const Settings& s, int32_t found)
{
    return "the file holds " + std::to_string(found) + " entries; N = " + std::to_string(s.n) +
           " weapon types" +
           (s.value[kWeaponID] == -1 ? " (the default: WeaponID not given)"
                                     : " (WeaponID in tarquell.ini)") +
           " ask for " + std::to_string(s.n);
}

// Where each entry's type digit stands and where its last number ends, for
// every entry that reads (also past N), by reading one entry at a time.
struct Layout {
    std::vector<size_t> digitAt, endAt;
};

// A slip that shifts entries without an error of its own, found at its place.
struct Cause {
    size_t at = 0;
    size_t width = 0;
    int32_t entry = 0;
    std::string kind;  // folds alike causes into one warning
    std::string text;
    std::vector<Note> notes;
    std::vector<std::string> helps;
    std::vector<Fix> fixes;
};

Finding At(const TextFile& tf, Severity sev, size_t offset, const std::string& text,
           size_t width = 0)
{
    Finding f = NewFinding(sev, kFile, text);
    PlaceOf(tf, offset, &f.line, &f.column);
    f.excerpt = Excerpt(tf, offset, width);
    return f;
}

std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return s;
}

bool Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// The start of the word around offset.
size_t WordStart(const TextFile& tf, size_t at)
{
    while (at > 0 && !IsSpace(tf.text[at - 1]))
        --at;
    return at;
}

// The slips of entry i, whose type digit stands at digitAt.
void FindCauses(const TextFile& tf, int32_t i, size_t digitAt, std::vector<Cause>& out)
{
    const std::string& t = tf.text;
    if (digitAt >= t.size())
        return;
    const int digit = t[digitAt] - '0';
    const size_t bom = tf.encoding == kUtf8Bom ? 3 : 0;
    // A digit after "," or "." belongs to a number whose slip is found in its own entry.
    const bool gluedBefore = digitAt > bom && !IsSpace(t[digitAt - 1]) && t[digitAt - 1] != ',' &&
                             t[digitAt - 1] != '.';
    const bool gluedAfter = digitAt + 1 < t.size() && Letter(t[digitAt + 1]);
    const bool sign = gluedBefore && (t[digitAt - 1] == '-' || t[digitAt - 1] == '+') &&
                      (digitAt - 1 == bom || IsSpace(t[digitAt - 2])) && !gluedAfter;
    if (sign) {
        Cause c;
        c.at = digitAt - 1;
        c.width = 2;
        c.entry = i;
        c.kind = "signed type";
        c.text = Entry(i) + ": \"" + t.substr(digitAt - 1, 2) + "\": a sound type takes no sign";
        c.notes.push_back("the plug-in passes over \"" + t.substr(digitAt - 1, 1) +
                          "\" as label text and reads " + std::to_string(digit) +
                          " as the type digit");
        c.fixes.push_back(EditFix(tf, kFile, digitAt - 1, digitAt, "", kSafe,
                                  "sound types run from 0 to 6, and the plug-in reads " +
                                      std::to_string(digit) + " either way"));
        out.push_back(c);
        // The numbers of its type follow as usual.
    } else if (gluedBefore || gluedAfter) {
        const size_t w = WordStart(tf, digitAt);
        const std::string word = WordAt(tf, w);
        Cause c;
        c.at = digitAt;
        c.width = 1;
        c.entry = i;
        c.kind = "digit in a word";
        c.text = Entry(i) + ": its type digit " + std::to_string(digit) +
                 " stands inside the word \"" + Printable(word) + "\"";
        c.notes.push_back("every digit ahead of an entry is taken as its type digit: a label or "
                          "remark with a digit in it becomes an entry, and every later entry is "
                          "shifted");
        std::string bare;
        for (char ch : word)
            if (ch < '0' || ch > '9')
                bare += ch;
        c.helps.push_back("keep labels and remarks free of digits" +
                          (bare.size() >= 3 ? ", such as \"" + Printable(bare) + "\"" : std::string()));
        out.push_back(c);
        return;
    }
    const char* fields = digit >= 0 && digit <= 9 ? kSoundFields[digit] : nullptr;
    if (!fields)
        return;
    size_t p = digitAt + 1;
    for (int k = 0; fields[k]; ++k) {
        p = NextNonSpace(tf, p);
        const bool isFloat = fields[k] == 'f';
        const size_t e = isFloat ? FloatEnd(t, p) : IntEnd(t, p);
        if (e == p)
            return;
        const std::string word = WordAt(tf, p);
        Cause c;
        c.at = p;
        c.width = word.size();
        c.entry = i;
        std::string expected;
        const std::string name = FieldName(digit, k + 1, &expected);
        const bool comma = e + 1 < t.size() && t[e] == ',' && t[e + 1] >= '0' && t[e + 1] <= '9';
        if (isFloat && comma) {
            std::string point = word;
            point[e - p] = '.';
            c.kind = "decimal comma";
            c.text = Entry(i) + ", " + name + ": \"" + Printable(word) + "\" has a decimal comma";
            c.notes.push_back("the plug-in takes " + t.substr(p, e - p) +
                              ", and the digit after the comma becomes the next entry's type "
                              "digit: every later entry is shifted");
            c.fixes.push_back(EditFix(tf, kFile, p, p + word.size(), point, kSafe,
                                      "decimal numbers take a full stop"));
            out.push_back(c);
            return;
        }
        if (!isFloat && RunsOn(t, e)) {
            c.kind = "not whole";
            c.text = Entry(i) + ", " + name + ": \"" + Printable(word) + "\" is not a whole number";
            c.notes.push_back("the plug-in takes " + t.substr(p, e - p) +
                              ", and the next digit after it becomes the next entry's type digit: "
                              "every later entry is shifted");
            c.helps.push_back("write a whole number here, such as " + t.substr(p, e - p));
            out.push_back(c);
            return;
        }
        p = e;
    }
}

// The cause of an error at errorAt in entry: a slip in it or in the entry
// before it, the last one before the error; null when there is none.
const Cause* CauseOf(const std::vector<Cause>& causes, int32_t entry, size_t errorAt)
{
    const Cause* found = nullptr;
    for (const Cause& c : causes)
        if (c.at <= errorAt && c.entry >= entry - 1 && c.entry <= entry)
            found = &c;
    return found;
}

// The usual ways in which entries shift, seen from an entry that fails on
// failLine.
std::string ShiftHint(const TextFile& tf, const Layout& l, int32_t entry, int failLine)
{
    if (entry < 1 || static_cast<size_t>(entry) > l.endAt.size())
        return std::string();
    const std::string before = std::to_string(entry - 1);
    const int beforeDigit = LineOf(tf, l.digitAt[entry - 1]);
    const int beforeEnd = LineOf(tf, l.endAt[entry - 1]);
    const int digit = LineOf(tf, NextDigit(tf, l.endAt[entry - 1]));
    if (beforeEnd > beforeDigit)
        return "entry " + before + " takes numbers from the line after its type digit: a " +
               "number too few there?";
    if (digit == beforeEnd)
        return "this entry's type digit stands on the line where entry " + before +
               " ends: a number too many there?";
    if (failLine > digit)
        return "this entry goes on past its line: a number too few in it?";
    return std::string();
}

void ReportError(const TextFile& tf, const SoundError& e, int digit, const Layout& l,
                 const Settings& s, std::vector<Cause>& causes, Findings& out)
{
    const size_t at = ReaderOffset(tf, e.line, e.column);
    int atLine, atColumn;
    PlaceOf(tf, at, &atLine, &atColumn);
    Finding f = At(tf, kError, at, "");
    f.message = SoundErrorText(e.kind);
    std::string expected, found;
    switch (e.kind) {
    case kSoundMissingEntry:
        found = Entry(e.entry) + ": expected a type digit 0 to 6, found the end of the file";
        break;
    case kSoundBadType:
        found = Entry(e.entry) + ": expected a sound type 0 to 6, found \"" +
                std::to_string(digit) + "\"";
        break;
    case kSoundNotNumber:
    case kSoundEndInEntry:
        found = Entry(e.entry) + ", " + FieldName(digit, e.field, &expected) + ": expected " +
                expected + ", found " + FoundAt(tf, at);
        break;
    case kSoundBadNumber:
        found = Entry(e.entry) + ", " + FieldName(digit, e.field, &expected) + ": expected " +
                expected + " that fits its field, found " + FoundAt(tf, at);
        break;
    case kSoundOk:
        break;
    }
    if (tf.encoding == kUtf16LeBom || tf.encoding == kUtf16BeBom || tf.encoding == kUtf16NoBom) {
        f = NewFinding(kError, kFile, std::string("weaponsound.txt is saved as ") +
                                          EncodingName(tf.encoding));
        f.message = SoundErrorText(e.kind);
        f.notes.push_back("the plug-in reads the file byte by byte, as plain text, and stops at " +
                          found.substr(0, found.find(':')));
        f.helps.push_back("save it as plain text (ANSI), or as UTF-8");
        f.rule = kRuleSoundFile;
        AddFinding(out, f);
        return;
    }
    if (const Cause* c = e.kind != kSoundMissingEntry ? CauseOf(causes, e.entry, at) : nullptr) {
        f = At(tf, kError, c->at, c->text, c->width);
        f.message = SoundErrorText(e.kind);
        f.notes = c->notes;
        if (c->at != at)
            f.notes.push_back("the plug-in then stops at line " + std::to_string(atLine) +
                              ", column " + std::to_string(atColumn) + ": " + found);
        f.helps = c->helps;
        f.fixes = c->fixes;
        causes.erase(causes.begin() + (c - causes.data()));
        AddFinding(out, f);
        return;
    }
    f.text = found;
    if (e.kind == kSoundMissingEntry) {
        f.notes.push_back(CountsText(s, e.entry));
        f.helps.push_back(e.entry >= 1 ? "add the missing entries, or give WeaponID = " +
                                             std::to_string(e.entry) + " in tarquell.ini"
                                       : "write " + std::to_string(s.n) + " entries into "
                                         "weaponsound.txt, one a line: a type digit and its "
                                         "numbers, such as \"0\"");
        AddOrFold(out, f, Tagged(out, "sound-labels") ? "sound-labels" : "WeaponID");
        return;
    }
    if (e.kind == kSoundBadType)
        f.helps.push_back("write a sound type from 0 to 6: 0 and 5 take no numbers, 4 and 6 "
                          "one, 2 and 3 four, 1 eight");
    if (e.kind == kSoundBadNumber) {
        const std::string word = WordAt(tf, at);
        const bool whole = kSoundFields[digit][e.field - 1] == 'd';
        f.text = Entry(e.entry) + ", " + FieldName(digit, e.field, &expected) + ": " +
                 Printable(word) +
                 (whole ? " is beyond the range of a whole number (-2147483648 to 2147483647)"
                        : " is beyond the range of a decimal number (about 3.4e38)");
        if (word.size() > 100)
            f.notes.push_back("the plug-in takes numbers of at most 100 characters");
        f.helps.push_back(whole ? "write a whole number from -2147483648 to 2147483647"
                                : "write a smaller decimal number, such as 1.0");
    }
    // An entry with a number too few or too many, at its own line.
    if ((e.kind == kSoundNotNumber || e.kind == kSoundEndInEntry) && e.entry >= 0 &&
        static_cast<size_t>(e.entry) <= l.endAt.size()) {
        const size_t prevEnd = e.entry == 0 ? 0 : l.endAt[e.entry - 1];
        const size_t d = NextDigit(tf, prevEnd);
        const int digitLine = LineOf(tf, d);
        const char* fields = d < tf.text.size() ? kSoundFields[tf.text[d] - '0'] : nullptr;
        if (e.entry >= 1 && digitLine == LineOf(tf, prevEnd) &&
            LineOf(tf, l.digitAt[e.entry - 1]) == digitLine) {
            // The extra number of the entry before: its first digit became this type digit.
            const size_t b = WordStart(tf, d);
            const std::string extra = WordAt(tf, b);
            const int before = tf.text[l.digitAt[e.entry - 1]] - '0';
            const size_t wants = strlen(kSoundFields[before]);
            Finding g = At(tf, kError, b,
                           Entry(e.entry - 1) + ": sound type " + std::to_string(before) + " takes " +
                               std::to_string(wants) + (wants == 1 ? " number" : " numbers") +
                               ", and line " + std::to_string(digitLine) + " gives one more: \"" +
                               Printable(extra) + "\"",
                           extra.size());
            g.message = f.message;
            g.notes.push_back("its first digit is read as the type digit of " + Entry(e.entry) +
                              ", and every later entry is shifted");
            g.notes.push_back(NoteAt(tf, kFile, at, "the plug-in then stops here: " + found));
            size_t from = b;
            while (from > 0 && (tf.text[from - 1] == ' ' || tf.text[from - 1] == '\t'))
                --from;
            g.fixes.push_back(EditFix(tf, kFile, from, b + extra.size(), "", kNeedsChoice,
                                      "or the sound type that takes it"));
            AddFinding(out, g);
            return;
        }
        // Only an entry that starts on a line of its own: one that starts where
        // the entry before it spilled over is a shift of that entry's.
        const bool ownLine = e.entry == 0 || LineOf(tf, prevEnd) < digitLine;
        if (fields && ownLine && atLine > digitLine) {
            // A number too few: the entry reads on into the next line.
            const size_t lineEnd = EndOfLine(tf, d);
            size_t given = 0;
            for (size_t p = NextNonSpace(tf, d + 1); p < lineEnd; p = NextNonSpace(tf, WordEnd(tf, p)))
                ++given;
            const size_t wants = strlen(fields);
            const int type = tf.text[d] - '0';
            Finding g = At(tf, kError, lineEnd,
                           Entry(e.entry) + ": sound type " + std::to_string(type) + " takes " +
                               std::to_string(wants) + (wants == 1 ? " number" : " numbers") +
                               ", line " + std::to_string(digitLine) + " gives " +
                               std::to_string(given),
                           1);
            g.message = f.message;
            g.notes.push_back(
                NoteAt(tf, kFile, at, "the plug-in reads on into the next line and stops here: " + found));
            std::string more;
            for (size_t k = given; k < wants; ++k)
                more += fields[k] == 'f' ? " 1.0" : " 0";
            g.fixes.push_back(EditFix(tf, kFile, lineEnd, lineEnd, more, kNeedsChoice,
                                      "the " + std::to_string(wants - given) + " missing " +
                                          (wants - given == 1 ? "number" : "numbers") +
                                          ", with values of your choice" +
                                          (given == 0 ? ", or sound type 0 or 5, which take none" : "")));
            AddFinding(out, g);
            return;
        }
    }
    if (e.kind != kSoundMissingEntry) {
        const std::string hint = ShiftHint(tf, l, e.entry, atLine);
        if (!hint.empty())
            f.notes.push_back(hint);
    }
    AddFinding(out, f);
}

Layout ReadLayout(const TextFile& tf)
{
    Layout l;
    TextInput* in = new TextInput;
    TextOpenMemory(*in, tf.text.data(), tf.text.size());
    size_t pos = 0;
    for (;;) {
        uint8_t type = 0;
        int32_t param[5] = {};
        float flt[3] = {};
        const SoundError e = ReadSoundFileFrom(*in, 1, &type, param, flt);
        if (e.kind != kSoundOk)
            break;
        l.digitAt.push_back(NextDigit(tf, pos));
        pos = ReaderOffset(tf, e.line, e.column);
        l.endAt.push_back(pos);
    }
    delete in;
    return l;
}

// Entries before n that are not one to a line, and (when all n were read)
// entries after them.
void WarnLayout(const TextFile& tf, const Layout& l, int32_t n, bool complete, const Settings& s,
                Findings& out)
{
    const int32_t read = static_cast<int32_t>(l.digitAt.size());
    // The first entry past n too: it may be the surplus of entry n - 1.
    const int32_t inspected = read < n + 1 ? read : (complete ? n + 1 : n);
    Finding first;
    int more = 0;
    for (int32_t i = 0; i < inspected; ++i) {
        const int digitLine = LineOf(tf, l.digitAt[i]);
        Finding f;
        if (i > 0 && digitLine == LineOf(tf, l.endAt[i - 1])) {
            f = At(tf, kWarning, l.digitAt[i],
                   "line " + std::to_string(digitLine) + " holds more than one entry: " +
                       (i < n ? Entry(i) : "the text after entry " + std::to_string(n - 1)) +
                       " takes its type digit from " + FoundAt(tf, l.digitAt[i]), 1);
            f.notes.push_back("if entry " + std::to_string(i - 1) +
                              " has a number too many, the number's first digit is taken as the "
                              "next entry's type digit, and every later entry is shifted");
            // A number of its own that the digit begins: the one too many.
            const size_t w = WordStart(tf, l.digitAt[i]);
            const size_t we = WordEnd(tf, w);
            if (w == l.digitAt[i] && FloatEnd(tf.text, w) == we) {
                size_t from = w;
                while (from > 0 && (tf.text[from - 1] == ' ' || tf.text[from - 1] == '\t'))
                    --from;
                f.fixes.push_back(EditFix(tf, kFile, from, we, "", kNeedsChoice,
                                          "the number too many of entry " + std::to_string(i - 1)));
            }
        } else if (LineOf(tf, l.endAt[i]) > digitLine) {
            const size_t lineEnd = EndOfLine(tf, l.digitAt[i]);
            f = At(tf, kWarning, lineEnd,
                   Entry(i) + " takes its numbers from line " + std::to_string(digitLine) +
                       " to line " + std::to_string(LineOf(tf, l.endAt[i])), 1);
            f.notes.push_back("if it has a number too few, it takes the next entry's type digit "
                              "as its last number, and every later entry is shifted");
        } else {
            continue;
        }
        if (more++ == 0)
            first = f;
    }
    if (more) {
        if (more > 1)
            first.notes.push_back(std::to_string(more - 1) +
                                  (more == 2 ? " more entry is" : " more entries are") +
                                  " not one to a line");
        if (first.fixes.empty())
            first.helps.push_back("write each entry on a line of its own: the type digit and the "
                                  "numbers of its type");
        first.rule = kRuleSoundLayout;
        first.tag = "sound-layout";  // the entries that the shift leaves over fold into it
        AddFinding(out, first);
    }
    if (complete && read > n) {
        Finding f = At(tf, kWarning, l.digitAt[n],
                       std::to_string(read - n) + (read - n == 1 ? " entry" : " entries") +
                           " after the " + std::to_string(n) + " that the plug-in reads", 1);
        f.notes.push_back("the plug-in ignores them: " + CountsText(s, read));
        if (s.value[kWeaponID] == -1)
            UseCount(s, read, "the entries in weaponsound.txt", f);
        f.rule = kRuleSoundLayout;
        AddOrFold(out, f, "sound-layout");
    }
    if (Finding* shift = Tagged(out, "sound-layout"))
        shift->tag.clear();
}

// Slips in entries that load: one warning for each kind, at its first entry.
void WarnCauses(const TextFile& tf, const std::vector<Cause>& causes, int32_t rows, Findings& out)
{
    std::vector<bool> done(causes.size(), false);
    for (size_t i = 0; i < causes.size(); ++i) {
        if (done[i] || causes[i].entry >= rows)
            continue;
        const Cause& c = causes[i];
        Finding f = At(tf, kWarning, c.at, c.text, c.width);
        f.notes = c.notes;
        f.helps = c.helps;
        f.fixes = c.fixes;
        std::vector<int32_t> also;
        for (size_t j = i + 1; j < causes.size(); ++j)
            if (!done[j] && causes[j].entry < rows && causes[j].kind == c.kind) {
                done[j] = true;
                also.push_back(causes[j].entry);
            }
        if (!also.empty())
            f.notes.push_back(SameIn("entry", "entries", also));
        AddFinding(out, f);
    }
}

// Entries whose label is the name of another weapon type in weapons.txt: the
// entries are taken by their order, whatever the labels say. In a file short
// of entries (entriesMissing), the label of a later weapon type tells where
// the missing ones belong.
void WarnLabels(const TextFile& tf, const Layout& l, int32_t rows, const WeaponRows& w,
                bool entriesMissing, Findings& out)
{
    // The first weapon type of each name, letter case ignored.
    std::unordered_map<std::string, int32_t> byName;
    for (int32_t j = w.rows - 1; j >= 0; --j)
        byName[Upper(w.name[j])] = j;
    Finding first;
    int more = 0;
    for (int32_t i = 0; i < rows && i < w.rows && static_cast<size_t>(i) < l.digitAt.size(); ++i) {
        const size_t d = l.digitAt[i];
        if (d == 0 || !IsSpace(tf.text[d - 1]))
            continue;  // no label, or a digit inside one (a slip of its own)
        size_t from = i == 0 ? 0 : l.endAt[i - 1];
        const size_t lineStart = StartOfLine(tf, d);
        if (lineStart > from)
            from = lineStart;
        size_t e = d;
        while (e > from && IsSpace(tf.text[e - 1]))
            --e;
        size_t b = e;
        while (b > from && !IsSpace(tf.text[b - 1]))
            --b;
        const std::string label = tf.text.substr(b, e - b);
        if (label.empty() || SameName(label, w.name[i]))
            continue;
        const auto named = byName.find(Upper(label));
        const int32_t other = named == byName.end() ? -1 : named->second;
        if (other < 0 || other == i)
            continue;
        if (more++ > 0)
            continue;
        if (other > i && entriesMissing) {
            // The label of a later weapon type, in a file short of entries:
            // the entries between are missing here.
            const int32_t missing = other - i;
            first = At(tf, kWarning, b,
                       Entry(i) + " is missing: line " + std::to_string(LineOf(tf, b)) +
                           " is labelled \"" + Printable(label) + "\", weapon type " +
                           std::to_string(other) + ", and the " +
                           (missing == 1 ? "entry" : std::to_string(missing) + " entries") +
                           " of weapon type" + (missing == 1 ? " " : "s ") + std::to_string(i) +
                           (missing == 1 ? "" : " to " + std::to_string(other - 1)) + " (\"" +
                           Printable(w.name[i]) + "\"" + (missing == 1 ? "" : ", ...") + ") stand" +
                           (missing == 1 ? "s" : "") + " nowhere above it",
                       label.size());
            std::string lines;
            for (int32_t k = i; k < other; ++k)
                lines += w.name[k] + " 0\n";
            const Fix fix = EditFix(tf, kFile, StartOfLine(tf, b), StartOfLine(tf, b), lines, kNeedsChoice,
                              "with the sound of your choice (0: none)");
            first.fixes.push_back(fix);
            first.tag = "sound-labels";  // the entries missing at the end fold into it
        } else {
            first = At(tf, kWarning, b,
                       Entry(i) + " is labelled \"" + Printable(label) + "\", but weapon type " +
                           std::to_string(i) + " is \"" + Printable(w.name[i]) + "\" in weapons.txt",
                       label.size());
        }
        first.notes.push_back("\"" + Printable(label) + "\" is weapon type " +
                              std::to_string(other) +
                              "; entries are taken in weapon type order, whatever their labels "
                              "say: an entry missing or added above shifts the ones below");
    }
    if (more) {
        if (more > 1)
            first.notes.push_back(std::to_string(more - 1) +
                                  (more == 2 ? " more entry is" : " more entries are") +
                                  " labelled with the name of another weapon type");
        if (first.fixes.empty())
            first.helps.push_back("give each weapon type its own entry, in the order of weapons.txt");
        first.rule = kRuleSoundLabel;
        AddFinding(out, first);
    }
}

}  // namespace

bool CheckSoundFile(const std::string& folder, const Settings& s, const WeaponRows& weapons,
                    Findings& out, SoundTables* t)
{
    const TextFile tf = LoadText(folder, kFile);
    if (!tf.found()) {
        Finding f = UnopenedFile(tf, kFile, "\"weaponsound.txt\" not found.");
        f.notes.insert(f.notes.begin(), "ProxySound is on, so the plug-in reads it");
        AddFinding(out, f);
        return false;
    }
    CheckSoundTables(s, out);
    if (tf.encoding == kUtf8Bom) {
        Finding f = NewFinding(kNote, kFile,
                               "weaponsound.txt begins with a UTF-8 byte order mark; the "
                               "plug-in passes over it, as over any text without digits");
        f.rule = kRuleSoundFile;
        AddFinding(out, f);
    }

    // No file holds more entries than characters: a read of that many rows
    // ends where a read of N rows would.
    const uint64_t cap = tf.text.size() + 1;
    const int32_t rows = static_cast<uint64_t>(s.n) < cap ? s.n : static_cast<int32_t>(cap);
    t->type.assign(rows, 0);
    t->param.assign(static_cast<size_t>(rows) * 5, 0);
    t->flt.assign(static_cast<size_t>(rows) * 3, 0.0f);

    TextInput* in = new TextInput;
    TextOpenMemory(*in, tf.text.data(), tf.text.size());
    const SoundError e =
        ReadSoundFileFrom(*in, rows, t->type.data(), t->param.data(), t->flt.data());
    delete in;

    const Layout l = ReadLayout(tf);
    const bool utf16 =
        tf.encoding == kUtf16LeBom || tf.encoding == kUtf16BeBom || tf.encoding == kUtf16NoBom;
    std::vector<Cause> causes;
    const int32_t read = e.kind == kSoundOk ? rows : e.entry;
    const int32_t laid = static_cast<int32_t>(l.digitAt.size());
    for (int32_t i = 0; !utf16 && i < laid && i < read; ++i)
        FindCauses(tf, i, l.digitAt[i], causes);
    if (!utf16 && e.kind != kSoundOk && e.kind != kSoundMissingEntry && e.entry <= laid)
        FindCauses(tf, e.entry, NextDigit(tf, e.entry == 0 ? 0 : l.endAt[e.entry - 1]), causes);
    t->rows = read;
    // The labels first: an entry missing above is where the missing entries at the end come from.
    if (!utf16)
        WarnLabels(tf, l, read, weapons, e.kind == kSoundMissingEntry, out);
    if (e.kind != kSoundOk)
        ReportError(tf, e, t->type[e.entry], l, s, causes, out);
    else if (utf16) {
        Finding f = NewFinding(kWarning, kFile,
                               std::string("weaponsound.txt is saved as ") +
                                   EncodingName(tf.encoding) +
                                   ": the plug-in reads it byte by byte and takes only its "
                                   "digits as they come");
        f.rule = kRuleSoundFile;
        AddFinding(out, f);
    }
    WarnCauses(tf, causes, read, out);
    if (!utf16) {
        WarnLayout(tf, l, e.kind == kSoundOk ? s.n : e.entry, e.kind == kSoundOk, s, out);
    }
    if (Finding* labels = Tagged(out, "sound-labels"))
        labels->tag.clear();
    return e.kind == kSoundOk;
}

void PrintSoundTable(const SoundTables& t)
{
    printf("\nweaponsound.txt, the %d entries read:\n", t.rows);
    printf("  %6s %5s  %-30s %s\n", "weapon", "sound", "F0 F1 F2", "P0 P1 P2 P3 P4");
    for (int32_t i = 0; i < t.rows; ++i) {
        const int d = t.type[i];
        const char* fields = kSoundFields[d] ? kSoundFields[d] : "";
        std::string floats, params;
        int fi = 0, pi = 0;
        for (const char* c = fields; *c; ++c) {
            char buf[32];
            if (*c == 'f') {
                snprintf(buf, sizeof buf, "%s%g", floats.empty() ? "" : " ", t.flt[i * 3 + fi++]);
                floats += buf;
            } else {
                snprintf(buf, sizeof buf, "%s%d", params.empty() ? "" : " ", t.param[i * 5 + pi++]);
                params += buf;
            }
        }
        printf("  %6d %5d  %-30s %s\n", i, d, floats.empty() ? "-" : floats.c_str(),
               params.empty() ? "-" : params.c_str());
    }
}

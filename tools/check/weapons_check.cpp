#include "tools/check/weapons_check.h"
#include "tools/check/widepath.h"

#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <utility>

#include "tools/check/fields.h"
#include "tools/check/rules.h"
#include "tools/check/textplace.h"
#include "weapons/weaponlist.h"

namespace {

const char kFile[] = "weapons.txt";

const char* const kFieldNames[8] = {"",
                                    "fire type",
                                    "projectile type",
                                    "physics type",
                                    "explosion type",
                                    "crosshair type",
                                    "aiming zoom",
                                    "name"};

std::string Record(int32_t i)
{
    return "record " + std::to_string(i) + " (weapon type " + std::to_string(i) + ")";
}

std::string Field(int32_t k)
{
    return "field " + std::to_string(k) + " (" + kFieldNames[k] + ")";
}

std::string CountsText(const Settings& s, int32_t found)
{
    return "the file holds " + std::to_string(found) + " records; N = " + std::to_string(s.n) +
           " weapon types" +
           (s.value[kWeaponID] == -1 ? " (the default: WeaponID not given)"
                                     : " (WeaponID in tarquell.ini)") +
           " ask for " + std::to_string(s.n);
}

Finding At(const TextFile& tf, Severity sev, size_t offset, const std::string& text,
           size_t width = 0)
{
    Finding f = NewFinding(sev, kFile, text);
    PlaceOf(tf, offset, &f.line, &f.column);
    f.excerpt = Excerpt(tf, offset, width);
    return f;
}

// Where each record starts and ends, for every record that reads (also past
// N), found by reading one record at a time.
struct Layout {
    std::vector<size_t> startAt, endAt;
};

// Owns the tables that the reader fills, and the names it allocates.
struct Tables {
    WeaponRows rows;
    std::vector<char*> names;
    WeaponTables t;

    explicit Tables(int32_t n)
    {
        rows.fire.assign(n, 0);
        rows.project.assign(n, 0);
        rows.physic.assign(n, 0);
        rows.explode.assign(n, 0);
        rows.crosshair.assign(n, 0);
        rows.zoom.assign(n, 0.0f);
        names.assign(n, nullptr);
        t = {rows.fire.data(),      rows.project.data(), rows.physic.data(), rows.explode.data(),
             rows.crosshair.data(), rows.zoom.data(),    names.data()};
    }
    ~Tables()
    {
        for (char* p : names)
            free(p);
    }
};

// A slip that shifts fields without an error of its own, found at its place.
struct Cause {
    size_t at = 0;
    size_t width = 0;
    int32_t record = 0;
    int field = 0;
    std::string kind;  // folds alike causes into one warning
    std::string text;
    std::vector<Note> notes;
    std::vector<std::string> helps;
    std::vector<Fix> fixes;
};

// Where the fields of the record that starts at start begin and where the
// reader's conversions stop, as far as they read.
std::vector<std::pair<size_t, size_t>> ScanFields(const TextFile& tf, size_t start)
{
    std::vector<std::pair<size_t, size_t>> fields;
    size_t p = start;
    for (int k = 1; k <= 7; ++k) {
        p = NextNonSpace(tf, p);
        const size_t e = k <= 5 ? IntEnd(tf.text, p) : k == 6 ? FloatEnd(tf.text, p) : WordEnd(tf, p);
        if (e == p)
            break;
        fields.emplace_back(p, e);
        p = e;
    }
    return fields;
}

// The start of the word around offset.
size_t WordStart(const TextFile& tf, size_t at)
{
    while (at > 0 && !IsSpace(tf.text[at - 1]))
        --at;
    return at;
}

// The words of the text from start to end.
std::vector<size_t> Words(const TextFile& tf, size_t start, size_t end)
{
    std::vector<size_t> words;
    for (size_t p = NextNonSpace(tf, start); p < end; p = NextNonSpace(tf, WordEnd(tf, p)))
        words.push_back(p);
    return words;
}

// The slips in record i, which starts at start (and, when it reads, ends at end).
void FindCauses(const TextFile& tf, int32_t i, size_t start, size_t end, std::vector<Cause>& out)
{
    const std::string& t = tf.text;
    const auto fields = ScanFields(tf, start);
    for (size_t k = 0; k < fields.size(); ++k) {
        const size_t b = fields[k].first, e = fields[k].second;
        const std::string word = WordAt(tf, b);
        const int field = static_cast<int>(k) + 1;
        Cause c;
        c.at = b;
        c.width = word.size();
        c.record = i;
        c.field = field;
        // The number's conversion stops inside its word: what is left of the
        // word is read as the next field, and every field after it shifts.
        if (field > 6 || e >= WordEnd(tf, b))
            continue;
        const std::string number = t.substr(b, e - b);
        const std::string rest = t.substr(e, WordEnd(tf, e) - e);
        const bool comma = rest.size() > 1 && rest[0] == ',' && rest[1] >= '0' && rest[1] <= '9';
        const bool fraction = field <= 5 && (rest[0] == '.' || rest[0] == ',');
        c.notes.push_back("the plug-in takes " + number + " and reads \"" + Printable(rest) +
                          "\" as " + (field < 7 ? Field(field + 1) : std::string("the next field")) +
                          (field == 6 ? "; the name after it becomes the first field of the next record" : ""));
        if (fraction) {
            c.kind = rest[0] == '.' ? "point" : "comma";
            c.text = Record(i) + ", " + Field(field) + ": \"" + Printable(word) + "\" is not a whole number";
            // The next word a whole number: the two fields swapped.
            const size_t next = NextNonSpace(tf, WordEnd(tf, b));
            const bool nextWhole = next < t.size() && IntEnd(t, next) == WordEnd(tf, next) &&
                                   IntEnd(t, next) > next;
            const size_t words = end > start ? Words(tf, start, end).size() : 0;
            if (field == 5 && nextWhole && c.kind == "point") {
                c.notes.push_back("crosshair type and aiming zoom swapped? the crosshair type (a "
                                  "whole number) comes fifth, the aiming zoom sixth");
                c.helps.push_back("write the crosshair type before the aiming zoom");
            } else if (words == 6) {
                c.notes.push_back("the record holds 6 words where 7 are due: a whole-number field "
                                  "left out before this one?");
                c.helps.push_back("give all seven fields: fire, projectile, physics, explosion and "
                                  "crosshair type, aiming zoom, name");
            } else {
                c.fixes.push_back(EditFix(tf, kFile, b, b + word.size(), number, kNeedsChoice,
                                          "whole numbers take no fraction"));
            }
        } else if (comma) {
            std::string point = word;
            point[e - b] = '.';
            c.kind = "decimal comma";
            c.text = Record(i) + ", " + Field(field) + ": \"" + Printable(word) + "\" has a decimal comma";
            c.fixes.push_back(EditFix(tf, kFile, b, b + word.size(), point, kSafe,
                                      "decimal numbers take a full stop"));
        } else {
            // A unit or a mark after the number: "70.0f", "1.5x", "150%".
            c.kind = "suffix";
            c.text = Record(i) + ", " + Field(field) + ": \"" + Printable(word) + "\" has \"" +
                     Printable(rest) + "\" after the number";
            c.fixes.push_back(EditFix(tf, kFile, e, b + word.size(), "", kNeedsChoice,
                                      "the field takes a plain number"));
        }
        out.push_back(c);
        return;  // what follows is shifted: one cause a record
    }
}

// The cause of an error at errorAt in record: a slip in it or in the record
// before it, the last one before the error; null when there is none.
const Cause* CauseOf(const std::vector<Cause>& causes, int32_t record, size_t errorAt)
{
    const Cause* found = nullptr;
    for (const Cause& c : causes)
        if (c.at < errorAt && c.record >= record - 1 && c.record <= record)
            found = &c;
    return found;
}

// The usual ways in which records shift, seen from a record that fails on
// failLine.
std::string ShiftHint(const TextFile& tf, const Layout& l, int32_t record, int failLine)
{
    if (record < 1 || static_cast<size_t>(record) > l.endAt.size())
        return std::string();
    const std::string before = std::to_string(record - 1);
    const int beforeStart = LineOf(tf, l.startAt[record - 1]);
    const int beforeEnd = LineOf(tf, l.endAt[record - 1]);
    const int start = LineOf(tf, NextNonSpace(tf, l.endAt[record - 1]));
    if (beforeEnd > beforeStart)
        return "record " + before + " takes fields from the line after its own: a field too few "
               "there?";
    if (start == beforeEnd)
        return "this record starts on the line where record " + before +
               " ends: a name with a blank in it, or a field too many there?";
    if (failLine > start)
        return "this record goes on past its line: a field too few in it?";
    return std::string();
}

const char* Expected(int field);

// What to do when the file holds fewer records than N: never WeaponID = 0.
std::string CountHelp(const Settings& s, int32_t records)
{
    if (records < 1)
        return "write the " + std::to_string(s.n) + " records into weapons.txt, one a line: five "
               "whole numbers, a decimal number and a name without blanks, such as "
               "\"1 0 0 0 1 1.0 Pistol\"";
    return "add the missing records, or give WeaponID = " + std::to_string(records) +
           " in tarquell.ini";
}

// A cause at the place where the reader stops that the plain "expected"
// does not name: hexadecimal, a number beyond its range, a remark. Sets f.
bool NamedCause(const TextFile& tf, const WeaponListResult& r, size_t at, Finding& f)
{
    const std::string& t = tf.text;
    if (at >= t.size())
        return false;
    // "0x1": the field before takes 0 and stops at "x".
    if ((t[at] == 'x' || t[at] == 'X') && at > 0 && t[at - 1] == '0' && r.field > 1) {
        size_t b = at - 1;
        if (b > 0 && (t[b - 1] == '-' || t[b - 1] == '+'))
            --b;
        if (b == 0 || IsSpace(t[b - 1])) {
            const std::string word = WordAt(tf, b);
            const unsigned long long v = strtoull(word.c_str() + (word[0] == '0' ? 0 : 1), nullptr, 16);
            const std::string prior = Record(r.record) + ", " + Field(r.field - 1);
            Finding g = At(tf, kError, b, prior + ": \"" + Printable(word) +
                                               "\" is hexadecimal, which the plug-in does not read",
                           word.size());
            g.message = f.message;
            int line, column;
            PlaceOf(tf, at, &line, &column);
            g.notes.push_back(Note("the plug-in takes 0 and stops at \"" + Printable(WordAt(tf, at)) +
                                       "\": " + Record(r.record) + ", " + Field(r.field) +
                                       " expected",
                                   kFile, line, column));
            g.fixes.push_back(EditFix(tf, kFile, b, b + word.size(),
                                      std::string(word[0] == '-' ? "-" : "") + std::to_string(v),
                                      kSafe, "the same number in decimal"));
            f = g;
            return true;
        }
    }
    const std::string word = WordAt(tf, at);
    if (t[at] == '#' || t[at] == ';' || word.compare(0, 2, "//") == 0) {
        const size_t e = EndOfLine(tf, at);
        const std::string remark = t.substr(at, e - at);
        int line, column;
        PlaceOf(tf, at, &line, &column);
        Finding g = At(tf, kError, at, "a remark \"" + Printable(remark.substr(0, 40)) +
                                           (remark.size() > 40 ? "..." : "") +
                                           "\": weapons.txt takes no remarks", remark.size());
        g.message = f.message;
        g.notes.push_back("the plug-in reads every word as a field: here " + Record(r.record) +
                          ", " + Field(r.field) + " expected " + Expected(r.field));
        // The whole line when it holds the remark alone; else the remark and the blanks before it.
        size_t from = at;
        while (from > 0 && (t[from - 1] == ' ' || t[from - 1] == '\t'))
            --from;
        const bool alone = column == 1 && LineOf(tf, NextNonSpace(tf, e)) > line;
        g.fixes.push_back(EditFix(tf, kFile, alone ? at : from, alone ? NextNonSpace(tf, e) : e, "",
                                  kSafe, "weapons.txt takes no remarks"));
        f = g;
        return true;
    }
    const bool whole = r.field <= 5;
    const size_t e = whole ? IntEnd(t, at) : r.field == 6 ? FloatEnd(t, at) : at;
    if (e > at && e == WordEnd(tf, at)) {
        // A number of the field's kind that does not fit it.
        Finding g = At(tf, kError, at,
                       Record(r.record) + ", " + Field(r.field) + ": " + Printable(word) +
                           (whole ? " is beyond the range of a whole number (-2147483648 to "
                                    "2147483647)"
                                  : " is beyond the range of a decimal number (about 3.4e38)"));
        g.message = f.message;
        if (word.size() > 100)
            g.notes.push_back("the plug-in takes numbers of at most 100 characters");
        g.helps.push_back(whole ? std::string("the field keeps one byte: write a number from 0 to "
                                              "255")
                                : std::string("write an aiming zoom such as 1.0"));
        f = g;
        return true;
    }
    return false;
}

const char* Expected(int field)
{
    return field <= 5   ? "a whole number such as 3"
           : field == 6 ? "a decimal number such as 1.0"
                        : "a name of 1 to 1023 characters without white space";
}

void ReportError(const TextFile& tf, const WeaponListResult& r, const Layout& l, const Settings& s,
                 std::vector<Cause>& causes, Findings& out)
{
    const size_t at = ReaderOffset(tf, r.line, r.column);
    const bool atEnd = at >= tf.text.size();
    const char* message = r.status == kListEnded ? "number of \"weapons.txt\" lines not matched."
                          : r.status == kListNoMemory ? "Not enough memory for the weapon names."
                                                      : "\"weapons.txt\" format is not correct.";
    Finding f = At(tf, kError, at, "");
    f.message = message;
    const std::string found = Record(r.record) + ", " + Field(r.field) + ": expected " +
                              Expected(r.field) + ", found " + FoundAt(tf, at);
    if (tf.encoding == kUtf16LeBom || tf.encoding == kUtf16BeBom || tf.encoding == kUtf16NoBom) {
        f = NewFinding(kError, kFile, std::string("weapons.txt is saved as ") +
                                          EncodingName(tf.encoding));
        f.message = message;
        f.notes.push_back("the plug-in reads the file byte by byte, as plain text, and stops at " +
                          found.substr(0, found.find(':')));
        f.helps.push_back("save it as plain text (ANSI), or as UTF-8 without a byte order mark");
        f.rule = kRuleWeaponsFile;
        AddFinding(out, f);
        return;
    }
    if (tf.encoding == kUtf8Bom && r.record == 0 && at < 3 + 1) {
        f = At(tf, kError, 0, "weapons.txt begins with a UTF-8 byte order mark", 3);
        f.rule = kRuleWeaponsFile;
        f.message = message;
        f.notes.push_back("the plug-in reads the mark (the bytes EF BB BF) as the start of the "
                          "first field, and refuses it");
        f.fixes.push_back(EditFix(tf, kFile, 0, 3, "", kSafe,
                                  "the file is then UTF-8 without a byte order mark"));
        AddFinding(out, f);
        return;
    }
    switch (r.status) {
    case kListEnded:
        f.text = Record(r.record) + ": the file ends right after the name of record " +
                 std::to_string(r.record - 1);
        f.notes.push_back(CountsText(s, r.record));
        f.helps.push_back(CountHelp(s, r.record));
        AddOrFold(out, f, "WeaponID");
        return;
    case kListFormat:
        if (NamedCause(tf, r, at, f))
            break;
        if (const Cause* c = CauseOf(causes, r.record, at)) {
            f = At(tf, kError, c->at, c->text, c->width);
            f.message = message;
            f.notes = c->notes;
            int line, column;
            PlaceOf(tf, at, &line, &column);
            f.notes.push_back("the plug-in then stops at line " + std::to_string(line) +
                              ", column " + std::to_string(column) + ": " + found);
            f.helps = c->helps;
            f.fixes = c->fixes;
            causes.erase(causes.begin() + (c - causes.data()));
            break;
        }
        if (r.field == 1 && atEnd) {
            f.text = Record(r.record) + ": expected a record, found the end of the file";
            f.notes.push_back(CountsText(s, r.record));
            f.helps.push_back(CountHelp(s, r.record));
            AddOrFold(out, f, "WeaponID");
            return;
        }
        f.text = found;
        if (!atEnd && at > 0) {
            const char before = tf.text[at - 1];
            if (!IsSpace(before))
                f.notes.push_back("the field before it stops here: it holds a character that "
                                  "its kind of number does not take");
        }
        if (r.field == 7 && !atEnd && WordAt(tf, at).size() > 1023)
            f.helps.push_back("shorten the name to 1023 characters or fewer");
        {
            const std::string hint = ShiftHint(tf, l, r.record, LineOf(tf, at));
            if (!hint.empty())
                f.notes.push_back(hint);
        }
        break;
    case kListNoMemory:
        f.text = Record(r.record) + ", " + Field(7) + ": no memory for the name";
        break;
    case kListRead:
        break;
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
        Tables one(1);
        const WeaponListResult r = ReadWeaponListFrom(*in, 1, one.t);
        if (r.status != kListRead)
            break;
        l.startAt.push_back(NextNonSpace(tf, pos));
        pos = ReaderOffset(tf, r.line, r.column);
        l.endAt.push_back(pos);
    }
    delete in;
    return l;
}

void WarnLayout(const TextFile& tf, const Layout& l, int32_t n, bool complete, const Settings& s,
                Findings& out, int32_t* noName)
{
    const int32_t read = static_cast<int32_t>(l.startAt.size());
    const int32_t inspected = read < n + 1 ? read : (complete ? n + 1 : n);
    Finding first;
    int more = 0;
    for (int32_t i = 0; i < inspected; ++i) {
        const int startLine = LineOf(tf, l.startAt[i]);
        if (*noName >= 0 && i == *noName + 1)
            continue;  // the shift that the missing name makes, told there
        Finding f;
        if (i > 0 && startLine == LineOf(tf, l.endAt[i - 1])) {
            // The cause is on record i - 1's line: the word where record i begins.
            f = At(tf, kWarning, l.startAt[i],
                   "line " + std::to_string(startLine) + " holds more than one record: " +
                       (i < n ? Record(i) : "the text after record " + std::to_string(n - 1)) +
                       " starts at " + FoundAt(tf, l.startAt[i]));
            f.notes.push_back("a name with a blank in it, or a field too many in record " +
                              std::to_string(i - 1) +
                              ", turns its last word into the first field of the next record, "
                              "and shifts every later record");
        } else if (LineOf(tf, l.endAt[i]) > startLine) {
            // The cause: the field missing at the end of the record's first line.
            const size_t lineEnd = EndOfLine(tf, l.startAt[i]);
            const size_t words = Words(tf, l.startAt[i], lineEnd).size();
            if (words == 6 && *noName < 0) {
                // The name left out: the next line's first word is taken for it.
                const size_t name = NextNonSpace(tf, lineEnd);
                const std::vector<size_t> w = Words(tf, l.startAt[i], lineEnd);
                f = At(tf, kWarning, lineEnd,
                       Record(i) + " has no name: line " + std::to_string(startLine) +
                           " ends after its aiming zoom " + Printable(WordAt(tf, w[5])), 1);
                int line, column;
                PlaceOf(tf, name, &line, &column);
                f.notes.push_back(Note("the plug-in takes " + FoundAt(tf, name) + " from line " +
                                           std::to_string(line) + " as its name, and every "
                                           "later record is shifted",
                                       kFile, line, column));
                f.helps.push_back("write the name at the end of line " + std::to_string(startLine) +
                                  ", after " + Printable(WordAt(tf, w[5])) +
                                  ": one word without blanks");
                f.tag = "weapons-shift";
                *noName = i;
                f.rule = kRuleWeaponsLayout;
        AddFinding(out, f);
                continue;
            }
            f = At(tf, kWarning, lineEnd,
                   Record(i) + " has " + std::to_string(words) + (words == 1 ? " field" : " fields") +
                       " on line " + std::to_string(startLine) + " and takes the rest from line " +
                       std::to_string(LineOf(tf, l.endAt[i])),
                   1);
            f.notes.push_back("a field too few takes the next record's first field, and shifts "
                              "every later record");
        } else {
            continue;
        }
        if (more++ == 0)
            first = f;
    }
    if (more) {
        if (more > 1)
            first.notes.push_back(std::to_string(more - 1) +
                                  (more == 2 ? " more record is" : " more records are") +
                                  " not one to a line");
        first.helps.push_back("write each record on a line of its own: five whole numbers, a "
                              "decimal number and a name without blanks");
        first.rule = kRuleWeaponsLayout;
        first.tag = "weapons-layout";  // the records that the shift leaves over fold into it
        AddFinding(out, first);
    }
    // A record pasted twice: the same text as the one before it. Only the
    // names tell one record from another, so this is where the surplus comes
    // from (it folds in).
    if (!Tagged(out, "weapons-layout"))
        for (int32_t i = 1; i < read; ++i) {
            const size_t b = l.startAt[i], pb = l.startAt[i - 1];
            if (l.endAt[i] - b != l.endAt[i - 1] - pb ||
                tf.text.compare(b, l.endAt[i] - b, tf.text, pb, l.endAt[i - 1] - pb) != 0)
                continue;
            Finding f = At(tf, kWarning, b,
                           (i < n ? Record(i) : "the text after record " + std::to_string(n - 1)) +
                               " repeats record " + std::to_string(i - 1) + " (\"" +
                               Printable(WordAt(tf, WordStart(tf, l.endAt[i] - 1))) +
                               "\"): a record pasted twice?",
                           l.endAt[i] - b);
            f.notes.push_back("every record after it is the weapon type after its own");
            f.fixes.push_back(EditFix(tf, kFile, StartOfLine(tf, b), NextNonSpace(tf, l.endAt[i]), "",
                                      kNeedsChoice, "the copy"));
            f.rule = kRuleWeaponsLayout;
            f.tag = "weapons-layout";
            AddFinding(out, f);
            break;
        }
    if (!complete || n < 1 || read < n)
        return;
    const size_t tail = NextNonSpace(tf, l.endAt[n - 1]);
    if (tail >= tf.text.size())
        return;
    if (read > n) {
        Finding f = At(tf, kWarning, tail,
                       std::to_string(read - n) + (read - n == 1 ? " record" : " records") +
                           " after the " + std::to_string(n) + " that the plug-in reads");
        f.notes.push_back("the plug-in ignores them: " + CountsText(s, read));
        if (s.value[kWeaponID] == -1)
            UseCount(s, read, "the records in weapons.txt", f);
        f.rule = kRuleWeaponsLayout;
        AddOrFold(out, f, Tagged(out, "weapons-layout") ? "weapons-layout" : "weapons-shift");
    } else if (LineOf(tf, tail) == LineOf(tf, l.endAt[n - 1])) {
        // The rest of the last record's line: a name with blanks, cut short.
        const size_t name = WordEnd(tf, l.endAt[n - 1] - 1);
        size_t b = l.endAt[n - 1];
        while (b > 0 && !IsSpace(tf.text[b - 1]))
            --b;
        size_t e = EndOfLine(tf, tail);
        while (e > tail && IsSpace(tf.text[e - 1]))
            --e;
        const std::string full = tf.text.substr(b, e - b);
        std::string joined;
        for (char c : full)
            joined += IsSpace(c) ? '_' : c;
        Finding f = At(tf, kWarning, b,
                       Record(n - 1) + ", " + Field(7) + ": \"" + Printable(full) +
                           "\" holds a blank, so the name is cut to \"" +
                           Printable(tf.text.substr(b, name - b)) + "\"",
                       full.size());
        int line, column;
        PlaceOf(tf, tail, &line, &column);
        f.notes.push_back(Note("the plug-in reads names up to the first blank, and ignores the "
                               "rest after the last record",
                               kFile, line, column));
        f.helps.push_back("write the name without blanks, such as " + Printable(joined));
        f.rule = kRuleWeaponsLayout;
        AddFinding(out, f);
    } else {
        Finding f = At(tf, kWarning, tail,
                       "text after record " + std::to_string(n - 1) +
                           ", the last that the plug-in reads");
        f.notes.push_back("the plug-in ignores it: it is not a record, and N = " +
                          std::to_string(n) + " records have been read before it");
        f.rule = kRuleWeaponsLayout;
        AddFinding(out, f);
    }
}

// Slips in records that load: one warning for each kind, at its first record.
void WarnCauses(const TextFile& tf, const std::vector<Cause>& causes, int32_t rows, Findings& out,
                int32_t noName)
{
    std::vector<bool> done(causes.size(), false);
    for (size_t i = 0; i < causes.size(); ++i) {
        if (done[i] || causes[i].record >= rows)
            continue;
        const Cause& c = causes[i];
        Finding f = At(tf, kWarning, c.at, c.text, c.width);
        f.notes = c.notes;
        f.helps = c.helps;
        f.fixes = c.fixes;
        std::vector<int32_t> also;
        for (size_t j = i + 1; j < causes.size(); ++j)
            if (!done[j] && causes[j].record < rows && causes[j].kind == c.kind &&
                causes[j].field == c.field) {
                done[j] = true;
                also.push_back(causes[j].record);
            }
        if (!also.empty())
            f.notes.push_back(SameIn("record", "records", also));
        if (noName >= 0 && c.record == noName + 1)
            AddOrFold(out, f, "weapons-shift");  // the shift that the missing name makes
        else
            AddFinding(out, f);
    }
}

// Values that load but that the hooks or the tables do not keep as written,
// one warning per field and value, at its first record.
void WarnValues(const TextFile& tf, const Layout& l, const WeaponRows& r, const Settings& s,
                Findings& out)
{
    struct Group {
        std::string text;
        std::vector<int32_t> records;
        size_t at = 0;
    };
    std::map<std::pair<int, std::string>, Group> groups;  // by field, then value
    auto add = [&](int32_t i, int field, const std::string& value, const std::string& text,
                   size_t at) {
        Group& g = groups[{field, value}];
        if (g.records.empty()) {
            g.text = text;
            g.at = at;
        }
        g.records.push_back(i);
    };

    for (int32_t i = 0; i < r.rows && i < static_cast<int32_t>(l.startAt.size()); ++i) {
        // The record's words; with exactly seven, word k is field k.
        std::vector<std::pair<size_t, std::string>> words;
        for (size_t p = l.startAt[i]; p < l.endAt[i];) {
            p = NextNonSpace(tf, p);
            size_t e = p;
            while (e < l.endAt[i] && NextNonSpace(tf, e) == e)
                ++e;
            if (e > p)
                words.emplace_back(p, tf.text.substr(p, e - p));
            p = e;
        }
        const uint8_t stored[5] = {r.fire[i], r.project[i], r.physic[i], r.explode[i],
                                   r.crosshair[i]};
        if (words.size() == 7) {
            for (int k = 0; k < 5; ++k) {
                const long long v = strtoll(words[k].second.c_str(), nullptr, 10);
                if (v >= 0 && v <= 255)
                    continue;
                add(i, k + 1, words[k].second,
                    std::string(kFieldNames[k + 1]) + " " + words[k].second +
                        " is stored as one byte: " + std::to_string(stored[k]),
                    words[k].first);
            }
        }
        const size_t at4 = words.size() == 7 ? words[3].first : l.startAt[i];
        const size_t at5 = words.size() == 7 ? words[4].first : l.startAt[i];
        if (stored[3] > 5)
            add(i, 4, std::to_string(stored[3]),
                "explosion type " + std::to_string(stored[3]) +
                    ": the explosion hook tells apart types 0 to 5 only, and explodes this "
                    "one as type 0" +
                    (s.value[kProxyExplodeType] ? "" : " (with ProxyExplodeType on)"),
                at4);
        if (stored[4] < 1 || stored[4] > 5)
            add(i, 5, std::to_string(stored[4]),
                "crosshair type " + std::to_string(stored[4]) +
                    ": the crosshair hooks tell apart types 1 to 5 only; this one takes none "
                    "of their own ways (not even type 1's normal crosshair)" +
                    (s.value[kProxyCrosshair] ? "" : " (with ProxyCrosshair on)"),
                at5);
    }

    for (const auto& entry : groups) {
        const Group& g = entry.second;
        Finding f = NewFinding(kWarning, kFile,
                               Record(g.records[0]) + ", " + Field(entry.first.first) + ": " + g.text);
        PlaceOf(tf, g.at, &f.line, &f.column);
        f.excerpt = Excerpt(tf, g.at);
        if (g.records.size() > 1)
            f.notes.push_back(
                SameIn("record", "records", std::vector<int32_t>(g.records.begin() + 1, g.records.end())));
        f.rule = kRuleWeaponsValue;
        AddFinding(out, f);
    }
}

}  // namespace

bool CheckWeaponFile(const std::string& folder, const Settings& s, Findings& out, WeaponRows* rows)
{
    const TextFile tf = LoadText(folder, kFile);
    if (!tf.found()) {
        Finding f = UnopenedFile(tf, kFile, "\"weapons.txt\" not found.");
        if (f.helps.empty())
            f.helps.push_back("put weapons.txt into this folder, with " + std::to_string(s.n) +
                              " records, one a line: five whole numbers, a decimal number and a "
                              "name without blanks, such as \"1 0 0 0 1 1.0 Pistol\"");
        AddFinding(out, f);
        return false;
    }
    CheckWeaponTables(s, out);

    // No file holds more records than characters: a read of that many ends
    // where a read of N records would.
    const uint64_t cap = tf.text.size() + 1;
    const int32_t n = static_cast<uint64_t>(s.n) < cap ? s.n : static_cast<int32_t>(cap);
    Tables t(n);
    TextInput* in = new TextInput;
    TextOpenMemory(*in, tf.text.data(), tf.text.size());
    const WeaponListResult r = ReadWeaponListFrom(*in, n, t.t);
    delete in;

    t.rows.rows = r.status == kListRead ? n : r.record;
    for (int32_t i = 0; i < t.rows.rows; ++i)
        t.rows.name.push_back(t.names[i] ? t.names[i] : "");

    const Layout l = ReadLayout(tf);
    std::vector<Cause> causes;
    const int32_t laid = static_cast<int32_t>(l.startAt.size());
    for (int32_t i = 0; i < laid && i < t.rows.rows; ++i)
        FindCauses(tf, i, l.startAt[i], l.endAt[i], causes);
    if (r.status == kListFormat && r.record <= laid)
        FindCauses(tf, r.record, r.record == 0 ? 0 : l.endAt[r.record - 1], 0, causes);
    if (r.status != kListRead)
        ReportError(tf, r, l, s, causes, out);
    int32_t noName = -1;
    WarnLayout(tf, l, t.rows.rows, r.status == kListRead, s, out, &noName);
    WarnCauses(tf, causes, t.rows.rows, out, noName);
    for (const char* tag : {"weapons-shift", "weapons-layout"})
        if (Finding* shift = Tagged(out, tag))
            shift->tag.clear();
    WarnValues(tf, l, t.rows, s, out);
    *rows = t.rows;
    return r.status == kListRead;
}

int32_t CountWeaponRecords(const std::string& folder)
{
    const TextFile tf = LoadText(folder, kFile);
    if (!tf.found())
        return -1;
    return static_cast<int32_t>(ReadLayout(tf).startAt.size());
}

void PrintWeaponTable(const WeaponRows& r)
{
    printf("\nweapons.txt, the %d records read:\n", r.rows);
    printf("  %6s %4s %4s %4s %4s %5s %10s  %s\n", "weapon", "fire", "proj", "phys", "expl",
           "xhair", "zoom", "name");
    for (int32_t i = 0; i < r.rows; ++i)
        printf("  %6d %4d %4d %4d %4d %5d %10g  %s\n", i, r.fire[i], r.project[i], r.physic[i],
               r.explode[i], r.crosshair[i], r.zoom[i], r.name[i].c_str());
}

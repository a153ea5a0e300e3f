#include "tools/check/sound_check.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "sound/soundfile.h"
#include "tools/check/fields.h"
#include "tools/check/labels.h"
#include "tools/check/rules.h"
#include "tools/check/search.h"
#include "tools/check/textplace.h"

namespace {

const char kFile[] = "weaponsound.txt";

std::string Entry(int32_t i)
{
    return "entry " + std::to_string(i) + " (weapon type " + std::to_string(i) + ")";
}

// An entry of the first n, or the text after them.
std::string EntryOf(int32_t i, int32_t n)
{
    return i < n ? Entry(i) : "the text after entry " + std::to_string(n - 1);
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

// The line shape of weaponsound.txt, as the plug-in's reader takes an entry:
// label words without digits (the reader passes over them), the type digit
// as a word of its own, then the numbers of its type as words of their own,
// each a whole number of its kind that fits, and no digit after them on the
// line (it would begin the next entry). A line without digits (blank, a
// label or a remark) has the shape too.
struct LineRead {
    std::vector<Span> words;  // in the line
    int typeWord = -1;  // the word that holds the line's first digit; -1: none
    int type = -1;      // that digit
    int bad = -1;       // the first word out of shape; words.size(): numbers missing; -1: none
    std::string Text(const std::string& line, int k) const
    {
        return line.substr(words[k].b, words[k].e - words[k].b);
    }
};

// The reader's own scanner on a word: the whole word is one number of kind
// ('f' or 'd') that fits.
bool Reads(TextInput& in, const char* word, size_t size, char kind)
{
    TextOpenMemory(in, word, size);
    int32_t i;
    float f;
    const TextNumber k = kind == 'f' ? TextScanFloat(in, &f) : TextScanInt(in, &i);
    return k == kNumberOk && in.next == in.end;
}

LineRead ReadLine(TextInput& in, const std::string& line)
{
    LineRead r;
    const size_t from = line.compare(0, 3, "\xEF\xBB\xBF") ? 0 : 3;  // the byte order mark holds no digit
    r.words = WordsIn(line, from, line.size());
    const int n = static_cast<int>(r.words.size());
    auto digits = [&](int j) {
        return std::any_of(&line[r.words[j].b], &line[0] + r.words[j].e, Digit);
    };
    int k = 0;
    while (k < n && !digits(k))
        ++k;
    if (k == n)
        return r;
    const std::string w = r.Text(line, k);
    r.typeWord = r.bad = k;
    r.type = w[w.find_first_of("0123456789")] - '0';
    const char* fields = w.size() == 1 ? kSoundFields[r.type] : nullptr;
    for (int j = 0; fields && fields[j]; ++j)
        if (++k >= n || !Reads(in, &line[r.words[k].b], r.words[k].e - r.words[k].b, fields[j]))
            return r.bad = std::min(k, n), r;
    while (fields && ++k < n)
        if (digits(k))
            return r.bad = k, r;
    r.bad = fields ? -1 : r.bad;
    return r;
}

// What the reader found where it stopped, in words.
std::string Symptom(const TextFile& tf, const SoundError& e, int digit)
{
    const size_t at = ReaderOffset(tf, e.line, e.column);
    std::string expected;
    switch (e.kind) {
    case kSoundMissingEntry:
        return Entry(e.entry) + ": expected a type digit 0 to 6, found the end of the file";
    case kSoundBadType:
        return Entry(e.entry) + ": expected a sound type 0 to 6, found \"" + std::to_string(digit) + "\"";
    case kSoundNotNumber:
    case kSoundEndInEntry:
        return Entry(e.entry) + ", " + FieldName(digit, e.field, &expected) + ": expected " + expected +
               ", found " + FoundAt(tf, at);
    case kSoundBadNumber:
        return Entry(e.entry) + ", " + FieldName(digit, e.field, &expected) + ": " +
               Printable(WordAt(tf, at)) +
               (kSoundFields[digit][e.field - 1] == 'd'
                    ? " is beyond the range of a whole number (-2147483648 to 2147483647)"
                    : " is beyond the range of a decimal number (about 3.4e38)");
    default:
        return std::string();
    }
}

// The error at the place where the reader stops, when no edit near it tells
// the cause.
void ReportError(const TextFile& tf, const SoundError& e, int digit, const Settings& s, Findings& out)
{
    const size_t at = ReaderOffset(tf, e.line, e.column);
    Finding f = FindingAt(tf, kFile, kError, at, Symptom(tf, e, digit));
    f.message = SoundErrorText(e.kind);
    if (e.kind == kSoundMissingEntry) {
        f.notes.push_back(CountsText(s, "entries", e.entry));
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
        const bool whole = kSoundFields[digit][e.field - 1] == 'd';
        f.fixes.push_back(EditFix(tf, kFile, at, WordEnd(tf, at), whole ? "0" : "1.0", kNeedsChoice,
                                  whole ? "a whole number that fits 32 bits" : "a smaller number"));
    }
    AddFinding(out, f);
}

// The cause search (search.h) on weaponsound.txt: the file, N, and how many
// of its lines hold a digit (an entry each, where every line has the shape).
struct Search {
    const TextFile& tf;
    int32_t n;
    long digitLines;
    std::shared_ptr<TextInput> in;
    LineShape shape;
};

// Lines of t[b, e) that hold a digit.
long DigitLines(const std::string& t, size_t b, size_t e)
{
    long lines = 0;
    bool digit = false;
    for (size_t p = b; p < e; ++p) {
        lines += digit && (t[p] == '\n' || t[p] == '\r');
        digit = Digit(t[p]) || (digit && t[p] != '\n' && t[p] != '\r');
    }
    return lines + digit;
}

int Lines(const TextFile& tf) { return static_cast<int>(tf.lineStarts.size()); }

// The end of line bad and the one after it: what a repair of line bad touches.
size_t PairEnd(const TextFile& tf, int bad)
{
    return EndOfLine(tf, LineStart(tf, std::min(bad + 1, Lines(tf))));
}

// The repairs of line bad that keep the count of lines with a digit, or
// bring it nearer N: those that leave it nearest, in the search's order.
std::vector<Repair> Chosen(const Search& s, int bad)
{
    const std::string& t = s.tf.text;
    const size_t b = LineStart(s.tf, bad), e = PairEnd(s.tf, bad);
    const long before = DigitLines(t, b, e), gap = labs(s.digitLines - s.n);
    std::vector<Repair> out;
    long best = gap;
    std::vector<Repair> found = Repairs(s.tf, bad, 2, s.shape);
    if (found.empty())  // the same slip again on the next line: line bad alone
        found = Repairs(s.tf, bad, 0, s.shape);
    for (const Repair& r : found) {
        const std::string piece = t.substr(b, r.from - b) + r.text + t.substr(r.to, e - r.to);
        const long delta = DigitLines(piece, 0, piece.size()) - before, g = labs(s.digitLines + delta - s.n);
        if (r.to > e || (delta != 0 && g >= gap) || g > best)
            continue;
        if (g < best)
            out.clear(), best = g;
        out.push_back(r);
    }
    return out;
}

// The plug-in's read of rows entries of text into t.
SoundError ReadSound(TextInput& in, const std::string& text, int32_t rows, SoundTables* t)
{
    t->type.assign(rows, 0);
    t->param.assign(static_cast<size_t>(rows) * 5, 0);
    t->flt.assign(static_cast<size_t>(rows) * 3, 0.0f);
    TextOpenMemory(in, text.data(), text.size());
    return ReadSoundFileFrom(in, rows, t->type.data(), t->param.data(), t->flt.data());
}

// With the repair, the reader stops elsewhere, or not at all.
bool Explains(const Search& s, const Repair& r, int32_t rows, const SoundError& e)
{
    SoundTables t;
    const SoundError x = ReadSound(*s.in, Repaired(s.tf.text, r), rows, &t);
    return x.kind != e.kind || x.entry != e.entry || x.field != e.field;
}

struct Cause {
    Finding f;
    bool same = false;      // the plug-in reads the line as meant, or as the repair has it
};

// The finding for the repair r of line bad, or for the places alts where the
// same repair would do when nothing tells which is meant; without r, what
// stands on the line where no single edit mends it.
Cause Render(const Search& s, int bad, const Repair* r, const std::vector<Repair>& alts)
{
    const TextFile& tf = s.tf;
    const std::string& t = tf.text;
    const size_t ls = LineStart(tf, bad), le = EndOfLine(tf, ls);
    const std::string line = t.substr(ls, le - ls);
    const LineRead lr = ReadLine(*s.in, line);
    const int32_t entry = DigitLines(t, 0, ls);
    const int words = static_cast<int>(lr.words.size());
    // The word of the repair, or the first out of shape, and the number
    // (from 1) that it is, or that a field added there becomes.
    auto indexOf = [&](const Repair* a) {
        int k = a ? words - 1 : lr.bad;
        for (int j = 0; a && j < words; ++j)
            k = ls + lr.words[j].b == a->word ? j : k;
        return k;
    };
    auto numberOf = [&](const Repair* a) {
        return indexOf(a) - lr.typeWord + (a && a->kind == kFieldAdded && a->text[0] == ' ');
    };
    const int idx = indexOf(r), field = numberOf(r), given = words - 1 - lr.typeWord;
    const size_t at = r ? r->at : idx < words ? ls + lr.words[idx].b : le;
    const std::string word = idx < words ? lr.Text(line, idx) : std::string();
    const std::string quoted = "\"" + Printable(word) + "\"";
    const std::string fixed = r ? Repaired(t.substr(0, PairEnd(tf, bad)), *r).substr(ls) : line;
    const LineRead rl = ReadLine(*s.in, fixed.substr(0, fixed.find_first_of("\r\n")));
    const int type = rl.typeWord >= 0 ? rl.type : lr.type;
    const char* fields = type >= 0 && kSoundFields[type] ? kSoundFields[type] : "";
    const int wants = static_cast<int>(strlen(fields));
    std::string expected;
    const std::string name = field >= 1 && field <= wants ? ", " + FieldName(type, field, &expected) : "";
    const std::string lineNo = "line " + std::to_string(bad);
    const std::string takes = Entry(entry) + ": sound type " + std::to_string(type) + " takes " +
                              std::to_string(wants) + (wants == 1 ? " number" : " numbers");
    const std::string gives = takes + ", " + lineNo + " gives " + std::to_string(given);
    const bool inWord = idx == lr.typeWord && word.size() > 1 && (!r || r->kind == kWordRemoved);
    Cause c;
    Finding& f = c.f;
    f = FindingAt(tf, kFile, kWarning, at, "", std::max<size_t>(word.size(), 1));
    auto fix = [&](size_t b, size_t e, const std::string& text, Applicability a, const std::string& why) {
        f.fixes.push_back(EditFix(tf, kFile, b, e, text, a, why));
    };
    // A digit where the plug-in takes it as a type digit: in a label word,
    // or in a remark.
    auto digitIn = [&](size_t d, int32_t i, const std::string& where) {
        f = FindingAt(tf, kFile, kWarning, d,
                      EntryOf(i, s.n) + ": its type digit " + t.substr(d, 1) + " stands " + where, 1);
        f.notes.push_back("every digit ahead of an entry is taken as its type digit: a label or remark with "
                          "a digit in it becomes an entry, and every later entry is shifted");
    };
    if (!alts.empty() && (r->kind == kWordRemoved || r->kind == kFieldAdded)) {
        int cb, ce, lb;
        PlaceOf(tf, alts.front().at, &lb, &cb);
        PlaceOf(tf, alts.back().at, &lb, &ce);
        const int first = numberOf(&alts.front());
        f = FindingAt(tf, kFile, kWarning, alts.front().at,
                      (first < 1 ? Entry(entry) + ": " + lineNo +
                                       " holds a word too many, somewhere in columns "
                                 : gives + (r->kind == kFieldAdded ? ": one is missing" : ": one too many") +
                                       " somewhere in numbers " + std::to_string(first) + " to " +
                                       std::to_string(numberOf(&alts.back())) + " (columns ") +
                          std::to_string(cb) + " to " + std::to_string(ce) + (first < 1 ? "" : ")"),
                      std::max(WordEnd(tf, alts.back().word), alts.back().at) - alts.front().at);
    } else if (inWord) {
        const size_t d = NextDigit(tf, at);
        digitIn(d, entry, "inside the word " + quoted);
        // The text before the digit as a label of its own, a lone sign
        // dropped: the plug-in reads the same.
        const std::string label = t.substr(at, d - at), rest = t.substr(d, at + word.size() - d);
        const std::string split = (label == "-" || label == "+" ? "" : label + " ") + rest;
        std::string bare;  // the word's characters other than digits
        for (char ch : word)
            bare += Digit(ch) ? "" : std::string(1, ch);
        const size_t b = at - ls;  // in the line
        c.same = !r && d > at && s.shape(line.substr(0, b) + split + line.substr(b + word.size()));
        if (c.same)
            fix(at, at + word.size(), split, kSafe, "the plug-in reads the same");
        else if (Reads(*s.in, word.data(), word.size(), 'f')) {  // a number: no type digit before it
            f.text = EntryOf(entry, s.n) + ": a type digit is missing: the plug-in takes the " +
                     t.substr(d, 1) + " of " + quoted + " as one";
            f.helps.push_back("write the sound type, 0 to 6, before " + quoted);
        } else
            fix(at, bare.empty() ? NextNonSpace(tf, at + word.size()) : at + word.size(), bare, kNeedsChoice,
                "keep labels free of digits");
    } else if (!r) {
        f.text = idx == words ? gives
                 : name.empty() ? takes + ", and " + lineNo + " gives more: " + quoted
                                : Entry(entry) + name + ": expected " + expected + ", found " + quoted;
    } else {
        switch (r->kind) {
        case kPointForComma:
        case kSuffixDropped: {
            Slip slip;
            SlipIn(t, *r, !name.empty() && fields[field - 1] == 'd', &slip);
            f.text = Entry(entry) + (idx == rl.typeWord ? "" : name) + ": " + quoted + slip.what;
            fix(slip.from, slip.to, slip.text, slip.safe ? kSafe : kNeedsChoice, slip.why);
            break;
        }
        case kRemarkRemoved: {
            size_t d = NextDigit(tf, r->word), w = d;
            while (w > r->word && !IsSpace(t[w - 1]))
                --w;
            const std::string in = WordAt(tf, w);
            digitIn(d, idx <= lr.typeWord ? entry : entry + 1,
                    in.size() > 1 ? "inside the word \"" + Printable(in) + "\""
                                  : "in the remark \"" + Printable(t.substr(r->word, le - r->word)) + "\"");
            fix(r->from, r->to, "", kSafe, "the plug-in knows no remarks: it reads their digits");
            break;
        }
        case kLineSplit:
        case kLinesJoined:  // a line break moved: the plug-in reads the same
            if (r->kind == kLineSplit) {
                f.text = lineNo + " holds more than one entry: " + EntryOf(entry + 1, s.n) +
                         " takes its type digit from " + FoundAt(tf, NextDigit(tf, r->at));
            } else {
                f.text = Entry(entry) + " takes its numbers from " + lineNo + " to line " +
                         std::to_string(bad + 1);
                f.notes.push_back("if it has a number too few, it takes the next entry's type digit as its "
                                  "last number, and every later entry is shifted");
            }
            f.excerpt = Excerpt(tf, r->at, r->kind == kLineSplit ? word.size() : 1);
            fix(r->from, r->to, r->text, kSafe, "the plug-in reads the same");
            c.same = true;
            break;
        case kWordRemoved:  // a word too many: told as such, or as what it is not
            f.text = !name.empty() && !Reads(*s.in, word.data(), word.size(), 'f')
                         ? Entry(entry) + name + ": expected " + expected + ", found " + quoted
                         : takes + ", and " + lineNo + " gives one more: " + quoted;
            fix(r->from, r->to, "", kNeedsChoice, "or the sound type that takes it");
            break;
        case kFieldAdded: {
            const std::string value = fields[std::max(0, std::min(field, wants) - 1)] == 'f' ? "1.0" : "0";
            const bool atEnd = r->text[0] == ' ';
            f.text = gives;
            f.excerpt = Excerpt(tf, r->at, atEnd ? 1 : word.size());
            fix(r->from, r->to, atEnd ? " " + value : value + " ", kNeedsChoice,
                "the 1 missing number, with values of your choice" +
                    std::string(given == 0 ? ", or sound type 0 or 5, which take none" : ""));
            break;
        }
        case kWordsSwapped:
            f.text = Entry(entry) + name + ": " + quoted + " and " +
                     FoundAt(tf, NextNonSpace(tf, at + word.size())) + " swapped?";
            fix(r->from, r->to, r->text, kNeedsChoice, "each in the other's place");
            break;
        case kWordsJoined:  // never a repair: a joined word keeps its digits; without them it was label text
            break;
        }
    }
    if (!inWord && (!r || r->kind >= kLineSplit))
        f.rule = kRuleSoundLayout;
    return c;
}

// The cause of the first line out of shape among the lines of the first N
// entries (up to where the reader stops): one finding at the place to edit,
// an error with the plug-in's message when it explains where the reader
// stops. A mistake of its own before that is a warning; where nothing
// explains the error, it is told where the reader stops.
void FindCause(const TextFile& tf, const SoundError& e, int digit, int32_t rows, const SoundLayout& l,
               const Settings& set, Findings& out)
{
    Search s{tf, set.n, DigitLines(tf.text, 0, tf.text.size()), std::make_shared<TextInput>(), nullptr};
    std::shared_ptr<TextInput> in = s.in;
    s.shape = [in](const std::string& line) { return ReadLine(*in, line).bad < 0; };
    const bool failed = e.kind != kSoundOk;
    if (!failed && (rows < 1 || l.endAt.size() < static_cast<size_t>(rows)))
        return;
    const size_t stop = failed ? ReaderOffset(tf, e.line, e.column) : l.endAt[rows - 1];
    const int stopLine = std::min(LineOf(tf, stop), Lines(tf));
    const int bad = FirstBadLine(tf, 1, stopLine, s.shape);
    int last = stopLine;  // the last line out of shape up to the reader's stop
    while (failed && last > bad && s.shape(LineText(tf, last)))
        --last;
    // A cause that shifts the entries after it: the labels that the shift
    // makes wrong are what it breaks.
    auto add = [&](Cause& c, int line) {
        for (size_t i = out.list.size(); !c.same && i-- > 0;)
            if (out.list[i].rule == kRuleSoundLabel && out.list[i].line >= line) {
                FoldInto(c.f, out.list[i]);
                out.list.erase(out.list.begin() + static_cast<long>(i));
            }
        AddFinding(out, c.f);
    };
    // True when the cause on line is the error's.
    auto resolve = [&](int line) {
        const std::vector<Repair> repairs = Chosen(s, line);
        Cause c = Render(s, line, repairs.empty() ? nullptr : &repairs[0], Alternatives(repairs));
        const bool repaired = !repairs.empty();
        const bool explained = failed && repaired && Explains(s, repairs[0], rows, e);
        if (explained || (failed && !repaired && !c.same && line == last && line < stopLine)) {
            c.f.severity = kError;
            c.f.message = SoundErrorText(e.kind);
            c.f.rule.clear();
            c.f.notes.push_back(NoteAt(tf, kFile, stop,
                                       (repaired && repairs[0].kind == kFieldAdded && LineOf(tf, stop) > line
                                            ? "the plug-in reads on into the next line and stops here: "
                                            : "the plug-in then stops here: ") + Symptom(tf, e, digit)));
            add(c, line);
            return true;
        }
        if (!failed || repaired || c.same) {
            c.f.tag = "sound-layout";  // the entries that a shift leaves over fold into it
            add(c, line);
        }
        return !failed;
    };
    if (bad && (resolve(bad) || (last > bad && resolve(last))))
        return;
    if (failed)
        ReportError(tf, e, digit, set, out);
}

// The entries after the first n (all n read), and text with a digit after
// them: the plug-in ignores both.
void WarnAfter(const TextFile& tf, const SoundLayout& l, int32_t n, const Settings& s, Findings& out)
{
    const int32_t read = static_cast<int32_t>(l.digitAt.size());
    size_t b = n >= 1 && read == n ? NextDigit(tf, EndOfLine(tf, l.endAt[n - 1])) : tf.text.size();
    while (b < tf.text.size() && b > 0 && !IsSpace(tf.text[b - 1]))
        --b;  // the start of the word with the digit
    Finding f;
    if (read > n) {
        f = FindingAt(tf, kFile, kWarning, l.digitAt[n],
                      std::to_string(read - n) + (read - n == 1 ? " entry" : " entries") + " after the " +
                          std::to_string(n) + " that the plug-in reads", 1);
        f.notes.push_back("the plug-in ignores them: " + CountsText(s, "entries", read));
        if (s.value[kWeaponID] == -1)
            UseCount(s, read, "the entries in weaponsound.txt", f);
    } else if (b < tf.text.size()) {
        f = FindingAt(tf, kFile, kWarning, b, "text with a digit after the " + std::to_string(n) +
                                           " entries that the plug-in reads: " + FoundAt(tf, b));
        f.notes.push_back("the plug-in ignores it, but an entry added after it would take its digit "
                          "as the type digit");
        f.helps.push_back("keep text after the last entry free of digits");
    } else {
        return;
    }
    f.rule = kRuleSoundLayout;
    AddOrFold(out, f, "sound-layout");
}

// Entries whose label is the name of another weapon type in weapons.txt: the
// entries are taken by their order, whatever the labels say. In a file short
// of entries (entriesMissing), the label of a later weapon type tells where
// the missing ones belong.
void WarnLabels(const TextFile& tf, const SoundLayout& l, int32_t rows, const WeaponRows& w,
                bool entriesMissing, Findings& out)
{
    std::unordered_map<std::string, int32_t> byName;  // the first weapon type of each name, case ignored
    for (int32_t j = w.rows - 1; j >= 0; --j)
        byName[Upper(w.name[j])] = j;
    const std::vector<EntryLabel> labels = EntryLabels(tf, l);
    Finding f;
    int more = 0;
    for (int32_t i = 0; i < rows && i < w.rows && i < static_cast<int32_t>(labels.size()); ++i) {
        const std::string& label = labels[i].text;
        const auto named = byName.find(Upper(label));
        if (named == byName.end() || named->second == i || SameName(label, w.name[i]) || more++ > 0)
            continue;
        const int32_t other = named->second;
        f = FindingAt(tf, kFile, kWarning, labels[i].at,
                      Entry(i) + " is labelled \"" + Printable(label) + "\", but weapon type " +
                          std::to_string(i) + " is \"" + Printable(w.name[i]) + "\" in weapons.txt",
                      label.size());
        if (other > i && entriesMissing) {  // the entries between are missing here
            f.text = Entry(i) + " is missing: line " + std::to_string(f.line) + " is labelled \"" +
                     Printable(label) + "\", weapon type " + std::to_string(other);
            std::string lines;
            for (int32_t k = i; k < other; ++k)
                lines += w.name[k] + " 0\n";
            const size_t at = StartOfLine(tf, labels[i].at);
            f.fixes.push_back(
                EditFix(tf, kFile, at, at, lines, kNeedsChoice, "with the sound of your choice (0: none)"));
            f.tag = "sound-labels";  // the entries missing at the end fold into it
        } else {
            f.helps.push_back("give each weapon type its own entry, in the order of weapons.txt");
        }
        f.notes.push_back("\"" + Printable(label) + "\" is weapon type " + std::to_string(other) +
                          "; entries are taken in weapon type order, whatever their labels say: an entry "
                          "missing or added above shifts the ones below");
    }
    if (more > 1)
        f.notes.push_back(std::to_string(more - 1) + (more == 2 ? " more entry is" : " more entries are") +
                          " labelled with the name of another weapon type");
    f.rule = kRuleSoundLabel;
    if (more)
        AddFinding(out, f);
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
    const std::unique_ptr<TextInput> in(new TextInput);  // large: not on the stack
    const SoundError e = ReadSound(*in, tf.text, rows, t);

    const SoundLayout l = ReadSoundLayout(tf);
    const int32_t read = e.kind == kSoundOk ? rows : e.entry;
    t->rows = read;
    if (tf.encoding == kUtf16LeBom || tf.encoding == kUtf16BeBom || tf.encoding == kUtf16NoBom) {
        const bool ok = e.kind == kSoundOk;
        Finding f = NewFinding(ok ? kWarning : kError, kFile,
                               std::string("weaponsound.txt is saved as ") + EncodingName(tf.encoding) +
                                   (ok ? ": the plug-in reads it byte by byte and takes only its digits "
                                         "as they come" : ""));
        if (!ok) {
            f.message = SoundErrorText(e.kind);
            f.notes.push_back("the plug-in reads the file byte by byte, as plain text, and stops at " +
                              Entry(e.entry));
            f.helps.push_back("save it as plain text (ANSI), or as UTF-8");
        }
        f.rule = kRuleSoundFile;
        AddFinding(out, f);
        return ok;
    }
    // The labels first: an entry missing above is where the missing entries at the end come from.
    // Names that weapons.txt gives short of N, or out of place by a layout finding of its own, are
    // not held against them: the finding in weapons.txt tells of the shift already.
    const bool shifted = weapons.rows < s.n ||
                         std::any_of(out.list.begin(), out.list.end(), [](const Finding& f) {
                             return f.severity != kNote && RuleIndex(f) == RuleIndex(kRuleWeaponsLayout);
                         });
    if (!shifted)
        WarnLabels(tf, l, read, weapons, e.kind == kSoundMissingEntry, out);
    FindCause(tf, e, e.kind == kSoundOk ? 0 : t->type[e.entry], rows, l, s, out);
    if (e.kind == kSoundOk)
        WarnAfter(tf, l, s.n, s, out);
    for (const char* tag : {"sound-layout", "sound-labels"})
        if (Finding* f = Tagged(out, tag))
            f->tag.clear();
    return e.kind == kSoundOk;
}

void PrintSoundTable(const SoundTables& t)
{
    printf("\nweaponsound.txt, the %d entries read:\n", t.rows);
    printf("  %6s %5s  %-30s %s\n", "weapon", "sound", "F0 F1 F2", "P0 P1 P2 P3 P4");
    for (int32_t i = 0; i < t.rows; ++i) {
        std::string floats, params;  // each number after a blank
        int fi = 0, pi = 0;
        for (const char* c = kSoundFields[t.type[i]]; c && *c; ++c) {
            char buf[32];
            if (*c == 'f')
                snprintf(buf, sizeof buf, " %g", t.flt[i * 3 + fi++]);
            else
                snprintf(buf, sizeof buf, " %d", t.param[i * 5 + pi++]);
            (*c == 'f' ? floats : params) += buf;
        }
        printf("  %6d %5d  %-30s %s\n", i, t.type[i], floats.empty() ? "-" : floats.c_str() + 1,
               params.empty() ? "-" : params.c_str() + 1);
    }
}

#include "tools/check/weapons_check.h"

#include <errno.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "tools/check/fields.h"
#include "tools/check/labels.h"
#include "tools/check/rules.h"
#include "tools/check/search.h"
#include "tools/check/textplace.h"
#include "weapons/weaponlist.h"

namespace {

const char kFile[] = "weapons.txt";

const char* const kFieldNames[8] = {"", "fire type", "projectile type", "physics type",
                                    "explosion type", "crosshair type", "aiming zoom", "name"};

// The records as the plug-in takes them, for the helps that ask for them.
const char kRecords[] = ", one a line: five whole numbers, a decimal number and a name without blanks, "
                        "such as \"1 0 0 0 1 1.0 Pistol\"";

std::string Record(int32_t i)
{
    return "record " + std::to_string(i) + " (weapon type " + std::to_string(i) + ")";
}

std::string Field(int32_t k)
{
    return "field " + std::to_string(k) + " (" + kFieldNames[k] + ")";
}

// Findings of one kind (by key) folded into the first, which tells the
// records of the others ("the same in record 6") and whose fixes carry the
// edits of every place.
struct Folds {
    std::vector<Finding> list;
    std::map<std::string, std::pair<size_t, std::vector<int32_t>>> kinds;  // the first, the others

    void Add(const std::string& key, const Finding& f, int32_t rec)
    {
        const auto k = kinds.emplace(key, std::make_pair(list.size(), std::vector<int32_t>()));
        if (k.second)
            return list.push_back(f);
        k.first->second.second.push_back(rec);
        Finding& first = list[k.first->second.first];
        for (size_t i = 0; i < first.fixes.size() && i < f.fixes.size(); ++i)
            first.fixes[i].edits.insert(first.fixes[i].edits.end(), f.fixes[i].edits.begin(),
                                        f.fixes[i].edits.end());
    }
    void AddTo(Findings& out)
    {
        for (const auto& k : kinds)
            if (!k.second.second.empty())
                list[k.second.first].notes.push_back(SameIn("record", "records", k.second.second));
        for (const Finding& f : list)
            AddFinding(out, f);
    }
};

// Where each record starts and ends, for every record that reads (also past
// N), found by reading one record at a time.
struct Layout {
    std::vector<size_t> startAt, endAt;
};

// One record as the reader fills it, with the name that it allocates.
struct OneRecord {
    uint8_t types[5] = {};
    float zoom = 0.0f;
    char* name = nullptr;
    const WeaponTables t = {&types[0], &types[1], &types[2], &types[3], &types[4], &zoom, &name};
    ~OneRecord() { free(name); }
};

// The shape of a line of weapons.txt: one record, or nothing but white
// space. A record is seven words: five whole numbers that fit 32 bits, a
// decimal number that fits a float, a name of 1 to 1023 characters.
bool RecordLine(const std::string& line)
{
    const std::vector<Span> w = WordsIn(line, 0, line.size());
    for (size_t k = 0; k < 6 && w.size() == 7; ++k) {
        const std::string word = line.substr(w[k].b, w[k].e - w[k].b);
        errno = 0;
        const long long v = k < 5 ? strtoll(word.c_str(), nullptr, 10) : 0;
        if (word.size() > static_cast<size_t>(kNumberMax) ||
            (k < 5 ? IntEnd(word, 0) != word.size() || errno || v < INT32_MIN || v > INT32_MAX
                   : FloatEnd(word, 0) != word.size() || !isfinite(strtof(word.c_str(), nullptr))))
            return false;
    }
    return w.empty() || (w.size() == 7 && w[6].e - w[6].b <= 1023);
}

// The first word of the line that holds at is at.
bool FirstWord(const TextFile& tf, size_t at)
{
    return at < tf.text.size() && NextNonSpace(tf, StartOfLine(tf, at)) == at;
}

// Of the repairs of line bad, those that leave the words best suited to
// their fields on the lines that they were tried on: a number taken for a
// name, or a whole number for the aiming zoom, counts against a repair.
// What the repair writes does not count.
std::vector<Repair> Fittest(const TextFile& tf, int bad, const std::vector<Repair>& good)
{
    const size_t from = LineStart(tf, bad);
    const size_t to = EndOfLine(tf, LineStart(tf, std::min<int>(bad + 2, tf.lineStarts.size())));
    std::vector<Repair> kept;
    int least = INT_MAX;
    for (const Repair& r : good) {
        const std::string t = tf.text.substr(from, r.from - from) + r.text + tf.text.substr(r.to, to - r.to);
        const size_t nb = r.from - from, ne = nb + r.text.size();
        int misfits = 0;
        for (size_t b = 0, e = 0; b < t.size(); b = e + 1) {
            e = std::min(t.find_first_of("\r\n", b), t.size());
            const std::vector<Span> w = WordsIn(t, b, e);
            for (size_t k = 5; k < w.size() && w.size() == 7; ++k) {
                const size_t e2 = nb > w[k].b && nb < w[k].e ? nb : w[k].e;  // up to what it writes
                const std::string part = t.substr(w[k].b, e2 - w[k].b);
                if (w[k].b < nb || w[k].b >= ne)
                    misfits += k == 6 ? FloatEnd(part, 0) == part.size()
                                      : part.find_first_of(".eE") == part.npos;
            }
        }
        if (misfits < least)
            kept.clear();
        if (misfits <= least)
            kept.push_back(r);
        least = std::min(least, misfits);
    }
    return kept;
}

// Reads the file one record at a time as the plug-in reads it, from its
// start: the first n records into rows, and r as the plug-in's read of n
// records ends. The layout holds every record that reads (also past n).
Layout ReadLayout(const TextFile& tf, int32_t n, WeaponRows* rows, WeaponListResult* r)
{
    Layout l;
    const std::unique_ptr<TextInput> in(new TextInput);  // large: not on the stack
    TextOpenMemory(*in, tf.text.data(), tf.text.size());
    std::vector<uint8_t>* const types[5] = {&rows->fire, &rows->project, &rows->physic, &rows->explode,
                                            &rows->crosshair};
    *r = {kListRead, n, 0, 0, 0};
    for (int32_t i = 0;; ++i) {
        OneRecord one;
        const WeaponListResult got = ReadWeaponListFrom(*in, 1, one.t);
        if (got.status != kListRead) {
            if (i < n)
                *r = {got.status, i, got.field, got.line, got.column};
            break;
        }
        l.startAt.push_back(NextNonSpace(tf, i ? l.endAt.back() : 0));
        l.endAt.push_back(ReaderOffset(tf, got.line, got.column));
        if (i >= n)
            continue;
        for (int k = 0; k < 5; ++k)
            types[k]->push_back(one.types[k]);
        rows->zoom.push_back(one.zoom);
        rows->name.push_back(one.name ? one.name : "");
    }
    rows->rows = static_cast<int32_t>(rows->name.size());
    return l;
}

// One check of weapons.txt: the file, what the plug-in reads of it (whole,
// and a record at a time), and the findings made.
struct WeaponCheck {
    const TextFile& tf;
    const Settings& s;
    const Layout& l;
    const WeaponListResult& r;
    const std::string& soundFolder;
    Findings& out;
    const int32_t n, laid;
    const bool stopped;
    const size_t stopAt;
    const int stopLine;
    int inStep = 0;  // the last line up to the stop on whose first word a record starts
    const std::string message;  // the plug-in's, when it stops

    WeaponCheck(const TextFile& tf, const Settings& s, const Layout& l, const WeaponListResult& r,
                const std::string& soundFolder, int32_t n, Findings& out)
        : tf(tf), s(s), l(l), r(r), soundFolder(soundFolder), out(out), n(n),
          laid(static_cast<int32_t>(l.startAt.size())), stopped(r.status != kListRead),
          stopAt(stopped ? ReaderOffset(tf, r.line, r.column) : 0), stopLine(LineOf(tf, stopAt)),
          message(r.status == kListEnded      ? "number of \"weapons.txt\" lines not matched."
                  : r.status == kListNoMemory ? "Not enough memory for the weapon names."
                                              : "\"weapons.txt\" format is not correct.")
    {
        for (int32_t i = stopped ? r.record : -1; i >= 0 && inStep == 0; --i)
            if (FirstWord(tf, StartOf(i)))
                inStep = LineOf(tf, StartOf(i));
    }

    // Where the plug-in stops, in words.
    std::string Symptom() const
    {
        return Record(r.record) + ", " + Field(r.field) + ": expected " +
               (r.field <= 5   ? "a whole number such as 3"
                : r.field == 6 ? "a decimal number such as 1.0"
                               : "a name of 1 to 1023 characters without white space") +
               ", found " + FoundAt(tf, stopAt);
    }

    std::string NameOf(int32_t i) const
    {
        size_t b = l.endAt[i];
        while (b > 0 && !IsSpace(tf.text[b - 1]))
            --b;
        return tf.text.substr(b, l.endAt[i] - b);
    }

    // The start of record i as the plug-in reads it; npos past what it reads.
    size_t StartOf(int32_t i) const
    {
        if (i < laid)
            return l.startAt[i];
        return stopped && i == r.record ? NextNonSpace(tf, i ? l.endAt[i - 1] : 0) : std::string::npos;
    }

    // What the plug-in reads of line bad, where record rec stands, as notes
    // with their places: the first field that it takes otherwise than the
    // line's words give it, the next record when that one starts off its
    // line, where it stops (error), the rest of the line that it leaves.
    void Notes(Finding& f, int32_t rec, int bad, bool error) const
    {
        const size_t lineAt = LineStart(tf, bad), first = NextNonSpace(tf, lineAt);
        const size_t end = EndOfLine(tf, lineAt);
        auto note = [&](size_t at, const std::string& text) {
            f.notes.push_back(NoteAt(tf, kFile, at, text));
        };
        bool stopTold = false;
        if (StartOf(rec) == first) {  // else it reads the line out of step: only its stop tells
            const std::vector<Span> words = WordsIn(tf.text, first, end);
            for (size_t k = 0, b = first, e = first; k < 7; ++k) {  // where the reader's conversions stop
                b = NextNonSpace(tf, e);
                e = k < 5 ? IntEnd(tf.text, b) : k == 5 ? FloatEnd(tf.text, b) : WordEnd(tf, b);
                if (e == b)
                    break;
                const bool word = k < words.size() && b == words[k].b;
                if (word && e == words[k].e)
                    continue;
                if (error && stopAt >= b && stopAt < e)
                    break;  // the reader refuses this field itself ("1.0e"): its stop tells
                const std::string took = "the plug-in takes " + tf.text.substr(b, e - b) + " and ";
                const std::string rest = "\"" + Printable(WordAt(tf, e)) + "\"";
                stopTold = word && error && e == stopAt;
                if (word)
                    note(e, took + (stopTold ? "stops at " + rest + ": " + Record(rec) + ", " +
                                                   Field(k + 2) + " expected"
                                             : "reads " + rest + " as " + Field(k + 2)));
                else
                    note(b, "the plug-in takes " + FoundAt(tf, b) + " from line " +
                                std::to_string(LineOf(tf, b)) + " as its " + kFieldNames[k + 1]);
                break;
            }
            const size_t next = StartOf(rec + 1);
            int line = 0, column = 0;
            if (next != std::string::npos && !FirstWord(tf, next))
                PlaceOf(tf, next, &line, &column);
            if (line > 0 && !(error && next == stopAt) && (line != f.line || column != f.column))
                note(next, Record(rec + 1) + " starts here, where record " + std::to_string(rec) +
                               " ends: every later record is shifted");
        }
        if (error && !stopTold && f.text != Symptom())
            note(stopAt, "the plug-in then stops here: " + Symptom());
        const size_t tail = stopped ? end : NextNonSpace(tf, l.endAt[n - 1]);
        if (tail < end && LineOf(tf, l.endAt[n - 1]) == bad)
            note(tail, "the plug-in ignores the rest of the line, \"" +
                           Printable(tf.text.substr(tail, std::min<size_t>(end - tail, 40))) +
                           "\": it reads no further than record " + std::to_string(n - 1));
    }

    // The finding of the best repairs of line bad, where record rec stands,
    // told in the file's own words, with the repair as its fix; key names
    // its kind, field and help (alike ones fold into one fix, which must
    // stay as safe as each of its edits).
    Finding FromRepairs(const std::vector<Repair>& good, int32_t rec, int bad, bool error,
                        std::string* key) const
    {
        // Why each kind of repair (in RepairKind's order) mends the record,
        // and whether the plug-in reads the same after it.
        const char* const kOneALine = "one record a line, which the plug-in reads the same";
        const std::pair<Applicability, const char*> kWhy[] = {
            {kSafe, "decimal numbers take a full stop"}, {kNeedsChoice, "the field takes a plain number"},
            {kSafe, "weapons.txt takes no remarks"},     {kNeedsChoice, "a name takes no blanks"},
            {kSafe, kOneALine},                          {kNeedsChoice, "a record has seven fields"},
            {kNeedsChoice, "the missing field, with a value of your choice"}, {kSafe, kOneALine},
            {kNeedsChoice, "each in the other's field"}};
        const std::string& t = tf.text;
        const Repair& x = good[0];
        const std::vector<Span> words = WordsIn(t, LineStart(tf, bad), EndOfLine(tf, LineStart(tf, bad)));
        auto fieldOf = [&](const Repair& y) {  // the field (from 1) that a repair stands at
            return 1 + static_cast<int>(std::count_if(words.begin(), words.end(),
                                                      [&](const Span& w) { return w.b < y.at; }));
        };
        const int k = fieldOf(x);
        const std::string word = WordAt(tf, x.word);
        Slip slip;
        const std::vector<Repair> alts = Alternatives(good);
        // The edit: of the whole word where it mends a word (a slip in it, a blank in a name).
        const bool inWord = x.kind <= kSuffixDropped || x.kind == kWordsJoined;
        size_t b = x.from, e = x.to, at = x.at, width = word.size();
        while (inWord && b > 0 && !IsSpace(t[b - 1]))
            --b;
        while (inWord && e < t.size() && !IsSpace(t[e]))
            ++e;
        Fix fix = EditFix(tf, kFile, b, e, t.substr(b, x.from - b) + x.text + t.substr(x.to, e - x.to),
                          kWhy[x.kind].first, kWhy[x.kind].second);
        std::string text = Record(rec) + ", " + Field(std::min(k, 7)) + ": \"" + Printable(word) + "\"";
        std::string help;  // in words, where no edit is offered
        if (!alts.empty()) {
            int line, c1, c2;
            PlaceOf(tf, alts.front().at, &line, &c1);
            PlaceOf(tf, alts.back().at, &line, &c2);
            text = Record(rec) + ": a field " + (x.kind == kFieldAdded ? "is missing" : "too many stands") +
                   " somewhere in fields " + std::to_string(k) + " to " +
                   std::to_string(fieldOf(alts.back())) + " (columns " + std::to_string(c1) + " to " +
                   std::to_string(c2) + "): nothing tells which";
            at = alts.front().at;
            width = alts.back().at - at + 1;
            help = "give all seven fields: fire, projectile, physics, explosion and crosshair type, aiming "
                   "zoom, name";
        } else if (SlipIn(t, x, k <= 5, &slip)) {
            text += slip.what;
            fix = EditFix(tf, kFile, slip.from, slip.to, slip.text, slip.safe ? kSafe : kNeedsChoice,
                          slip.why);
        } else if (x.kind == kRemarkRemoved) {
            const std::string remark = t.substr(x.at, EndOfLine(tf, x.at) - x.at);
            text = "a remark \"" + Printable(remark.substr(0, 40)) + (remark.size() > 40 ? "..." : "") +
                   "\": weapons.txt takes no remarks";
            width = remark.size();
        } else if (x.kind == kWordsJoined) {
            at = words[k - 2].b;
            width = words[k - 1].e - at;
            text = Record(rec) + ", " + Field(std::min(k - 1, 7)) + ": \"" + Printable(t.substr(at, width)) +
                   "\" holds a blank" +
                   (k - 1 == 7 ? ", so the name is cut to \"" + Printable(WordAt(tf, at)) + "\"" : "");
        } else if (x.kind == kLineSplit) {
            text = "line " + std::to_string(bad) + " holds more than one record: " + Record(rec + 1) +
                   " starts at " + FoundAt(tf, x.at);
        } else if (x.kind == kWordRemoved) {
            text = Record(rec) + ": \"" + Printable(word) + "\" is a field too many";
        } else if (x.kind == kFieldAdded && k == 7 && x.at == words.back().e) {
            text = Record(rec) + " has no name";
            width = 1;
            fix = EditFix(tf, kFile, x.from, x.to, " Weapon" + std::to_string(rec), kNeedsChoice,
                          "a name of your choice, one word without blanks");
        } else if (x.kind == kFieldAdded) {
            text = Record(rec) + ": " + Field(k) + " is missing";
        } else if (x.kind == kWordsSwapped) {
            text = Record(rec) + ", " + Field(k) + " and " + Field(k + 1) + ": \"" + Printable(word) +
                   "\" and " + FoundAt(tf, NextNonSpace(tf, x.word + word.size())) + " swapped?";
            width = x.to - x.at;
        } else {  // kLinesJoined
            text = Record(rec) + " goes on on line " + std::to_string(bad + 1);
            width = 1;
        }
        Finding f = FindingAt(tf, kFile, error ? kError : kWarning, at, text, width);
        *key = std::to_string(x.kind) + "/" + std::to_string(k) + "/" + (help.empty() ? fix.why : "in words");
        if (help.empty())
            f.fixes.push_back(fix);
        else
            f.helps.push_back(help);
        if (x.kind != kLineSplit && x.kind != kLinesJoined)  // else the plug-in reads the same
            Notes(f, rec, bad, error);
        if (!error && (x.kind > kRemarkRemoved || !alts.empty()))
            f.rule = kRuleWeaponsLayout;
        return f;
    }

    // Line bad, which no one edit gives the shape, in a file that loads (or
    // stops further on): a warning at the first record from there on that
    // does not start a line of its own, else at the line.
    Finding Unrepaired(int32_t rec, int bad) const
    {
        const size_t lineAt = LineStart(tf, bad);
        Finding f = FindingAt(tf, kFile, kWarning, NextNonSpace(tf, lineAt),
                              "line " + std::to_string(bad) + " does not hold one record of seven fields");
        const int32_t j = static_cast<int32_t>(
            std::lower_bound(l.startAt.begin(), l.startAt.end(), lineAt) - l.startAt.begin());
        for (int32_t i = std::max(j, 1); i < laid && i <= j + 1; ++i)
            if (!FirstWord(tf, l.startAt[i])) {
                f = FindingAt(tf, kFile, kWarning, l.startAt[i],
                              "line " + std::to_string(LineOf(tf, l.startAt[i])) +
                                  " holds more than one record: " +
                                  (i < n ? Record(i) : "the text after record " + std::to_string(n - 1)) +
                                  " starts at " + FoundAt(tf, l.startAt[i]));
                break;
            }
        f.notes.push_back("no single edit of line " + std::to_string(bad) +
                          " gives it the shape of a record: five whole numbers, a decimal number "
                          "and a name without blanks");
        Notes(f, rec, bad, false);
        f.rule = kRuleWeaponsLayout;
        return f;
    }

    // For a file of one record too few or too many: where its names and the
    // labels of weaponsound.txt (one entry for each of the N records) part,
    // compared from the front and from the back: the record's index, and its
    // label when it is missing. -1 when nothing tells one place, with a note
    // to f that says so and gives the lines where it can be.
    int32_t Located(Finding& f, std::string* label = nullptr) const
    {
        const TextFile sound = LoadText(soundFolder, "weaponsound.txt");
        const std::vector<EntryLabel> labels =
            sound.found() ? EntryLabels(sound, ReadSoundLayout(sound)) : std::vector<EntryLabel>();
        const bool labelled = static_cast<int32_t>(labels.size()) == n &&
                              std::any_of(labels.begin(), labels.end(),
                                          [](const EntryLabel& e) { return !e.text.empty(); });
        const int32_t most = std::max(laid, n), both = std::min(laid, n);
        auto same = [&](int32_t i, int32_t j) {
            return !labels[j].text.empty() && SameName(NameOf(i), labels[j].text);
        };
        int32_t front = 0, back = 0;
        while (labelled && front < both && same(front, front))
            ++front;
        while (labelled && back < both && same(laid - 1 - back, n - 1 - back))
            ++back;
        const int32_t lo = labelled ? std::max(0, std::min(most - 1 - back, front)) : 0;
        const int32_t hi = labelled ? std::min(most - 1, std::max(most - 1 - back, front)) : most - 1;
        if (labelled && lo == hi && label)
            *label = labels[lo].text;
        if (labelled && lo == hi)
            return lo;
        const size_t from = lo < laid ? l.startAt[lo] : tf.text.size();
        const std::string why =
            labelled ? "the labels of weaponsound.txt fit the names either way"
            : labels.empty() || static_cast<int32_t>(labels.size()) == n
                ? "weaponsound.txt holds no labels to compare the names with"
                : "weaponsound.txt holds " + std::to_string(labels.size()) + " entries, not N";
        f.notes.push_back(NoteAt(tf, kFile, from, std::string("nothing tells which record ") +
                                 (laid < n ? "is missing" : "is one too many") + ", if one is: " +
                                 why + "; it stands somewhere from line " + std::to_string(LineOf(tf, from)) +
                                 " to line " +
                                 std::to_string(LineOf(tf, hi < laid ? l.startAt[hi] : tf.text.size()))));
        return -1;
    }

    // The error where the plug-in stops that no edit explains: the records
    // ending too early (a count, or a record left out), or what stands there.
    void StopError(int32_t rec, int bad)
    {
        Finding f = FindingAt(tf, kFile, kError, stopAt, Symptom());
        f.message = message;
        const bool atEnd = stopAt >= tf.text.size(), whole = r.field <= 5;
        const std::string word = atEnd ? std::string() : WordAt(tf, stopAt);
        const size_t e = whole ? IntEnd(tf.text, stopAt) : r.field == 6 ? FloatEnd(tf.text, stopAt) : stopAt;
        int32_t p = 0;
        std::string label, line = "1 0 0 0 1 1.0 ";
        if (r.status == kListEnded || (r.field == 1 && atEnd)) {
            f.text = Record(r.record) + (r.status == kListEnded
                                             ? ": the file ends right after the name of record " +
                                                   std::to_string(r.record - 1)
                                             : ": expected a record, found the end of the file");
            f.notes.push_back(CountsText(s, "records", r.record));
            f.helps.push_back(r.record < 1 ? "write the " + std::to_string(s.n) +
                                                 " records into weapons.txt" + kRecords
                                           : "add the missing records, or give WeaponID = " +
                                                 std::to_string(r.record) + " in tarquell.ini");
            if (!Tagged(out, "WeaponID") && laid + 1 == n && (p = Located(f, &label)) >= 0) {
                for (char c : label)
                    line += IsSpace(c) ? '_' : c;
                const size_t at = p < laid ? l.startAt[p] : tf.text.size();
                Finding g = FindingAt(tf, kFile, kError, at, Record(p) + ", labelled \"" + Printable(label) +
                                                          "\" in weaponsound.txt, is missing " +
                                                          (p < laid ? "here" : "at the end"));
                g.message = message;
                g.notes.push_back("the labels of weaponsound.txt match the names around this place");
                g.notes.push_back(NoteAt(tf, kFile, stopAt, "the plug-in then stops here: " + f.text));
                const bool last = p >= laid && !tf.text.empty() && tf.text.back() != '\n';  // no line after
                const size_t in = last ? tf.text.size() : StartOfLine(tf, at);
                g.fixes.push_back(EditFix(tf, kFile, in, in, last ? "\n" + line : line + "\n", kNeedsChoice,
                                          "its fields of your choice"));
                f = g;
            }
            return AddOrFold(out, f, "WeaponID");
        } else if (e > stopAt && e == WordEnd(tf, stopAt)) {  // of the field's kind, but too large
            f.text = Record(r.record) + ", " + Field(r.field) + ": " + Printable(word) +
                     (whole ? " is beyond the range of a whole number (-2147483648 to 2147483647)"
                            : " is beyond the range of a decimal number (about 3.4e38)");
            f.fixes.push_back(EditFix(tf, kFile, stopAt, e, whole ? "255" : "1.0", kNeedsChoice,
                                      whole ? "the field keeps one byte: 0 to 255" : "a zoom you choose"));
        }
        if (r.field == 7 && word.size() > 1023)
            f.helps.push_back("shorten the name to 1023 characters or fewer");
        if (bad > 0)
            Notes(f, rec, bad, true);
        AddFinding(out, f);
    }

    // A record pasted twice (or one too many where the labels tell), and
    // what stands after the N records when the plug-in reads them all.
    void Surplus()
    {
        Finding count;  // where a record one too many can stand
        int32_t p = laid == n + 1 ? Located(count) : -1;
        auto same = [&](int32_t i, int32_t j) {
            return tf.text.compare(l.startAt[i], l.endAt[i] - l.startAt[i], tf.text, l.startAt[j],
                                   l.endAt[j] - l.startAt[j]) == 0;
        };
        for (int32_t i = 1; p < 0 && i < laid; ++i)
            if (same(i, i - 1))
                p = i;
        int32_t q = 0;  // the record that it copies
        while (p >= 0 && q < laid && (q == p || !same(p, q)))
            ++q;
        if (p >= n && q == laid)
            p = -1;  // a record after the N that copies none: told as such
        if (p >= 0) {
            const std::string name = " (\"" + Printable(NameOf(p)) + "\")";
            Finding f = FindingAt(tf, kFile, kWarning, l.startAt[p],
                                  (p < n ? Record(p) : "the text after record " + std::to_string(n - 1)) +
                                      (q < laid ? " repeats record " + std::to_string(q) + name +
                                                      ": a record pasted twice?"
                                                : name + " has no label in weaponsound.txt, whose entries "
                                                         "from here on name the records after it: a record "
                                                         "added here?"),
                                  l.endAt[p] - l.startAt[p]);
            f.notes.push_back("every record after it is the weapon type after its own");
            f.fixes.push_back(EditFix(tf, kFile, StartOfLine(tf, l.startAt[p]), NextNonSpace(tf, l.endAt[p]),
                                      "", kNeedsChoice, q < laid ? "the copy" : "the record added"));
            f.rule = kRuleWeaponsLayout;
            f.tag = "weapons-layout";
            AddFinding(out, f);
        }
        const size_t tail = stopped || laid < n ? tf.text.size() : NextNonSpace(tf, l.endAt[n - 1]);
        if (tail >= tf.text.size() || LineOf(tf, tail) == LineOf(tf, l.endAt[n - 1]))
            return;  // nothing after the N records, or the rest of a line that the search tells of
        const bool records = laid > n;
        Finding f = FindingAt(tf, kFile, kWarning, tail, "text after record " + std::to_string(n - 1) +
                                                      ", the last that the plug-in reads");
        if (records)
            f.text = std::to_string(laid - n) + (laid - n == 1 ? " record" : " records") + " after the " +
                     std::to_string(n) + " that the plug-in reads";
        f.notes.push_back(records ? "the plug-in ignores them: " + CountsText(s, "records", laid)
                                  : "the plug-in ignores it: it is not a record, and N = " +
                                        std::to_string(n) + " records have been read before it");
        f.notes.insert(f.notes.end(), count.notes.begin(), count.notes.end());  // where one too many stands
        if (records && s.value[kWeaponID] == -1)
            UseCount(s, laid, "the records in weapons.txt", f);
        f.rule = kRuleWeaponsLayout;
        AddOrFold(out, f, "weapons-layout");
    }

    // An encoding that the plug-in does not read: the file as a whole, or its
    // byte order mark. True when it is told.
    bool EncodingError()
    {
        Finding f;
        if (tf.encoding == kUtf16LeBom || tf.encoding == kUtf16BeBom || tf.encoding == kUtf16NoBom) {
            f = NewFinding(kError, kFile, std::string("weapons.txt is saved as ") +
                                              EncodingName(tf.encoding));
            f.notes.push_back("the plug-in reads the file byte by byte, as plain text, and stops at " +
                              Record(r.record) + ", " + Field(r.field));
            f.helps.push_back("save it as plain text (ANSI), or as UTF-8 without a byte order mark");
        } else if (tf.encoding == kUtf8Bom && r.record == 0 && stopAt < 3 + 1) {
            f = FindingAt(tf, kFile, kError, 0, "weapons.txt begins with a UTF-8 byte order mark", 3);
            f.notes.push_back("the plug-in reads the mark (the bytes EF BB BF) as the start of the "
                              "first field, and refuses it");
            f.fixes.push_back(EditFix(tf, kFile, 0, 3, "", kSafe,
                                      "the file is then UTF-8 without a byte order mark"));
        } else {
            return false;
        }
        f.message = message;
        f.rule = kRuleWeaponsFile;
        AddFinding(out, f);
        return true;
    }

    // Every line that holds the first N records (and the one where the
    // plug-in stops) is tried for the shape of a record; where one is not,
    // the best edit that gives it the shape makes the finding: an error when
    // what follows from it stops the plug-in, else a warning (alike ones
    // folded into the first). Past the error, the slips alike it are folded
    // into it, so that its fix mends them too.
    void Search()
    {
        const int end = stopped ? static_cast<int>(tf.lineStarts.size()) : LineOf(tf, l.endAt[n - 1]);
        Folds found;
        std::string stopKey;  // the error's kind, once it is told
        int32_t rec = 0;
        for (int line = 1, bad;
             (bad = FirstBadLine(tf, line, stopped && stopKey.empty() ? stopLine : end, RecordLine)) != 0;) {
            for (; line < bad; ++line)  // the records of the lines before it, one a line
                rec += NextNonSpace(tf, LineStart(tf, line)) < EndOfLine(tf, LineStart(tf, line));
            const bool error = stopped && stopKey.empty() && bad <= stopLine && inStep <= bad;
            // With a slip again on the next lines, the edits that tell by
            // themselves: a record that goes on on the next line or that
            // shares its line, a slip in a word.
            std::vector<Repair> good;
            for (int least = 2; least >= 0 && good.empty(); --least)
                for (const Repair& x : Repairs(tf, bad, least, RecordLine))
                    if (least == 2 || (least == 1 ? x.kind == kLinesJoined
                                                  : x.kind <= kRemarkRemoved || x.kind == kLineSplit))
                        good.push_back(x);
            if (good.empty() && error)
                return StopError(rec, bad);
            std::string key = "unrepaired";
            Finding f;
            int32_t records = 0, told = rec;  // the records of the lines mended, the one told of
            if (good.empty()) {
                // The lines up to where the plug-in reads in step again are the same slip's.
                f = Unrepaired(rec, bad);
                rec = static_cast<int32_t>(std::lower_bound(l.startAt.begin(), l.startAt.end(),
                                                            EndOfLine(tf, LineStart(tf, bad))) -
                                           l.startAt.begin());
                while (rec < laid && !FirstWord(tf, l.startAt[rec]))
                    ++rec;
                line = rec < laid ? LineOf(tf, l.startAt[rec]) : end + 1;
            } else {
                const std::vector<Repair> kept = Fittest(tf, bad, good);
                f = FromRepairs(kept, rec, bad, error, &key);
                line = bad + (kept[0].kind == kLinesJoined ? 2 : 1);
                records = kept[0].kind == kLineSplit ? 2
                          : kept[0].kind == kRemarkRemoved && kept[0].from == LineStart(tf, bad) ? 0 : 1;
                told += kept[0].kind == kLineSplit;
            }
            if (error) {
                f.message = message;
                stopKey = "stop " + key;  // apart from the warnings' kinds
            }
            if (stopKey.empty() || stopKey == "stop " + key)  // past the error, only the slips alike it
                found.Add(stopKey.empty() ? key : stopKey, f, told);
            rec += records;
        }
        if (stopKey.empty() && !found.list.empty())
            found.list[0].tag = "weapons-layout";  // what it leaves over folds into it
        found.AddTo(out);
        if (stopped && stopKey.empty())
            StopError(rec, 0);
    }
};

// Values that load but that the hooks or the tables do not keep as written,
// one warning per field and value, at its first record: only of records that
// stand on a line of their own (the others are told of where they go wrong).
void WarnValues(const TextFile& tf, const Layout& l, const WeaponRows& r, const Settings& s,
                Findings& out)
{
    Folds groups;
    auto add = [&](int32_t i, int k, const std::string& value, const std::string& text, size_t at) {
        Finding f = FindingAt(tf, kFile, kWarning, at, Record(i) + ", " + Field(k) + ": " + text);
        f.rule = kRuleWeaponsValue;
        groups.Add(std::to_string(k) + "/" + value, f, i);
    };
    for (int32_t i = 0; i < r.rows && i < static_cast<int32_t>(l.startAt.size()); ++i) {
        const std::vector<Span> w = WordsIn(tf.text, l.startAt[i], l.endAt[i]);
        const size_t after = NextNonSpace(tf, l.endAt[i]);
        if (w.size() != 7 || !FirstWord(tf, l.startAt[i]) ||
            (after < tf.text.size() && LineOf(tf, after) == LineOf(tf, l.endAt[i])))
            continue;
        const uint8_t stored[5] = {r.fire[i], r.project[i], r.physic[i], r.explode[i], r.crosshair[i]};
        bool wrapped[5] = {};  // written as a number that one byte does not hold: told of as that alone
        for (int k = 0; k < 5; ++k) {
            const std::string word = tf.text.substr(w[k].b, w[k].e - w[k].b);
            const long long v = strtoll(word.c_str(), nullptr, 10);
            if ((wrapped[k] = v < 0 || v > 255))
                add(i, k + 1, word, std::string(kFieldNames[k + 1]) + " " + word +
                                        " is stored as one byte: " + std::to_string(stored[k]), w[k].b);
        }
        const std::string x = std::to_string(stored[3]), c = std::to_string(stored[4]);
        if (stored[3] > 5 && !wrapped[3])
            add(i, 4, x, "explosion type " + x + ": the explosion hook tells apart types 0 to 5 only, "
                         "and explodes this one as type 0" +
                         (s.value[kProxyExplodeType] ? "" : " (with ProxyExplodeType on)"), w[3].b);
        if ((stored[4] < 1 || stored[4] > 5) && !wrapped[4])
            add(i, 5, c, "crosshair type " + c + ": the crosshair hooks tell apart types 1 to 5 only; "
                         "this one takes none of their own ways (not even type 1's normal crosshair)" +
                         (s.value[kProxyCrosshair] ? "" : " (with ProxyCrosshair on)"), w[4].b);
    }
    groups.AddTo(out);
}

}  // namespace

bool CheckWeaponFile(const std::string& folder, const std::string& soundFolder, const Settings& s,
                     Findings& out, WeaponRows* rows)
{
    const TextFile tf = LoadText(folder, kFile);
    if (!tf.found()) {
        Finding f = UnopenedFile(tf, kFile, "\"weapons.txt\" not found.");
        if (f.helps.empty())
            f.helps.push_back("put weapons.txt into this folder, with " + std::to_string(s.n) + " records" +
                              kRecords);
        AddFinding(out, f);
        return false;
    }
    CheckWeaponTables(s, out);

    WeaponRows t;
    WeaponListResult r;
    const Layout l = ReadLayout(tf, s.n, &t, &r);
    WeaponCheck c(tf, s, l, r, soundFolder, s.n, out);
    if (!c.stopped || !c.EncodingError()) {
        c.Search();
        c.Surplus();
    }
    for (Finding& f : out.list)
        if (f.tag == "weapons-layout")
            f.tag.clear();
    WarnValues(tf, l, t, s, out);
    *rows = t;
    return r.status == kListRead;
}

int32_t CountWeaponRecords(const std::string& folder)
{
    const TextFile tf = LoadText(folder, kFile);
    if (!tf.found())
        return -1;
    WeaponRows rows;
    WeaponListResult r;
    return static_cast<int32_t>(ReadLayout(tf, 0, &rows, &r).startAt.size());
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

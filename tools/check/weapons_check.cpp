#include "tools/check/weapons_check.h"

#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <utility>

#include "tools/check/textfile.h"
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

std::string Field(int32_t k) { return "field " + std::to_string(k) + ", " + kFieldNames[k]; }

std::string CountsText(const Settings& s, int32_t found)
{
    return "the file holds " + std::to_string(found) + " records; N = " + std::to_string(s.n) +
           " weapon types" +
           (s.value[kWeaponID] == -1 ? " (the default: WeaponID not given)"
                                     : " (WeaponID in tarquell.ini)") +
           " ask for " + std::to_string(s.n);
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
        return "; record " + before + " takes fields from the line after its own: a field too " +
               "few there?";
    if (start == beforeEnd)
        return "; this record starts on the line where record " + before +
               " ends: a name with a blank in it, or a field too many there?";
    if (failLine > start)
        return "; this record goes on past its line: a field too few in it?";
    return std::string();
}

void ReportError(const TextFile& tf, const WeaponListResult& r, const Layout& l, const Settings& s,
                 Findings& out)
{
    Finding f = NewFinding(kError, "");
    f.file = kFile;
    f.line = r.line;
    f.column = r.column;
    const bool atEnd = OffsetOf(tf, r.line, r.column) >= tf.text.size();
    switch (r.status) {
    case kListEnded:
        f.text = "number of \"weapons.txt\" lines not matched.";
        f.where = Record(r.record);
        f.detail = "the file ends right after the name of record " + std::to_string(r.record - 1) +
                   ": " + CountsText(s, r.record);
        break;
    case kListFormat:
        f.text = "\"weapons.txt\" format is not correct.";
        f.where = Record(r.record) + ", " + Field(r.field);
        if (r.field == 1 && atEnd) {
            f.detail = "expected a record, found the end of the file: " + CountsText(s, r.record);
            break;
        }
        f.detail = std::string("expected ") +
                   (r.field <= 5   ? "a whole number such as 3"
                    : r.field == 6 ? "a decimal number such as 1.0"
                                   : "a name of 1 to 1023 characters without white space") +
                   ", found " + FoundAt(tf, r.line, r.column);
        if (!atEnd && r.column > 1) {
            const char before = tf.text[OffsetOf(tf, r.line, r.column) - 1];
            if (before != ' ' && before != '\t')
                f.detail +=
                    " (the field before it stops here: it holds a character that its "
                    "kind of number does not take)";
        }
        f.detail += ShiftHint(tf, l, r.record, r.line);
        break;
    case kListNoMemory:
        f.text = "Not enough memory for the weapon names.";
        f.where = Record(r.record) + ", " + Field(7);
        break;
    case kListRead:
        break;
    }
    f.excerpt = Excerpt(tf, r.line, r.column);
    AddFinding(out, f);
}

Layout ReadLayout(const std::string& path, const TextFile& tf)
{
    Layout l;
    FILE* f = fopen(path.c_str(), "r");
    if (!f)
        return l;
    TextInput* in = new TextInput;
    TextOpen(*in, f);
    size_t pos = 0;
    for (;;) {
        Tables one(1);
        const WeaponListResult r = ReadWeaponListFrom(*in, 1, one.t);
        if (r.status != kListRead)
            break;
        l.startAt.push_back(NextNonSpace(tf, pos));
        pos = OffsetOf(tf, r.line, r.column);
        l.endAt.push_back(pos);
    }
    delete in;
    fclose(f);
    return l;
}

void WarnLayout(const TextFile& tf, const Layout& l, int32_t n, bool complete, const Settings& s,
                Findings& out)
{
    const int32_t read = static_cast<int32_t>(l.startAt.size());
    const int32_t inspected = read < n + 1 ? read : (complete ? n + 1 : n);
    Finding first = NewFinding(kWarning, "");
    int more = 0;
    for (int32_t i = 0; i < inspected; ++i) {
        const int startLine = LineOf(tf, l.startAt[i]);
        std::string text;
        if (i > 0 && startLine == LineOf(tf, l.endAt[i - 1]))
            text = "it starts on the line where record " + std::to_string(i - 1) +
                   " ends: a name with a blank in it, or a field too many, shifts every later "
                   "record";
        else if (LineOf(tf, l.endAt[i]) > startLine)
            text = "it takes its fields from line " + std::to_string(startLine) + " to line " +
                   std::to_string(LineOf(tf, l.endAt[i])) +
                   ": a field too few takes the next record's first field, and shifts every "
                   "later record";
        if (text.empty())
            continue;
        if (more++ > 0)
            continue;
        first.text = text;
        PlaceOf(tf, l.startAt[i], &first.line, &first.column);
        first.where = i < n ? Record(i) : "the text after record " + std::to_string(n - 1);
        first.excerpt = Excerpt(tf, first.line, first.column);
    }
    if (more) {
        first.file = kFile;
        if (more > 1)
            first.text += " (" + std::to_string(more - 1) + " more records are not one to a line)";
        AddFinding(out, first);
    }
    if (!complete || n < 1 || read < n)
        return;
    const size_t tail = NextNonSpace(tf, l.endAt[n - 1]);
    if (tail >= tf.text.size())
        return;
    Finding f = NewFinding(kWarning, "");
    f.file = kFile;
    PlaceOf(tf, tail, &f.line, &f.column);
    if (read > n) {
        f.where = std::to_string(read - n) + (read - n == 1 ? " record" : " records") +
                  " after the " + std::to_string(n) + " that the plug-in reads";
        f.text = "the plug-in ignores them: " + CountsText(s, read) +
                 (s.value[kWeaponID] == -1 ? "; to use them, set WeaponID" : "");
    } else {
        f.where =
            "text after record " + std::to_string(n - 1) + ", the last that the plug-in reads";
        f.text = "the plug-in ignores it: it is not a record, and N = " + std::to_string(n) +
                 " records have been read before it";
    }
    f.excerpt = Excerpt(tf, f.line, f.column);
    AddFinding(out, f);
}

// Values that load but that the hooks or the tables do not keep as written,
// one warning per field and value, at its first record.
void WarnValues(const TextFile& tf, const Layout& l, const WeaponRows& r, const Settings& s,
                Findings& out)
{
    struct Group {
        std::string text;
        std::vector<int32_t> records;
        int line = 0, column = 0;
    };
    std::map<std::pair<int, std::string>, Group> groups;  // by field, then value
    auto add = [&](int32_t i, int field, const std::string& value, const std::string& text,
                   size_t at) {
        Group& g = groups[{field, value}];
        if (g.records.empty()) {
            g.text = text;
            PlaceOf(tf, at, &g.line, &g.column);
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
        Finding f = NewFinding(kWarning, g.text);
        f.file = kFile;
        f.line = g.line;
        f.column = g.column;
        f.where = Record(g.records[0]) + ", " + Field(entry.first.first);
        if (g.records.size() > 1) {
            f.text += "; also in record";
            f.text += g.records.size() > 2 ? "s" : "";
            for (size_t k = 1; k < g.records.size(); ++k) {
                if (k == 9 && g.records.size() > 10) {
                    f.text += " and " + std::to_string(g.records.size() - 9) + " more";
                    break;
                }
                f.text += (k == 1 ? " " : ", ") + std::to_string(g.records[k]);
            }
        }
        f.excerpt = Excerpt(tf, f.line, f.column);
        AddFinding(out, f);
    }
}

}  // namespace

bool CheckWeaponFile(const std::string& folder, const Settings& s, Findings& out, WeaponRows* rows)
{
    const std::string path = InFolder(folder, kFile);
    const TextFile tf = LoadText(path);
    if (!tf.found) {
        Finding f = NewFinding(kError, "\"weapons.txt\" not found.");
        f.file = kFile;
        f.where = "no such file in " + folder;
        AddFinding(out, f);
        return false;
    }
    CheckWeaponTables(s, out);

    // No file holds more records than characters: a read of that many ends
    // where a read of N records would.
    const uint64_t cap = tf.text.size() + 1;
    const int32_t n = static_cast<uint64_t>(s.n) < cap ? s.n : static_cast<int32_t>(cap);
    Tables t(n);
    FILE* f = fopen(path.c_str(), "r");
    const WeaponListResult r = ReadWeaponList(f, n, t.t);
    fclose(f);

    t.rows.rows = r.status == kListRead ? n : r.record;
    for (int32_t i = 0; i < t.rows.rows; ++i)
        t.rows.name.push_back(t.names[i] ? t.names[i] : "");

    const Layout l = ReadLayout(path, tf);
    if (r.status != kListRead)
        ReportError(tf, r, l, s, out);
    WarnLayout(tf, l, t.rows.rows, r.status == kListRead, s, out);
    WarnValues(tf, l, t.rows, s, out);
    *rows = t.rows;
    return r.status == kListRead;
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

#include "tools/check/sound_check.h"

#include <stdio.h>

#include "sound/soundfile.h"
#include "tools/check/textfile.h"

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
        return "; entry " + before + " takes numbers from the line after its type digit: a " +
               "number too few there?";
    if (digit == beforeEnd)
        return "; this entry's type digit stands on the line where entry " + before +
               " ends: a number too many there?";
    if (failLine > digit)
        return "; this entry goes on past its line: a number too few in it?";
    return std::string();
}

void ReportError(const TextFile& tf, const SoundError& e, int digit, const Layout& l,
                 const Settings& s, Findings& out)
{
    Finding f = NewFinding(kError, SoundErrorText(e.kind));
    f.file = kFile;
    f.line = e.line;
    f.column = e.column;
    std::string expected;
    switch (e.kind) {
    case kSoundMissingEntry:
        f.where = Entry(e.entry) + ", its type digit";
        f.detail =
            "expected a type digit 0 to 6, found the end of the file: " + CountsText(s, e.entry);
        break;
    case kSoundBadType:
        f.where = Entry(e.entry) + ", its type digit";
        f.detail = "expected a sound type 0 to 6, found \"" + std::to_string(digit) + "\"";
        break;
    case kSoundNotNumber:
    case kSoundEndInEntry:
        f.where = Entry(e.entry) + ", " + FieldName(digit, e.field, &expected);
        f.detail = "expected " + expected + ", found " + FoundAt(tf, e.line, e.column);
        break;
    case kSoundBadNumber:
        f.where = Entry(e.entry) + ", " + FieldName(digit, e.field, &expected);
        f.detail = "expected " + expected +
                   " that fits its field (whole numbers -2147483648 "
                   "to 2147483647, decimal numbers within float range, at most 100 "
                   "characters), found " +
                   FoundAt(tf, e.line, e.column);
        break;
    case kSoundOk:
        break;
    }
    if (e.kind != kSoundMissingEntry)
        f.detail += ShiftHint(tf, l, e.entry, e.line);
    f.excerpt = Excerpt(tf, e.line, e.column);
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
        uint8_t type = 0;
        int32_t param[5] = {};
        float flt[3] = {};
        const SoundError e = ReadSoundFileFrom(*in, 1, &type, param, flt);
        if (e.kind != kSoundOk)
            break;
        l.digitAt.push_back(NextDigit(tf, pos));
        pos = OffsetOf(tf, e.line, e.column);
        l.endAt.push_back(pos);
    }
    delete in;
    fclose(f);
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
    Finding first = NewFinding(kWarning, "");
    int more = 0;
    for (int32_t i = 0; i < inspected; ++i) {
        const int digitLine = LineOf(tf, l.digitAt[i]);
        std::string text;
        if (i > 0 && digitLine == LineOf(tf, l.endAt[i - 1]))
            text = "its type digit stands on the line where entry " + std::to_string(i - 1) +
                   " ends: if that entry has a number too many, the number's first digit is "
                   "taken as this entry's type digit, and every later entry is shifted";
        else if (LineOf(tf, l.endAt[i]) > digitLine)
            text = "it takes its numbers from line " + std::to_string(digitLine) + " to line " +
                   std::to_string(LineOf(tf, l.endAt[i])) +
                   ": if it has a number too few, it takes the next entry's type digit as its "
                   "last number, and every later entry is shifted";
        if (text.empty())
            continue;
        if (more++ > 0)
            continue;
        first.text = text;
        PlaceOf(tf, l.digitAt[i], &first.line, &first.column);
        first.where = i < n ? Entry(i) : "the text after entry " + std::to_string(n - 1);
        first.excerpt = Excerpt(tf, first.line, first.column);
    }
    if (more) {
        first.file = kFile;
        if (more > 1)
            first.text += " (" + std::to_string(more - 1) + " more entries are not one to a line)";
        AddFinding(out, first);
    }
    if (complete && read > n) {
        Finding f = NewFinding(kWarning, "");
        f.file = kFile;
        PlaceOf(tf, l.digitAt[n], &f.line, &f.column);
        f.where = std::to_string(read - n) + (read - n == 1 ? " entry" : " entries") +
                  " after the " + std::to_string(n) + " that the plug-in reads";
        f.text = "the plug-in ignores them: " + CountsText(s, read) +
                 (s.value[kWeaponID] == -1 ? "; to use them, set WeaponID" : "");
        f.excerpt = Excerpt(tf, f.line, f.column);
        AddFinding(out, f);
    }
}

}  // namespace

bool CheckSoundFile(const std::string& folder, const Settings& s, Findings& out, SoundTables* t)
{
    const std::string path = InFolder(folder, kFile);
    const TextFile tf = LoadText(path);
    if (!tf.found) {
        Finding f = NewFinding(kError, "\"weaponsound.txt\" not found.");
        f.file = kFile;
        f.where = "no such file in " + folder;
        f.detail = "ProxySound is on, so the plug-in reads it";
        AddFinding(out, f);
        return false;
    }
    CheckSoundTables(s, out);

    // No file holds more entries than characters: a read of that many rows
    // ends where a read of N rows would.
    const uint64_t cap = tf.text.size() + 1;
    const int32_t rows = static_cast<uint64_t>(s.n) < cap ? s.n : static_cast<int32_t>(cap);
    t->type.assign(rows, 0);
    t->param.assign(static_cast<size_t>(rows) * 5, 0);
    t->flt.assign(static_cast<size_t>(rows) * 3, 0.0f);

    FILE* f = fopen(path.c_str(), "r");
    const SoundError e = ReadSoundFile(f, rows, t->type.data(), t->param.data(), t->flt.data());
    fclose(f);

    const Layout l = ReadLayout(path, tf);
    if (e.kind != kSoundOk) {
        t->rows = e.entry;
        ReportError(tf, e, t->type[e.entry], l, s, out);
        WarnLayout(tf, l, e.entry, false, s, out);
        return false;
    }
    t->rows = rows;
    WarnLayout(tf, l, s.n, true, s, out);
    return true;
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

/*
 * Loads a named data file into a TextFile and explains what stands in its place when there is
 * none. LoadText leads: it settles the path, gets bytes through ReadBytes, passes them to
 * TextMode, then works out encoding and line tables from the converted text, so these hold offsets
 * in text, not raw; RawOffset leads back. Two maps keyed by the exact path string live as long as
 * the process: contents set in place of a file's, which ReadBytes asks first, and the bytes last
 * read from disk. Names are compared without letter case, for ASCII letters only.
 */
#include "tools/check/textfile.h"
#include "tools/check/widepath.h"

#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>

std::string InFolder(const std::string& folder, const char* name)
{
#ifdef _WIN32
    const char kSeparator = '\\';
#else
    const char kSeparator = '/';
#endif
    if (!folder.empty() && (folder.back() == '/' || folder.back() == kSeparator))
        return folder + name;
    return folder + kSeparator + name;
}

std::string Upper(std::string s)
{
    for (char& c : s)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    return s;
}

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && Upper(a) == Upper(b);
}

// Levenshtein distance with one row kept: after pass i, row[j] is the cost of turning the first i
// letters of x into the first j of y. "weapon.txt" to "weapons.txt" costs 1; two swapped
// neighbours cost 2.
size_t Distance(const std::string& a, const std::string& b)
{
    std::string x, y;
    for (char c : a)
        x += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    for (char c : b)
        y += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    std::vector<size_t> row(y.size() + 1);
    for (size_t j = 0; j <= y.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= x.size(); ++i) {
        // The value of row[j - 1] from the previous pass, saved because the loop overwrites it.
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= y.size(); ++j) {
            size_t up = row[j];
            size_t best = diag + (x[i - 1] == y[j - 1] ? 0 : 1);
            if (up + 1 < best)
                best = up + 1;
            if (row[j - 1] + 1 < best)
                best = row[j - 1] + 1;
            row[j] = best;
            diag = up;
        }
    }
    return row[y.size()];
}

Encoding EncodingOf(const std::string& t)
{
    // A text shorter than the mark compares unequal, so no length check is needed.
    if (t.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return kUtf8Bom;
    if (t.compare(0, 2, "\xFF\xFE") == 0)
        return kUtf16LeBom;
    if (t.compare(0, 2, "\xFE\xFF") == 0)
        return kUtf16BeBom;
    // Text in UTF-16 without a mark: zero bytes at every other place.
    const size_t n = t.size() < 64 ? t.size() : 64;
    size_t zeros[2] = {0, 0};
    for (size_t i = 0; i < n; ++i)
        if (t[i] == '\0')
            ++zeros[i % 2];
    // One parity needs zeros in about half its places and the other none: with 64 bytes, 16 zeros
    // at odd offsets and none at even ones. Zeros at both parities look like binary data and stay
    // kPlain.
    if (n >= 4 && (zeros[0] * 2 >= n / 2 || zeros[1] * 2 >= n / 2) &&
        (zeros[0] == 0 || zeros[1] == 0))
        return kUtf16NoBom;
    return kPlain;
}

const char* EncodingName(Encoding e)
{
    switch (e) {
    case kUtf8Bom: return "UTF-8 with a byte order mark";
    case kUtf16LeBom: return "UTF-16 (little-endian) with a byte order mark";
    case kUtf16BeBom: return "UTF-16 (big-endian) with a byte order mark";
    case kUtf16NoBom: return "UTF-16 without a byte order mark";
    case kPlain: break;
    }
    return "plain text";
}

namespace {

std::vector<std::string> FolderNames(const std::string& folder) { return NamesIn(folder); }

// A file that the game, a loader or the plug-in needs under its own name: a
// program or module (the plug-in itself is one), or one of the plug-in's
// files. Renaming it to a name that looks meant would lose it.
bool Needed(const std::string& name)
{
    static const char* const kOwn[] = {"tarquell.ini", "weapons.txt", "weaponsound.txt",
                                       "tarquell.log"};
    for (const char* own : kOwn)
        if (SameName(name, own))
            return true;
    // Only the last ending counts, so "a.dll.txt" is not needed; a name without a dot has an empty
    // ending and matches none.
    const size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    return SameName(ext, ".asi") || SameName(ext, ".dll") || SameName(ext, ".exe");
}

}  // namespace

std::vector<std::string> NearNames(const std::string& folder, const char* name)
{
    const std::string want = name;
    const std::string stem = want.substr(0, want.rfind('.'));
    std::vector<std::string> near;
    for (const std::string& n : FolderNames(folder)) {
        if (SameName(n, want) || Needed(n))
            continue;
        // The full name with more behind it, such as "weapons.txt.bak".
        const bool longer = n.size() > want.size() && SameName(n.substr(0, want.size()), want);
        // The same stem with another ending or none, such as "weapons.ini" or "weapons"; the dot
        // test keeps "weapons2.ini" out of this case.
        const bool otherEnd = n.size() >= stem.size() && SameName(n.substr(0, stem.size()), stem) &&
                              (n.size() == stem.size() || n[stem.size()] == '.');
        if (longer || otherEnd || Distance(n, want) <= 2)
            near.push_back(n);
    }
    return near;
}

TextFile LoadText(const std::string& folder, const char* name)
{
    TextFile f;
    f.path = InFolder(folder, name);
    struct stat st;
    // The exact spelling wins; the folder is searched only when it fails, and then the first match
    // in the listing is taken.
    if (StatPath(f.path, &st) != 0) {
        // Windows finds a name in any letter case; so does the game.
        for (const std::string& n : FolderNames(folder))
            if (SameName(n, name)) {
                f.path = InFolder(folder, n.c_str());
                break;
            }
    }
    // Asked again because the path may have changed above; st must describe the final path for the
    // folder test. Contents set for a path are reached only when this succeeds.
    if (StatPath(f.path, &st) != 0) {
        f.near = NearNames(folder, name);
        return f;
    }
    if ((st.st_mode & S_IFMT) == S_IFDIR) {
        f.state = kFileFolder;
        return f;
    }
    if (!ReadBytes(f.path, &f.raw, &f.reason)) {
        f.state = kFileUnreadable;
        return f;
    }
    f.state = kFileText;
    f.text = TextMode(f.raw, &f.crDropped, &f.endByte);
    f.encoding = EncodingOf(f.text);
    // Both tables start with offset 0, so an empty file still has one line, and a final LF adds an
    // empty last line.
    f.lineStarts.push_back(0);
    f.readerLines.push_back(0);
    const std::string& t = f.text;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\n')
            f.readerLines.push_back(i + 1);
        // For "a\rb\nc" lineStarts becomes 0, 2, 4 and readerLines 0, 4. Raw CR CR LF leaves CR LF
        // in the text, which ends one line here, not two.
        if (t[i] == '\n' || (t[i] == '\r' && (i + 1 == t.size() || t[i + 1] != '\n')))
            f.lineStarts.push_back(i + 1);
    }
    return f;
}

// Raw "a\r\nb\x1A" followed by anything gives "a\nb", with crDropped {1} and endByte 4. Entries
// are appended in rising order, which the binary search in RawOffset relies on.
std::string TextMode(const std::string& raw, std::vector<size_t>* crDropped, size_t* endByte)
{
    std::string text;
    text.reserve(raw.size());
    size_t end = raw.find('\x1A');
    if (endByte)
        *endByte = end;
    if (end == std::string::npos)
        end = raw.size();
    for (size_t i = 0; i < end; ++i) {
        if (raw[i] == '\r' && i + 1 < end && raw[i + 1] == '\n') {
            if (crDropped)
                crDropped->push_back(text.size());
            // The LF is added on the next turn, at the offset just noted.
            continue;
        }
        text += raw[i];
    }
    return text;
}

size_t RawOffset(const TextFile& f, size_t offset)
{
    // Counts the CRs dropped before offset. With "a\r\nb", offset 1 (the LF) stays 1, the CR's
    // place, and offset 2 (the b) becomes 3.
    const auto below = std::lower_bound(f.crDropped.begin(), f.crDropped.end(), offset);
    return offset + static_cast<size_t>(below - f.crDropped.begin());
}

namespace {

std::map<std::string, std::string>& Contents()
{
    static std::map<std::string, std::string> contents;
    return contents;
}

std::map<std::string, std::string>& Read()
{
    static std::map<std::string, std::string> read;
    return read;
}

}  // namespace

// The pointer leads into the map: a later successful read of the same path changes the string
// behind it.
const std::string* BytesRead(const std::string& path)
{
    const auto r = Read().find(path);
    return r == Read().end() ? nullptr : &r->second;
}

void SetContent(const std::string& path, const std::string& bytes) { Contents()[path] = bytes; }

// The pointer must not be used after ClearContents, which destroys the string.
const std::string* ContentSet(const std::string& path)
{
    const auto c = Contents().find(path);
    return c == Contents().end() ? nullptr : &c->second;
}

// The record behind BytesRead is kept.
void ClearContents() { Contents().clear(); }

bool ReadBytes(const std::string& path, std::string* bytes, std::string* reason)
{
    // Set contents leave the record of disk reads alone, so BytesRead still tells what the disk
    // held.
    const auto set = Contents().find(path);
    if (set != Contents().end()) {
        *bytes = set->second;
        return true;
    }
    bytes->clear();
    // Binary mode, so that no C library converts line ends before TextMode does.
    FILE* in = OpenPath(path, "rb");
    if (!in) {
        *reason = strerror(errno);
        return false;
    }
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, in)) > 0)
        bytes->append(buf, n);
    // fread gives 0 both at the end and on an error; only ferror tells them apart. The reason is
    // taken before fclose, which may change errno.
    const bool failed = ferror(in) != 0;
    if (failed)
        *reason = strerror(errno);
    fclose(in);
    // Only a complete read is recorded; after a failure an older record stays.
    if (!failed)
        Read()[path] = *bytes;
    return !failed;
}

/*
 * Splits the settings text into sections, entries and loose lines, with one-based positions for
 * findings, and looks up values by key. LoadProfile does the parsing that FindEntry searches.
 * ReadProfileInt works from those entries in a native build, but on Windows asks the system to
 * read the file on disk, so there the value does not come from the parsed text.
 */
#include "tools/check/profile.h"
#include "tools/check/widepath.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#undef near  // of the headers' 16-bit past; a field name here
#endif

namespace {

const char kSection[] = "TARQUELL";

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\f\v");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r\f\v");
    return s.substr(b, e - b + 1);
}

}  // namespace

bool IsPlainInt(const std::string& text)
{
    size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    // At most 10 digits keeps atoll far from overflow, leaving the range test below to decide:
    // "2147483648" is refused there. Leading zeros count too, so 11 digits fail even when the
    // number is small.
    if (i == text.size() || text.size() - i > 10)
        return false;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9')
            return false;
    long long v = atoll(text.c_str());
    return v >= -2147483648LL && v <= 2147483647LL;
}

namespace {

// UTF-16 text as the settings reader takes it: characters beyond ASCII
// become "?" (they cannot be part of a key of the plug-in).
std::string FromUtf16(const std::string& bytes, bool bigEndian)
{
    std::string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const unsigned lo = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
        const unsigned hi = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
        const unsigned c = hi << 8 | lo;
        text += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return text;
}

}  // namespace

Profile LoadProfile(const TextFile& file)
{
    Profile p;
    p.state = file.state;
    p.path = file.path;
    p.reason = file.reason;
    p.near = file.near;
    if (!p.found())
        return p;
    std::string text = file.raw;
    p.encoding = EncodingOf(text);
    if (p.encoding == kUtf16LeBom || p.encoding == kUtf16BeBom)
        text = FromUtf16(text, p.encoding == kUtf16BeBom);

    // A single "\r\n" anywhere keeps the default; a file without any line end gets "\n".
    if (text.find("\r\n") == std::string::npos)
        p.lineEnd = "\n";
    std::string section;
    size_t pos = 0;
    for (int line = 1; pos < text.size(); ++line) {
        const size_t start = pos;
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string raw = text.substr(pos, end - pos);
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        pos = end + 1;
        // The mark stays in raw for parsing, so "[TARQUELL]" right behind it is no header but a
        // loose line, and the section does not change. Columns subtract its 3 bytes to match the
        // line as shown.
        const bool mark = line == 1 && p.encoding == kUtf8Bom;
        p.lines.push_back(mark ? raw.substr(3) : raw);
        // For UTF-16, start is an index into the converted text and not a byte of the file, so
        // nothing is recorded.
        if (p.encoding == kPlain || p.encoding == kUtf8Bom)
            p.lineAt.push_back(start + (mark ? 3 : 0));
        std::string s = Trim(raw);
        if (s.empty() || s[0] == ';')
            continue;
        if (s[0] == '[') {
            size_t close = s.find(']');
            // Without "]" the name runs to the end of the line.
            section = Trim(s.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            const size_t at = raw.find('[') + 1;
            p.sections.push_back({section, line, static_cast<int>(raw.find_first_not_of(" \t", at) + 1)});
            continue;
        }
        ProfileEntry e;
        e.section = section;
        e.line = line;
        const size_t eq = s.find('=');
        if (eq == std::string::npos) {
            const size_t key = s.find_first_of(" \t:");
            const size_t value = s.find_first_not_of(" \t:", key);  // npos without a key
            e.key = s.substr(0, key);
            e.value = value == std::string::npos ? "" : Trim(s.substr(value));
            e.column = static_cast<int>(raw.find_first_not_of(" \t") + 1) - (mark ? 3 : 0);
            p.loose.push_back(e);
            continue;
        }
        e.key = Trim(s.substr(0, eq));
        e.value = Trim(s.substr(eq + 1));
        // Positions come from raw because s has lost its leading blanks. "Key = 5" gives column 7;
        // an empty value gives the column just after "=".
        const size_t rawEq = raw.find('=');
        const size_t valueAt = raw.find_first_not_of(" \t", rawEq + 1);
        e.column = static_cast<int>((valueAt == std::string::npos ? rawEq + 1 : valueAt) + 1) -
                   (mark ? 3 : 0);
        // The length test keeps a lone quote from matching itself. One pair is removed, and blanks
        // inside it stay.
        if (e.value.size() >= 2 && (e.value[0] == '"' || e.value[0] == '\'') &&
            e.value.back() == e.value[0])
            e.value = e.value.substr(1, e.value.size() - 2);
        p.entries.push_back(e);
    }
    return p;
}

const ProfileEntry* FindEntry(const Profile& p, const char* key)
{
    // Among duplicate keys the first wins. The pointer leads into p.entries and ends with it.
    for (const ProfileEntry& e : p.entries)
        if (SameName(e.section, kSection) && SameName(e.key, key))
            return &e;
    return nullptr;
}

int32_t ReadProfileInt(const Profile& p, const char* key, int32_t iDefault)
{
#ifdef _WIN32
    if (!p.found())
        return iDefault;
    const std::wstring wideKey(key, key + strlen(key));
    const std::string& read = p.readPath.empty() ? p.path : p.readPath;
    return static_cast<int32_t>(
        GetPrivateProfileIntW(L"TARQUELL", wideKey.c_str(), iDefault, WidePath(read).c_str()));
#else
    const ProfileEntry* e = FindEntry(p, key);
    if (!e || e->value.empty())
        return iDefault;
    // An optional sign and the decimal digits that follow it; no digits: 0.
    const char* s = e->value.c_str();
    bool negative = *s == '-';
    if (*s == '+' || *s == '-')
        ++s;
    // Unsigned arithmetic wraps instead of overflowing: "4294967297" gives 1. Reading stops at the
    // first other character, so "12abc" gives 12.
    uint32_t v = 0;
    for (; *s >= '0' && *s <= '9'; ++s)
        v = v * 10 + static_cast<uint32_t>(*s - '0');
    return static_cast<int32_t>(negative ? 0u - v : v);
#endif
}

#include "tools/check/profile.h"

#include <stdio.h>
#include <stdlib.h>

#ifdef _WIN32
#include <windows.h>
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

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

bool IsPlainInt(const std::string& text)
{
    size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (i == text.size() || text.size() - i > 10)
        return false;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9')
            return false;
    long long v = atoll(text.c_str());
    return v >= -2147483648LL && v <= 2147483647LL;
}

Profile LoadProfile(const std::string& path)
{
    Profile p;
    p.path = path;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return p;
    p.found = true;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    fclose(f);
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);

    std::string section;
    size_t pos = 0;
    for (int line = 1; pos < text.size(); ++line) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string raw = text.substr(pos, end - pos);
        std::string s = Trim(raw);
        pos = end + 1;
        if (s.empty() || s[0] == ';')
            continue;
        if (s[0] == '[') {
            size_t close = s.find(']');
            section = Trim(s.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            continue;
        }
        size_t eq = s.find('=');
        if (eq == std::string::npos)
            continue;
        ProfileEntry e;
        e.section = section;
        e.key = Trim(s.substr(0, eq));
        e.value = Trim(s.substr(eq + 1));
        const size_t rawEq = raw.find('=');
        const size_t valueAt = raw.find_first_not_of(" \t", rawEq + 1);
        e.column = static_cast<int>((valueAt == std::string::npos ? rawEq + 1 : valueAt) + 1);
        if (e.value.size() >= 2 && (e.value[0] == '"' || e.value[0] == '\'') &&
            e.value.back() == e.value[0])
            e.value = e.value.substr(1, e.value.size() - 2);
        e.line = line;
        p.entries.push_back(e);
    }
    return p;
}

const ProfileEntry* FindEntry(const Profile& p, const char* key)
{
    for (const ProfileEntry& e : p.entries)
        if (SameName(e.section, kSection) && SameName(e.key, key))
            return &e;
    return nullptr;
}

int32_t ReadProfileInt(const Profile& p, const char* key, int32_t iDefault)
{
#ifdef _WIN32
    if (!p.found)
        return iDefault;
    return static_cast<int32_t>(GetPrivateProfileIntA(kSection, key, iDefault, p.path.c_str()));
#else
    const ProfileEntry* e = FindEntry(p, key);
    if (!e || e->value.empty())
        return iDefault;
    // An optional sign and the decimal digits that follow it; no digits: 0.
    const char* s = e->value.c_str();
    bool negative = *s == '-';
    if (*s == '+' || *s == '-')
        ++s;
    uint32_t v = 0;
    for (; *s >= '0' && *s <= '9'; ++s)
        v = v * 10 + static_cast<uint32_t>(*s - '0');
    return static_cast<int32_t>(negative ? 0u - v : v);
#endif
}

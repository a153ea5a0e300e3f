#include "tools/check/json.h"

#include <stdio.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The length of the valid UTF-8 sequence at s[i], or 0.
size_t Utf8Length(const std::string& s, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80)
        return 1;
    size_t n;
    unsigned min;
    unsigned v;
    if ((c & 0xE0) == 0xC0) {
        n = 2, min = 0x80, v = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, min = 0x800, v = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, min = 0x10000, v = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size())
        return 0;
    for (size_t k = 1; k < n; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80)
            return 0;
        v = v << 6 | (d & 0x3F);
    }
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return 0;
    return n;
}

bool IsUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        const size_t n = Utf8Length(s, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

}  // namespace

std::string ValidUtf8(const std::string& s)
{
    if (IsUtf8(s))
        return s;
#ifdef _WIN32
    // Paths and names come in the system's code page.
    const int wide = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    if (wide > 0) {
        std::wstring w(static_cast<size_t>(wide), L'\0');
        MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), &w[0], wide);
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
        if (bytes > 0) {
            std::string u(static_cast<size_t>(bytes), '\0');
            WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, &u[0], bytes, nullptr, nullptr);
            if (IsUtf8(u))
                return u;
        }
    }
#endif
    std::string o;
    for (size_t i = 0; i < s.size();) {
        const size_t n = Utf8Length(s, i);
        if (n == 0) {
            o += "\xEF\xBF\xBD";
            ++i;
        } else {
            o.append(s, i, n);
            i += n;
        }
    }
    return o;
}

std::string JsonString(const std::string& text)
{
    const std::string s = ValidUtf8(text);
    std::string o = "\"";
    for (const char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': o += "\\\""; break;
        case '\\': o += "\\\\"; break;
        case '\n': o += "\\n"; break;
        case '\r': o += "\\r"; break;
        case '\t': o += "\\t"; break;
        case '\b': o += "\\b"; break;
        case '\f': o += "\\f"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char buf[8];
                snprintf(buf, sizeof buf, "\\u%04X", c);
                o += buf;
            } else {
                o += ch;
            }
        }
    }
    return o + "\"";
}

std::string FileUri(const std::string& path, bool folder)
{
    std::string p = ValidUtf8(path);
    for (char& c : p)
        if (c == '\\')
            c = '/';
    if (folder && (p.empty() || p.back() != '/'))
        p += '/';
    std::string o = "file://";
    if (p.empty() || p[0] != '/')
        o += '/';  // "C:/..." becomes "file:///C:/..."
    for (const char ch : p) {
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                           c == '~' || c == '/' || c == ':';
        if (plain) {
            o += ch;
        } else {
            char buf[4];
            snprintf(buf, sizeof buf, "%%%02X", c);
            o += buf;
        }
    }
    return o;
}

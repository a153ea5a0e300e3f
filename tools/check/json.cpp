/*
 * Turns text of uncertain encoding into valid UTF-8 and writes it as JSON strings or file URIs.
 * JsonString and FileUri both pass their input through ValidUtf8 first, so they can then work byte
 * by byte without meeting a broken sequence. Utf8Length is the one judge of validity, and Replaced
 * applies it to a whole string.
 */
#include "tools/check/json.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The length of the valid UTF-8 sequence at s[i], or 0.
size_t Utf8Length(const std::string& s, size_t i)
{
    // The lead byte gives the length; a stray continuation byte or one from 0xF8 up gives 0.
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3
                                  : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n < 2)
        return n;
    if (i + n > s.size())
        return 0;
    // Keeps the payload bits of the lead byte, then adds six per continuation byte. E2 82 AC gives
    // 2, then 0x82, then 0x20AC.
    unsigned v = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80)
            return 0;
        v = v << 6 | (d & 0x3F);
    }
    const unsigned min = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;  // shorter forms are invalid
    // Also refuses surrogates and values past the end of Unicode.
    return v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF) ? 0 : n;
}

// s with each byte of an invalid sequence replaced by U+FFFD.
std::string Replaced(const std::string& s)
{
    std::string o;
    for (size_t i = 0; i < s.size();) {
        const size_t n = Utf8Length(s, i);
        o += n ? s.substr(i, n) : "\xEF\xBF\xBD";
        // Moves on by a single byte after a bad one, so a valid character right behind it is kept.
        // A sequence cut off after E2 82 becomes two U+FFFD.
        i += n ? n : 1;
    }
    return o;
}

}  // namespace

std::string ValidUtf8(const std::string& s)
{
    const std::string replaced = Replaced(s);
    // Text that is already valid, the empty string included, leaves here and is never converted a
    // second time.
    if (replaced == s)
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
            if (Replaced(u) == u)
                return u;
        }
    }
#endif
    return replaced;
}

std::string JsonString(const std::string& text)
{
    static const char kEscaped[] = "\"\\\n\r\t\b\f", kLetter[] = "\"\\nrtbf";
    std::string o = "\"";
    for (const char ch : ValidUtf8(text)) {
        const unsigned char c = static_cast<unsigned char>(ch);
        const char* e = c ? strchr(kEscaped, ch) : nullptr;
        char buf[8] = {ch, 0};
        if (e)
            snprintf(buf, sizeof buf, "\\%c", kLetter[e - kEscaped]);
        else if (c < 0x20 || c == 0x7F)
            snprintf(buf, sizeof buf, "\\u%04X", c);
        o += buf;
    }
    return o + "\"";
}

std::string FileUri(const std::string& path, bool folder)
{
    std::string p = ValidUtf8(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    if (folder && (p.empty() || p.back() != '/'))
        p += '/';
    std::string o = "file://";
    if (p.empty() || p[0] != '/')
        o += '/';  // "C:/..." becomes "file:///C:/..."
    for (const char ch : p) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Holds "%20" and its terminator exactly. Each byte is encoded by itself, so a two-byte
        // character C3 A9 becomes %C3%A9.
        char buf[4] = {ch, 0};
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           (c && strchr("-._~/:", ch));
        if (!plain)
            snprintf(buf, sizeof buf, "%%%02X", c);
        o += buf;
    }
    return o;
}

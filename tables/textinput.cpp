#include "tables/textinput.h"

#include <stdlib.h>

void TextOpen(TextInput& in, FILE* f, bool hashing)
{
    in.f = f;
    in.hashing = hashing;
    in.next = in.end = in.buf;
    in.drained = false;
    in.ended = false;
    in.line = 1;
    in.column = 1;
    in.hash = kTextHashStart;
}

void TextOpenMemory(TextInput& in, const void* bytes, size_t len)
{
    TextOpen(in, nullptr, false);
    in.next = static_cast<const unsigned char*>(bytes);
    in.end = in.next + len;
    in.drained = true;
}

uint64_t TextHash(uint64_t h, const void* bytes, size_t len)
{
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < len; ++i) {
        h ^= p[i];
        h *= 0x100000001B3ull;
    }
    return h;
}

uint64_t TextHashToEnd(TextInput& in)
{
    while (TextFill(in)) {
    }
    return in.hash;
}

bool TextFill(TextInput& in)
{
    if (in.drained)
        return false;
    // fread stops short only at the end of the file (or on an error, which
    // ends the file here as it ends a byte-by-byte read).
    const size_t n = fread(in.buf, 1, sizeof in.buf, in.f);
    if (n < sizeof in.buf)
        in.drained = true;
    in.next = in.buf;
    in.end = in.buf + n;
    if (in.hashing)
        in.hash = TextHash(in.hash, in.buf, n);
    return n > 0;
}

namespace {

// The text of a number, as far as it is kept.
struct Token {
    char text[kNumberMax + 1];
    int len = 0;
    bool tooLong = false;

    void Take(TextInput& in, int ch)
    {
        if (len < kNumberMax)
            text[len++] = static_cast<char>(ch);
        else
            tooLong = true;
        TextSkip(in);
    }
};

// The sign and digits shared by both kinds; returns the count of digits.
int ScanDigits(TextInput& in, Token& t)
{
    int digits = 0;
    int ch;
    while (TextIsDigit(ch = TextPeek(in))) {
        t.Take(in, ch);
        ++digits;
    }
    return digits;
}

void ScanSign(TextInput& in, Token& t)
{
    const int ch = TextPeek(in);
    if (ch == '+' || ch == '-')
        t.Take(in, ch);
}

// The verdict on a scanned text: whole tells whether it is a number.
TextNumber Verdict(TextInput& in, const Token& t, bool whole)
{
    if (t.len == 0 && in.next == in.end && in.ended)
        return kNumberEnd;
    if (!whole)
        return kNumberNot;
    return t.tooLong ? kNumberRange : kNumberOk;
}

}  // namespace

TextNumber TextScanInt(TextInput& in, int32_t* value)
{
    Token t;
    ScanSign(in, t);
    const bool whole = ScanDigits(in, t) > 0;
    const TextNumber k = Verdict(in, t, whole);
    if (k != kNumberOk)
        return k;

    const char* p = t.text;
    const char* const e = t.text + t.len;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    int64_t v = 0;
    for (; p < e; ++p) {
        v = v * 10 + (*p - '0');
        if (v > 2147483648LL)
            return kNumberRange;
    }
    if (negative)
        v = -v;
    if (v > 2147483647LL)
        return kNumberRange;
    *value = static_cast<int32_t>(v);
    return kNumberOk;
}

TextNumber TextScanFloat(TextInput& in, float* value)
{
    Token t;
    ScanSign(in, t);
    int digits = ScanDigits(in, t);
    if (TextPeek(in) == '.') {
        t.Take(in, '.');
        digits += ScanDigits(in, t);
    }
    bool whole = digits > 0;
    if (whole) {
        const int ch = TextPeek(in);
        if (ch == 'e' || ch == 'E') {
            t.Take(in, ch);
            ScanSign(in, t);
            whole = ScanDigits(in, t) > 0;
        }
    }
    const TextNumber k = Verdict(in, t, whole);
    if (k != kNumberOk)
        return k;

    // The text is a plain decimal number, which every C library's atof reads
    // alike; the double is then rounded to float, as the formatted input of
    // the plug-in's platform does. (atof, not strtof or strtod: in the
    // plug-in those would bring the toolchain's own conversion code along.)
    t.text[t.len] = 0;
    const double d = atof(t.text);
    // From half a unit above the largest float on, the rounding gives
    // infinity.
    if (d >= 0x1.ffffffp127 || d <= -0x1.ffffffp127)
        return kNumberRange;
    *value = static_cast<float>(d);
    return kNumberOk;
}

/*
 * Finds where a number in a text ends without converting it; both scanners return the start offset
 * when they meet no digit, so a bare sign is no number.
 */
#include "tools/check/fields.h"

size_t IntEnd(const std::string& t, size_t p)
{
    size_t e = p;
    if (e < t.size() && (t[e] == '+' || t[e] == '-'))
        ++e;
    const size_t digits = e;
    while (e < t.size() && Digit(t[e]))
        ++e;
    return e > digits ? e : p;
}

size_t FloatEnd(const std::string& t, size_t p)
{
    size_t e = p;
    if (e < t.size() && (t[e] == '+' || t[e] == '-'))
        ++e;
    size_t digits = 0;
    while (e < t.size() && Digit(t[e]))
        ++e, ++digits;
    if (e < t.size() && t[e] == '.') {
        ++e;
        while (e < t.size() && Digit(t[e]))
            ++e, ++digits;
    }
    if (digits == 0)
        return p;
    if (e < t.size() && (t[e] == 'e' || t[e] == 'E')) {
        size_t x = e + 1;
        if (x < t.size() && (t[x] == '+' || t[x] == '-'))
            ++x;
        // An exponent counts only with a digit behind it: for "2e+" the scan ends at offset 1,
        // just after the 2.
        if (x < t.size() && Digit(t[x])) {
            while (x < t.size() && Digit(t[x]))
                ++x;
            e = x;
        }
    }
    return e;
}

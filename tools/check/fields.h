// Where the readers' number conversions stop in a text, for telling the
// cause of a fault from its symptom: "1.0" in a whole-number field is read as
// 1, and the next field starts at ".0".
#pragma once

#include <stddef.h>

#include <string>

inline bool Digit(char c) { return c >= '0' && c <= '9'; }

// The end of an optionally signed decimal integer at p; p when there is none.
size_t IntEnd(const std::string& t, size_t p);

// The end of a decimal number (sign, digits, point, fraction, exponent) at p;
// p when there is none.
size_t FloatEnd(const std::string& t, size_t p);


// The fuzz targets' own reading of a table text, written apart from the
// readers: the whole text in memory, no chunks, numbers converted by the C
// library's strtod and by plain digit counting. The targets compare the
// readers with it.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <cmath>

struct Flat {
    const uint8_t* p;
    size_t n;
    size_t i = 0;
    int32_t line = 1, column = 1;
    bool ended = false;  // a look at the byte after the last

    int Peek()
    {
        if (i == n) {
            ended = true;
            return EOF;
        }
        return p[i];
    }
    void Skip()
    {
        if (p[i++] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    int Get()
    {
        const int ch = Peek();
        if (ch != EOF)
            Skip();
        return ch;
    }
    static bool Space(int ch)
    {
        return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
    }
    static bool Digit(int ch) { return ch >= '0' && ch <= '9'; }
    int SkipSpace()
    {
        while (Space(Peek()))
            Skip();
        return Peek();
    }

    enum Number { kOk, kEnd, kNot, kRange };

    // Takes a sign, then digits; appends them to text. Returns the digits.
    int Digits(char* text, size_t& len, bool sign)
    {
        if (sign && (Peek() == '+' || Peek() == '-')) {
            text[len++] = static_cast<char>(Peek());
            Skip();
        }
        int count = 0;
        for (; Digit(Peek()); ++count) {
            text[len++] = static_cast<char>(Peek());
            Skip();
        }
        return count;
    }

    // text has room for the whole rest of the input.
    Number Int(int32_t* value, char* text)
    {
        const bool atEnd = Peek() == EOF;
        size_t len = 0;
        if (Digits(text, len, true) == 0)
            return atEnd ? kEnd : kNot;
        if (len > 100)
            return kRange;
        text[len] = 0;
        const char* d = text + (text[0] == '+' || text[0] == '-');
        while (*d == '0' && d[1])
            ++d;
        if (strlen(d) > 10)
            return kRange;
        long long v = atoll(d);
        if (text[0] == '-')
            v = -v;
        if (v < INT32_MIN || v > INT32_MAX)
            return kRange;
        *value = static_cast<int32_t>(v);
        return kOk;
    }

    Number Float(float* value, char* text)
    {
        const bool atEnd = Peek() == EOF;
        size_t len = 0;
        int digits = Digits(text, len, true);
        if (Peek() == '.') {
            text[len++] = '.';
            Skip();
            digits += Digits(text, len, false);
        }
        if (digits == 0)
            return atEnd && len == 0 ? kEnd : kNot;
        if (Peek() == 'e' || Peek() == 'E') {
            text[len++] = 'e';
            Skip();
            if (Digits(text, len, true) == 0)
                return kNot;
        }
        if (len > 100)
            return kRange;
        text[len] = 0;
        const float f = static_cast<float>(strtod(text, nullptr));
        if (std::isinf(f))
            return kRange;
        *value = f;
        return kOk;
    }
};

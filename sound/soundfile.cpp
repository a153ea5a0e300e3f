#include "sound/soundfile.h"

#include <errno.h>
#include <math.h>
#include <stdlib.h>

namespace {

// The stream with the position of its next character. One character can be
// put back, as with the standard formatted input.
struct Cursor {
    FILE* f;
    int32_t line, column;          // of the next character
    int32_t lastLine, lastColumn;  // of the character read last
};

int Get(Cursor& c)
{
    c.lastLine = c.line;
    c.lastColumn = c.column;
    int ch = fgetc(c.f);
    if (ch == '\n') {
        ++c.line;
        c.column = 1;
    } else if (ch != EOF) {
        ++c.column;
    }
    return ch;
}

void Unget(Cursor& c, int ch)
{
    if (ch == EOF)
        return;  // the end-of-file indicator stays set
    ungetc(ch, c.f);
    c.line = c.lastLine;
    c.column = c.lastColumn;
}

bool IsSpace(int ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

bool IsDigit(int ch) { return ch >= '0' && ch <= '9'; }

// Skips white space; returns the next character, left unread.
int SkipSpace(Cursor& c)
{
    int ch;
    do
        ch = Get(c);
    while (IsSpace(ch));
    Unget(c, ch);
    return ch;
}

// Takes the longest text that is, or begins, a decimal number of the given
// kind into text and leaves the character after it unread. Returns kSoundOk
// when that text is a whole number.
SoundErrorKind ScanNumber(Cursor& c, bool isFloat, char (&text)[kSoundNumberMax + 1])
{
    int len = 0, digits = 0;
    bool tooLong = false;
    auto take = [&](int ch) {
        if (len < kSoundNumberMax)
            text[len++] = static_cast<char>(ch);
        else
            tooLong = true;
        return Get(c);
    };

    int ch = Get(c);
    if (ch == '+' || ch == '-')
        ch = take(ch);
    for (; IsDigit(ch); ++digits)
        ch = take(ch);
    if (isFloat && ch == '.') {
        ch = take(ch);
        for (; IsDigit(ch); ++digits)
            ch = take(ch);
    }
    bool whole = digits > 0;
    if (isFloat && whole && (ch == 'e' || ch == 'E')) {
        ch = take(ch);
        if (ch == '+' || ch == '-')
            ch = take(ch);
        int expDigits = 0;
        for (; IsDigit(ch); ++expDigits)
            ch = take(ch);
        whole = expDigits > 0;
    }
    text[len] = 0;
    Unget(c, ch);
    if (len == 0 && ch == EOF)
        return kSoundEndInEntry;
    if (!whole)
        return kSoundNotNumber;
    return tooLong ? kSoundBadNumber : kSoundOk;
}

SoundErrorKind ReadFloat(Cursor& c, float* out)
{
    char text[kSoundNumberMax + 1];
    SoundErrorKind k = ScanNumber(c, true, text);
    if (k != kSoundOk)
        return k;
    float v = strtof(text, nullptr);
    if (isinf(v))
        return kSoundBadNumber;
    *out = v;
    return kSoundOk;
}

SoundErrorKind ReadInt(Cursor& c, int32_t* out)
{
    char text[kSoundNumberMax + 1];
    SoundErrorKind k = ScanNumber(c, false, text);
    if (k != kSoundOk)
        return k;
    const char* p = text;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    int64_t v = 0;
    for (; *p; ++p) {
        v = v * 10 + (*p - '0');
        if (v > 2147483648LL)
            return kSoundBadNumber;
    }
    if (negative)
        v = -v;
    if (v > 2147483647LL)
        return kSoundBadNumber;
    *out = static_cast<int32_t>(v);
    return kSoundOk;
}

}  // namespace

SoundError ReadSoundFile(FILE* fSound, int32_t iCount, uint8_t* pType, int32_t* pParam,
                         float* pFloat)
{
    Cursor c = {fSound, 1, 1, 1, 1};
    for (int32_t i = 0; i < iCount; ++i) {
        // An earlier number ran into the end of the file.
        if (feof(fSound))
            return {kSoundMissingEntry, i, 0, c.line, c.column};

        int ch;
        do {
            ch = Get(c);
            if (ch == EOF)
                return {kSoundMissingEntry, i, 0, c.line, c.column};
        } while (!IsDigit(ch));
        const int digit = ch - '0';
        pType[i] = static_cast<uint8_t>(digit);
        const char* fields = kSoundFields[digit];
        if (!fields)
            return {kSoundBadType, i, 0, c.lastLine, c.lastColumn};

        int32_t* p = pParam + static_cast<size_t>(i) * 5;
        float* f = pFloat + static_cast<size_t>(i) * 3;
        for (int k = 0; fields[k]; ++k) {
            SkipSpace(c);
            const int32_t line = c.line, column = c.column;
            SoundErrorKind e = fields[k] == 'f' ? ReadFloat(c, f++) : ReadInt(c, p++);
            if (e != kSoundOk)
                return {e, i, k + 1, line, column};
        }
    }
    return {kSoundOk, iCount, 0, c.line, c.column};
}

const char* SoundErrorText(SoundErrorKind kind)
{
    switch (kind) {
    case kSoundOk:
        return nullptr;
    case kSoundMissingEntry:
        return "number of \"weaponsound.txt\" lines not matched.";
    case kSoundBadType:
    case kSoundNotNumber:
    case kSoundEndInEntry:
    case kSoundBadNumber:
        break;
    }
    return "\"weaponsound.txt\" format is not correct.";
}

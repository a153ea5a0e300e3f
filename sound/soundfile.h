// Reader of the weapon sound file "weaponsound.txt".
//
// The file holds one entry per weapon type, in weapon type order. An entry is
// a single type digit followed by the numbers that its sound type takes:
//
//   type  numbers after the digit                     stored in
//   0, 5  none
//   1     float float float int int int int int       F0 F1 F2 P0 P1 P2 P3 P4
//   2, 3  float float int int                         F0 F1 P0 P1
//   4     float                                       F0
//   6     int                                         P0
//   7-9   rejected
//
// Every character other than 0-9 ahead of a type digit is skipped, so labels
// without digits, blank lines and a byte order mark may stand there. The first
// number begins right after the digit ("12 ..." is type 1 with F0 = 2.0);
// numbers are separated by any run of white space, none at all included, and
// are read without regard to lines, as "\t%f" and "\t%d" directives of the
// standard formatted input read them: a float is an optionally signed decimal
// number with optional point, fraction and exponent; an int an optionally
// signed decimal integer. Hexadecimal forms, "inf" and "nan" are not numbers
// here (tables/textinput.h scans them). Nothing after the last entry is
// interpreted, though the stream is read ahead.
//
// The reader uses the standard stream routines only (no system headers), so
// that it builds natively as well as into the plug-in.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "tables/textinput.h"

enum SoundErrorKind : uint8_t {
    kSoundOk = 0,
    kSoundMissingEntry,  // the file ended before this entry's type digit
    kSoundBadType,       // type digit 7, 8 or 9
    kSoundNotNumber,     // no number where the entry needs one
    kSoundEndInEntry,    // the file ended where the entry needs a number
    kSoundBadNumber,     // a number that does not fit its field (beyond the
                         // 32-bit range, beyond the float range, or longer
                         // than kSoundNumberMax characters)
};

// Numbers that each type digit takes, in file order: 'f' a float (into F0,
// F1, F2 in turn), 'd' an int (into P0 .. P4 in turn). The same fields as the
// formats "\t%f\t%f\t%f\t%d\t%d\t%d\t%d\t%d" (1), "\t%f\t%f\t%d\t%d" (2, 3),
// "\t%f" (4) and "\t%d" (6). Null: the digit is not a sound type.
inline constexpr const char* kSoundFields[10] = {"", "fffddddd", "ffdd", "ffdd", "f", "", "d",
                                                 nullptr, nullptr, nullptr};

// Longest number text that the reader takes.
constexpr int kSoundNumberMax = kNumberMax;

// What went wrong and where. entry is the weapon type index (from 0); field
// is 0 for the type digit and 1, 2, ... for the numbers after it; line and
// column (from 1, column in bytes) give the offending character: the type
// digit, the first character of the failing number, or the end of the file.
struct SoundError {
    SoundErrorKind kind;
    int32_t entry;
    int32_t field;
    int32_t line;
    int32_t column;
};

// Reads the next iCount entries from the input, started on a file
// (TextOpen) and perhaps partly read, into row i of pType (1 byte a row),
// pParam (P0..P4 a row) and pFloat (F0..F2 a row), from row 0 on. The tables
// must be zero-filled: fields that an entry's type does not take are left
// alone. Stops at the first error. Entry numbers count from 0 at the point
// where the input stands, lines and columns from the input's start.
SoundError ReadSoundFileFrom(TextInput& in, int32_t iCount, uint8_t* pType, int32_t* pParam,
                             float* pFloat);

// The same from fSound, which stands at the start of the file, through an
// input on the caller's stack: for the tools and tests. The plug-in reads
// through an input in static storage instead.
inline SoundError ReadSoundFile(FILE* fSound, int32_t iCount, uint8_t* pType, int32_t* pParam,
                                float* pFloat)
{
    TextInput in;
    TextOpen(in, fSound);
    return ReadSoundFileFrom(in, iCount, pType, pParam, pFloat);
}

// The message shown to the user for an error kind (null for kSoundOk).
const char* SoundErrorText(SoundErrorKind kind);

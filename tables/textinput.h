// Buffered reading of the text tables, shared by their readers: the bytes of
// a stream taken in chunks, with the place of the next byte, and the scanners
// of the two kinds of number that the tables hold.
//
// The input reads through the caller's FILE*, so a stream opened in text mode
// is translated as it would be byte by byte (line ends, and an end-of-file
// byte where the C library honours one). It reads ahead: after a read, the
// stream's position is past what was interpreted, and its own end-of-file
// indicator may be set early. The input keeps its own: ended is set exactly
// when a read ran into the end of the file, as a byte-by-byte read would set
// the stream's.
//
// Nothing here depends on Windows headers, so the readers build natively too.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

// Bytes taken from the stream at a time. The fuzz targets build with a few
// bytes (TQ_TEXT_CHUNK), so that their inputs cross chunk ends everywhere.
#ifndef TQ_TEXT_CHUNK
#define TQ_TEXT_CHUNK (64 * 1024)
#endif
constexpr size_t kTextChunk = TQ_TEXT_CHUNK;

// Room for the longest text field that a reader keeps (a weapon name of 1023
// bytes) and its end.
constexpr size_t kTextWord = 1024;

// An input is large (the chunk and the word): the plug-in keeps its one in
// static storage, never on the stack of the thread that loads it.
struct TextInput {
    FILE* f;
    const unsigned char* next;  // the next byte, when next < end
    const unsigned char* end;   // past the last byte taken
    bool drained;               // the stream has given everything it holds
    bool ended;                 // a read ran into the end of the file
    int32_t line;               // of the next byte, from 1
    int32_t column;             // of the next byte, from 1, in bytes
    bool hashing;               // hash is kept
    uint64_t hash;              // TextHash of every byte taken from the stream
    unsigned char buf[kTextChunk];
    char word[kTextWord];       // the readers' room for a text field
};

// Starts reading f (open for reading) at its current position, line 1,
// column 1. With hashing, the input keeps the hash of the bytes it takes
// (TextHashToEnd); readings whose content nobody compares go without.
void TextOpen(TextInput& in, FILE* f, bool hashing = false);

// Starts reading len bytes in memory, already translated as a stream in text
// mode gives them (the checker's tools translate them themselves, the same
// way on every platform). The bytes stay the caller's; no hash is kept.
void TextOpenMemory(TextInput& in, const void* bytes, size_t len);

// Takes the next chunk; false when the stream has nothing more.
bool TextFill(TextInput& in);

// A 64-bit hash (FNV-1a) of a stream's bytes as the reader gets them: the
// content of a file, whatever its write time and size say. Start from
// kTextHashStart; TextHash(TextHash(h, a), b) is the hash of a then b.
constexpr uint64_t kTextHashStart = 0xCBF29CE484222325ull;
uint64_t TextHash(uint64_t h, const void* bytes, size_t len);

// Takes the rest of the stream without interpreting it and returns the hash
// of every byte that the stream gave, from its start: the content of the file
// that was read, also where the reading stopped early. For an input opened
// with hashing.
uint64_t TextHashToEnd(TextInput& in);

// The next byte (0 to 255) without taking it, or EOF at the end of the file,
// which sets ended as a read would (a read and a put-back).
inline int TextPeek(TextInput& in)
{
    if (in.next == in.end && !TextFill(in)) {
        in.ended = true;
        return EOF;
    }
    return *in.next;
}

// Takes the byte that TextPeek just returned (not EOF).
inline void TextSkip(TextInput& in)
{
    if (*in.next++ == '\n') {
        ++in.line;
        in.column = 1;
    } else {
        ++in.column;
    }
}

// Takes the next byte; EOF at the end of the file (and sets ended).
inline int TextGet(TextInput& in)
{
    const int ch = TextPeek(in);
    if (ch != EOF)
        TextSkip(in);
    return ch;
}

// The white space of the "C" locale.
inline bool TextIsSpace(int ch)
{
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

inline bool TextIsDigit(int ch) { return ch >= '0' && ch <= '9'; }

// Skips white space; returns the next byte, left unread (EOF at the end).
inline int TextSkipSpace(TextInput& in)
{
    int ch;
    while (TextIsSpace(ch = TextPeek(in)))
        TextSkip(in);
    return ch;
}

// What a number scan found.
enum TextNumber : uint8_t {
    kNumberOk = 0,  // a number that fits its kind, stored
    kNumberEnd,     // the file ended before the first byte of the number
    kNumberNot,     // text that is not a number (or only begins one)
    kNumberRange,   // a number that does not fit: beyond the 32-bit range,
                    // beyond the float range, or longer than kNumberMax bytes
};

// Longest number text that the scanners take.
constexpr int kNumberMax = 100;

// Scan a number at the next byte (white space is not skipped) as the
// directives "%d" and "%f" of the standard formatted input read it: the
// longest text that is, or begins, a number of the kind is taken, and the
// byte after it is left unread. An int is an optionally signed decimal
// integer; a float an optionally signed decimal number with digits, an
// optional point and fraction (one digit at least, before or after the point)
// and an optional exponent ("e" or "E", optional sign, digits). Hexadecimal
// forms, "inf" and "nan" are not numbers, nor is "1e" or "1e+" without
// exponent digits. The value is stored only with kNumberOk.
TextNumber TextScanInt(TextInput& in, int32_t* value);
TextNumber TextScanFloat(TextInput& in, float* value);

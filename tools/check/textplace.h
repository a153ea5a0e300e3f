// Places in a data file's text (textfile.h): offsets, lines and columns, the
// words that stand there, and the excerpts and quotes that findings show.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

#include "tools/check/textfile.h"

// Offset of a place that the reader gives (line from 1 counted at LF only,
// column from 1 in bytes); text.size() past the end.
size_t ReaderOffset(const TextFile& f, int line, int column);

// Line and column of an offset, as an editor shows them (textfile.h).
void PlaceOf(const TextFile& f, size_t offset, int* line, int* column);

// Line n (from 1) without its line break; empty past the end.
std::string LineText(const TextFile& f, int line);

// What stands at offset: the run of characters up to the next white space,
// quoted and cut to a readable length, or "the end of the file".
std::string FoundAt(const TextFile& f, size_t offset);

// The word (run of characters other than white space) at offset.
std::string WordAt(const TextFile& f, size_t offset);

// The source line of offset with the place underlined: a caret under it and
// tildes under the rest of width bytes (0: of the word that starts there).
// Long lines are clipped to about 120 columns around the place. ExcerptOf
// takes the line's text and the place's byte in it (from 1).
std::string Excerpt(const TextFile& f, size_t offset, size_t width = 0);
std::string ExcerptOf(const std::string& lineText, int line, int byte, size_t width = 0);

// Printable form of a piece of text: control and non-ASCII bytes as \xNN.
std::string Printable(const std::string& s);

bool IsSpace(char c);

// The first offset at or after from whose character is not white space (or a
// digit, for NextDigit); text.size() when there is none.
size_t NextNonSpace(const TextFile& f, size_t from);
size_t NextDigit(const TextFile& f, size_t from);

// The end of the word that starts at or before from.
size_t WordEnd(const TextFile& f, size_t from);

// The start of the line that holds offset, and its end before the line break.
size_t StartOfLine(const TextFile& f, size_t offset);
size_t EndOfLine(const TextFile& f, size_t offset);

// The line (from 1) of an offset.
int LineOf(const TextFile& f, size_t offset);

// Where line n (from 1) starts.
inline size_t LineStart(const TextFile& f, int n) { return f.lineStarts[n - 1]; }

// A word (a run of characters other than white space): where it starts and
// ends in a text.
struct Span {
    size_t b, e;
};

// The words of t from b to e.
std::vector<Span> WordsIn(const std::string& t, size_t b, size_t e);

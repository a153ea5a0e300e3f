/*
 * Turns offsets in a TextFile's text into lines, columns, words and quoted excerpts for messages.
 * Most of the line work rests on LineIndex, a search in lineStarts, so lines here are those of an
 * editor; ReaderOffset alone takes the reader's LF-only count. Offsets count bytes from 0, lines
 * and columns from 1. Nothing is stored between calls, and the TextFile is only read.
 */
#include "tools/check/textplace.h"

#include <stdio.h>

#include <algorithm>

// Column counts bytes here, and 0 or less means the start of the line. A line out of range gives
// the end of the text, and a column too large runs on into later lines, up to that end.
size_t ReaderOffset(const TextFile& f, int line, int column)
{
    if (line < 1 || static_cast<size_t>(line) > f.readerLines.size())
        return f.text.size();
    size_t off = f.readerLines[line - 1] + static_cast<size_t>(column > 0 ? column - 1 : 0);
    return off < f.text.size() ? off : f.text.size();
}

namespace {

// The index of the editor line that holds offset, from 0.
size_t LineIndex(const TextFile& f, size_t offset)
{
    // The first start beyond offset belongs to the next line: with starts 0, 5, 9, offset 5 finds
    // 9 and gives index 1. An empty table, as in a file that was not loaded, gives 0.
    const auto after = std::upper_bound(f.lineStarts.begin(), f.lineStarts.end(), offset);
    return after == f.lineStarts.begin() ? 0 : static_cast<size_t>(after - f.lineStarts.begin()) - 1;
}

// The end of the editor line that starts at b, before its line break.
size_t LineEnd(const TextFile& f, size_t b)
{
    size_t e = b;
    while (e < f.text.size() && f.text[e] != '\n' && f.text[e] != '\r')
        ++e;
    return e;
}

}  // namespace

void PlaceOf(const TextFile& f, size_t offset, int* line, int* column)
{
    const size_t i = LineIndex(f, offset);
    *line = static_cast<int>(i + 1);
    size_t p = f.lineStarts.empty() ? 0 : f.lineStarts[i];
    if (p == 0 && f.encoding == kUtf8Bom && offset >= 3)
        p = 3;  // the mark is no character of the line
    // UTF-16 code units: a UTF-8 sequence is one (two beyond U+FFFF), any
    // other byte one.
    int units = 0;
    const std::string& t = f.text;
    while (p < offset && p < t.size()) {
        const unsigned char c = static_cast<unsigned char>(t[p]);
        // The lead byte tells the length; stray continuation bytes and values that cannot lead
        // count as one.
        size_t len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 1;
        // A sequence that is broken, or cut by offset, counts its lead byte alone, and the rest
        // follow one by one. After a whole two-byte letter at the line's start the column is 2,
        // after a four-byte one 3.
        for (size_t k = 1; k < len; ++k)
            if (p + k >= offset || (static_cast<unsigned char>(t[p + k]) & 0xC0) != 0x80)
                len = 1;
        units += len == 4 ? 2 : 1;
        p += len;
    }
    *column = units + 1;
}

std::string LineText(const TextFile& f, int line)
{
    // An unknown line gives the same empty string as an empty line.
    if (line < 1 || static_cast<size_t>(line) > f.lineStarts.size())
        return std::string();
    const size_t b = f.lineStarts[line - 1];
    return f.text.substr(b, LineEnd(f, b) - b);
}

// Spans are half-open: "ab  c" from 0 to 5 gives {0, 2} and {4, 5}. The end e must not exceed
// t.size().
std::vector<Span> WordsIn(const std::string& t, size_t b, size_t e)
{
    std::vector<Span> words;
    for (size_t w = b; b < e; b = w) {
        while (b < e && IsSpace(t[b]))
            ++b;
        for (w = b; w < e && !IsSpace(t[w]);)
            ++w;
        // White space at the end leaves an empty word, which is not kept.
        if (w > b)
            words.push_back({b, w});
    }
    return words;
}

// A fixed set, independent of the locale; bytes above 0x7F are never white space, whether char is
// signed or not.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string Printable(const std::string& s)
{
    std::string o;
    // Unsigned, so that a high byte prints as two hex digits and not sign-extended.
    for (unsigned char c : s) {
        if ((c >= 0x20 && c < 0x7F) || c == '\t') {
            o += static_cast<char>(c);
        } else {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            o += hex;
        }
    }
    return o;
}

// Offset must not lie beyond the end of the text, or substr throws; at white space the word is
// empty.
std::string WordAt(const TextFile& f, size_t offset)
{
    size_t e = offset;
    while (e < f.text.size() && !IsSpace(f.text[e]))
        ++e;
    return f.text.substr(offset, e - offset);
}

std::string FoundAt(const TextFile& f, size_t b)
{
    if (b >= f.text.size())
        return "the end of the file";
    // Tested before IsSpace, which would also accept line breaks.
    if (f.text[b] == '\n' || f.text[b] == '\r')
        return "the end of the line";
    if (IsSpace(f.text[b]))
        return "white space";
    const std::string word = WordAt(f, b);
    const size_t kShown = 24;
    // Cut before escaping, so that no \xHH is split; the quoted part can thus be longer than 24
    // characters.
    std::string s = "\"" + Printable(word.substr(0, kShown)) + "\"";
    if (word.size() > kShown)
        s += " (" + std::to_string(word.size()) + " characters)";
    return s;
}

// Byte counts from 1 within the line, and a width of 0 marks the word that starts there. The
// result is two lines, the text and the marks below it, with prefixes of equal width.
std::string ExcerptOf(const std::string& text, int line, int byte, size_t width)
{
    const size_t at = byte > 0 ? static_cast<size_t>(byte - 1) : 0;
    if (width == 0) {
        size_t e = at;
        while (e < text.size() && !IsSpace(text[e]))
            ++e;
        width = e > at ? e - at : 1;
    }
    // About 120 columns of the line, the place in view.
    const size_t kShown = 120, kBefore = 40;
    size_t from = 0, to = text.size();
    // In a line of 300 bytes with the place at 200, bytes 160 to 279 are shown, with dots on both
    // sides.
    if (text.size() > kShown) {
        from = at > kBefore ? at - kBefore : 0;
        to = from + kShown < text.size() ? from + kShown : text.size();
    }
    // The marks must end with the part shown; a place at or past its end gets width 1.
    if (width > to - (at < to ? at : to))
        width = at < to ? to - at : 1;
    std::string shown = from > 0 ? "..." : "";
    std::string mark = from > 0 ? "   " : "";
    for (size_t i = from; i < to; ++i) {
        const std::string c = Printable(text.substr(i, 1));
        shown += c;
        // Tabs stay tabs under the line, so that the mark lines up however they show.
        const char fill = i == at ? '^' : (i > at && i < at + width) ? '~' : ' ';
        // An escaped byte takes four columns and needs as many marks: one at the place itself gets
        // "^~~~".
        for (size_t k = 0; k < c.size(); ++k)
            mark += c == "\t" && fill == ' ' ? '\t' : (k == 0 || fill != '^' ? fill : '~');
    }
    // A place just after the last character, such as a missing value, gets its mark there; one
    // further out gets none.
    if (at >= to)
        mark += at == to ? "^" : "";
    if (to < text.size())
        shown += "...";
    while (!mark.empty() && (mark.back() == ' ' || mark.back() == '\t'))
        mark.pop_back();
    char num[16];
    snprintf(num, sizeof num, "%6d", line);
    return std::string(num) + " | " + shown + "\n       | " + mark + "\n";
}

std::string Excerpt(const TextFile& f, size_t offset, size_t width)
{
    const size_t i = LineIndex(f, offset);
    // An offset equal to the text size is allowed and points behind the last character.
    if (f.lineStarts.empty() || offset > f.text.size())
        return std::string();
    return ExcerptOf(LineText(f, static_cast<int>(i + 1)), static_cast<int>(i + 1),
                     static_cast<int>(offset - f.lineStarts[i] + 1), width);
}

// This search and the two below cross nothing but their own kind of character and give the text
// size when they find no end; the first two can run on into later lines.
size_t NextNonSpace(const TextFile& f, size_t from)
{
    while (from < f.text.size() && IsSpace(f.text[from]))
        ++from;
    return from;
}

size_t NextDigit(const TextFile& f, size_t from)
{
    while (from < f.text.size() && (f.text[from] < '0' || f.text[from] > '9'))
        ++from;
    return from;
}

size_t WordEnd(const TextFile& f, size_t from)
{
    while (from < f.text.size() && !IsSpace(f.text[from]))
        ++from;
    return from;
}

int LineOf(const TextFile& f, size_t offset)
{
    return static_cast<int>(LineIndex(f, offset) + 1);
}

size_t StartOfLine(const TextFile& f, size_t offset)
{
    return f.lineStarts.empty() ? 0 : f.lineStarts[LineIndex(f, offset)];
}

// Gives the offset of the line break itself, or the text size on a last line without one.
size_t EndOfLine(const TextFile& f, size_t offset) { return LineEnd(f, StartOfLine(f, offset)); }

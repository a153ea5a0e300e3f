#include "tools/check/textplace.h"

#include <stdio.h>

size_t OffsetOf(const TextFile& f, int line, int column)
{
    if (line < 1 || static_cast<size_t>(line) > f.lineStarts.size())
        return f.text.size();
    size_t off = f.lineStarts[line - 1] + static_cast<size_t>(column > 0 ? column - 1 : 0);
    return off < f.text.size() ? off : f.text.size();
}

void PlaceOf(const TextFile& f, size_t offset, int* line, int* column)
{
    size_t lo = 0, hi = f.lineStarts.size();
    while (hi - lo > 1) {
        size_t mid = (lo + hi) / 2;
        if (f.lineStarts[mid] <= offset)
            lo = mid;
        else
            hi = mid;
    }
    *line = static_cast<int>(lo + 1);
    *column = static_cast<int>(offset - (f.lineStarts.empty() ? 0 : f.lineStarts[lo]) + 1);
}

std::string LineText(const TextFile& f, int line)
{
    if (line < 1 || static_cast<size_t>(line) > f.lineStarts.size())
        return std::string();
    size_t b = f.lineStarts[line - 1];
    size_t e = f.text.find('\n', b);
    std::string s = f.text.substr(b, e == std::string::npos ? std::string::npos : e - b);
    if (!s.empty() && s.back() == '\r')
        s.pop_back();
    return s;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string Printable(const std::string& s)
{
    std::string o;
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
    if (f.text[b] == '\n')
        return "the end of the line";
    if (IsSpace(f.text[b]))
        return "white space";
    const std::string word = WordAt(f, b);
    const size_t kShown = 24;
    std::string s = "\"" + Printable(word.substr(0, kShown)) + "\"";
    if (word.size() > kShown)
        s += " (" + std::to_string(word.size()) + " characters)";
    return s;
}

std::string FoundAt(const TextFile& f, int line, int column)
{
    return FoundAt(f, OffsetOf(f, line, column));
}

std::string ExcerptOf(const std::string& text, int line, int column, size_t width)
{
    const size_t at = column > 0 ? static_cast<size_t>(column - 1) : 0;
    if (width == 0) {
        size_t e = at;
        while (e < text.size() && !IsSpace(text[e]))
            ++e;
        width = e > at ? e - at : 1;
    }
    // About 120 columns of the line, the place in view.
    const size_t kShown = 120, kBefore = 40;
    size_t from = 0, to = text.size();
    if (text.size() > kShown) {
        from = at > kBefore ? at - kBefore : 0;
        to = from + kShown < text.size() ? from + kShown : text.size();
    }
    if (width > to - (at < to ? at : to))
        width = at < to ? to - at : 1;
    std::string shown = from > 0 ? "..." : "";
    std::string mark = from > 0 ? "   " : "";
    for (size_t i = from; i < to; ++i) {
        const std::string c = Printable(text.substr(i, 1));
        shown += c;
        // Tabs stay tabs under the line, so that the mark lines up however they show.
        const char fill = i == at ? '^' : (i > at && i < at + width) ? '~' : ' ';
        for (size_t k = 0; k < c.size(); ++k)
            mark += c == "\t" && fill == ' ' ? '\t' : (k == 0 || fill != '^' ? fill : '~');
    }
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

std::string Excerpt(const TextFile& f, int line, int column, size_t width)
{
    if (line < 1 || static_cast<size_t>(line) > f.lineStarts.size())
        return std::string();
    return ExcerptOf(LineText(f, line), line, column, width);
}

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
    int line, column;
    PlaceOf(f, offset, &line, &column);
    return line;
}

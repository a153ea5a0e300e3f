#include "tools/check/textfile.h"

#include <stdio.h>

std::string InFolder(const std::string& folder, const char* name)
{
#ifdef _WIN32
    const char kSeparator = '\\';
#else
    const char kSeparator = '/';
#endif
    if (!folder.empty() && (folder.back() == '/' || folder.back() == kSeparator))
        return folder + name;
    return folder + kSeparator + name;
}

TextFile LoadText(const std::string& path)
{
    TextFile f;
    FILE* in = fopen(path.c_str(), "r");
    if (!in)
        return f;
    f.found = true;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, in)) > 0)
        f.text.append(buf, n);
    fclose(in);
    f.lineStarts.push_back(0);
    for (size_t i = 0; i < f.text.size(); ++i)
        if (f.text[i] == '\n')
            f.lineStarts.push_back(i + 1);
    return f;
}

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

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Printable form of a piece of text: control and non-ASCII bytes as \xNN.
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

}  // namespace

std::string FoundAt(const TextFile& f, int line, int column)
{
    size_t b = OffsetOf(f, line, column);
    if (b >= f.text.size())
        return "the end of the file";
    if (f.text[b] == '\n')
        return "the end of the line";
    if (IsSpace(f.text[b]))
        return "white space";
    size_t e = b;
    while (e < f.text.size() && !IsSpace(f.text[e]))
        ++e;
    const size_t kShown = 24;
    std::string word = f.text.substr(b, e - b < kShown ? e - b : kShown);
    std::string s = "\"" + Printable(word) + "\"";
    if (e - b > kShown)
        s += " (" + std::to_string(e - b) + " characters)";
    return s;
}

std::string Excerpt(const TextFile& f, int line, int column)
{
    if (line < 1 || static_cast<size_t>(line) > f.lineStarts.size())
        return std::string();
    std::string text = LineText(f, line);
    // Tabs stay tabs under the caret, so that it lines up however they show.
    std::string pad;
    for (int i = 0; i + 1 < column && i < static_cast<int>(text.size()); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        pad += c == '\t' ? "\t" : (c >= 0x20 && c < 0x7F) ? " " : "    ";
    }
    char num[16];
    snprintf(num, sizeof num, "%6d", line);
    return std::string(num) + " | " + Printable(text) + "\n       | " + pad + "^\n";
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

int LineOf(const TextFile& f, size_t offset)
{
    int line, column;
    PlaceOf(f, offset, &line, &column);
    return line;
}

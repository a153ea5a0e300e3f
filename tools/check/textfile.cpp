#include "tools/check/textfile.h"

#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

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

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

size_t Distance(const std::string& a, const std::string& b)
{
    std::string x, y;
    for (char c : a)
        x += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    for (char c : b)
        y += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    std::vector<size_t> row(y.size() + 1);
    for (size_t j = 0; j <= y.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= x.size(); ++i) {
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= y.size(); ++j) {
            size_t up = row[j];
            size_t best = diag + (x[i - 1] == y[j - 1] ? 0 : 1);
            if (up + 1 < best)
                best = up + 1;
            if (row[j - 1] + 1 < best)
                best = row[j - 1] + 1;
            row[j] = best;
            diag = up;
        }
    }
    return row[y.size()];
}

Encoding EncodingOf(const std::string& t)
{
    if (t.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return kUtf8Bom;
    if (t.compare(0, 2, "\xFF\xFE") == 0)
        return kUtf16LeBom;
    if (t.compare(0, 2, "\xFE\xFF") == 0)
        return kUtf16BeBom;
    // Text in UTF-16 without a mark: zero bytes at every other place.
    const size_t n = t.size() < 64 ? t.size() : 64;
    size_t zeros[2] = {0, 0};
    for (size_t i = 0; i < n; ++i)
        if (t[i] == '\0')
            ++zeros[i % 2];
    if (n >= 4 && (zeros[0] * 2 >= n / 2 || zeros[1] * 2 >= n / 2) &&
        (zeros[0] == 0 || zeros[1] == 0))
        return kUtf16NoBom;
    return kPlain;
}

const char* EncodingName(Encoding e)
{
    switch (e) {
    case kUtf8Bom: return "UTF-8 with a byte order mark";
    case kUtf16LeBom: return "UTF-16 (little-endian) with a byte order mark";
    case kUtf16BeBom: return "UTF-16 (big-endian) with a byte order mark";
    case kUtf16NoBom: return "UTF-16 without a byte order mark";
    case kPlain: break;
    }
    return "plain text";
}

namespace {

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (struct dirent* e = readdir(d))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

}  // namespace

std::vector<std::string> NearNames(const std::string& folder, const char* name)
{
    const std::string want = name;
    const std::string stem = want.substr(0, want.rfind('.'));
    std::vector<std::string> near;
    for (const std::string& n : FolderNames(folder)) {
        if (SameName(n, want))
            continue;
        const bool longer = n.size() > want.size() && SameName(n.substr(0, want.size()), want);
        const bool otherEnd = n.size() >= stem.size() && SameName(n.substr(0, stem.size()), stem) &&
                              (n.size() == stem.size() || n[stem.size()] == '.');
        if (longer || otherEnd || Distance(n, want) <= 2)
            near.push_back(n);
    }
    return near;
}

TextFile LoadText(const std::string& folder, const char* name)
{
    TextFile f;
    f.path = InFolder(folder, name);
    struct stat st;
    if (stat(f.path.c_str(), &st) != 0) {
        // Windows finds a name in any letter case; so does the game.
        for (const std::string& n : FolderNames(folder))
            if (SameName(n, name)) {
                f.path = InFolder(folder, n.c_str());
                break;
            }
    }
    if (stat(f.path.c_str(), &st) != 0) {
        f.near = NearNames(folder, name);
        return f;
    }
    if ((st.st_mode & S_IFMT) == S_IFDIR) {
        f.state = kFileFolder;
        return f;
    }
    FILE* in = fopen(f.path.c_str(), "r");
    if (!in) {
        f.state = kFileUnreadable;
        f.reason = strerror(errno);
        return f;
    }
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, in)) > 0)
        f.text.append(buf, n);
    if (ferror(in)) {
        f.state = kFileUnreadable;
        f.reason = strerror(errno);
        fclose(in);
        return f;
    }
    fclose(in);
    f.state = kFileText;
    f.encoding = EncodingOf(f.text);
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

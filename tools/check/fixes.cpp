/*
 * Tries edits by running the check on changed bytes, then shows them as a diff or writes them to
 * disk. TryFixes has to come first: it sets the verified flag that SafeEdits filters by, and
 * ApplyFixes writes what SafeEdits returns. Trial, diff and writing all build the new bytes with
 * Applied, which counts on edits that are sorted by place and do not overlap. A trial changes only
 * the contents held in memory, and they are cleared before the next one.
 */
#include "tools/check/fixes.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <tuple>

#include "tools/check/textfile.h"
#include "tools/check/widepath.h"

#ifndef O_BINARY
// Where the platform has no such flag, 0 leaves the open mode unchanged; on Windows the flag keeps
// LF from being written as CR LF.
#define O_BINARY 0
#endif

namespace {

std::string Key(const Finding& f)
{
    // The line and column are left out, so a finding that an edit merely moves to another line
    // keeps its key.
    return f.file + '\n' + std::to_string(f.severity) + '\n' + f.text;
}

std::map<std::string, int> Counts(const Findings& in)
{
    std::map<std::string, int> counts;
    for (const Finding& f : in.list)
        ++counts[Key(f)];
    return counts;
}

// An insertion sorts before a replacement that starts at the same byte: (5, 5) comes before (5,
// 8).
bool ByPlace(const Edit& a, const Edit& b) { return std::tie(a.begin, a.end) < std::tie(b.begin, b.end); }

}  // namespace

std::string Applied(const std::string& bytes, const std::vector<Edit>& edits)
{
    std::string out;
    size_t at = 0;
    for (const Edit& e : edits) {
        // Copies the bytes between two edits. If an edit began before at, the unsigned difference
        // would wrap round. For "1,5" with "." in place of bytes 1 to 2, the parts are "1", "."
        // and "5".
        out.append(bytes, at, e.begin - at);
        out += e.text;
        at = e.end;
    }
    out.append(bytes, at, std::string::npos);
    return out;
}

void TryFixes(Findings& in, const std::function<Findings()>& check)
{
    // Taken once, since each fix is tried alone against the bytes first read, not on top of the
    // fixes before it.
    const std::map<std::string, int> before = Counts(in);
    std::map<std::string, int> tried;
    for (Finding& f : in.list) {
        // k moves on only past a fix that stays; after an erase the next fix already stands at k.
        for (size_t k = 0; k < f.fixes.size();) {
            Fix& fix = f.fixes[k];
            // Counted by the finding's file, and a fix that fails uses up a try too.
            if (tried[f.file]++ >= kFixesTried) {
                ++k;  // shown as not tried
                continue;
            }
            // The fix's edits, file by file, on the bytes read (edits are
            // made of files read only).
            std::map<std::string, std::vector<Edit>> byPath;
            for (const Edit& e : fix.edits)
                byPath[e.path].push_back(e);
            for (auto& p : byPath) {
                std::sort(p.second.begin(), p.second.end(), ByPlace);
                // Starts from the bytes read, so the edits' offsets fit; Applied needs them
                // sorted, as they are just above.
                SetContent(p.first, Applied(*BytesRead(p.first), p.second));
            }
            const Findings after = check();
            const std::map<std::string, int> now = Counts(after);
            const auto gone = now.find(Key(f));
            // One fewer of the same key is enough: if two findings share a key and one goes, the
            // count falls from 2 to 1 and the fix passes this test.
            bool better = gone == now.end() || gone->second < before.at(Key(f));
            std::string why = "this finding stays";
            for (const Finding& n : after.list) {
                const auto was = before.find(Key(n));
                // The first finding that is new, or more frequent than before, settles the reason;
                // once better is false, later ones do not replace it.
                if (better && (was == before.end() || now.at(Key(n)) > was->second)) {
                    better = false;
                    why = std::string("it brings up ") + (n.severity == kError ? "an " : "a ") +
                          SeverityName(n.severity) + (n.file.empty() ? "" : " in " + n.file) + ": " + n.text;
                }
            }
            // Without this the next trial's check would still see this fix's bytes.
            ClearContents();
            if (better) {
                fix.verified = true;
                ++k;
            } else {
                // Not offered as an edit; what it would do is worth knowing.
                f.helps.push_back(FixHelp(fix) + " (tried: " + why + ")");
                f.fixes.erase(f.fixes.begin() + static_cast<long>(k));
            }
        }
    }
}

std::map<std::string, std::vector<Edit>> SafeEdits(const Findings& in)
{
    std::map<std::string, std::vector<Edit>> byPath;
    for (const Finding& f : in.list)
        for (const Fix& fix : f.fixes)
            if (fix.verified && fix.applicability == kSafe)
                for (const Edit& e : fix.edits)
                    byPath[e.path].push_back(e);
    for (auto& p : byPath) {
        std::vector<Edit>& list = p.second;
        std::stable_sort(list.begin(), list.end(), ByPlace);
        std::vector<Edit> kept;
        for (const Edit& e : list) {
            // Two findings may carry the same insertion. Its begin equals its end, so the overlap
            // test alone would let it through twice; different texts inserted at one point are
            // both kept.
            const bool again = !kept.empty() && e.begin == kept.back().begin && e.end == kept.back().end &&
                               e.text == kept.back().text;
            if (kept.empty() || (e.begin >= kept.back().end && !again))
                kept.push_back(e);
        }
        list = kept;
    }
    return byPath;
}

namespace {

// Offsets where the lines of bytes start (after each LF), and bytes.size().
std::vector<size_t> LineStarts(const std::string& bytes)
{
    // For "a\nb\n" the result is 0, 2, 4: the final line feed starts no line, and the last entry
    // closes the last line, so there is one entry more than there are lines.
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' && i + 1 < bytes.size())
            starts.push_back(i + 1);
    starts.push_back(bytes.size());
    return starts;
}

// The lines of text as diff lines with the prefix, each ending in a line end.
void DiffLines(std::string& out, char prefix, const std::string& text)
{
    size_t p = 0;
    while (p < text.size()) {
        size_t e = text.find('\n', p);
        const bool last = e == std::string::npos;
        e = last ? text.size() : e + 1;
        out += prefix;
        out.append(text, p, e - p);
        if (last)
            out += "\n\\ No newline at end of file\n";
        p = e;
    }
}

long CountLines(const std::string& text)
{
    // A last line without a line feed counts too: "a\nb" has 2 lines.
    return std::count(text.begin(), text.end(), '\n') + (!text.empty() && text.back() != '\n');
}

}  // namespace

std::string UnifiedDiff(const std::string& name, const std::string& before,
                        const std::vector<Edit>& edits)
{
    const std::vector<size_t> starts = LineStarts(before);
    const size_t lines = starts.size() - 1;
    // The index of the line that holds offset.
    const auto lineOf = [&](size_t offset) {
        // The closing entry is left out of the search, so an offset at the very end of the file
        // falls on the last line.
        const auto after = std::upper_bound(starts.begin(), starts.end() - 1, offset);
        return static_cast<size_t>(after - starts.begin()) - 1;
    };
    // Groups of edits that share lines: old lines first..last, replaced by text.
    struct Group {
        size_t first, last;
        std::vector<Edit> edits;
    };
    std::vector<Group> groups;
    for (const Edit& e : edits) {
        const size_t first = lineOf(e.begin);
        // The end is exclusive: an edit that removes a line with its line feed ends where the next
        // line starts, and must not claim that line.
        const size_t last = lineOf(e.end > e.begin ? e.end - 1 : e.begin);
        if (!groups.empty() && first <= groups.back().last) {
            groups.back().last = std::max(groups.back().last, last);
            groups.back().edits.push_back(e);
        } else {
            groups.push_back({first, last, {e}});
        }
    }
    std::string out = "--- a/" + name + "\n+++ b/" + name + "\n";
    const size_t kContext = 3;
    long delta = 0;  // lines added so far
    for (size_t g = 0; g < groups.size();) {
        // A hunk: the groups whose contexts meet.
        size_t h = g;
        // Up to six unchanged lines between two groups are all context, so the groups share a
        // hunk: after a group ending at index 10, one starting at 17 joins, one at 18 does not.
        while (h + 1 < groups.size() && groups[h + 1].first <= groups[h].last + 1 + 2 * kContext)
            ++h;
        // Compared before subtracting, as the unsigned difference would wrap near the start of the
        // file.
        const size_t from = groups[g].first > kContext ? groups[g].first - kContext : 0;
        const size_t to = std::min(lines, groups[h].last + 1 + kContext);  // past the last line
        std::string body;
        long added = 0;
        size_t line = from;
        for (size_t k = g; k <= h; ++k) {
            const size_t b = starts[groups[k].first], e = starts[std::min(lines, groups[k].last + 1)];
            DiffLines(body, ' ', before.substr(starts[line], b - starts[line]));
            const std::string oldText = before.substr(b, e - b);
            // The edits' offsets count from the start of the file, so they are applied to
            // everything up to e; the first b bytes come out unchanged and are cut off again.
            const std::string newText = Applied(before.substr(0, e), groups[k].edits).substr(b);
            DiffLines(body, '-', oldText);
            DiffLines(body, '+', newText);
            added += CountLines(newText) - CountLines(oldText);
            line = groups[k].last + 1;
        }
        DiffLines(body, ' ', before.substr(starts[line], starts[to] - starts[line]));
        const size_t oldCount = to - from;
        const long newCount = static_cast<long>(oldCount) + added;
        const long newFrom = static_cast<long>(from) + delta + (newCount ? 1 : 0);
        out += "@@ -" + std::to_string(oldCount ? from + 1 : from) + "," + std::to_string(oldCount) + " +" +
               std::to_string(newFrom) + "," + std::to_string(newCount) + " @@\n" + body;
        delta += added;
        g = h + 1;
    }
    return out;
}

namespace {

// Writes bytes to a new file at path; false when one is there already.
bool WriteNew(const std::string& path, const std::string& bytes)
{
    const int fd = OpenNewPath(path, O_WRONLY | O_CREAT | O_EXCL | O_BINARY);
    if (fd < 0)
        return false;
    const bool ok = write(fd, bytes.data(), static_cast<unsigned>(bytes.size())) ==
                    static_cast<long>(bytes.size());
    close(fd);
    return ok;
}

}  // namespace

bool ApplyFixes(const Findings& in, FILE* report)
{
    bool ok = true;
    for (const auto& p : SafeEdits(in)) {
        const std::string& path = p.first;
        const std::string* seen = BytesRead(path);
        const std::string read = seen ? *seen : "";
        std::string now, unread, refused;  // refused: why the file is not fixed
        // The offsets are right only for the bytes that were checked, so the file is read again
        // and has to match them exactly.
        if (!seen || !ReadBytes(path, &now, &unread) || now != read)
            refused = " changed since it was read: not fixed; check it again";
        std::string backup = path + ".bak";
        // Tries .bak, then .bak1, .bak2 and so on. The search goes on only while something exists
        // under the name that failed, and the limit on k ends it.
        for (int k = 1; refused.empty() && !WriteNew(backup, read); ++k) {
            struct stat st;
            if (StatPath(backup, &st) != 0 || k > 999)
                refused = std::string(": no backup can be written (") + strerror(errno) + "): not fixed";
            backup = path + ".bak" + std::to_string(k);
        }
        if (refused.empty()) {
            const std::string after = Applied(read, p.second);
            // Opening with "wb" empties the file, so this has to come after the backup is written.
            FILE* w = OpenPath(path, "wb");
            bool written = w && fwrite(after.data(), 1, after.size(), w) == after.size();
            // Buffered bytes may fail to reach the disk only at closing, so fclose counts as well;
            // it stands first so that it runs even after a failed write.
            if (w)
                written = fclose(w) == 0 && written;
            if (!written)
                refused = std::string(" cannot be written (") + strerror(errno) + "): it is as it was, in " +
                          backup + " too";
        }
        if (!refused.empty()) {
            fprintf(report, "tarquell-check: %s%s\n", path.c_str(), refused.c_str());
            ok = false;
            continue;
        }
        for (const Edit& e : p.second)
            fprintf(report, "fixed %s:%d:%d: %s\n", path.c_str(), e.startLine, e.startColumn,
                    FixHelp(Fix{{e}, kSafe, "", true}).c_str());
        fprintf(report, "backup of %s: %s\n", path.c_str(), backup.c_str());
    }
    return ok;
}

std::string FileOfPath(const std::string& full, const std::string& path)
{
    std::string name = path;
    // One separator after full is skipped, if there is one, so "data" and "data/" both turn
    // "data/weapons.txt" into "weapons.txt".
    if (path.size() > full.size() && path.compare(0, full.size(), full) == 0)
        name = path.substr(full.size() + (path[full.size()] == '/' || path[full.size()] == '\\' ? 1 : 0));
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

/*
 * Compares a game executable on disk with the guarded bytes of kGuards and works out what the
 * plug-in would do at each of them. CheckHost opens the file, has ReadImage parse it, builds one
 * Row per guard that has a check, and then passes over those rows several times to write the text
 * and collect the prompts. HostVerdict reduces the finished report to one line, and PromptHelp
 * words the advice for a guard. An early return leaves the counts at 0, so unreadable and problem
 * have to be looked at before differ.
 */
#include "tools/check/host_check.h"
#include "tools/check/widepath.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "core/guards.h"
#include "tools/check/pe_image.h"

namespace {

// What happens at a row, given the settings and the row before it. This is separate from whether
// the byte matches: a row that is passed over or not attempted may do either.
enum RowState {
    kApplies,     // check matches; the writes are made
    kPrompts,     // check differs; the game asks
    kQuietMiss,   // a quiet check differs: no prompt, the next row is tried
    kPassedOver,  // the quiet row before it matched
    kNotAttempted,
};

// One guard with the byte read for it. The value of found means something only when mapped is
// true.
struct Row {
    const Guard* g;
    bool mapped;
    uint8_t found;
    bool match;
    RowState state;
};

std::string Differs(const Row& r)
{
    if (!r.mapped)
        return Hex(r.g->check, 8) + " lies outside the image, the supported build holds " +
               Hex(r.g->expect, 2) + " there";
    return Hex(r.g->check, 8) + " holds " + Hex(r.found, 2) + ", the supported build " +
           Hex(r.g->expect, 2);
}

std::string Checks(int n) { return std::to_string(n) + (n == 1 ? " check" : " checks"); }

}  // namespace

HostReport CheckHost(const std::string& path, const Settings& s)
{
    HostReport r;
    PeFile file;
    file.f = OpenPath(path, "rb");
    if (!file.f) {
        r.unreadable = std::string("it cannot be read: ") + strerror(errno);
        return r;
    }
#ifdef _WIN32
    _fseeki64(file.f, 0, SEEK_END);
    const int64_t size = _ftelli64(file.f);
#else
    fseeko(file.f, 0, SEEK_END);
    const int64_t size = ftello(file.f);
#endif
    // The tell call gives -1 on failure, which a plain cast to unsigned would turn into a huge
    // size; it counts as 0 instead.
    file.size = size > 0 ? static_cast<uint64_t>(size) : 0;
    PeImage img;
    r.problem = ReadImage(file, &img);
    if (!r.problem.empty()) {
        fclose(file.f);
        return r;
    }

    // Every guarded row in the order in which the plug-in makes its checks.
    std::vector<Row> rows;
    // True when the last row with a check was quiet and applied. Rows without a check leave it as
    // it is.
    bool passOver = false;
    for (const Guard& g : kGuards) {
        if (g.check == 0)
            continue;  // written without a check
        Row row = {&g, false, 0, false, kNotAttempted};
        // A match needs mapped as well: found starts at 0, which could equal an expected 0 by
        // chance.
        row.mapped = ByteAt(file, img, g.check, &row.found);
        row.match = row.mapped && row.found == g.expect;
        // The order of these tests matters: the setting first, then passing over, then the byte.
        // If a quiet row misses and the next row matches, they become kQuietMiss and kApplies. If
        // the quiet row matches, the next one is kPassedOver even when its byte differs, so it
        // adds no prompt.
        if (!KeyGiven(s, g.key))
            row.state = kNotAttempted;
        else if (passOver)
            row.state = kPassedOver;
        else if (row.match)
            row.state = kApplies;
        else
            row.state = g.quiet ? kQuietMiss : kPrompts;
        // Set afresh for each row, so one quiet match passes over one row at most: that row is not
        // kApplies and clears the flag.
        passOver = row.state == kApplies && g.quiet;
        ++r.checks;
        // Counts rows whose key is off or that were passed over too, so differ can be above 0
        // while prompts stays 0.
        r.differ += row.match ? 0 : 1;
        r.prompts += row.state == kPrompts ? 1 : 0;
        rows.push_back(row);
    }
    fclose(file.f);

    char line[160];
    const unsigned nSections = static_cast<unsigned>(img.sections.size());
    snprintf(line, sizeof line, "PE32, image base %s, %u section%s\n", Hex(img.base, 8).c_str(),
             nSections, nSections == 1 ? "" : "s");
    r.text = line;
    // One line per group, in the order of its first row, then its differing rows.
    for (size_t i = 0; i < rows.size(); ++i) {
        const char* label = rows[i].g->label;
        bool first = true;
        // Labels are compared as text with all earlier rows, so a group gets a single line even
        // when its rows are not adjacent.
        for (size_t j = 0; j < i; ++j)
            first = first && strcmp(rows[j].g->label, label) != 0;
        if (!first)
            continue;
        int n = 0, match = 0, prompts = 0;
        bool attempted = false;
        for (const Row& row : rows) {
            if (strcmp(row.g->label, label) != 0)
                continue;
            ++n;
            match += row.match ? 1 : 0;
            prompts += row.state == kPrompts ? 1 : 0;
            attempted = attempted || row.state != kNotAttempted;
        }
        std::string what;
        const char* verdict = "applies";
        // One attempted row is enough to count the group as attempted. A quiet miss followed by a
        // match keeps the verdict "applies", although the text beside it says "1 of 2 checks
        // differ".
        if (!attempted) {
            verdict = "not attempted";
            what = KeyState(s, rows[i].g->key) + "; ";
        } else if (prompts > 0) {
            verdict = "prompt";
        }
        if (n == 1)
            what += match ? "its check matches" : "its check differs";
        else
            what += match == n ? "all " + Checks(n) + " match"
                               : std::to_string(n - match) + " of " + Checks(n) + " differ";
        snprintf(line, sizeof line, "  %-14s %-30s %s\n", verdict,
                 (std::string("\"") + label + "\"").c_str(), what.c_str());
        r.text += line;
        for (const Row& row : rows) {
            if (strcmp(row.g->label, label) != 0 || row.match)
                continue;
            std::string why = Differs(row);
            if (row.state == kPrompts)
                why += ": the game asks";
            else if (row.state == kQuietMiss)
                why += ": tried without a prompt, the next row's check decides";
            else if (row.state == kPassedOver)
                why += ": passed over, the row before it matched";
            r.text += "                   " + why + "\n";
        }
    }
    for (const Row& row : rows) {
        bool seen = false;
        for (const Guard* g : r.asked)
            seen = seen || strcmp(g->label, row.g->label) == 0;
        // One entry per label, while r.prompts counts rows: a group with two prompting rows adds 1
        // here and 2 there.
        if (row.state == kPrompts && !seen)
            r.asked.push_back(row.g);
    }
    if (r.prompts > 0) {
        r.text += "At start-up the game asks, in this order (Yes leaves that row out, No closes "
                  "the game):\n";
        for (const Row& row : rows)
            if (row.state == kPrompts)
                r.text += "  An unknown code found at " + Hex(row.g->check, 8) + " (" +
                          row.g->label + ").\n";
    }
    return r;
}

std::string HostVerdict(const HostReport& r)
{
    // Has to come before the test of differ, which is also 0 when nothing was compared and would
    // then read as the supported build.
    if (!r.unreadable.empty())
        return r.unreadable;
    if (!r.problem.empty())
        return "not a 32-bit Windows executable: " + r.problem;
    if (r.differ == 0)
        return "the supported build";
    return "a different build: " + std::to_string(r.differ) + " of " + std::to_string(r.checks) +
           " checks differ";
}

std::string PromptHelp(const Settings& s, const Guard& g)
{
    const std::string build = "use the game build that the plug-in supports";
    // Tested before the key is made into a std::string, which must not be built from a null
    // pointer.
    if (!g.key)
        return "every start checks this place, whatever the settings: " + build;
    const std::string key = g.key;
    const std::string cost = "the game then goes without all that " + key + " switches on";
    // The three keys named from here on are to be removed from the file; any other key is set to
    // 0.
    if (key == "WeaponID")
        return "remove WeaponID from tarquell.ini (" + cost + ", and weapons.txt must hold 47 "
               "records), or " + build;
    if (key == "WeaponModel" || key == "WeaponData")
        return "remove " + key + " from tarquell.ini (" + cost + " and keeps its own table), or " +
               build;
    (void)s;
    return "set " + key + "=0 in tarquell.ini (" + cost + "), or " + build;
}

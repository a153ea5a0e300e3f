#include "tools/check/host_check.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "core/guards.h"

namespace {

// ------------------------------------------------------------ the PE file

struct File {
    FILE* f = nullptr;
    uint64_t size = 0;
};

bool ReadAt(const File& file, uint64_t offset, void* buf, size_t len)
{
    if (offset > file.size || len > file.size - offset)
        return false;
#ifdef _WIN32
    if (_fseeki64(file.f, static_cast<int64_t>(offset), SEEK_SET) != 0)
        return false;
#else
    if (fseeko(file.f, static_cast<off_t>(offset), SEEK_SET) != 0)
        return false;
#endif
    return fread(buf, 1, len, file.f) == len;
}

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16; }

std::string Hex(uint32_t v, int digits)
{
    char buf[16];
    snprintf(buf, sizeof buf, "0x%0*X", digits, static_cast<unsigned>(v));
    return buf;
}

struct Section {
    std::string name;
    uint32_t va, vsize, rawSize, rawPtr;
};

struct Image {
    uint32_t base = 0;
    uint32_t headers = 0;  // SizeOfHeaders: mapped from the file's start
    std::vector<Section> sections;
};

std::string CutShort(const File& file, const std::string& what, uint64_t end)
{
    return "the file is cut short: " + what + " reaches byte " + std::to_string(end) +
           ", the file ends at byte " + std::to_string(file.size);
}

// The headers and section table of a PE32 image for x86; "" when they are
// sound, else why the file is not a 32-bit Windows executable.
std::string ReadImage(const File& file, Image* img)
{
    uint8_t dos[64];
    if (file.size == 0)
        return "the file is empty";
    if (file.size < 2 || !ReadAt(file, 0, dos, 2) || dos[0] != 'M' || dos[1] != 'Z')
        return "it does not begin with \"MZ\", as every Windows executable does";
    if (!ReadAt(file, 0, dos, sizeof dos))
        return CutShort(file, "the MS-DOS header", sizeof dos);
    const uint32_t pe = U32(dos + 0x3C);
    uint8_t head[24];  // signature and file header
    if (!ReadAt(file, pe, head, sizeof head))
        return CutShort(file, "the PE header named at byte 60", static_cast<uint64_t>(pe) + 24);
    if (memcmp(head, "PE\0\0", 4) != 0)
        return "no PE signature at byte " + std::to_string(pe) +
               " (an MS-DOS or 16-bit program, or no program at all)";
    const uint16_t machine = U16(head + 4);
    const uint16_t sections = U16(head + 6);
    const uint16_t optSize = U16(head + 20);
    const uint64_t opt = static_cast<uint64_t>(pe) + 24;
    uint8_t o[96];
    if (!ReadAt(file, opt, o, 2))
        return CutShort(file, "the optional header", opt + 2);
    const uint16_t magic = U16(o);
    if (magic == 0x20B)
        return "a 64-bit Windows executable (PE32+); the game is a 32-bit one";
    if (magic != 0x10B)
        return "an unknown optional header kind " + Hex(magic, 4) + " (PE32 is 0x010B)";
    if (machine != 0x14C)
        return "a PE32 file for another processor (machine " + Hex(machine, 4) +
               "; x86 is 0x014C)";
    if (optSize < sizeof o)
        return "its optional header is too small for a PE32 image (" + std::to_string(optSize) +
               " bytes)";
    if (!ReadAt(file, opt, o, sizeof o))
        return CutShort(file, "the optional header", opt + sizeof o);
    img->base = U32(o + 28);
    img->headers = U32(o + 60);
    const uint64_t table = opt + optSize;
    for (uint16_t i = 0; i < sections; ++i) {
        uint8_t h[40];
        if (!ReadAt(file, table + 40u * i, h, sizeof h))
            return CutShort(file, "the section table", table + 40u * sections);
        Section sec;
        for (int k = 0; k < 8 && h[k]; ++k) {  // shown as text: other bytes escaped
            char c[8];
            snprintf(c, sizeof c, h[k] >= 0x20 && h[k] < 0x7F && h[k] != '"' ? "%c" : "\\x%02X",
                     h[k]);
            sec.name += c;
        }
        sec.vsize = U32(h + 8);
        sec.va = U32(h + 12);
        sec.rawSize = U32(h + 16);
        sec.rawPtr = U32(h + 20);
        const uint64_t end = static_cast<uint64_t>(sec.rawPtr) + sec.rawSize;
        // The loader refuses a section whose data the file does not hold.
        if (sec.rawSize != 0 && end > file.size)
            return CutShort(file, "section \"" + sec.name + "\"", end);
        img->sections.push_back(sec);
    }
    return "";
}

// The byte that the loader maps at host address addr: from a section's data,
// 0 in a section's part beyond its data, or false outside the image (the
// plug-in then finds no readable byte, a mismatch).
bool ByteAt(const File& file, const Image& img, uint32_t addr, uint8_t* value)
{
    if (addr < img.base)
        return false;
    const uint32_t rva = addr - img.base;
    for (const Section& sec : img.sections) {
        const uint32_t span = sec.vsize ? sec.vsize : sec.rawSize;
        if (rva < sec.va || rva - sec.va >= span)
            continue;
        const uint32_t off = rva - sec.va;
        if (off >= sec.rawSize) {
            *value = 0;
            return true;
        }
        return ReadAt(file, static_cast<uint64_t>(sec.rawPtr) + off, value, 1);
    }
    if (rva < img.headers)
        return ReadAt(file, rva, value, 1);
    return false;
}

// ------------------------------------------------------------- the groups

enum RowState {
    kApplies,     // check matches; the writes are made
    kPrompts,     // check differs; the game asks
    kQuietMiss,   // a quiet check differs: no prompt, the next row is tried
    kPassedOver,  // the quiet row before it matched
    kNotAttempted,
};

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
    File file;
    file.f = fopen(path.c_str(), "rb");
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
    file.size = size > 0 ? static_cast<uint64_t>(size) : 0;
    Image img;
    r.problem = ReadImage(file, &img);
    if (!r.problem.empty()) {
        fclose(file.f);
        return r;
    }

    // Every guarded row in the order in which the plug-in makes its checks.
    std::vector<Row> rows;
    bool passOver = false;
    for (const Guard& g : kGuards) {
        if (g.check == 0)
            continue;  // written without a check
        Row row = {&g, false, 0, false, kNotAttempted};
        row.mapped = ByteAt(file, img, g.check, &row.found);
        row.match = row.mapped && row.found == g.expect;
        if (!KeyGiven(s, g.key))
            row.state = kNotAttempted;
        else if (passOver)
            row.state = kPassedOver;
        else if (row.match)
            row.state = kApplies;
        else
            row.state = g.quiet ? kQuietMiss : kPrompts;
        passOver = row.state == kApplies && g.quiet;
        ++r.checks;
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
    if (!g.key)
        return "every start checks this place, whatever the settings: " + build;
    const std::string key = g.key;
    const std::string cost = "the game then goes without all that " + key + " switches on";
    if (key == "WeaponID")
        return "remove WeaponID from tarquell.ini (" + cost + ", and weapons.txt must hold 47 "
               "records), or " + build;
    if (key == "WeaponModel" || key == "WeaponData")
        return "remove " + key + " from tarquell.ini (" + cost + " and keeps its own table), or " +
               build;
    (void)s;
    return "set " + key + "=0 in tarquell.ini (" + cost + "), or " + build;
}

/*
 * Reads the headers of a PE32 file by offset, without mapping it, and then answers which byte
 * would stand at a given address. ReadImage goes first: it tests one header after another, returns
 * a sentence for the user at the first that fails, and fills the PeImage that ByteAt searches.
 * Both fetch bytes through ReadAt, which moves the position of the shared FILE, so calls on one
 * PeFile must not run at the same time.
 */
#include "tools/check/pe_image.h"

#include <string.h>

namespace {

bool ReadAt(const PeFile& file, uint64_t offset, void* buf, size_t len)
{
    // Subtracting only once offset is known to be within the file keeps the test from wrapping: in
    // a file of 100 bytes, offset 90 with len 20 fails because 20 > 10.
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

std::string CutShort(const PeFile& file, const std::string& what, uint64_t end)
{
    return "the file is cut short: " + what + " reaches byte " + std::to_string(end) +
           ", the file ends at byte " + std::to_string(file.size);
}

}  // namespace

std::string Hex(uint32_t v, int digits)
{
    char buf[16];
    snprintf(buf, sizeof buf, "0x%0*X", digits, static_cast<unsigned>(v));
    return buf;
}

// The headers and section table of a PE32 image for x86; "" when they are
// sound, else why the file is not a 32-bit Windows executable.
std::string ReadImage(const PeFile& file, PeImage* img)
{
    uint8_t dos[64];
    if (file.size == 0)
        return "the file is empty";
    // Two bytes are tested before the full 64 are asked for, so a tiny file of another kind is
    // reported as not "MZ" rather than as cut short.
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
    // The magic alone is read first: a PE32+ or unknown header is then named as such before its
    // machine or size is judged.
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
    // The table follows the optional header's declared size, not the 96 bytes read here: with pe
    // 128 and optSize 224 it begins at byte 376, its second entry at 416.
    const uint64_t table = opt + optSize;
    for (uint16_t i = 0; i < sections; ++i) {
        uint8_t h[40];
        if (!ReadAt(file, table + 40u * i, h, sizeof h))
            return CutShort(file, "the section table", table + 40u * sections);
        PeSection sec;
        // A name of all 8 bytes has no terminating zero, hence both loop conditions.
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
        // Sections are appended, so img must come in without any; after an error it may hold those
        // read so far.
        img->sections.push_back(sec);
    }
    return "";
}

// The byte that the loader maps at host address addr: from a section's data,
// 0 in a section's part beyond its data, or false outside the image (the
// plug-in then finds no readable byte, a mismatch).
bool ByteAt(const PeFile& file, const PeImage& img, uint32_t addr, uint8_t* value)
{
    if (addr < img.base)
        return false;
    const uint32_t rva = addr - img.base;
    for (const PeSection& sec : img.sections) {
        // A virtual size of 0 makes the raw size count. With vsize 0x3000 and rawSize 0x1000,
        // offset 0x800 is read from the file and 0x1800 gives 0.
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
    // Reached only when no section covers rva; in the headers, rva is also the file offset.
    if (rva < img.headers)
        return ReadAt(file, rva, value, 1);
    return false;
}

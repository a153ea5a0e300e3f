// A game executable read as the system loader would map it (read only,
// never run): the headers and section table of a PE32 image for x86, and the
// byte that lands at a host address.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

struct PeFile {
    FILE* f = nullptr;
    uint64_t size = 0;
};

struct PeSection {
    std::string name;
    uint32_t va, vsize, rawSize, rawPtr;
};

struct PeImage {
    uint32_t base = 0;
    uint32_t headers = 0;  // SizeOfHeaders: mapped from the file's start
    std::vector<PeSection> sections;
};

// v in hexadecimal with digits digits: "0x0058E6F9".
std::string Hex(uint32_t v, int digits);

// The headers and section table of a PE32 image for x86; "" when they are
// sound, else why the file is not a 32-bit Windows executable.
std::string ReadImage(const PeFile& file, PeImage* img);

// The byte that the loader maps at host address addr: from a section's data,
// 0 in a section's part beyond its data, or false outside the image (the
// plug-in then finds no readable byte, a mismatch).
bool ByteAt(const PeFile& file, const PeImage& img, uint32_t addr, uint8_t* value);

// libFuzzer target for the weapon sound file reader.
//
// Input: one byte giving the entry count (byte + 1, so 1 to 256), then the
// file text. The text reaches the reader through a memory stream, and the
// three tables are separate zero-filled allocations of exactly that many rows,
// as the plug-in allocates them, so that any access past a row shows.
//
// Besides the sanitizers, the target checks what the reader promises about
// its result: an error names an entry within the count, a field that the
// entry's type has (or the type digit), a place from line 1 column 1; fields
// that an entry's type does not take stay zero; every float read is finite.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <cmath>

#include "sound/soundfile.h"

namespace {

// How many numbers of the kind ('f' or 'd') a sound type takes.
int Fields(uint8_t type, char kind)
{
    int count = 0;
    for (const char* p = kSoundFields[type]; *p; ++p)
        count += *p == kind;
    return count;
}

void Check(bool ok, const char* what)
{
    if (!ok) {
        fprintf(stderr, "sound_fuzz: %s\n", what);
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int32_t n = 1 + data[0];
    FILE* f = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "r");
    if (!f)
        return 0;

    uint8_t* type = static_cast<uint8_t*>(calloc(n, 1));
    int32_t* param = static_cast<int32_t*>(calloc(n, 5 * sizeof(int32_t)));
    float* flt = static_cast<float*>(calloc(n, 3 * sizeof(float)));

    const SoundError e = ReadSoundFile(f, n, type, param, flt);
    fclose(f);

    Check(e.line >= 1 && e.column >= 1, "place before line 1 column 1");
    Check(SoundErrorText(e.kind) != nullptr || e.kind == kSoundOk, "error without text");
    // Rows that were read in full: the ones before the faulty entry.
    const int32_t full = e.kind == kSoundOk ? n : e.entry;
    if (e.kind == kSoundOk) {
        Check(e.entry == n, "entry count of a whole read");
    } else {
        Check(e.entry >= 0 && e.entry < n, "error entry out of range");
        const uint8_t t = type[e.entry];
        switch (e.kind) {
        case kSoundMissingEntry:
            Check(e.field == 0, "missing entry with a field");
            break;
        case kSoundBadType:
            Check(e.field == 0 && t >= 7 && t <= 9, "bad type that is a sound type");
            break;
        default:
            Check(t <= 6 && e.field >= 1 && e.field <= static_cast<int>(strlen(kSoundFields[t])),
                  "number error outside the entry's fields");
            break;
        }
    }
    for (int32_t i = 0; i < full; ++i) {
        const uint8_t t = type[i];
        Check(t <= 6, "stored type beyond 6");
        for (int k = 0; k < 3; ++k) {
            Check(std::isfinite(flt[3 * i + k]), "float not finite");
            Check(k < Fields(t, 'f') || flt[3 * i + k] == 0.0f, "float the type does not take");
        }
        for (int k = Fields(t, 'd'); k < 5; ++k)
            Check(param[5 * i + k] == 0, "int the type does not take");
    }

    free(type);
    free(param);
    free(flt);
    return 0;
}

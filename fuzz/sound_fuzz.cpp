// libFuzzer target for the weapon sound file reader.
//
// Input: one byte giving the entry count (byte + 1, so 1 to 256), then the
// file text. The text reaches the reader through a memory stream, and the
// three tables are separate zero-filled allocations of exactly that many rows,
// as the plug-in allocates them, so that any access past a row shows. The
// target builds with chunks of a few bytes (TQ_TEXT_CHUNK), so that every
// place of a text falls at a chunk end in some input.
//
// Besides the sanitizers, the target compares the reader with its own flat
// reading of the text (flat.h): the same error, entry, field and place, and
// the same tables byte for byte.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fuzz/flat.h"
#include "sound/soundfile.h"

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        fprintf(stderr, "sound_fuzz: %s\n", what);
        abort();
    }
}

struct Tables {
    uint8_t* type;
    int32_t* param;
    float* flt;

    explicit Tables(int32_t n)
        : type(static_cast<uint8_t*>(calloc(n, 1))),
          param(static_cast<int32_t*>(calloc(n, 5 * sizeof(int32_t)))),
          flt(static_cast<float*>(calloc(n, 3 * sizeof(float))))
    {
    }
    ~Tables()
    {
        free(type);
        free(param);
        free(flt);
    }
};

// The flat reading of n entries.
SoundError FlatRead(Flat& in, int32_t n, Tables& t, char* text)
{
    for (int32_t i = 0; i < n; ++i) {
        if (in.ended)
            return {kSoundMissingEntry, i, 0, in.line, in.column};
        int ch;
        int32_t line, column;
        do {
            line = in.line;
            column = in.column;
            ch = in.Get();
            if (ch == EOF)
                return {kSoundMissingEntry, i, 0, line, column};
        } while (!Flat::Digit(ch));
        t.type[i] = static_cast<uint8_t>(ch - '0');
        const char* fields = kSoundFields[ch - '0'];
        if (!fields)
            return {kSoundBadType, i, 0, line, column};
        int32_t* p = t.param + 5 * i;
        float* f = t.flt + 3 * i;
        for (int k = 0; fields[k]; ++k) {
            in.SkipSpace();
            line = in.line;
            column = in.column;
            const Flat::Number r = fields[k] == 'f' ? in.Float(f++, text) : in.Int(p++, text);
            if (r != Flat::kOk) {
                const SoundErrorKind kind = r == Flat::kEnd   ? kSoundEndInEntry
                                            : r == Flat::kNot ? kSoundNotNumber
                                                              : kSoundBadNumber;
                return {kind, i, k + 1, line, column};
            }
        }
    }
    return {kSoundOk, n, 0, in.line, in.column};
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

    Tables t(n);
    const SoundError e = ReadSoundFile(f, n, t.type, t.param, t.flt);
    fclose(f);

    Tables ft(n);
    Flat in{data + 1, size - 1};
    char* text = static_cast<char*>(malloc(size + 1));
    const SoundError fe = FlatRead(in, n, ft, text);
    free(text);

    Check(SoundErrorText(e.kind) != nullptr || e.kind == kSoundOk, "error without text");
    Check(e.kind == fe.kind, "error kind differs");
    Check(e.entry == fe.entry, "entry differs");
    Check(e.field == fe.field, "field differs");
    Check(e.line == fe.line && e.column == fe.column, "place differs");
    Check(memcmp(t.type, ft.type, n) == 0, "types differ");
    Check(memcmp(t.param, ft.param, 5 * sizeof(int32_t) * n) == 0, "ints differ");
    Check(memcmp(t.flt, ft.flt, 3 * sizeof(float) * n) == 0, "floats differ");
    return 0;
}

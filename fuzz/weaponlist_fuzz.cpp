// libFuzzer target for the weapon list reader.
//
// Input: one byte giving the record count (byte + 1, so 1 to 256), then the
// file text. The text reaches the reader through a memory stream; the seven
// tables are separate zero-filled allocations of exactly that many elements,
// as the plug-in allocates them, and the names that the reader allocates are
// freed here afterwards, so that LeakSanitizer reports only what the reader
// itself loses. The target builds with chunks of a few bytes (TQ_TEXT_CHUNK),
// so that every place of a text falls at a chunk end in some input.
//
// Besides the sanitizers, the target compares the reader with its own flat
// reading of the text (flat.h): the same outcome, record, field and place, the
// same values, and each name the same bytes in an allocation of exactly its
// length plus one.
#include <sanitizer/allocator_interface.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fuzz/flat.h"
#include "weapons/weaponlist.h"

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        fprintf(stderr, "weaponlist_fuzz: %s\n", what);
        abort();
    }
}

struct Tables {
    uint8_t* type[5];
    float* zoom;
    char** name;
    int32_t n;

    explicit Tables(int32_t count) : n(count)
    {
        for (uint8_t*& p : type)
            p = static_cast<uint8_t*>(calloc(n, 1));
        zoom = static_cast<float*>(calloc(n, sizeof(float)));
        name = static_cast<char**>(calloc(n, sizeof(char*)));
    }
    ~Tables()
    {
        for (int32_t i = 0; i < n; ++i)
            free(name[i]);
        for (uint8_t* p : type)
            free(p);
        free(zoom);
        free(name);
    }
};

// The flat reading of n records. Names are not allocated: nameAt and nameLen
// give where each lies in the text.
WeaponListResult FlatRead(Flat& in, int32_t n, Tables& t, size_t* nameAt, size_t* nameLen,
                          char* text)
{
    for (int32_t i = 0; i < n; ++i) {
        if (in.ended)
            return {kListEnded, i, 0, in.line, in.column};
        int32_t v[5];
        float zoom;
        for (int32_t field = 1; field <= 7; ++field) {
            const int ch = in.SkipSpace();
            const int32_t line = in.line, column = in.column;
            bool ok = ch != EOF;
            if (ok && field <= 5) {
                ok = in.Int(&v[field - 1], text) == Flat::kOk;
            } else if (ok && field == 6) {
                ok = in.Float(&zoom, text) == Flat::kOk;
            } else if (ok) {
                nameAt[i] = in.i;
                while (in.Peek() != EOF && !Flat::Space(in.Peek()))
                    in.Skip();
                nameLen[i] = in.i - nameAt[i];
                ok = nameLen[i] >= 1 && nameLen[i] <= 1023;
            }
            if (!ok)
                return {kListFormat, i, field, line, column};
        }
        for (int k = 0; k < 5; ++k)
            t.type[k][i] = static_cast<uint8_t>(v[k]);
        t.zoom[i] = zoom;
    }
    return {kListRead, n, 0, in.line, in.column};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int32_t n = 1 + data[0];
    const uint8_t* body = data + 1;
    FILE* f = fmemopen(const_cast<uint8_t*>(body), size - 1, "r");
    if (!f)
        return 0;

    Tables t(n);
    const WeaponTables wt = {t.type[0], t.type[1], t.type[2], t.type[3],
                             t.type[4], t.zoom,    t.name};
    const WeaponListResult r = ReadWeaponList(f, n, wt);
    fclose(f);

    Tables ft(n);
    Flat in{body, size - 1};
    size_t* nameAt = static_cast<size_t*>(calloc(n, sizeof(size_t)));
    size_t* nameLen = static_cast<size_t*>(calloc(n, sizeof(size_t)));
    char* text = static_cast<char*>(malloc(size + 1));
    const WeaponListResult fr = FlatRead(in, n, ft, nameAt, nameLen, text);
    free(text);

    Check(r.status == fr.status, "outcome differs");
    Check(r.record == fr.record, "record differs");
    Check(r.field == fr.field, "field differs");
    Check(r.line == fr.line && r.column == fr.column, "place differs");
    for (int k = 0; k < 5; ++k)
        Check(memcmp(t.type[k], ft.type[k], n) == 0, "type bytes differ");
    Check(memcmp(t.zoom, ft.zoom, n * sizeof(float)) == 0, "zooms differ");
    for (int32_t i = 0; i < n; ++i) {
        if (i >= fr.record) {
            Check(t.name[i] == nullptr, "name stored for a record not read");
            continue;
        }
        Check(t.name[i] != nullptr, "no name for a record read");
        Check(__sanitizer_get_allocated_size(t.name[i]) == nameLen[i] + 1,
              "name allocation is not its length plus one");
        Check(memcmp(t.name[i], body + nameAt[i], nameLen[i]) == 0 && t.name[i][nameLen[i]] == 0,
              "name differs");
    }
    free(nameAt);
    free(nameLen);
    return 0;
}

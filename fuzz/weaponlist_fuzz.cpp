// libFuzzer target for the weapon list reader.
//
// Input: one byte giving the record count (byte + 1, so 1 to 256), then the
// file text. The text reaches the reader through a memory stream; the seven
// tables are separate zero-filled allocations of exactly that many elements,
// as the plug-in allocates them, and the names that the reader allocates are
// freed here afterwards, so that LeakSanitizer reports only what the reader
// itself loses.
//
// The reader promises to read each record as "%d %d %d %d %d %f %1024s" would
// (with the C library it is built with), refusing a name of 1024 or more
// bytes. The target checks that against the library: a second stream over the
// same text is read record by record with fscanf, and the two must agree on
// what is stored, on where the reading stops and on the fault's kind and
// field. It also checks that each name is an allocation of exactly its length
// plus one.
#include <sanitizer/allocator_interface.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int32_t n = 1 + data[0];
    char* text = const_cast<char*>(reinterpret_cast<const char*>(data + 1));
    FILE* f = fmemopen(text, size - 1, "r");
    FILE* ref = fmemopen(text, size - 1, "r");
    if (!f || !ref) {
        if (f)
            fclose(f);
        if (ref)
            fclose(ref);
        return 0;
    }

    Tables t;
    for (uint8_t*& p : t.type)
        p = static_cast<uint8_t*>(calloc(n, 1));
    t.zoom = static_cast<float*>(calloc(n, sizeof(float)));
    t.name = static_cast<char**>(calloc(n, sizeof(char*)));
    const WeaponTables wt = {t.type[0], t.type[1], t.type[2], t.type[3],
                             t.type[4], t.zoom,    t.name};

    const WeaponListResult r = ReadWeaponList(f, n, wt);
    fclose(f);

    Check(r.line >= 1 && r.column >= 1, "place before line 1 column 1");
    Check(r.status != kListNoMemory, "out of memory");

    // The library's reading of the same text, record by record.
    int32_t i = 0;
    WeaponListStatus status = kListRead;
    int32_t field = 0;
    static char name[1025];
    for (; i < n; ++i) {
        if (feof(ref)) {
            status = kListEnded;
            break;
        }
        int v[5];
        float z;
        int nameStart = -1, nameEnd = -1;
        const int got = fscanf(ref, "%d %d %d %d %d %f %n%1024s%n", &v[0], &v[1], &v[2], &v[3],
                               &v[4], &z, &nameStart, name, &nameEnd);
        if (got != 7 || nameEnd - nameStart >= 1024) {
            status = kListFormat;
            field = got == 7 ? 7 : got < 0 ? 1 : got + 1;
            break;
        }
        for (int k = 0; k < 5; ++k)
            Check(t.type[k][i] == static_cast<uint8_t>(v[k]), "type byte differs");
        Check(memcmp(&t.zoom[i], &z, sizeof z) == 0, "zoom differs");
        Check(t.name[i] && strcmp(t.name[i], name) == 0, "name differs");
        Check(__sanitizer_get_allocated_size(t.name[i]) == strlen(name) + 1,
              "name allocation is not its length plus one");
    }
    fclose(ref);

    Check(r.status == status, "status differs");
    Check(r.record == i, "record differs");
    Check(r.field == field, "field differs");
    for (int32_t k = 0; k < n; ++k) {
        Check((t.name[k] != nullptr) == (k < i), "name stored for a record not read");
        if (k >= i) {
            for (uint8_t* p : t.type)
                Check(p[k] == 0, "type stored for a record not read");
            Check(t.zoom[k] == 0.0f, "zoom stored for a record not read");
        }
        free(t.name[k]);
    }

    for (uint8_t* p : t.type)
        free(p);
    free(t.zoom);
    free(t.name);
    return 0;
}

/*
 * Rereads the weapon list into private tables and, only if the whole reading succeeds, carries the
 * differences over into the live attribute and name tables. ReloadWeaponList allocates a Fresh,
 * lets the list reader fill it, then either reports the fault or hands it to CopyLive. Each path
 * that ends the function releases the Fresh through FreeFresh, whose work depends on which name
 * strings CopyLive has already taken over. The live tables must already exist with iWeaponTypes
 * elements each, since that count sizes the fresh ones.
 */
#include "weapons/reload.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/threads.h"
#include "weapons/attributes.h"

namespace {

const char* const kFieldName[8] = {"",           "fire type",      "projectile type",
                                   "physics type", "explosion type", "crosshair type",
                                   "aiming zoom",  "name"};

// The fresh tables of one reading, in one allocation each.
struct Fresh {
    TextInput* in;
    // The value of field k (from 0) for weapon i is at k * n + i: with n = 47, the crosshair type
    // (k = 4) of weapon 3 is byte 191.
    uint8_t* types;  // five tables of n bytes, in field order
    uint32_t* zoom;  // the bits of n floats
    char** names;
};

// Accepts a partly built Fresh: a null pointer is skipped or passed to free, which ignores it.
// Name slots that are null, whether unread or cleared by CopyLive, are harmless too.
void FreeFresh(Fresh& f, uint32_t n)
{
    if (f.names)
        for (uint32_t i = 0; i < n; ++i)
            free(f.names[i]);
    free(f.in);
    free(f.types);
    free(f.zoom);
    free(f.names);
}

void AddRecord(LogLine& l, int32_t record)
{
    LogAdd(l, "record ");
    LogAddInt(l, record);
    LogAdd(l, " (weapon type ");
    LogAddInt(l, record);
    LogAdd(l, ")");
}

// Copies the fresh values into the live tables; returns the count of records
// that changed. Names that did not change stay as they are, and their fresh
// copies are freed; a changed name takes its fresh string.
int32_t CopyLive(Fresh& f, char** ppName, uint32_t n)
{
    // The order must match the slices given to the reader in ReloadWeaponList, because k selects
    // both the live table and the slice of f.types.
    uint8_t* const live[5] = {pFireType, pProjectType, pPhysicType, pExplodeType, pCrosshairType};
    uint32_t* const zoom = reinterpret_cast<uint32_t*>(pAimingZoom);
    int32_t changed = 0;
    for (uint32_t i = 0; i < n; ++i) {
        bool differs = false;
        for (uint32_t k = 0; k < 5; ++k) {
            const uint8_t v = f.types[k * n + i];
            if (live[k][i] != v) {
                StoreByte(&live[k][i], v);
                differs = true;
            }
        }
        // Compared as bits, not as floats, so 0.0 and -0.0 count as different and a NaN equals an
        // identical NaN.
        if (zoom[i] != f.zoom[i]) {
            StoreDword(&zoom[i], f.zoom[i]);
            differs = true;
        }
        if (strcmp(ppName[i], f.names[i]) != 0) {
            StorePointer(&ppName[i], f.names[i]);  // the old string stays
            differs = true;
        } else {
            free(f.names[i]);
        }
        // In both branches the fresh string no longer belongs to f: it is live or already freed.
        // Without this, FreeFresh would free it again or pull it from under the live table.
        f.names[i] = nullptr;
        // Adds one per record, however many of its fields differ.
        changed += differs;
    }
    return changed;
}

}  // namespace

void AddWeaponListFault(LogLine& l, const WeaponListResult& r, int32_t n)
{
    LogAddPlace(l, "weapons.txt", r.line, r.column);
    switch (r.status) {
    case kListRead:
        LogAdd(l, "read");
        break;
    case kListEnded:
        LogAdd(l, "the file ends before ");
        AddRecord(l, r.record);
        LogAdd(l, "; N=");
        LogAddInt(l, n);
        LogAdd(l, " records are needed");
        break;
    case kListFormat:
        AddRecord(l, r.record);
        LogAdd(l, ", field ");
        LogAddInt(l, r.field);
        // Keeps the index inside kFieldName; field numbers start at 1, so entry 0 is a filler.
        if (r.field >= 1 && r.field <= 7) {
            LogAdd(l, " (");
            LogAdd(l, kFieldName[r.field]);
            LogAdd(l, ")");
        }
        LogAdd(l, r.field == 7 ? ": missing or longer than 1023 characters"
                               : ": not a number of its kind, or out of range");
        break;
    case kListNoMemory:
        LogAdd(l, "no memory for the name of ");
        AddRecord(l, r.record);
        break;
    }
}

ReloadOutcome ReloadWeaponList(const wchar_t* cFile, char** ppName, int32_t iReload, uint64_t* hash)
{
    const uint32_t n = iWeaponTypes;
    LogLine l;
    LogStart(l, "reload ");
    LogAddInt(l, iReload);
    LogAdd(l, ": ");

    Fresh f = {static_cast<TextInput*>(calloc(1, sizeof(TextInput))),
               static_cast<uint8_t*>(calloc(n, 5)), static_cast<uint32_t*>(calloc(n, 4)),
               static_cast<char**>(calloc(n, sizeof(char*)))};
    if (!f.in || !f.types || !f.zoom || !f.names) {
        FreeFresh(f, n);
        LogAdd(l, "weapons.txt: not enough memory to read it; nothing changed, trying again");
        LogWrite(l);
        return kReloadDeferred;
    }
    TableOpen why;
    FILE* file = OpenTableFile(cFile, &why);
    if (!file) {
        FreeFresh(f, n);
        return NotOpened(why);
    }
    TextOpen(*f.in, file, true);
    const WeaponTables t = {f.types,         f.types + n,     f.types + 2 * n,
                            f.types + 3 * n, f.types + 4 * n, reinterpret_cast<float*>(f.zoom),
                            f.names};
    const WeaponListResult r = ReadWeaponListFrom(*f.in, static_cast<int32_t>(n), t);
    *hash = TextHashToEnd(*f.in);
    // Asked before fclose, which ends the stream, and judged before r.status, since a read error
    // can look like an early end of the file.
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (failed) {
        FreeFresh(f, n);
        return kReloadBusy;  // a reading cut short says nothing of the file
    }
    if (r.status != kListRead) {
        FreeFresh(f, n);
        AddWeaponListFault(l, r, static_cast<int32_t>(n));
        // Memory may be had later; a broken file waits for its next edit.
        const bool again = r.status == kListNoMemory;
        LogAdd(l, again ? "; nothing changed, trying again" : "; nothing changed");
        LogWrite(l);
        return again ? kReloadDeferred : kReloadDone;
    }

    // Nothing from here on can abandon the reload, so the live tables are not left with half of a
    // reading.
    const int32_t changed = CopyLive(f, ppName, n);
    FreeFresh(f, n);
    LogAdd(l, "weapons.txt: ");
    LogAddInt(l, static_cast<int32_t>(n));
    LogAdd(l, " records read, ");
    LogAddInt(l, changed);
    LogAdd(l, changed == 1 ? " record changed" : " records changed");
    LogWrite(l);
    return kReloadDone;
}

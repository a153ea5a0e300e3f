// Step 17, the WeaponData block: the host's weapon info table (112-byte
// records) is replaced by one of the module's own of WeaponData count + 1
// records. Three splices lead the host's index-to-record places through the
// index remap hooks; then 57 rows point host operands into the new table.
#include <stdint.h>

#include "core/fatal.h"
#include "core/guards.h"
#include "core/patch.h"
#include "core/keys.h"
#include "core/state.h"
#include "weaponinfo/steps.h"

// Hooks of indexhooks.asm; entered only by their splices.
extern "C" void WeaponIndexHookA();
extern "C" void WeaponIndexHookB();
extern "C" void WeaponIndexHookC();

namespace {

const uint32_t kInfoRecord = 112;  // bytes of one weapon info record

// Row 56 addresses byte 23 of record 69 (and row 55 byte 1 of record 45), so
// the table must reach record 69: WeaponData count + 1 records, count >= 69.
const int32_t kMinWeaponData = 69;
const char kTooFewRecords[] = "WeaponData in \"tarquell.ini\" must be at least 69.";

// One host operand that receives an address inside the weapon info table.
struct DataRow {
    uint32_t check;      // 0: written without a check
    uint8_t expect;
    bool quiet;          // first of a probe pair: when it matches, the next row is passed over
    const char* label;
    uint32_t addr;       // where the four bytes go
    uint32_t offset;     // from the table base; kLastRecord: start of the last record
};

const uint32_t kLastRecord = 0xFFFFFFFF;

const DataRow kDataRows[] = {
    //       check fields from kGuards         write at  table base +
    /*  1 */ {TQ_GUARD(kGuardWeaponData + 0), 0x5BE779, 0x0},
    /*  2 */ {TQ_GUARD(kGuardWeaponData + 1), 0x5BE9E5, 0x0},
    /*  3 */ {TQ_GUARD(kGuardWeaponData + 2), 0x743C7B, 0x0},
    /*  4 */ {TQ_GUARD(kGuardWeaponData + 3), 0x743C90, 0x0},
    /*  5 */ {TQ_GUARD(kGuardWeaponData + 4), 0x743CA8, 0x0},
    /*  6 */ {TQ_GUARD(kGuardWeaponData + 5), 0x743CC0, 0x0},
    /*  7 */ {TQ_GUARD(kGuardWeaponData + 6), 0x855DDF, 0x0},
    /*  8 */ {TQ_GUARD(kGuardWeaponData + 7), 0x855DDE, 0x0},  // only if row 7 did not match
    /*  9 */ {TQ_GUARD(kGuardWeaponData + 8), 0x856C2A, 0x0},  // overwrites its own check byte
    /* 10 */ {TQ_GUARD(kGuardWeaponData + 9), 0x5BE76F, 0x4},
    /* 11 */ {TQ_GUARD(kGuardWeaponData + 10), 0x5BE9F5, 0x4},
    /* 12 */ {TQ_GUARD(kGuardWeaponData + 11), 0x5BF77E, 0x4},
    /* 13 */ {TQ_GUARD(kGuardWeaponData + 12), 0x5BE789, 0x8},
    /* 14 */ {TQ_GUARD(kGuardWeaponData + 13), 0x5BE9FF, 0x8},
    /* 15 */ {TQ_GUARD(kGuardWeaponData + 14), 0x5BE793, 0xC},
    /* 16 */ {TQ_GUARD(kGuardWeaponData + 15), 0x5BEA16, 0xC},
    /* 17 */ {TQ_GUARD(kGuardWeaponData + 16), 0x5BE783, 0x10},
    /* 18 */ {TQ_GUARD(kGuardWeaponData + 17), 0x5BEA24, 0x10},
    /* 19 */ {TQ_GUARD(kGuardWeaponData + 18), 0x5BE7AB, 0x14},
    /* 20 */ {TQ_GUARD(kGuardWeaponData + 19), 0x5BEA35, 0x14},
    /* 21 */ {TQ_GUARD(kGuardWeaponData + 20), 0x5BE7D5, 0x18},
    /* 22 */ {TQ_GUARD(kGuardWeaponData + 21), 0x5BEACE, 0x18},
    /* 23 */ {TQ_GUARD(kGuardWeaponData + 22), 0x5BE84E, 0x1C},
    /* 24 */ {TQ_GUARD(kGuardWeaponData + 23), 0x5BEB8F, 0x1C},
    /* 25 */ {TQ_GUARD(kGuardWeaponData + 24), 0x5BEB95, 0x1C},
    /* 26 */ {TQ_GUARD(kGuardWeaponData + 25), 0x5BEA3C, 0x20},
    /* 27 */ {TQ_GUARD(kGuardWeaponData + 26), 0x5BEA51, 0x22},
    /* 28 */ {TQ_GUARD(kGuardWeaponData + 27), 0x5BEA5B, 0x24},
    /* 29 */ {TQ_GUARD(kGuardWeaponData + 28), 0x5BEB02, 0x30},
    /* 30 */ {TQ_GUARD(kGuardWeaponData + 29), 0x5BEAA2, 0x34},
    /* 31 */ {TQ_GUARD(kGuardWeaponData + 30), 0x5BEAB6, 0x38},
    /* 32 */ {TQ_GUARD(kGuardWeaponData + 31), 0x5BEA98, 0x3C},
    /* 33 */ {TQ_GUARD(kGuardWeaponData + 32), 0x5BEA05, 0x40},
    /* 34 */ {TQ_GUARD(kGuardWeaponData + 33), 0x5BEBCB, 0x40},
    /* 35 */ {TQ_GUARD(kGuardWeaponData + 34), 0x5BEBF1, 0x40},
    /* 36 */ {TQ_GUARD(kGuardWeaponData + 35), 0x5BEA42, 0x44},
    /* 37 */ {TQ_GUARD(kGuardWeaponData + 36), 0x5BEBC2, 0x44},
    /* 38 */ {TQ_GUARD(kGuardWeaponData + 37), 0x5BEBF7, 0x44},
    /* 39 */ {TQ_GUARD(kGuardWeaponData + 38), 0x5BEA70, 0x48},
    /* 40 */ {TQ_GUARD(kGuardWeaponData + 39), 0x5BEAAC, 0x4C},
    /* 41 */ {TQ_GUARD(kGuardWeaponData + 40), 0x5BEC03, 0x4C},
    /* 42 */ {TQ_GUARD(kGuardWeaponData + 41), 0x5BEC2E, 0x4C},
    /* 43 */ {TQ_GUARD(kGuardWeaponData + 42), 0x5BEAD8, 0x50},
    /* 44 */ {TQ_GUARD(kGuardWeaponData + 43), 0x5BEBFD, 0x50},
    /* 45 */ {TQ_GUARD(kGuardWeaponData + 44), 0x5BEC34, 0x50},
    /* 46 */ {TQ_GUARD(kGuardWeaponData + 45), 0x5BEB0E, 0x54},
    /* 47 */ {TQ_GUARD(kGuardWeaponData + 46), 0x5BEB27, 0x58},
    /* 48 */ {TQ_GUARD(kGuardWeaponData + 47), 0x5BEADE, 0x5C},
    /* 49 */ {TQ_GUARD(kGuardWeaponData + 48), 0x5BEAC8, 0x60},
    /* 50 */ {TQ_GUARD(kGuardWeaponData + 49), 0x5BEB08, 0x64},
    /* 51 */ {TQ_GUARD(kGuardWeaponData + 50), 0x5BEB14, 0x68},
    /* 52 */ {TQ_GUARD(kGuardWeaponData + 51), 0x5BEBAA, 0x6C},
    /* 53 */ {TQ_GUARD(kGuardWeaponData + 52), 0x5BE7BE, 0x6E},
    /* 54 */ {TQ_GUARD(kGuardWeaponData + 53), 0x5BE7B1, 0x6F},
    /* 55 */ {TQ_GUARD(kGuardWeaponData + 54), 0x97A6B4, 0x13B1},  // no check: byte 1 of record 45
    /* 56 */ {TQ_GUARD(kGuardWeaponData + 55), 0x729106, 0x1E47},   // byte 23 of record 69
    /* 57 */ {TQ_GUARD(kGuardWeaponData + 56), 0x5BF7F8, kLastRecord},
};
static_assert(sizeof kDataRows / sizeof kDataRows[0] == 57, "one row per host operand");

// Applies the rows in order, each under its own check; a quiet row that
// matches passes over the row after it (the other site of its pair).
void ApplyDataRows(uint32_t pTable, int32_t iCount)
{
    bool bPassOver = false;
    for (const DataRow& row : kDataRows) {
        if (bPassOver) {
            bPassOver = false;
            continue;
        }
        const uint32_t pData = pTable + (row.offset == kLastRecord
                                             ? static_cast<uint32_t>(iCount) * kInfoRecord
                                             : row.offset);
        const PatchRow patch = {row.check, row.expect, row.quiet, row.label,
                                {{kWrite, row.addr, 4, &pData}}};
        bPassOver = ApplyRow(patch) && row.quiet;
    }
}

}  // namespace

void InstallWeaponData(InstallState& s)
{
    s.iLimit = ReadCount(s.cPath, "WeaponData");
    if (s.iLimit == -1)
        return;
    if (s.iLimit < kMinWeaponData)
        FatalMessage(kTooFewRecords);

    const uint32_t pTable = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(
        AllocTable(static_cast<uint32_t>(s.iLimit) + 1, kInfoRecord, "weapon info")));

    const PatchRow splices[] = {
        {TQ_GUARD(kGuardAdjustPlace + 0),
         {{kJump, 0x5BE75A, 5, reinterpret_cast<const void*>(&WeaponIndexHookA)}}},
        {TQ_GUARD(kGuardAdjustPlace + 1),
         {{kJump, 0x5BE9B5, 5, reinterpret_cast<const void*>(&WeaponIndexHookB)}}},
        {TQ_GUARD(kGuardAdjustPlace + 2),
         {{kJump, 0x743C89, 5, reinterpret_cast<const void*>(&WeaponIndexHookC)}}},
    };
    ApplyRows(splices);
    ApplyDataRows(pTable, s.iLimit);
}

// Step 2, the WeaponModel block: the host's weapon model table is replaced by
// one of the module's own, of WeaponModel count records of 40 bytes, each
// preset as the host expects an unused model record to be.
#include <stdint.h>
#include <string.h>

#include "core/fatal.h"
#include "core/guards.h"
#include "core/patch.h"
#include "core/keys.h"
#include "core/state.h"
#include "weaponinfo/steps.h"

namespace {

const uint32_t kModelRecord = 40;        // bytes of one weapon model record
const uint32_t kModelHead = 0x85BD78;    // host address at byte 0 of every record
const uint16_t kNoModel = 0xFFFF;        // -1 at byte 10 of every record

}  // namespace

void InstallWeaponModel(InstallState& s)
{
    s.iLimit = ReadCount(s.cPath, "WeaponModel");
    if (s.iLimit == -1)
        return;
    // The two host operands must address a table that holds at least one
    // record of the module's own.
    if (s.iLimit < 1)
        FatalMessage("WeaponModel in \"tarquell.ini\" must be at least 1.");

    uint8_t* pAlloc = static_cast<uint8_t*>(
        AllocTable(static_cast<uint32_t>(s.iLimit), kModelRecord, "weapon model"));
    for (int32_t i = 0; i < s.iLimit; ++i) {
        uint8_t* pRecord = pAlloc + static_cast<uint32_t>(i) * kModelRecord;
        memcpy(pRecord + 0, &kModelHead, 4);
        memcpy(pRecord + 10, &kNoModel, 2);
    }

    const uint32_t pTable = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pAlloc));
    const PatchRow rows[] = {
        {TQ_GUARD(kGuardWeaponModel + 0), {{kWrite, 0x4C64B0, 4, &pTable}}},
        {TQ_GUARD(kGuardWeaponModel + 1), {{kWrite, 0x4C671D, 4, &pTable}}},
    };
    ApplyRows(rows);
}

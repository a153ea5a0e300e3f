// Step 14: the name table, the reading of "weapons.txt" into the attribute
// tables, and the two fatal messages of the file.
#include <stdio.h>

#include "core/fatal.h"
#include "core/state.h"
#include "weapons/attributes.h"
#include "weapons/reload.h"
#include "weapons/steps.h"
#include "weapons/weaponlist.h"

namespace {

// "file weapons.txt: N records read", or where the reading failed.
void LogWeaponListStep(const WeaponListResult& r, int32_t n)
{
    if (!LogOn())
        return;
    LogLine l;
    LogStart(l, "file ");
    if (r.status == kListRead) {
        LogAdd(l, "weapons.txt: ");
        LogAddInt(l, n);
        LogAdd(l, " records read");
    } else {
        AddWeaponListFault(l, r, n);
    }
    LogWrite(l);
}

}  // namespace

void ReadWeaponListStep(InstallState& s)
{
    const uint32_t n = static_cast<uint32_t>(s.iLimit);
    s.ppName = static_cast<char**>(AllocTable(n, sizeof(char*), "weapon name"));

    const WeaponTables t = {pFireType,      pProjectType, pPhysicType, pExplodeType,
                            pCrosshairType, pAimingZoom,  s.ppName};
    TextOpen(s.in, s.fWeapons, s.bWatch);
    const WeaponListResult r = ReadWeaponListFrom(s.in, s.iLimit, t);
    LogWeaponListStep(r, s.iLimit);
    switch (r.status) {
    case kListRead:
        break;
    case kListEnded:
        FatalMessage("number of \"weapons.txt\" lines not matched.");
    case kListFormat:
        FatalMessage("\"weapons.txt\" format is not correct.");
    case kListNoMemory:
        FatalMessage("Not enough memory for the weapon names.");
    }
    if (s.bWatch)
        s.iWeaponsHash = TextHashToEnd(s.in);
    fclose(s.fWeapons);
    s.fWeapons = nullptr;
}

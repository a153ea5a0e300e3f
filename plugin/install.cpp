#include "plugin/install.h"

#include <errno.h>
#include <string.h>

#include "core/fatal.h"
#include "core/guards.h"
#include "core/log.h"
#include "core/patch.h"
#include "core/keys.h"
#include "core/state.h"
#include "plugin/watch.h"
#include "sound/steps.h"
#include "weaponinfo/steps.h"
#include "weapons/steps.h"

namespace {

// Step 1: the settings path, or the message that tells why there is none.
void SettleSettingsPath(InstallState& s)
{
    switch (BuildSettingsPath(s.cPath)) {
    case kPathBuilt:
        break;
    case kPathUnknown:
        FatalMessage("The path of the game's executable could not be read to find \"tarquell.ini\".");
    case kPathTooLong:
        FatalMessage("The game folder path is too long to find \"tarquell.ini\".");
    }
}

// Step 3, the WeaponID block: settles N and opens "weapons.txt".
void OpenWeaponList(InstallState& s)
{
    s.iLimit = ReadCount(s.cPath, "WeaponID");
    s.bWeaponID = (s.iLimit != -1);
    if (!s.bWeaponID)
        s.iLimit = 47;
    LogWeaponTypes(s.iLimit);
    // Every per-weapon table and every hook needs at least one weapon type.
    if (s.iLimit < 1)
        FatalMessage("WeaponID in \"tarquell.ini\" must be at least 1.");

    s.fWeapons = fopen("weapons.txt", "r");
    LogLookedFor("weapons.txt", s.fWeapons != nullptr, errno == ENOENT);
    if (!s.fWeapons)
        FatalMessage("\"weapons.txt\" not found.");
    s.weaponsFileWhy = NoteFullPath(L"weapons.txt", s.cWeaponsFile);
}

// Step 13, the PickupLimit patch.
void ApplyPickupLimit(const InstallState& s)
{
    // The first byte of iLimit is the low 8 bits of N.
    const PatchRow row = {TQ_GUARD(kGuardPickupLimit),
                          {{kWrite, 0x457A3D, 1, &s.iLimit}}};
    ApplyRow(row);
}

}  // namespace

void InstallPatches()
{
    static InstallState s;
    memset(&s, 0, sizeof s);

    SettleSettingsPath(s);                                             // 1
    OpenLog(s.cPath, ReadSetting(s.cPath, kWriteLogKey, 0));           //   the log, when on
    s.bWatch = ReadSetting(s.cPath, kReloadTablesKey, 0) != 0;         //   read again, logged, at the end
    InstallWeaponModel(s);                                             // 2
    OpenWeaponList(s);                                                 // 3
    InstallFireTypeGroup(s);                                           // 4
    InstallProjectTypeGroup(s);                                        // 5
    InstallPhysicTypeGroup(s);                                         // 6
    InstallExplodeTypeSplice(s);                                       // 7
    InstallShotgunSplice(s);                                           // 8
    InstallCrosshairSplices(s);                                        // 9
    InstallFirstPersonSplice(s);                                       // 10
    InstallRocketSplice(s);                                            // 11
    InstallAimingZoomSplice(s);                                        // 12
    ApplyPickupLimit(s);                                               // 13
    ReadWeaponListStep(s);                                             // 14
    InstallNameGroup(s);                                               // 15
    InstallSoundBlock(s);                                              // 16
    InstallWeaponData(s);                                              // 17
    StartWatcher(s);                                                   //   the watcher, when on
    LogStartDone();
    RunWatcher();                                                      //   from here on it logs
}                                                                      // 18

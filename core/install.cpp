/*
 * Runs the numbered install steps in a fixed order over one InstallState. Early steps settle the
 * settings path, the weapon type count and the open weapon list, and later steps read them, so a
 * step moved ahead of its source would see zeros. A failure of the basics ends the process through
 * FatalMessage, so the code after such a call can rely on the value just checked.
 */
#include "core/install.h"

#include <stdlib.h>
#include <string.h>

#include "core/fatal.h"
#include "core/log.h"
#include "core/patch.h"
#include "core/settings.h"
#include "core/watch.h"

void* AllocTable(uint32_t count, uint32_t size, const char* name)
{
    void* p = nullptr;
    // The division rejects a product over 32 bits: with size 4, count 0x3FFFFFFF passes and
    // 0x40000000 does not. A zero size is let through first, as it cannot divide. Zeros become 1
    // in the call, so a null result means failure and not an empty table.
    if (size == 0 || count <= 0xFFFFFFFFu / size)
        p = calloc(count ? count : 1, size ? size : 1);
    if (!p) {
        char text[160] = "";
        AppendText(text, sizeof text, "Not enough memory for the ");
        AppendText(text, sizeof text, name);
        AppendText(text, sizeof text, " table.");
        FatalMessage(text);
    }
    return p;
}

void OpenWeaponList(InstallState& s)
{
    s.iLimit = ReadCount(s.cPath, "WeaponID");
    // -1 stands for a missing key, and N then falls back to 47. WeaponID=0 counts as given and is
    // stopped by the check below.
    s.bWeaponID = (s.iLimit != -1);
    if (!s.bWeaponID)
        s.iLimit = 47;
    // Logged before the check, so that a rejected N still shows in the log.
    LogWeaponTypes(s.iLimit);
    // Every per-weapon table and every hook needs at least one weapon type.
    if (s.iLimit < 1)
        FatalMessage("WeaponID in \"tarquell.ini\" must be at least 1.");

    s.fWeapons = fopen("weapons.txt", "r");
    if (!s.fWeapons)
        FatalMessage("\"weapons.txt\" not found.");
}

void ApplyPickupLimit(const InstallState& s)
{
    // The first byte of iLimit is the low 8 bits of N.
    const PatchRow row = {0x457A3B, 0x83, false, "PickupLimit",
                          {{kWrite, 0x457A3D, 1, &s.iLimit}}};
    // When the check is declined the host keeps its own byte and the install goes on.
    ApplyRow(row);
}

void InstallPatches()
{
    static InstallState s;
    memset(&s, 0, sizeof s);

    if (!BuildSettingsPath(s.cPath))                                   // 1
        FatalMessage("The game folder path is too long to find \"tarquell.ini\".");
    // Comes before the steps that read their keys, since a setting read while the log is closed is
    // not recorded.
    OpenLog(s.cPath);                                                  //   the log, when on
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
    // Comes after step 14, which supplies ppName.
    StartWatcher(s.cPath, s.ppName);                                   //   the watcher, when on
    LogStartDone();
}                                                                      // 18

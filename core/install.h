// The install sequence and the state that its blocks share.
#pragma once

#include <stdint.h>
#include <stdio.h>

// Variables of the install routine that later blocks read.
struct InstallState {
    char cPath[260];     // settings path, step 1
    int32_t iLimit;      // weapon type count N, steps 3 to 16
    bool bWeaponID;      // WeaponID given in the settings file, step 3
    FILE* fWeapons;      // "weapons.txt", open from step 3 to step 14
    char** ppName;       // name table, step 14
};

// Runs the 18 steps once. Returns unless the process has been ended.
void InstallPatches();

// Zero-filled table of count elements of size bytes, kept for the life of the
// process. A size that overflows or memory that cannot be had ends the process
// with a message naming the table; nothing is returned then.
void* AllocTable(uint32_t count, uint32_t size, const char* name);

// Step 3, the WeaponID block: settles N and opens "weapons.txt".
void OpenWeaponList(InstallState& s);

// Step 13, the PickupLimit patch.
void ApplyPickupLimit(const InstallState& s);

// Blocks of the subsystems, in the order of the sequence.
void InstallWeaponModel(InstallState& s);        // step 2       weaponinfo/
void InstallFireTypeGroup(InstallState& s);      // step 4       weapons/
void InstallProjectTypeGroup(InstallState& s);   // step 5       weapons/
void InstallPhysicTypeGroup(InstallState& s);    // step 6       weapons/
void InstallExplodeTypeSplice(InstallState& s);  // step 7       weapons/
void InstallShotgunSplice(InstallState& s);      // step 8       weapons/
void InstallCrosshairSplices(InstallState& s);   // step 9       weapons/
void InstallFirstPersonSplice(InstallState& s);  // step 10      weapons/
void InstallRocketSplice(InstallState& s);       // step 11      weapons/
void InstallAimingZoomSplice(InstallState& s);   // step 12      weapons/
void ReadWeaponListStep(InstallState& s);        // step 14      weapons/
void InstallNameGroup(InstallState& s);          // step 15      weapons/
void InstallSoundBlock(InstallState& s);         // step 16      sound/
void InstallWeaponData(InstallState& s);         // step 17      weaponinfo/

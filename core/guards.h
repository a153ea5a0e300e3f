// The guarded checks of every patch row, in the order in which the plug-in
// makes them at start-up: the host address it reads, the byte that the
// supported game build holds there, the label that the prompt shows, the
// quiet flag, and the settings key that switches the row's group on.
//
// This is the one list of them. The plug-in's patch rows take their check
// fields from it (TQ_GUARD), and tarquell-check reads a player's game
// executable against it. Plain data: it builds for the plug-in and natively.
#pragma once

#include <stdint.h>

struct Guard {
    uint32_t check;     // host address of the byte compared; 0: a write made without a check
    uint8_t expect;     // the supported build's byte there
    bool quiet;         // first of a probe pair: no prompt; when it matches, the next row is passed over
    const char* label;  // shown in the prompt; several rows share one
    const char* key;    // the settings key that switches the group on; null: every start
};

// Where each step's rows begin in kGuards.
enum GuardRow : uint32_t {
    kGuardWeaponModel = 0,                        // 2 rows
    kGuardFireType = kGuardWeaponModel + 2,
    kGuardProjectType,
    kGuardPhysicType,
    kGuardExplodeType,
    kGuardShotgun,
    kGuardCrosshair,                              // 3 rows: Normal, Sniper, Camera
    kGuardFirstPerson = kGuardCrosshair + 3,
    kGuardRocket,
    kGuardAimingZoom,
    kGuardPickupLimit,
    kGuardName,
    kGuardSound,
    kGuardAdjustPlace,                            // 3 rows
    kGuardWeaponData = kGuardAdjustPlace + 3,     // 57 rows
    kGuardRows = kGuardWeaponData + 57,
};

inline constexpr Guard kGuards[] = {
    // step 2, the weapon model table
    {0x4C64AF, 0xBF, false, "WeaponModel", "WeaponModel"},
    {0x4C671A, 0x8D, false, "WeaponModel", "WeaponModel"},
    // steps 4 to 12, attribute redirections and their splices
    {0x47424A, 0xC7, false, "ProxyFireType", "ProxyFireType"},
    {0x737CE0, 0xB6, false, "ProxyProjectType", "ProxyProjectType"},
    {0x7383A8, 0xB6, false, "ProxyPhysicType", "ProxyPhysicType"},
    {0x7388F8, 0x83, false, "ProxyExplodeType", "ProxyExplodeType"},
    {0x73FC4E, 0x8B, false, "ProxyFireType - Shotgun", "ProxyFireType"},
    {0x58E1A7, 0x8B, false, "ProxyCrosshair - Normal", "ProxyCrosshair"},
    {0x58E6F9, 0x8B, false, "ProxyCrosshair - Sniper", "ProxyCrosshair"},
    {0x58E6D1, 0x8B, false, "ProxyCrosshair - Camera", "ProxyCrosshair"},
    {0x685B45, 0x8B, false, "ProxyCrosshair - Firstperson", "ProxyCrosshair"},
    {0x741386, 0x84, false, "ProxyFireType - Rocket", "ProxyFireType"},
    {0x52162B, 0x83, false, "ProxyAimingZoom", "ProxyAimingZoom"},
    // step 13; the weapon type count reaches the host here at every start
    {0x457A3B, 0x83, false, "PickupLimit", nullptr},
    // step 15, only when WeaponID is given
    {0x743D20, 0x8B, false, "ProxyName", "WeaponID"},
    // step 16
    {0x504F93, 0x83, false, "ProxySound", "ProxySound"},
    // step 17, the weapon index remap splices
    {0x5BE777, 0x89, false, "WeaponData - Adjust Place", "WeaponData"},
    {0x5BE777, 0x89, false, "WeaponData - Adjust Place", "WeaponData"},
    {0x743C8A, 0xBF, false, "WeaponData - Adjust Place", "WeaponData"},
    // step 17, the weapon info table relocation, rows 1 to 57
    /*  1 */ {0x5BE777, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /*  2 */ {0x5BE9E3, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /*  3 */ {0x743C7A, 0x05, false, "WeaponData - Get Data", "WeaponData"},
    /*  4 */ {0x743C8F, 0x05, false, "WeaponData - Get Data", "WeaponData"},
    /*  5 */ {0x743CA7, 0x05, false, "WeaponData - Get Data", "WeaponData"},
    /*  6 */ {0x743CBF, 0x05, false, "WeaponData - Get Data", "WeaponData"},
    /*  7 */ {0x855DDD, 0xD9, true,  "WeaponData - Dummy", "WeaponData"},
    /*  8 */ {0x855DDC, 0xD9, false, "WeaponData - Dummy", "WeaponData"},
    /*  9 */ {0x856C2A, 0x90, false, "WeaponData - Dummy", "WeaponData"},
    /* 10 */ {0x5BE76D, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 11 */ {0x5BE9F3, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 12 */ {0x5BF77D, 0xB8, false, "WeaponData - Initialize", "WeaponData"},
    /* 13 */ {0x5BE787, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 14 */ {0x5BE9FD, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 15 */ {0x5BE791, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 16 */ {0x5BEA14, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 17 */ {0x5BE781, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 18 */ {0x5BEA22, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 19 */ {0x5BE7A9, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 20 */ {0x5BEA33, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 21 */ {0x5BE7D3, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 22 */ {0x5BEACC, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 23 */ {0x5BE84C, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 24 */ {0x5BEB8D, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 25 */ {0x5BEB93, 0x8B, false, "WeaponData - Initialize", "WeaponData"},
    /* 26 */ {0x5BEA3A, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 27 */ {0x5BEA4F, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 28 */ {0x5BEA59, 0x8D, false, "WeaponData - Initialize", "WeaponData"},
    /* 29 */ {0x5BEB00, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 30 */ {0x5BEAA0, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 31 */ {0x5BEAB4, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 32 */ {0x5BEA96, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 33 */ {0x5BEA03, 0xD9, false, "WeaponData - Initialize", "WeaponData"},
    /* 34 */ {0x5BEBC9, 0xD8, false, "WeaponData - Initialize", "WeaponData"},
    /* 35 */ {0x5BEBEF, 0xD8, false, "WeaponData - Initialize", "WeaponData"},
    /* 36 */ {0x5BEA40, 0xD9, false, "WeaponData - Initialize", "WeaponData"},
    /* 37 */ {0x5BEBC0, 0xD9, false, "WeaponData - Initialize", "WeaponData"},
    /* 38 */ {0x5BEBF5, 0xD9, false, "WeaponData - Initialize", "WeaponData"},
    /* 39 */ {0x5BEA6E, 0xD9, false, "WeaponData - Initialize", "WeaponData"},
    /* 40 */ {0x5BEAAA, 0xD9, false, "WeaponData - Initialize", "WeaponData"},
    /* 41 */ {0x5BEC01, 0xD8, false, "WeaponData - Initialize", "WeaponData"},
    /* 42 */ {0x5BEC2C, 0xD8, false, "WeaponData - Initialize", "WeaponData"},
    /* 43 */ {0x5BEAD6, 0xD9, false, "WeaponData - Initialize", "WeaponData"},
    /* 44 */ {0x5BEBFB, 0xD9, false, "WeaponData - Initialize", "WeaponData"},
    /* 45 */ {0x5BEC32, 0xD9, false, "WeaponData - Initialize", "WeaponData"},
    /* 46 */ {0x5BEB0C, 0xD9, false, "WeaponData - Initialize", "WeaponData"},
    /* 47 */ {0x5BEB25, 0xD9, false, "WeaponData - Initialize", "WeaponData"},
    /* 48 */ {0x5BEADC, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 49 */ {0x5BEAC6, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 50 */ {0x5BEB06, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 51 */ {0x5BEB12, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 52 */ {0x5BEBA8, 0x89, false, "WeaponData - Initialize", "WeaponData"},
    /* 53 */ {0x5BE7BC, 0x88, false, "WeaponData - Initialize", "WeaponData"},
    /* 54 */ {0x5BE7AF, 0x88, false, "WeaponData - Initialize", "WeaponData"},
    /* 55 */ {0,        0,    false, nullptr, "WeaponData"},  // written without a check
    /* 56 */ {0x729104, 0x81, false, "WeaponData - Loop", "WeaponData"},
    /* 57 */ {0x5BF7F7, 0x3D, false, "WeaponData - Loop", "WeaponData"},
};
static_assert(sizeof kGuards / sizeof kGuards[0] == kGuardRows, "one guard per patch row");

// The check fields of a patch row (check, expect, quiet, label) from kGuards[i].
#define TQ_GUARD(i) kGuards[i].check, kGuards[i].expect, kGuards[i].quiet, kGuards[i].label

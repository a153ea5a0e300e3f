// The state that the install steps share, and the allocation of their tables.
// The bottom layer of the install: the subsystems' steps build on it, and it
// knows none of them.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "tables/textinput.h"

// Variables of the install routine that later blocks read.
struct InstallState {
    char cPath[260];     // settings path, step 1
    int32_t iLimit;      // weapon type count N, steps 3 to 16
    bool bWeaponID;      // WeaponID given in the settings file, step 3
    FILE* fWeapons;      // "weapons.txt", open from step 3 to step 14
    char** ppName;       // name table, step 14
    TextInput in;        // the reading of the data files, steps 14 and 16: in
                         // static storage, never on the loader thread's stack
};

// Zero-filled table of count elements of size bytes, kept for the life of the
// process. A size that overflows or memory that cannot be had ends the process
// with a message naming the table; nothing is returned then.
void* AllocTable(uint32_t count, uint32_t size, const char* name);

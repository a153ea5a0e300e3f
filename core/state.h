// The state that the install steps share, and the allocation of their tables.
// The bottom layer of the install: the subsystems' steps build on it, and it
// knows none of them.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/settings.h"
#include "tables/textinput.h"

enum FullPath : uint8_t {
    kFullPathNoted = 0,
    kFullPathTooLong,  // it does not fit in kPathUnits
    kFullPathUnknown,  // the platform did not give it
};

// Variables of the install routine that later blocks read.
struct InstallState {
    wchar_t cPath[kPathUnits];  // settings path, step 1
    int32_t iLimit;      // weapon type count N, steps 3 to 16
    bool bWeaponID;      // WeaponID given in the settings file, step 3
    FILE* fWeapons;      // "weapons.txt", open from step 3 to step 14
    char** ppName;       // name table, step 14
    TextInput in;        // the reading of the data files, steps 14 and 16: in
                         // static storage, never on the loader thread's stack
    // Whether the table watcher will run (ReloadTables on): only then are the
    // data files' contents hashed as they are read.
    bool bWatch;
    // The data files as they were read, for the table watcher: the full path
    // of each when it was opened (empty when it could not be had: why says
    // why) and the hash of the content that the reading got
    // (tables/textinput.h).
    wchar_t cWeaponsFile[kPathUnits];
    wchar_t cSoundFile[kPathUnits];
    FullPath weaponsFileWhy;
    FullPath soundFileWhy;
    uint64_t iWeaponsHash;
    uint64_t iSoundHash;
};

// The full path of the data file name as the current directory places it now,
// into cFull (left empty unless noted).
FullPath NoteFullPath(const wchar_t* name, wchar_t (&cFull)[kPathUnits]);

// Zero-filled table of count elements of size bytes, kept for the life of the
// process. A size that overflows or memory that cannot be had ends the process
// with a message naming the table; nothing is returned then.
void* AllocTable(uint32_t count, uint32_t size, const char* name);

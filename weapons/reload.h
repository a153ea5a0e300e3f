// The weapon list file read again while the game runs (plugin/watch.h), and the
// log lines of a reading of it.
#pragma once

#include <stdint.h>

#include "core/log.h"
#include "core/tablefile.h"
#include "weapons/weaponlist.h"

// Reads the weapon list file cFile (a full path) completely into fresh
// tables with the reader of the start, N records as at the start. Only when
// the whole reading succeeds are the values copied into the live tables, one
// whole element at a time (core/threads.h); a failed reading leaves every
// live value as it was. ppName is the live name table: a name that changed
// gets a new string, and the old one is kept, never freed (the host may hold
// it). Tables are neither moved nor freed and no host code is written. Writes
// one log line "reload <iReload>: ..." with the outcome, except when the file
// cannot be opened or read (kReloadMissing, kReloadBusy). *hash receives the hash of the
// content read (kReloadDone).
ReloadOutcome ReloadWeaponList(const wchar_t* cFile, char** ppName, int32_t iReload, uint64_t* hash);

// Adds to l where and why a reading of "weapons.txt" of n records failed:
// "weapons.txt:LINE:COLUMN: ...".
void AddWeaponListFault(LogLine& l, const WeaponListResult& r, int32_t n);

// The weapon sound file read again while the game runs (plugin/watch.h), and
// the log lines of a reading of it.
#pragma once

#include <stdint.h>

#include "core/log.h"
#include "core/tablefile.h"
#include "sound/soundfile.h"

// Whether the sound tables exist (the ProxySound block ran): only then is the
// file watched and read again. A reload never creates them.
bool SoundTablesLive();

// Reads the weapon sound file cFile (a full path) completely into fresh
// tables with the reader of the start, N entries. Only when the whole reading
// succeeds are the rows that differ copied into the live tables; a failed
// reading leaves every live value as it was. SoundHook reads a row's type and
// then its numbers, so a changed row is written in passes that never let it
// see a type with numbers of another reading (see sound/reload.cpp).
// Tables are neither moved nor freed and no host code is written. Writes one
// log line "reload <iReload>: ..." with the outcome, except when the file
// cannot be opened or read (kReloadMissing, kReloadBusy), and after an
// applied reading a second one with the figures of the thread scan.
// kReloadWaiting when a game thread stays in SoundHook's code (or cannot be
// looked at): nothing changed, the old rows sound on, and the reading is to
// be made again once SoundWaitOver says that thread has left.
// kReloadDeferred when the threads could not be scanned, or the memory for
// the reading could not be had: nothing changed, to be tried again. *hash
// receives the hash of the content read (kReloadDone).
ReloadOutcome ReloadSoundFile(const wchar_t* cFile, int32_t iReload, uint64_t* hash);

// After kReloadWaiting: one look at the thread that the reading waits for
// alone. True when it has left SoundHook's code or ended, which one log line
// "reload <iReload>: ..." (the waiting reading's number) then says; false
// while it stays (or still cannot be looked at).
bool SoundWaitOver(int32_t iReload);

// Adds to l where and why a reading of "weaponsound.txt" of n entries
// failed: "weaponsound.txt:LINE:COLUMN: ...".
void AddSoundFault(LogLine& l, const SoundError& e, int32_t n);

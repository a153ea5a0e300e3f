// The table watcher: with ReloadTables on, a thread that notices a change of
// "weapons.txt" or "weaponsound.txt" (the files read at start, by the full
// paths they had then) while the game runs and reads the changed file again
// (weapons/reload.h, sound/reload.h).
#pragma once

#include "core/state.h"

// The key that turns the watcher on.
extern const char kReloadTablesKey[];

// Reads ReloadTables (switch, default 0). When it is on, takes the two files'
// paths and the hashes of their content as the start read it from s, and
// makes the watcher's thread, which does not run yet. Called at the end of
// the install. Off: nothing at all.
void StartWatcher(const InstallState& s);

// Lets the thread made by StartWatcher run; called after the install's last
// log line, so that the log is never written from two threads at once.
void RunWatcher();

// Whether the watcher's thread was made: from then on it alone writes the
// log, and at each of its looks it also checks the splices again
// (RecheckSplices) and writes the lines that other threads posted.
bool WatcherRuns();

// Process detach: asks a watcher that still runs to end, without waiting for
// it (it holds the module, so with one running, detach means the process is
// ending and the system has ended it already).
void StopWatcher();

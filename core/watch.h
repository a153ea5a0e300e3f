// The table watcher: with ReloadTables on, a thread that notices a change of
// "weapons.txt" or "weaponsound.txt" (the files read at start, in the folder
// that was current then) while the game runs and reads the changed file again
// (weapons/reload.h, sound/reload.h).
#pragma once

// Reads ReloadTables (switch, default 0). When it is on, notes the two files'
// full paths and how they stand, and starts the watcher; ppName is the live
// name table. Called at the end of the install. Off: nothing at all.
void StartWatcher(const char* cPath, char** ppName);

// Process detach: asks a watcher that still runs to end, without waiting for
// it (it holds the module, so with one running, detach means the process is
// ending and the system has ended it already).
void StopWatcher();

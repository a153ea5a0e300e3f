// The data files as the table watcher and the reloads open them while the game
// runs: by full path, for reading in text mode (the translation of the start's
// reading), sharing reading, writing and deletion with every editor, so that
// no save is ever refused because the plug-in holds the file.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <wchar.h>

enum TableOpen : uint8_t {
    kTableOpened = 0,  // open, or read whole
    kTableMissing,     // no such file (between a delete and its new copy)
    kTableInUse,       // another program holds it without read sharing, or
                       // it cannot be opened or read for another reason
};

// Opens cFile for reading in text mode; nullptr and why when it cannot.
FILE* OpenTableFile(const wchar_t* cFile, TableOpen* why);

// The hash (tables/textinput.h, TextHash) of the whole content of cFile as a
// reading gets it. Only the watcher's thread calls it (its input is static).
TableOpen HashTableFile(const wchar_t* cFile, uint64_t* hash);

// What a reading of a changed file while the game runs came to.
enum ReloadOutcome : uint8_t {
    kReloadDone = 0,  // read whole: applied, or found broken (logged, nothing
                      // changed); either way the content's hash is known
    kReloadMissing,   // the file was not there (a delete before its new
                      // copy): nothing logged, nothing changed; to be tried
                      // again
    kReloadBusy,      // the file could not be opened or read for another
                      // reason: nothing logged, nothing changed; to be tried
                      // again
    kReloadDeferred,  // read, but not applied now (logged, nothing changed);
                      // to be tried again without a further edit
    kReloadWaiting,   // read, but a game thread stays in the code that the
                      // new values must not meet (logged, nothing changed):
                      // to be read again once that thread has left
};

// The outcome of a reading whose file could not be opened for why.
inline ReloadOutcome NotOpened(TableOpen why)
{
    return why == kTableMissing ? kReloadMissing : kReloadBusy;
}

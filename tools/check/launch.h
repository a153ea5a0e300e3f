// How the checker was started and what its folder and game executable are,
// decided without touching the system, so that both are tested natively.
//
// Modders on Windows seldom open a prompt: they double-click the program, or
// drop a folder or a file on it. Then the console window belongs to the
// checker alone and closes with it, so the checker waits for a key first.
// Started from a prompt or a script (the console is shared, or the output
// goes to a file or a pipe), it never waits.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

// What a path on the command line (typed, or dropped on the program) is.
enum PathKind {
    kPathFolder,     // a folder: checked
    kPathDataFile,   // tarquell.ini, weapons.txt, weaponsound.txt, tarquell.asi or
                     // another .ini, .txt or .asi file: its folder is checked
    kPathGame,       // a .exe file: read as --host, its folder checked
    kPathOtherFile,  // any other file
    kPathMissing,    // nothing there
};

// The kind of path from its name and what stands there.
PathKind KindOfPath(const std::string& path, bool isFolder, bool isFile);

// The folder part of a path ("." when there is none).
std::string FolderOf(const std::string& path);

// The folder and game executable that the paths of a command line name.
struct Targets {
    std::string folder, host;
    bool haveFolder = false, haveHost = false;
    bool folderFromHost = false;  // the folder is the game executable's own
};

// Takes one path of the command line into t; returns a usage error, or ""
// when the path fits with the ones before it.
std::string AddPath(Targets& t, const std::string& path, PathKind kind);

// True when the console's process list (ids as GetConsoleProcessList gives
// them; count 0 when the list could not be had) holds this process alone:
// the console was made for it, by a double-click or a drop.
bool ConsoleIsOwn(const uint32_t* ids, size_t count, uint32_t self);

// True when the checker should wait for a key before it ends: its console is
// its own, it reads keys from that console and writes text to it. A launcher
// or script that reads the output (a pipe, a file, a machine format) is
// never kept waiting.
bool WaitBeforeClosing(bool ownConsole, bool inputIsConsole, bool outputIsConsole,
                       bool textFormat);

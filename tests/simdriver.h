// Drives the simulated host as a subprocess: lays out a game folder with the
// plug-in, the settings file and the data files, runs a script in it and
// reads back the report.
#pragma once

#include <stdint.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// The ProxyAimingZoom splice, which the tests that load the plug-in probe.
constexpr uint32_t kZoomSite = 0x52162B;

struct MsgBox {
    bool owner = false;
    std::string caption;
    unsigned style = 0;
    std::string answer;  // "yes", "no" or "ok"
    std::string text;    // with real line breaks (UTF-8 from MessageBoxW)
    bool wide = false;   // MessageBoxW
};

struct Change {
    uint32_t addr = 0;
    std::string label;
    std::vector<uint8_t> before, after;
    std::string jump;  // "module+0x..." for a jump splice, else empty
};

struct Call {
    uint32_t addr = 0, ecx = 0, ret = 0;
    std::vector<uint32_t> args;
};

struct Run {
    uint32_t site = 0;
    bool fault = false;
    uint32_t faultCode = 0;
    uint32_t resume = 0;
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0, ebp = 0;
    int espDelta = 0;
    unsigned steps = 0;
    std::vector<uint32_t> top;
    std::vector<Call> calls;
};

struct Report {
    std::string raw;
    std::vector<MsgBox> boxes;
    std::vector<Change> changes;
    bool loadReturned = false;
    bool exitDuringLoad = false;
    unsigned exitCode = 0;
    int processExit = -1;
    std::vector<Run> runs;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> dumps;  // in order
    std::vector<uint32_t> dumpPointers;                             // dumpptr values, in order
    std::vector<std::string> strings;                               // dumpstr, in order
    // Every file that the game folder (and the data folder below it) holds
    // after the run, by name, with its bytes; the host's own files left out
    // (simhost.exe, tarquell.asi, the script and the report).
    std::map<std::string, std::string> files;

    // Host bytes after the load at [addr, addr+len) where the plug-in changed
    // all of them; nullopt when any of them is unchanged.
    std::optional<std::vector<uint8_t>> Written(uint32_t addr, uint32_t len) const;
    // The dword written at addr (all four bytes changed), else nullopt.
    std::optional<uint32_t> WrittenDword(uint32_t addr) const;
    // True when any byte in [addr, addr+len) changed.
    bool Touched(uint32_t addr, uint32_t len = 1) const;
    // Change records under a label.
    std::vector<Change> Under(const std::string& label) const;
    // The bytes of the i-th dump statement.
    const std::vector<uint8_t>& Dump(size_t i) const { return dumps.at(i).second; }
};

// A well-formed "weapons.txt" of n records (record i: "0 0 0 0 0 1.0 Weapon<i>").
std::string PlainWeapons(int n);

struct Scenario {
    std::optional<std::string> ini = std::string();  // nullopt: no settings file
    std::optional<std::string> weapons = PlainWeapons(47);  // nullopt: missing
    std::optional<std::string> weaponsound;          // "weaponsound.txt"; nullopt: missing
    std::string before;                              // statements before the load
    std::string after;                               // statements after the load
    std::string dataDir;                             // current directory below the game folder ("" = same;
                                                     // "scripts\\sub" two levels down, made on the way);
                                                     // with a loader, only the tables' folder
    // The loader mode: "" loads the plug-in with the script's load statement;
    // "call" or "proxy" with "loader call|proxy" (the host starts in the game
    // folder, and its loader sets the directory for each load and restores it).
    std::string loader;
    std::vector<std::string> pluginDirs;             // folders below the game folder that hold a copy
                                                     // of tarquell.asi ("" = the game folder,
                                                     // "scripts\\sub" as dataDir);
                                                     // empty: the game folder alone
    std::string folderName;                          // UTF-8 text ending the game folder's name, any
                                                     // character Windows allows; the plug-in and the
                                                     // tables stay in the game folder then
    std::vector<std::string> foreignDirs;            // folders below the game folder ("" = the game
                                                     // folder) that get a copy of simforeign.dll
    std::vector<std::string> locked;                 // data files held open without sharing during the run
    unsigned timeoutMs = 120000;                     // a run that takes longer is a test failure
    // Run a second time with WriteLog=1 and ReloadTables=1 added to the
    // settings, and require the same report but for the log file and the
    // watcher thread (see RunHost). Settings that name either key already
    // are never paired; a scenario clears this only where adding the keys
    // would change what its settings file means.
    bool pairKeys = true;
    // The settings of that second run where they cannot be made by adding
    // the keys: a file that names them already, switched off.
    std::optional<std::string> keysOnIni;
};

// Runs the scenario in a fresh game folder and parses the report. Unless the
// scenario's settings name WriteLog or ReloadTables, or it clears pairKeys,
// it runs again with both keys on (WithKeysOn) and the two reports must be
// the same: the same host report line for line, the same exit and the same
// files, apart from tarquell.log (which the second run must have written)
// and one more thread in every thread count after a load that returned.
Report RunHost(const Scenario& sc);

// The settings file with WriteLog=1 and ReloadTables=1 added: inserted just
// after the first [TARQUELL] header line (UTF-16 text in UTF-16), else a
// section of its own appended; no file becomes a file of just that section.
std::string WithKeysOn(const std::optional<std::string>& ini);

// "TARQUELL" section with the given key=value lines.
std::string Ini(const std::string& lines);

// The lines of a text (a report, a log), without their line ends.
std::vector<std::string> Lines(const std::string& text);

// File helpers for drivers that lay out folders under Wine.
std::string WinPath(const std::string& hostPath);  // build-tree path -> Z:\...
// Paths in UTF-8.
std::string ReadFile(const std::string& path);     // whole file, binary; "" if missing
void WriteFile(const std::string& path, const std::string& text);
void RemoveTree(const std::string& dir);
// Text in UTF-8 (or the code page given: 0 is the ANSI code page) as UTF-16.
std::wstring Wide(const std::string& text, unsigned codePage = 65001);
std::string Utf8(const std::wstring& w);

// Runs cmd in cwd with its standard output and error in outPath and waits
// for it (a test failure after timeoutMs, two minutes unless given). Returns
// its exit code, or -1 when it cannot be started.
int RunProgram(const std::string& cmd, const std::string& cwd, const std::string& outPath,
               const char* what, unsigned timeoutMs = 120000);

// Fixed message texts.
extern const char kPromptFormat[];  // printf format of the mismatch prompt
std::string Prompt(uint32_t address, const std::string& label);

}  // namespace sim

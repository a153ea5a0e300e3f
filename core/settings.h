// The settings file tarquell.ini beside the host executable, section TARQUELL.
//
// Paths are wide (UTF-16), so a game folder in any alphabet works. Every key
// reads as the platform's profile reader reads it: GetPrivateProfileIntW
// with this path, which is what GetPrivateProfileIntA gives for the same file
// where its path can be written in the ANSI code page (the ANSI reader turns
// its strings into UTF-16 and reads the file alike). The section is fetched
// from the profile once per install, and a key that the copy settles beyond
// doubt (absent, or one plain "Key=number" entry: core/section.h) is answered
// from it; every other key is read with GetPrivateProfileIntW itself (the
// file does not change while the module loads).
#pragma once

#include <stdint.h>
#include <wchar.h>

// The longest path, terminator included, in UTF-16 units (MAX_PATH).
constexpr uint32_t kPathUnits = 260;

enum SettingsPath : uint8_t {
    kPathBuilt = 0,  // cPath holds the settings path
    kPathUnknown,    // the platform did not give the executable's path
    kPathTooLong,    // the path does not fit in kPathUnits
};

// Builds "<directory of the host executable>\tarquell.ini" into cPath; cPath
// is left empty unless the path is built.
SettingsPath BuildSettingsPath(wchar_t (&cPath)[kPathUnits]);

// One read of an integer key of section TARQUELL; iDefault when absent.
int32_t ReadSetting(const wchar_t* cPath, const char* key, int32_t iDefault);

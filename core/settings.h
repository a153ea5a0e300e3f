// The settings file tarquell.ini beside the host executable, section TARQUELL.
//
// Every key reads as GetPrivateProfileIntA reads it. The section is fetched
// from the profile once per install, and a key that the copy settles beyond
// doubt (absent, or one plain "Key=number" entry: core/section.h) is answered
// from it; every other key is read with GetPrivateProfileIntA itself (the file
// does not change while the module loads).
#pragma once

#include <stdint.h>

enum SettingsPath : uint8_t {
    kPathBuilt = 0,  // cPath holds the settings path
    kPathUnknown,    // the platform did not give the executable's path
    kPathTooLong,    // the path does not fit in 260 bytes
};

// Builds "<directory of the host executable>\tarquell.ini" into cPath (260
// bytes); cPath is left empty unless the path is built.
SettingsPath BuildSettingsPath(char (&cPath)[260]);

// One read of an integer key of section TARQUELL; iDefault when absent.
int32_t ReadSetting(const char* cPath, const char* key, int32_t iDefault);


// The settings file tarquell.ini beside the host executable, section TARQUELL.
#pragma once

#include <stdint.h>

// Builds "<directory of the host executable>\tarquell.ini" into cPath (260
// bytes). Returns false when the path does not fit.
bool BuildSettingsPath(char (&cPath)[260]);

// One read of an integer key of section TARQUELL; iDefault when absent.
int32_t ReadSetting(const char* cPath, const char* key, int32_t iDefault);

// Switch keys default to 0, count keys to -1 ("not given").
inline int32_t ReadSwitch(const char* cPath, const char* key) { return ReadSetting(cPath, key, 0); }
inline int32_t ReadCount(const char* cPath, const char* key) { return ReadSetting(cPath, key, -1); }

// The settings file tarquell.ini beside the host executable, section TARQUELL.
//
// The section is fetched from the profile once per install and every key is
// then looked up in that copy, as the profile reader itself would read it
// (the file does not change while the module loads).
#pragma once

#include <stdint.h>

#include "core/log.h"

// Builds "<directory of the host executable>\tarquell.ini" into cPath (260
// bytes). Returns false when the path does not fit.
bool BuildSettingsPath(char (&cPath)[260]);

// One read of an integer key of section TARQUELL; iDefault when absent.
int32_t ReadSetting(const char* cPath, const char* key, int32_t iDefault);

// Switch keys default to 0, count keys to -1 ("not given"). Both write the
// value read to the log (core/log.h).
inline int32_t ReadSwitch(const char* cPath, const char* key)
{
    return LoggedSetting(key, ReadSetting(cPath, key, 0), 0);
}
inline int32_t ReadCount(const char* cPath, const char* key)
{
    return LoggedSetting(key, ReadSetting(cPath, key, -1), -1);
}

// The integer that the platform's profile reader makes of a value text: one
// pair of matching quotes removed, at most 29 characters, leading blanks and
// control characters skipped, an optional sign, an optional base prefix 0b,
// 0o or 0x, digits of that base up to the first other character, modulo 2^32.
// An empty value gives iDefault. Exposed for the tests.
int32_t ProfileInteger(const char* value, int32_t iDefault);

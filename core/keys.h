// The settings keys as the install steps read them: each read first
// (core/settings.h), then recorded in the log (core/log.h).
#pragma once

#include <stdint.h>

#include "core/log.h"
#include "core/settings.h"

// Switch keys default to 0 (off).
inline int32_t ReadSwitch(const wchar_t* cPath, const char* key)
{
    const int32_t value = ReadSetting(cPath, key, 0);
    LogSetting(key, value, 0);
    return value;
}

// Count keys default to -1 ("not given").
inline int32_t ReadCount(const wchar_t* cPath, const char* key)
{
    const int32_t value = ReadSetting(cPath, key, -1);
    LogSetting(key, value, -1);
    return value;
}

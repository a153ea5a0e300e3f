#include "core/settings.h"

#include <string.h>
#include <windows.h>

bool BuildSettingsPath(char (&cPath)[260])
{
    DWORD len = GetModuleFileNameA(nullptr, cPath, sizeof cPath);
    // 0 is a failure; a full buffer means the path was cut short.
    if (len == 0 || len >= sizeof cPath) {
        cPath[0] = '\0';
        return false;
    }
    char* slash = strrchr(cPath, '\\');
    if (slash)
        *slash = '\0';
    static const char kName[] = "\\tarquell.ini";
    size_t used = strlen(cPath);
    if (used + sizeof kName > sizeof cPath)
        return false;
    memcpy(cPath + used, kName, sizeof kName);
    return true;
}

int32_t ReadSetting(const char* cPath, const char* key, int32_t iDefault)
{
    return static_cast<int32_t>(GetPrivateProfileIntA("TARQUELL", key, iDefault, cPath));
}

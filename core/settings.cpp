#include "core/settings.h"

#include <string.h>
#include <windows.h>

#include "core/section.h"

namespace {

// The section as "key=value\0key=value\0\0", fetched once per settings path.
char cSection[32768];
char cSectionPath[260];
bool bSectionValid;

void LoadSection(const char* cPath)
{
    if (bSectionValid && strcmp(cSectionPath, cPath) == 0)
        return;
    DWORD len = GetPrivateProfileSectionA("TARQUELL", cSection, sizeof cSection, cPath);
    // A section that does not fit is read key by key instead.
    bSectionValid = len < sizeof cSection - 2 && strlen(cPath) < sizeof cSectionPath;
    if (bSectionValid)
        strcpy(cSectionPath, cPath);
}

}  // namespace

SettingsPath BuildSettingsPath(char (&cPath)[260])
{
    DWORD len = GetModuleFileNameA(nullptr, cPath, sizeof cPath);
    if (len == 0) {
        cPath[0] = '\0';
        return kPathUnknown;
    }
    // A full buffer means the path was cut short.
    if (len >= sizeof cPath) {
        cPath[0] = '\0';
        return kPathTooLong;
    }
    char* slash = strrchr(cPath, '\\');
    if (slash)
        *slash = '\0';
    static const char kName[] = "\\tarquell.ini";
    size_t used = strlen(cPath);
    if (used + sizeof kName > sizeof cPath) {
        cPath[0] = '\0';
        return kPathTooLong;
    }
    memcpy(cPath + used, kName, sizeof kName);
    return kPathBuilt;
}

int32_t ReadSetting(const char* cPath, const char* key, int32_t iDefault)
{
    LoadSection(cPath);
    if (bSectionValid) {
        int32_t value = 0;
        switch (LookupSection(cSection, key, &value)) {
        case kSectionAbsent: return iDefault;
        case kSectionValue:  return value;
        case kSectionAsk:    break;
        }
    }
    return static_cast<int32_t>(GetPrivateProfileIntA("TARQUELL", key, iDefault, cPath));
}

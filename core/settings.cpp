#include "core/settings.h"

#include <string.h>
#include <windows.h>

#include "core/section.h"

namespace {

// The section as "key=value\0key=value\0\0", fetched once per settings path.
wchar_t cSectionWide[32768];
// The same, one byte a unit for the lookup: a unit below 0x80 as itself, any
// other as 0x80. The lookup answers itself only on ASCII text and leaves any
// entry with a unit above 0x7F (outside a comment line) to the platform.
char cSection[32768];
wchar_t cSectionPath[kPathUnits];
bool bSectionValid;

void LoadSection(const wchar_t* cPath)
{
    if (bSectionValid && wcscmp(cSectionPath, cPath) == 0)
        return;
    const DWORD units = sizeof cSectionWide / sizeof cSectionWide[0];
    const DWORD len = GetPrivateProfileSectionW(L"TARQUELL", cSectionWide, units, cPath);
    // A section that does not fit is read key by key instead.
    bSectionValid = len < units - 2 && wcslen(cPath) < kPathUnits;
    if (!bSectionValid)
        return;
    // len units, then the final empty entry's terminator.
    for (DWORD i = 0; i <= len; ++i) {
        const wchar_t c = cSectionWide[i];
        cSection[i] = c < 0x80 ? static_cast<char>(c) : '\x80';
    }
    cSection[len + 1] = '\0';
    wcscpy(cSectionPath, cPath);
}

// The key's name in UTF-16 (keys are ASCII letters and digits).
const wchar_t* WideKey(const char* key)
{
    static wchar_t cKey[64];
    uint32_t i = 0;
    for (; key[i] != '\0' && i + 1 < sizeof cKey / sizeof cKey[0]; ++i)
        cKey[i] = static_cast<unsigned char>(key[i]);
    cKey[i] = L'\0';
    return cKey;
}

}  // namespace

SettingsPath BuildSettingsPath(wchar_t (&cPath)[kPathUnits])
{
    const DWORD len = GetModuleFileNameW(nullptr, cPath, kPathUnits);
    if (len == 0) {
        cPath[0] = L'\0';
        return kPathUnknown;
    }
    // A full buffer means the path was cut short.
    if (len >= kPathUnits) {
        cPath[0] = L'\0';
        return kPathTooLong;
    }
    wchar_t* slash = wcsrchr(cPath, L'\\');
    if (slash)
        *slash = L'\0';
    static const wchar_t kName[] = L"\\tarquell.ini";
    const size_t used = wcslen(cPath);
    if (used + sizeof kName / sizeof kName[0] > kPathUnits) {
        cPath[0] = L'\0';
        return kPathTooLong;
    }
    memcpy(cPath + used, kName, sizeof kName);
    return kPathBuilt;
}

int32_t ReadSetting(const wchar_t* cPath, const char* key, int32_t iDefault)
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
    return static_cast<int32_t>(GetPrivateProfileIntW(L"TARQUELL", WideKey(key), iDefault, cPath));
}

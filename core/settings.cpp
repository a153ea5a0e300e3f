#include "core/settings.h"

#include <string.h>
#include <windows.h>

namespace {

// The section as "key=value\0key=value\0\0", fetched once per settings path.
char cSection[32768];
char cSectionPath[260];
bool bSectionValid;

bool SameKey(const char* a, size_t aLen, const char* b)
{
    for (size_t i = 0; i < aLen; ++i, ++b) {
        char ca = a[i], cb = *b;
        if (ca >= 'a' && ca <= 'z') ca = static_cast<char>(ca - 'a' + 'A');
        if (cb >= 'a' && cb <= 'z') cb = static_cast<char>(cb - 'a' + 'A');
        if (cb == '\0' || ca != cb)
            return false;
    }
    return *b == '\0';
}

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

int32_t ProfileInteger(const char* value, int32_t iDefault)
{
    char text[30];
    size_t len = strlen(value);
    if (len >= 2 && (value[0] == '"' || value[0] == '\'') && value[len - 1] == value[0]) {
        ++value;
        len -= 2;
    }
    if (len > sizeof text - 1)
        len = sizeof text - 1;
    memcpy(text, value, len);
    text[len] = '\0';
    if (len == 0)
        return iDefault;

    const char* p = text;
    while (*p != '\0' && static_cast<unsigned char>(*p) <= ' ')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (*p++ == '-');
    uint32_t base = 10;
    if (p[0] == '0' && (p[1] == 'b' || p[1] == 'o' || p[1] == 'x')) {
        base = p[1] == 'b' ? 2 : p[1] == 'o' ? 8 : 16;
        p += 2;
    }
    uint32_t total = 0;
    for (;; ++p) {
        uint32_t digit;
        if (*p >= '0' && *p <= '9') digit = static_cast<uint32_t>(*p - '0');
        else if (*p >= 'a' && *p <= 'z') digit = static_cast<uint32_t>(*p - 'a' + 10);
        else if (*p >= 'A' && *p <= 'Z') digit = static_cast<uint32_t>(*p - 'A' + 10);
        else break;
        if (digit >= base)
            break;
        total = total * base + digit;
    }
    return static_cast<int32_t>(negative ? 0u - total : total);
}

int32_t ReadSetting(const char* cPath, const char* key, int32_t iDefault)
{
    LoadSection(cPath);
    if (!bSectionValid)
        return static_cast<int32_t>(GetPrivateProfileIntA("TARQUELL", key, iDefault, cPath));
    for (const char* entry = cSection; *entry != '\0'; entry += strlen(entry) + 1) {
        const char* eq = strchr(entry, '=');
        size_t nameLen = eq ? static_cast<size_t>(eq - entry) : strlen(entry);
        if (SameKey(entry, nameLen, key))
            return eq ? ProfileInteger(eq + 1, iDefault) : iDefault;
    }
    return iDefault;
}

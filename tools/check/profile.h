// The settings file tarquell.ini: its entries as written, and each key's
// value by the same rule as the plug-in's reads.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct ProfileEntry {
    std::string section;  // as written, without brackets
    std::string key;      // trimmed
    std::string value;    // trimmed, surrounding quotes removed
    int line;
    int column;  // of the value's first character
};

struct Profile {
    bool found = false;
    std::string path;
    std::vector<ProfileEntry> entries;  // in file order
};

Profile LoadProfile(const std::string& path);

// The value of section TARQUELL's key, or iDefault when it is absent: through
// GetPrivateProfileIntA in the Windows build, as the plug-in reads it; in a
// native build by reading the entry's text as a decimal integer.
int32_t ReadProfileInt(const Profile& p, const char* key, int32_t iDefault);

// The first entry of section TARQUELL for key (either case), or null.
const ProfileEntry* FindEntry(const Profile& p, const char* key);

// True when a and b are equal but for letter case.
bool SameName(const std::string& a, const std::string& b);

// True when text is an optionally signed decimal integer in the 32-bit range.
bool IsPlainInt(const std::string& text);

// The settings file tarquell.ini: its entries as written, and each key's
// value by the same rule as the plug-in's reads.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "tools/check/textfile.h"

struct ProfileEntry {
    std::string section;  // as written, without brackets
    std::string key;      // trimmed
    std::string value;    // trimmed, surrounding quotes removed
    int line;
    int column;  // of the value's first character
};

struct ProfileSection {
    std::string name;  // as written, without brackets
    int line;
    int column;  // of the name's first character
};

struct Profile {
    FileState state = kFileMissing;
    std::string path;
    std::string readPath;  // where the Windows settings reader reads it; empty: path
    std::string reason;  // kFileUnreadable: the system's reason
    std::vector<std::string> near;  // kFileMissing: names in the folder that look meant
    Encoding encoding = kPlain;
    std::vector<std::string> lines;  // as the settings reader sees them, without line ends
    std::vector<size_t> lineAt;      // byte in the file where each of lines begins (not UTF-16)
    std::string lineEnd = "\r\n";   // the file's own line end, for lines written into it
    std::vector<ProfileSection> sections;
    std::vector<ProfileEntry> entries;  // in file order
    // Lines of a section that are neither a header, a remark nor an entry
    // ("WeaponID 60", "WeaponID: 60"): key is the first word, value the
    // rest after blanks and ":"; the settings reader passes over them.
    std::vector<ProfileEntry> loose;
    bool found() const { return state == kFileText; }
};

// Reads the file (as LoadText found it) as the platform's settings reader
// does: its plain bytes, or UTF-16 (either byte order) when it begins with a
// byte order mark; a UTF-8 mark is read as part of line 1, as the settings
// reader of Windows does (lines keeps line 1 without it, for showing).
Profile LoadProfile(const TextFile& file);

// The value of section TARQUELL's key, or iDefault when it is absent: through
// GetPrivateProfileIntA in the Windows build, as the plug-in reads it; in a
// native build by reading the entry's text as a decimal integer.
int32_t ReadProfileInt(const Profile& p, const char* key, int32_t iDefault);

// The first entry of section TARQUELL for key (either case), or null.
const ProfileEntry* FindEntry(const Profile& p, const char* key);

// True when text is an optionally signed decimal integer in the 32-bit range.
bool IsPlainInt(const std::string& text);

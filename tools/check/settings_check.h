// The settings as the plug-in reads them from tarquell.ini: the value of each
// key, the weapon type count N, the patch groups it attempts, and the counts
// and table sizes that it refuses.
#pragma once

#include <stdint.h>

#include <string>

#include "tools/check/findings.h"
#include "tools/check/profile.h"

enum SettingKey {
    kWeaponModel,
    kWeaponID,
    kProxyFireType,
    kProxyProjectType,
    kProxyPhysicType,
    kProxyExplodeType,
    kProxyCrosshair,
    kProxyAimingZoom,
    kProxySound,
    kWeaponData,
    kReloadTables,
    kWriteLog,
    kKeyCount
};

struct Settings {
    Profile profile;
    int32_t value[kKeyCount];  // as the plug-in reads each key
    int32_t n;                 // the weapon type count N
    bool nUsable;              // N is at least 1: the data files can be read
    int32_t records = -1;      // records that read one after another in weapons.txt;
                               // -1: no weapons.txt to read
};

// Reads the twelve keys from folder/tarquell.ini.
Settings LoadSettings(const std::string& folder);

// Entries of the file that the plug-in will not read the way they look:
// unknown keys, keys of other sections, repeated keys, values that are not
// plain decimal numbers; and a missing file or section.
void CheckProfile(const Settings& s, Findings& out);

// The counts of steps 2 and 3 and the tables sized by them, in install order.
void CheckWeaponModel(const Settings& s, Findings& out);
void CheckWeaponID(const Settings& s, Findings& out);
void CheckWeaponTables(const Settings& s, Findings& out);
// The sound tables of the ProxySound block, and the count of step 17.
void CheckSoundTables(const Settings& s, Findings& out);
void CheckWeaponData(const Settings& s, Findings& out);

// Advice to f for a table that holds count rows where WeaponID is not
// given: the count written into tarquell.ini (its entry rewritten, or a line
// after the [TARQUELL] header), else in words.
void UseCount(const Settings& s, int32_t count, const char* what, Finding& f);

// The count that a table holds (found units: "records", "entries") against
// the N weapon types asked for, and where N comes from.
std::string CountsText(const Settings& s, const char* units, int32_t found);

// Prints the keys with what they do, and (groups) the patch groups that the
// plug-in attempts and skips.
void PrintSettings(const Settings& s, bool groups);

// True when the settings key that switches a group on is given (a count) or
// non-zero (a switch); a null key: every start. KeyState says which, for the
// reader: "ProxySound is 0", "WeaponData not given", "WeaponID = 60", "always".
bool KeyGiven(const Settings& s, const char* key);
std::string KeyState(const Settings& s, const char* key);

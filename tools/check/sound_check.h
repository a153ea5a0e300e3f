// "weaponsound.txt" read by the plug-in's own reader, with the place of a
// fault in words, and warnings for entries that load but are probably not
// what was meant.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "tools/check/findings.h"
#include "tools/check/settings_check.h"
#include "tools/check/weapons_check.h"

struct SoundTables {
    int32_t rows = 0;            // entries read into the tables
    std::vector<uint8_t> type;   // a row per entry
    std::vector<int32_t> param;  // P0..P4 a row
    std::vector<float> flt;      // F0..F2 a row
};

// Checks folder/weaponsound.txt for the N of the settings. Returns false when
// the plug-in would stop on it.
// Entry labels are held against the names of weapons.
bool CheckSoundFile(const std::string& folder, const Settings& s, const WeaponRows& weapons,
                    Findings& out, SoundTables* tables);

// Prints the entries as a table.
void PrintSoundTable(const SoundTables& t);

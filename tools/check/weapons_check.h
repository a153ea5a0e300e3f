// "weapons.txt" read by the plug-in's own reader, with the place of a fault
// in words, and warnings for records that load but are probably not what
// was meant.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "tools/check/findings.h"
#include "tools/check/settings_check.h"

struct WeaponRows {
    int32_t rows = 0;  // records read into the tables
    std::vector<uint8_t> fire, project, physic, explode, crosshair;
    std::vector<float> zoom;
    std::vector<std::string> name;
};

// Checks folder/weapons.txt for the N of the settings; the labels of
// soundFolder/weaponsound.txt, when it is there, tell where a record is
// missing or one too many. Returns false when the plug-in would stop on it.
bool CheckWeaponFile(const std::string& folder, const std::string& soundFolder, const Settings& s,
                     Findings& out, WeaponRows* rows);

// The records that read one after another from the start of
// folder/weapons.txt, whatever N is (-1: no file to read): the count that
// WeaponID should give.
int32_t CountWeaponRecords(const std::string& folder);

// Prints the records as a table.
void PrintWeaponTable(const WeaponRows& r);

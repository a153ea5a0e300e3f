/*
 * Holds the table of finding kinds and turns a finding, or a kind's name, into a row number of
 * that table. A finding that carries a rule name is looked up by that name; one without is given a
 * general kind from the end of its file name, which then goes through the same lookup. Both
 * lookups end in a valid row whatever they are given, so callers can index kRules with the result
 * unchecked. The data is constant and the functions keep no state.
 */
#include "tools/check/rules.h"

#include <string.h>

// The extern declarations in rules.h give these const arrays external linkage; without that
// include they would be private to this file and other users would fail to link. Findings carry
// the text, not the address, so a changed spelling here reaches the lookup and the table together.
const char kRuleSettingsFile[] = "SettingsFile", kRuleSettingsEntry[] = "SettingsEntry",
           kRuleSettingsCount[] = "SettingsCount", kRuleWeaponsFile[] = "WeaponsFile",
           kRuleWeaponsFormat[] = "WeaponsFormat", kRuleWeaponsLayout[] = "WeaponsLayout",
           kRuleWeaponsValue[] = "WeaponsValue", kRuleSoundFile[] = "SoundFile",
           kRuleSoundFormat[] = "SoundFormat", kRuleSoundLayout[] = "SoundLayout",
           kRuleSoundLabel[] = "SoundLabel", kRulePlaces[] = "Places",
           kRuleHostPrompt[] = "HostPrompt";

// A row's position is what RuleIndex returns, so inserting or moving a row changes the numbers,
// while the ids stay with their rows. Row 0 doubles as the answer for an unknown name. Each name
// constant needs a row here, or its findings are filed under row 0.
const Rule kRules[] = {
    {"TQ001", kRuleSettingsFile, "tarquell.ini is missing, unreadable or in an encoding the settings reader does not read",
     "The plug-in reads tarquell.ini beside the game's executable; without a readable file every key has its default.",
     "Put tarquell.ini beside the game's executable, as plain text or UTF-16 with a byte order mark.", kNote},
    {"TQ002", kRuleSettingsEntry, "a line of tarquell.ini that the settings reader does not read as written",
     "Unknown or repeated keys, values that are no plain decimal numbers, lines without \"=\", keys outside section [TARQUELL], and sections that are not read.",
     "Write each key once, as Key=number, below the line [TARQUELL].", kWarning},
    {"TQ003", kRuleSettingsCount, "a count in tarquell.ini that the plug-in refuses or the game cannot hold",
     "WeaponID, WeaponModel and WeaponData below their minimum, tables too large for a 32-bit game, and counts beyond the game's own bounds.",
     "Give counts that the tables and the game hold: the help of each finding names the value.", kError},
    {"TQ101", kRuleWeaponsFile, "weapons.txt is missing, unreadable or not plain text",
     "The plug-in opens weapons.txt by its bare name in the folder of the plug-in and reads it byte by byte.",
     "Put weapons.txt where the plug-in reads it, as plain text or UTF-8 without a byte order mark.", kError},
    {"TQ102", kRuleWeaponsFormat, "a record of weapons.txt that the plug-in does not read as written",
     "A field that is not a number of its kind, a slip that shifts the fields after it (a decimal comma, a decimal point in a whole number), remarks, and records missing for the count N.",
     "Write N records, one a line: five whole numbers, a decimal number and a name without blanks.", kError},
    {"TQ103", kRuleWeaponsLayout, "records of weapons.txt that load, but not one to a line as written",
     "Records that share a line or take fields from the next one, names cut at a blank, and text after the N-th record.",
     "Write each record on a line of its own.", kWarning},
    {"TQ104", kRuleWeaponsValue, "a value of weapons.txt that the plug-in or its hooks do not keep as written",
     "Whole numbers kept as one byte, explosion types above 5 and crosshair types outside 1 to 5.",
     "Write values in the range that the field keeps.", kWarning},
    {"TQ201", kRuleSoundFile, "weaponsound.txt is missing, unreadable or not plain text",
     "With ProxySound on the plug-in opens weaponsound.txt by its bare name in the folder of the plug-in and reads it byte by byte.",
     "Put weaponsound.txt where the plug-in reads it, as plain text or UTF-8.", kError},
    {"TQ202", kRuleSoundFormat, "an entry of weaponsound.txt that the plug-in does not read as written",
     "A sound type outside 0 to 6, a number that is not of its kind, slips that shift every later entry (a decimal comma, a digit in a label, a number too many or too few), and entries missing for the count N.",
     "Write N entries, one a line: a type digit and the numbers of its type.", kError},
    {"TQ203", kRuleSoundLayout, "entries of weaponsound.txt that load, but not one to a line as written",
     "Entries that share a line or take numbers from the next one, and entries after the N-th.",
     "Write each entry on a line of its own.", kWarning},
    {"TQ204", kRuleSoundLabel, "an entry of weaponsound.txt labelled with another weapon type's name",
     "Entries are taken in weapon type order, whatever their labels say.",
     "Give each weapon type its own entry, in the order of weapons.txt.", kWarning},
    {"TQ301", kRulePlaces, "a file of the plug-in where loaders or the plug-in do not look for it",
     "Tables in another folder than the plug-in's, copies of the plug-in that a loader loads too, settings beside a plug-in in scripts or plugins.",
     "Keep one tarquell.asi, its tables beside it and tarquell.ini beside the game's executable.", kWarning},
    {"TQ401", kRuleHostPrompt, "the game executable differs where the plug-in patches it",
     "The game asks about an unknown code at start-up for every patch group whose check byte differs.",
     "Use the supported build of the game, or leave the group's settings key off.", kError},
};
// Computed here because only this file sees the array's full size; the header declares kRules
// without one, so sizeof would not compile elsewhere.
const int kRuleCount = sizeof kRules / sizeof kRules[0];

// Compares text and case exactly, in table order, so the first row of a name wins.
int RuleIndex(const char* name)
{
    for (int i = 0; i < kRuleCount; ++i)
        if (strcmp(kRules[i].name, name) == 0)
            return i;
    // An unknown name gives the same number as "SettingsFile"; a caller cannot tell the two apart,
    // but the index stays in range.
    return 0;
}

// For example, a finding with no rule and the file "tarquell.asi" matches no table name and gets
// "Places", row 11.
int RuleIndex(const Finding& f)
{
    // A rule set where the finding was made wins over the file name, which could only give the
    // general kind.
    if (!f.rule.empty())
        return RuleIndex(f.rule.c_str());
    // Else the general kind of the file.
    static const char* const kByFile[][2] = {{"weaponsound.txt", kRuleSoundFormat},
                                             {"weapons.txt", kRuleWeaponsFormat},
                                             {"tarquell.ini", kRuleSettingsEntry}};
    // No name in this list is the ending of another, so their order does not matter. A new one
    // that ends in an existing name must stand before it.
    for (const auto& r : kByFile) {
        // Only the end is compared, so a path in front does no harm: "data/weapons.txt" has 16
        // characters, n is 11, and the comparison starts at 5.
        const size_t n = strlen(r[0]);
        // The length test must come first: with a shorter name the unsigned subtraction would
        // wrap, and compare throws for a start past the end.
        if (f.file.size() >= n && f.file.compare(f.file.size() - n, n, r[0]) == 0)
            return RuleIndex(r[1]);
    }
    // Also reached when the finding names no file at all.
    return RuleIndex(kRulePlaces);
}

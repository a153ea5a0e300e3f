// Where the plug-in reads its files in a game folder. Plug-in loaders load
// every tarquell.asi of the game folder, then of each folder inside its
// "scripts" folder (in name order) and of "scripts" itself, then the same for
// "plugins", each with its own folder made the current directory while it
// loads: the plug-in then reads tarquell.ini beside the game's executable and
// weapons.txt and weaponsound.txt in its own folder.
#pragma once

#include <string>
#include <vector>

#include "tools/check/findings.h"

// Whether path names a file (anything but a folder), or a folder.
bool IsFile(const std::string& path);
bool IsFolder(const std::string& path);

struct Places {
    std::string gameFull;             // the game folder, full path: tarquell.ini is read here
    std::string gameGiven;            // the same as the findings name it (Findings::folder)
    std::vector<std::string> copies;  // folders of tarquell.asi below the game folder, in the
                                      // order of loading ("" the game folder itself,
                                      // "scripts/NAME" one inside scripts), as named there
    std::string tables;               // the folder whose tables the first copy reads ("" the game folder)
    bool up = false;                  // the folder named was the plug-in's, "scripts" or "plugins"
                                      // or one inside them: the game folder is the one above those
};

// The copies of tarquell.asi for the folder named on the command line (as
// given, and its full path). A "scripts" or "plugins" folder that holds the
// plug-in (or a folder inside it does), and a folder inside one of them that
// holds the plug-in, stand for the game folder above "scripts" or "plugins".
Places FindPlugin(const std::string& given, const std::string& full);

// The folder below the game folder where the plug-in's table name will be
// read for the check: the plug-in's folder, or, when the file is not there
// but in another folder that loaders load from, that one (the file is
// misplaced).
std::string TableFolder(const Places& p, const char* name);

// The full path of a folder below the game folder ("" the game folder).
std::string FolderPath(const Places& p, const std::string& folder);

// A file of a folder below the game folder as findings name it
// ("scripts/weapons.txt"; the name alone for the game folder).
std::string FileBelow(const std::string& folder, const char* name);

// The findings and notes placed in the game folder's file name are placed in
// folder's instead.
void MoveFindings(Findings& out, const char* name, const std::string& folder);

// The error for a table that the plug-in does not find in its own folder
// because it stands in another one (from): where to move it.
Finding MisplacedTable(const Places& p, const Findings& out, const char* name, const std::string& from);

// Warnings for every copy of the plug-in after the first, and for files that
// stand where the plug-in does not read them while it reads another copy (a
// tarquell.ini beside the plug-in in a folder below the game folder, a table
// in another folder that loaders load from).
void CheckPlaces(const Places& p, Findings& out);

// One line for the report: which tarquell.asi reads what from where.
std::string PlacesLine(const Places& p);

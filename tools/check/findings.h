// What the check finds, in the order in which the plug-in meets it, printed
// the way compilers print theirs, so that an editor can jump to each place:
//
//   FOLDER/weapons.txt:5:11: error: what is wrong, specifically
//        5 | 1 0 0 0 1 1,5 Carbine
//          |           ^~~
//   note: the game shows "..." and closes
//   note: the likely cause
//   help: what to change
#pragma once

#include <string>
#include <vector>

#include "tools/check/textfile.h"

// A note tells something worth knowing that is not wrong (a file saved as
// UTF-16 with a byte order mark, which the settings reader reads as such).
enum Severity { kError, kWarning, kNote };

struct Finding {
    Severity severity = kWarning;
    std::string file;              // "weapons.txt"; empty: no file
    int line = 0, column = 0;      // from 1; 0: the file as a whole
    std::string text;              // what is wrong, on the first line
    std::string message;           // an error: the plug-in's own message, exactly
    std::string excerpt;           // the source line with the place underlined
    std::vector<std::string> notes;  // what follows from it, the likely cause
    std::vector<std::string> helps;  // what to change
};

struct Findings {
    std::string folder;  // as given on the command line; empty: the current one
    std::vector<Finding> list;
    int errors = 0, warnings = 0;
};

void AddFinding(Findings& out, const Finding& f);

// A finding with its severity, file and text and no place yet.
Finding NewFinding(Severity severity, const char* file, const std::string& text);

// Prints every finding; the first error is the one that the game shows.
void PrintFindings(const Findings& in);

// The note of a finding that stands for others of its kind: "the same in
// record 3", "the same in records 3, 5, ... and 4 more" (nine named at most);
// one and many name the thing ("record", "records").
std::string SameIn(const char* one, const char* many, const std::vector<int32_t>& ids);

// The first error, or null.
const Finding* FirstError(const Findings& in);

// The error for a data file that the plug-in cannot open (missing, a folder,
// unreadable), with message, the plug-in's own, and near names to rename.
Finding UnopenedFile(const TextFile& tf, const char* name, const char* message);

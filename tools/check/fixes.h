// The edits that findings carry (findings.h): tried in memory before they are
// shown, printed as a unified diff (--diff) and written with a backup (--fix).
#pragma once

#include <stdio.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/check/findings.h"

// Fixes tried in each file, in the order of its findings; the fixes after
// them are shown as not tried.
const int kFixesTried = 8;

// Tries the fixes of in's findings: each one's edits applied to the bytes
// read, check run again on them, and the fix kept (verified) only when the
// result is strictly better: the finding gone and no finding that was not
// there before. A fix that fails is dropped.
void TryFixes(Findings& in, const std::function<Findings()>& check);

// The verified safe edits of in, by the path of their file, in file order;
// an edit that overlaps one before it is left out.
std::map<std::string, std::vector<Edit>> SafeEdits(const Findings& in);

// bytes with edits (in file order) applied.
std::string Applied(const std::string& bytes, const std::vector<Edit>& edits);

// A unified diff of the file shown as name, from before to after, in hunks
// of three lines of context.
std::string UnifiedDiff(const std::string& name, const std::string& before,
                        const std::vector<Edit>& edits);

// Writes the safe verified edits of in: each file that still holds the bytes
// read gets a backup beside it (name.bak, name.bak1, ... never over one that
// exists) and its new bytes; what was done is printed to report. False when
// a file was refused or could not be written.
bool ApplyFixes(const Findings& in, FILE* report);

// path as a name below the folder full ("scripts/weapons.txt"), or path
// itself when it is not below it.
std::string FileOfPath(const std::string& full, const std::string& path);

// The labels of weaponsound.txt's entries: the text that a modder writes
// ahead of each entry's type digit, and which the plug-in passes over. They
// name the weapon types, so they tell where a record of weapons.txt was left
// out or pasted twice.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

#include "tools/check/textfile.h"

struct EntryLabel {
    std::string text;  // the text before the type digit on its line, without the blanks around it
    size_t at = 0;     // where it starts in TextFile::text (the type digit when it is empty)
};

// The label of every entry that reads, in order, read one entry at a time as
// the plug-in reads the file.
std::vector<EntryLabel> EntryLabels(const TextFile& tf);

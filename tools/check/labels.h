// The labels of weaponsound.txt's entries: the text that a modder writes
// ahead of each entry's type digit, and which the plug-in passes over. They
// name the weapon types, so they tell where a record of weapons.txt was left
// out or pasted twice.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

#include "tools/check/textfile.h"

// Where each entry's type digit stands and where its last number ends, for
// every entry that reads (also past N), by reading one entry at a time as the
// plug-in reads the file.
struct SoundLayout {
    std::vector<size_t> digitAt, endAt;
};
SoundLayout ReadSoundLayout(const TextFile& tf);

struct EntryLabel {
    std::string text;  // the text before the type digit on its line, without the blanks around it
    size_t at = 0;     // where it starts in TextFile::text (the type digit when it is empty)
};

// The label of every entry of l, in order.
std::vector<EntryLabel> EntryLabels(const TextFile& tf, const SoundLayout& l);

// Finding where a modder must edit a table: by convention each line of
// weapons.txt and weaponsound.txt holds one unit (a record, an entry) of a
// fixed shape. Where a line does not, small edits near it are tried in
// memory, and the earliest place where one makes that line and the lines
// after it take the shape again is the cause. What the file's check says
// about a repair (its text, whether its edit is safe) is the file's own.
#pragma once

#include <stddef.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/check/textfile.h"

// The kinds of edit tried, in the order in which they are preferred on the
// same line.
enum RepairKind {
    kPointForComma,  // "1,5" -> "1.5"
    kSuffixDropped,  // what follows the number in its word: "70.0f", "1.5" as a whole number, "0x1F"
    kRemarkRemoved,  // "#", ";" or "//" to the end of its line (the whole line when it is alone)
    kWordsJoined,    // the blanks between a word and the one before it on its line -> "_"
    kLineSplit,      // the blanks before a word -> a line break
    kWordRemoved,    // the word, with the blanks before it
    kFieldAdded,     // a "0" before a word, or after the last word of a line
    kLinesJoined,    // the line break after a line's last word -> a blank
    kWordsSwapped,   // a word and the one before it on its line, each in the other's place
};

struct Repair {
    RepairKind kind = kWordRemoved;
    size_t at = 0;          // the place that the modder edits: a word's start, or a line's end
    size_t word = 0;        // the word that the edit is at (for a line's end: its last word)
    size_t from = 0, to = 0;  // the text replaced, offsets in TextFile::text
    std::string text;       // by this
};

// True when line (one line of text, without its line break) holds one unit
// of the file's shape, or nothing but white space.
using LineShape = std::function<bool(const std::string& line)>;

// The first line (from 1) from line first on whose text shape fails; 0 when
// every line up to last (included) has it.
int FirstBadLine(const TextFile& tf, int first, int last, const LineShape& shape);

// Every repair at the words of line bad and of the line after it (and at
// both lines' ends) that gives lines bad to bad + after the shape: the
// earlier line first, then by kind, then by place. An edit that reaches past
// line bad + after is not tried (so after 2 tries them all; a smaller after
// keeps a slip again on the next line from hiding this one). Lines past the
// file's end count as having it.
std::vector<Repair> Repairs(const TextFile& tf, int bad, int after, const LineShape& shape);

// The repairs of the same kind as the first, when they stand at more than one
// place: nothing tells which of those places is meant. Empty otherwise.
std::vector<Repair> Alternatives(const std::vector<Repair>& repairs);

// Text with a repair applied.
std::string Repaired(const std::string& text, const Repair& r);

// A slip inside a number's word that a repair of the first two kinds mends:
// what it is (said after the quoted word), and the word [from, to) rewritten,
// with why that mends it and whether the plug-in then reads what was meant.
struct Slip {
    std::string what;  // " has a decimal comma", " is not a whole number", ...
    size_t from = 0, to = 0;
    std::string text;
    bool safe = false;
    std::string why;
};
// False for a repair of another kind. whole: the word's field takes a whole number.
bool SlipIn(const std::string& text, const Repair& r, bool whole, Slip* slip);

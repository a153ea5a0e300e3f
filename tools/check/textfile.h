// A data file as the plug-in's readers see it (opened as text), kept in
// memory so that a finding can quote the line it points at.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

struct TextFile {
    bool found = false;
    std::string text;                // the characters that the reader gets
    std::vector<size_t> lineStarts;  // offset of line 1, 2, ...
};

// folder/name, with the separator of the platform.
std::string InFolder(const std::string& folder, const char* name);

// Reads path in text mode, as the plug-in opens its data files.
TextFile LoadText(const std::string& path);

// Offset of line/column (both from 1; column in bytes); text.size() past the end.
size_t OffsetOf(const TextFile& f, int line, int column);

// Line and column of an offset.
void PlaceOf(const TextFile& f, size_t offset, int* line, int* column);

// Line n (from 1) without its line break; empty past the end.
std::string LineText(const TextFile& f, int line);

// What stands at line/column: the run of characters up to the next white
// space, quoted and cut to a readable length, or "the end of the file".
std::string FoundAt(const TextFile& f, int line, int column);

// Two lines that show line/column with a caret under it, for a finding.
std::string Excerpt(const TextFile& f, int line, int column);

// The first offset at or after from whose character is not white space (or a
// digit, for NextDigit); text.size() when there is none.
size_t NextNonSpace(const TextFile& f, size_t from);
size_t NextDigit(const TextFile& f, size_t from);

// The line (from 1) of an offset.
int LineOf(const TextFile& f, size_t offset);

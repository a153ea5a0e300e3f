// A data file as the plug-in's readers see it (opened as text), kept in
// memory so that a finding can quote the line it points at; and what the
// file is when it is not a plain text file of that name. Places, words and
// excerpts in its text: textplace.h.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

// How the bytes of a file are encoded, as far as its first bytes tell.
enum Encoding {
    kPlain,          // no byte order mark, no UTF-16 pattern
    kUtf8Bom,        // EF BB BF first
    kUtf16LeBom,     // FF FE first
    kUtf16BeBom,     // FE FF first
    kUtf16NoBom,     // every other byte zero near the start: UTF-16 without a mark
};

// What stands at a data file's place in the folder.
enum FileState {
    kFileText,        // a file, read
    kFileMissing,     // nothing of that name
    kFileFolder,      // a folder of that name
    kFileUnreadable,  // there, but it cannot be opened; reason says why
};

struct TextFile {
    FileState state = kFileMissing;
    std::string path;                // the path opened
    std::string reason;              // kFileUnreadable: the system's reason
    std::vector<std::string> near;   // kFileMissing: names in the folder that look meant
    Encoding encoding = kPlain;
    std::string text;                // the characters that the reader gets
    std::vector<size_t> lineStarts;  // offset of line 1, 2, ...
    bool found() const { return state == kFileText; }
};

// folder/name, with the separator of the platform.
std::string InFolder(const std::string& folder, const char* name);

// Reads folder/name in text mode, as the plug-in opens its data files. A name
// that differs only in letter case is the same file to the game (Windows does
// not tell case apart); the native build takes it too.
TextFile LoadText(const std::string& folder, const char* name);

// The encoding that the first bytes of text tell.
Encoding EncodingOf(const std::string& text);
// "UTF-16 (little-endian) with a byte order mark", ...
const char* EncodingName(Encoding e);

// Names in folder that look like name but are not it: another letter case is
// not among them (see LoadText), "weapons.txt.txt" and near spellings are.
std::vector<std::string> NearNames(const std::string& folder, const char* name);

// Letter case ignored.
bool SameName(const std::string& a, const std::string& b);

// Edit distance of two names, letter case ignored.
size_t Distance(const std::string& a, const std::string& b);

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

// A data file is read the way the plug-in's C library reads a file opened in
// text mode, on every platform the checker is built for: CR LF becomes LF, a
// CR alone stays (white space to the readers), and a DOS end-of-file byte
// (0x1A) ends the file. Lines count as an editor shows them: a line ends at
// LF, CR LF or a CR alone. Columns count UTF-16 code units of the line's text
// (a character each outside the supplementary planes), a byte that is no
// UTF-8 one unit, the UTF-8 byte order mark none.
struct TextFile {
    FileState state = kFileMissing;
    std::string path;                // the path opened
    std::string reason;              // kFileUnreadable: the system's reason
    std::vector<std::string> near;   // kFileMissing: names in the folder that look meant
    Encoding encoding = kPlain;
    std::string raw;                 // the file's bytes
    std::string text;                // the characters that the reader gets
    std::vector<size_t> lineStarts;  // offset in text of line 1, 2, ... as an editor shows them
    std::vector<size_t> readerLines; // offset of line 1, 2, ... as the reader counts them (LF only)
    std::vector<size_t> crDropped;   // offsets in text of the LFs whose CR the text mode dropped
    size_t endByte = std::string::npos;  // offset in raw of the end-of-file byte; npos: none
    bool found() const { return state == kFileText; }
};

// The text that a text-mode read of raw gives, as TextFile describes it; the
// LFs whose CR it drops and the end-of-file byte are noted when asked.
std::string TextMode(const std::string& raw, std::vector<size_t>* crDropped = nullptr,
                     size_t* endByte = nullptr);

// The offset in f.raw of an offset in f.text (a place at an LF whose CR was
// dropped stands before the CR).
size_t RawOffset(const TextFile& f, size_t offset);

// The bytes of the file at path: those set aside for it by SetContent (an
// edit under trial), else the file's. False, with the system's reason, when
// it cannot be read.
bool ReadBytes(const std::string& path, std::string* bytes, std::string* reason);

// The bytes that ReadBytes last read from the file at path itself, or null.
const std::string* BytesRead(const std::string& path);

// Makes every read of path through ReadBytes give bytes; ClearContents ends it.
void SetContent(const std::string& path, const std::string& bytes);
// The bytes set for path, or null.
const std::string* ContentSet(const std::string& path);
void ClearContents();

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
// s with the letters a to z as capitals, as SameName compares names.
std::string Upper(std::string s);

// Edit distance of two names, letter case ignored.
size_t Distance(const std::string& a, const std::string& b);

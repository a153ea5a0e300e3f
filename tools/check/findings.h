// What the check finds, sorted by file, line and column, printed the way
// compilers print theirs, so that an editor can jump to each place:
//
//   FOLDER/weapons.txt:5:11: error: what is wrong, specifically
//        5 | 1 0 0 0 1 1,5 Carbine
//          |           ^~~
//   note: the game shows "..." and closes
//   note: the likely cause
//   FOLDER/weapons.txt:7:1: note: where a later breakage that it leads to stands
//   help: what to change
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "tools/check/textfile.h"

// A note tells something worth knowing that is not wrong (a file saved as
// UTF-16 with a byte order mark, which the settings reader reads as such).
enum Severity { kError, kWarning, kNote };

// A note, placed when it tells of another place (a breakage that the
// finding's cause leads to).
struct Note {
    std::string text;
    std::string file;          // empty: no place
    int line = 0, column = 0;  // from 1
    Note() = default;
    Note(const std::string& t) : text(t) {}
    Note(const char* t) : text(t) {}
    Note(const std::string& t, const std::string& f, int l, int c) : text(t), file(f), line(l), column(c) {}
};

// How safe an edit is to apply without asking: safe edits only restore what
// the plug-in reads the same way (a decimal comma, a byte order mark, a count
// that the files already show); the others would choose data for the modder.
enum Applicability { kSafe, kNeedsChoice };

// One replacement in a file: its bytes from begin to end (as on disk)
// replaced by text (line ends as the file's own); the places as an editor
// shows them, the end just past the replaced text.
struct Edit {
    std::string file;  // as Finding::file
    std::string path;  // the file as read
    size_t begin = 0, end = 0;
    std::string old, text;
    int startLine = 1, startColumn = 1, endLine = 1, endColumn = 1;
};

// A help that changes a file: the edits, tried by the checker before it is
// shown (main.cpp), and the help line made from them.
struct Fix {
    std::vector<Edit> edits;
    Applicability applicability = kNeedsChoice;
    std::string why;         // after the edit's words: "decimal numbers take a full stop"
    bool verified = false;   // applied in memory, and the check came out strictly better
};

// The help line of a fix: "write 1.5 in place of "1,5" on line 3: why".
std::string FixHelp(const Fix& fix);
// "safe", "needs a choice", or that it was not tried.
const char* ApplicabilityText(const Fix& fix);

// An edit of the data file tf (named file) from offset b to e of its text.
Edit EditText(const TextFile& tf, const char* file, size_t b, size_t e, const std::string& text);

// A fix of one edit of tf, as EditText makes it.
Fix EditFix(const TextFile& tf, const char* file, size_t b, size_t e, const std::string& text,
            Applicability a, const std::string& why = std::string());

// A note placed at offset of the data file tf, named file.
Note NoteAt(const TextFile& tf, const char* file, size_t offset, const std::string& text);

struct Finding {
    Severity severity = kWarning;
    std::string file;              // "weapons.txt"; empty: no file
    int line = 0, column = 0;      // from 1; 0: the file as a whole
    std::string text;              // what is wrong, on the first line
    std::string message;           // an error: the plug-in's own message, exactly
    std::string excerpt;           // the source line with the place underlined
    std::vector<Note> notes;         // what follows from it, the likely cause
    std::vector<std::string> helps;  // what to change, in words
    std::vector<Fix> fixes;          // what to change, as edits: shown after helps when verified
    std::string rule;  // the kind of finding (rules.h); empty: the file's general kind
    int order = 0;     // when the plug-in meets it: set by AddFinding
    std::string tag;   // names a cause that later findings fold into; empty: none
    int32_t meant = 0; // a tagged cause: the value that was probably meant (0: unknown)
};

struct Findings {
    std::string folder;  // as given on the command line; empty: the current one
    std::vector<Finding> list;
    int errors = 0, warnings = 0;  // counted by SortFindings
    int met = 0;                   // findings added or folded so far
};

void AddFinding(Findings& out, const Finding& f);

// The finding tagged tag (see Finding::tag), or null.
Finding* Tagged(Findings& out, const char* tag);

// Folds f, a breakage that cause leads to, into cause: a note at f's place
// with f's text; an error makes cause an error with f's message.
void FoldInto(Finding& cause, const Finding& f);

// Adds f, or folds it into the finding tagged tag when there is one.
void AddOrFold(Findings& out, const Finding& f, const char* tag);

// Counts errors and warnings, and sorts the list by file, line and column
// (a file as a whole before its lines; findings of no file first).
void SortFindings(Findings& out);

// A finding with its severity, file, text and kind (rules.h) and no place yet.
Finding NewFinding(Severity severity, const char* file, const std::string& text, const char* rule = "");

// "error", "warning" or "note".
const char* SeverityName(Severity s);

// The note of f's message, the plug-in's own, with whether the game shows it:
// first is the first error that the plug-in meets.
std::string MessageNote(const Finding& f, const Finding* first);

// The helps of a finding as printed: its edits, then its words.
std::vector<std::string> Helps(const Finding& f);

// A finding placed at offset of the data file tf, named file, its line shown
// with width bytes underlined from there (0: the word that starts there).
Finding FindingAt(const TextFile& tf, const char* file, Severity severity, size_t offset,
                  const std::string& text, size_t width = 0);

// Prints every finding to f; the first error that the plug-in meets is the
// one that the game shows.
void PrintFindings(const Findings& in, FILE* f);

// The place of a file of the folder as printed: "FOLDER/weapons.txt".
std::string PlaceOfFile(const Findings& in, const std::string& file);

// The note of a finding that stands for others of its kind: "the same in
// record 3", "the same in records 3, 5, ... and 4 more" (nine named at most);
// one and many name the thing ("record", "records").
std::string SameIn(const char* one, const char* many, const std::vector<int32_t>& ids);

// The first error that the plug-in meets, or null.
const Finding* FirstError(const Findings& in);

// The error for a data file that the plug-in cannot open (missing, a folder,
// unreadable), with message, the plug-in's own, and near names to rename.
Finding UnopenedFile(const TextFile& tf, const char* name, const char* message);

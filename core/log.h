// The start-up log "tarquell.log" beside "tarquell.ini", written only when the
// settings turn WriteLog on: the settings read, N, each patch group applied or
// skipped and why, each data file read, and every reload of the tables with
// its outcome. Rewritten at each start.
//
// Every line is written to the file as it happens, so a start that ends with a
// message leaves its story behind. A log that cannot be opened or written
// changes nothing else: every routine here then does nothing. With WriteLog
// off no file is opened and every routine returns at once.
//
// Lines come from the thread that loads the module during the install, and
// afterwards from the table watcher alone, which starts running only after the
// install's last line: never from two threads at once. Where no watcher runs,
// the few lines after the install (a second copy noted, the closing section at
// process detach) come from threads that hold the system loader's lock, one at
// a time. A thread that may not write now posts its line (LogPost), and the
// writer of the moment writes it.
//
// The file is shared for reading only: a second instance of the game cannot
// open it while the first one writes it, and then writes no log (and changes
// nothing else).
#pragma once

#include <stdint.h>
#include <wchar.h>

// The key that turns the log on.
extern const char kWriteLogKey[];

// When iWriteLog (the value of kWriteLogKey as read) is on, creates the log
// beside the settings file cPath and writes its head: the version, the
// settings path, the plug-in's own path and the folder where the tables are
// looked for (the current directory). Paths are written in UTF-8.
void OpenLog(const wchar_t* cPath, int32_t iWriteLog);

// Whether the log is open.
bool LogOn();

// One line of the log, built in place: at most kLogLine - 1 bytes, cut short
// rather than overrun. A line that was cut ends in kLogCut, so that no reader
// takes it for the whole line.
constexpr uint32_t kLogLine = 240;
constexpr char kLogCut[] = " [...]";
struct LogLine {
    char text[kLogLine];
    uint32_t len;
    bool cut;
};

void LogStart(LogLine& l, const char* text);  // starts the line with text
void LogAdd(LogLine& l, const char* text);
void LogAddInt(LogLine& l, int32_t value);     // decimal
void LogAddHex(LogLine& l, uint32_t value);    // 0x and 8 upper-case digits
void LogAddDigits(LogLine& l, uint32_t value, int digits);  // upper-case hexadecimal, at least digits of them
void LogAddPlace(LogLine& l, const char* file, int32_t line, int32_t column);  // "file:line:column: "
void LogWrite(const LogLine& l);               // writes it with a line end
void LogText(const char* text);                // a line of plain text
void LogAddPath(LogLine& l, const wchar_t* cPath);  // a path (at most MAX_PATH units), in UTF-8

// A line handed over by a thread that may not write the log now: kept until
// the thread that writes it calls LogWritePosted. Any thread may post; at
// most kLogPosted lines wait, and a line posted while they are all taken is
// dropped.
constexpr uint32_t kLogPosted = 4;
void LogPost(const LogLine& l);
void LogWritePosted();

// A settings key as read. The first read of each key is written; when the
// value is the key's default (a switch off, a count not given), so are the
// patch groups that the key gates, as skipped.
void LogSetting(const char* key, int32_t value, int32_t iDefault);

// Patch group outcomes, by the label of a row. Successive rows of one label
// that are applied share one line, with their count. The row without a label
// (the one write made without a check) has a line of its own, by the address
// it writes.
void LogApplied(const char* label, uint32_t write);
void LogDeclined(const char* label, uint32_t check);  // check byte differed, Yes

// A data file opened by its bare name, relative to the current directory:
// "file NAME: found in FOLDER", "not found in" (missing) or "cannot be opened
// in" (there, but not to be opened), FOLDER being the current directory.
void LogLookedFor(const char* name, bool found, bool missing);

// The current directory, added to a line.
void LogAddCurrentFolder(LogLine& l);

// The process ends now, for the reason given; the log is complete.
void LogStop(const char* reason);

// N, the weapon type count, once settled.
void LogWeaponTypes(int32_t n);

// The end of the install.
void LogStartDone();

// Closes the log (process detach).
void CloseLog();

/*
 * Builds each line in a fixed-size LogLine and writes it straight to one file handle. hLog doubles
 * as the on/off switch: while it is invalid, nothing is written or posted. Applied rows are not
 * written at once but counted as a run of one label, and LogWrite puts that run out before its own
 * line, so the file keeps the order of events. Other threads pass lines through the posted slots,
 * whose states are interlocked. The rest of the shared state has no lock, so writers must take
 * turns.
 */
#include "core/log.h"

#include <string.h>
#include <windows.h>

namespace {

HANDLE hLog = INVALID_HANDLE_VALUE;

// The patch groups that a key gates, for the lines of a key left off.
struct Gate {
    const char* key;
    const char* why;  // how the key reads when off
    // Filled from the front: a null ends a shorter list, while five labels leave no null at all.
    const char* labels[5];
};

const Gate kGates[] = {
    {"WeaponModel", "WeaponModel not given", {"WeaponModel"}},
    {"WeaponID", "WeaponID not given", {"ProxyName"}},
    {"ProxyFireType", "ProxyFireType=0",
     {"ProxyFireType", "ProxyFireType - Shotgun", "ProxyFireType - Rocket"}},
    {"ProxyProjectType", "ProxyProjectType=0", {"ProxyProjectType"}},
    {"ProxyPhysicType", "ProxyPhysicType=0", {"ProxyPhysicType"}},
    {"ProxyExplodeType", "ProxyExplodeType=0", {"ProxyExplodeType"}},
    {"ProxyCrosshair", "ProxyCrosshair=0",
     {"ProxyCrosshair - Normal", "ProxyCrosshair - Sniper", "ProxyCrosshair - Camera",
      "ProxyCrosshair - Firstperson"}},
    {"ProxyAimingZoom", "ProxyAimingZoom=0", {"ProxyAimingZoom"}},
    {"ProxySound", "ProxySound=0", {"ProxySound"}},
    {"WeaponData", "WeaponData not given",
     {"WeaponData - Adjust Place", "WeaponData - Initialize", "WeaponData - Get Data",
      "WeaponData - Dummy", "WeaponData - Loop"}},
};

// Keys already written: each appears once, at its first read.
const char* cKeysLogged[24];
uint32_t iKeysLogged;

// Lines posted by other threads: a slot is free (0), being filled (1) or
// ready (2).
LogLine posted[kLogPosted];
// Each slot goes from 0 to 1 to 2 and back to 0. The poster makes the first two changes and the
// writer the last.
volatile LONG postedState[kLogPosted];

// Applied rows not yet written: a run of one label.
const char* pPendingLabel;
uint32_t iPendingRows;

void WriteRaw(const char* text, uint32_t len)
{
    DWORD written = 0;
    if (hLog != INVALID_HANDLE_VALUE && !WriteFile(hLog, text, len, &written, nullptr)) {
        // A log that cannot be written is given up; nothing else changes.
        CloseHandle(hLog);
        hLog = INVALID_HANDLE_VALUE;
    }
}

void FlushPending()
{
    if (!pPendingLabel)
        return;
    LogLine l;
    LogStart(l, "group ");
    LogAdd(l, pPendingLabel);
    LogAdd(l, ": applied");
    if (iPendingRows > 1) {
        LogAdd(l, " (");
        LogAddInt(l, static_cast<int32_t>(iPendingRows));
        LogAdd(l, " rows)");
    }
    // Cleared before LogWrite, which calls FlushPending again: with the label still set, the two
    // would call each other without end.
    pPendingLabel = nullptr;
    iPendingRows = 0;
    LogWrite(l);
}

// Asking also marks: a key not seen before is recorded here, so the next call with it returns
// true.
bool Logged(const char* key)
{
    for (uint32_t i = 0; i < iKeysLogged; ++i)
        if (strcmp(cKeysLogged[i], key) == 0)
            return true;
    // The pointer is kept, not the text, so the key string must outlive the log. A key that finds
    // the list full is not remembered.
    if (iKeysLogged < sizeof cKeysLogged / sizeof cKeysLogged[0])
        cKeysLogged[iKeysLogged++] = key;
    return false;
}

}  // namespace

const char kWriteLogKey[] = "WriteLog";

bool LogOn() { return hLog != INVALID_HANDLE_VALUE; }

void LogStart(LogLine& l, const char* text)
{
    l.len = 0;
    l.cut = false;
    l.text[0] = '\0';
    LogAdd(l, text);
}

void LogAdd(LogLine& l, const char* text)
{
    if (!text)
        return;
    // One byte stays back for the terminator, so len stops at 239.
    while (*text != '\0' && l.len + 1 < kLogLine)
        l.text[l.len++] = *text++;
    l.text[l.len] = '\0';
    if (*text != '\0' && !l.cut) {
        l.cut = true;
        // The mark replaces the last 6 bytes of a full line: with len at 239 it covers bytes 233
        // to 238 and leaves the terminator alone. The cut flag keeps later additions from stamping
        // it again.
        const uint32_t mark = sizeof kLogCut - 1;
        memcpy(l.text + l.len - mark, kLogCut, mark);
    }
}

void LogAddInt(LogLine& l, int32_t value)
{
    // Fits the longest value, -2147483648: 11 characters and the terminator.
    char digits[12];
    char* p = digits + sizeof digits;
    *--p = '\0';
    // Negated as unsigned, because the lowest int32_t has no positive counterpart: it becomes
    // 2147483648 here, where a signed negation would overflow.
    uint32_t u = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // Digits come out lowest first, so the buffer fills from its end. The body runs at least once,
    // which gives "0" for zero.
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (value < 0)
        *--p = '-';
    LogAdd(l, p);
}

void LogAddPlace(LogLine& l, const char* file, int32_t line, int32_t column)
{
    LogAdd(l, file);
    LogAdd(l, ":");
    LogAddInt(l, line);
    LogAdd(l, ":");
    LogAddInt(l, column);
    LogAdd(l, ": ");
}

void LogAddDigits(LogLine& l, uint32_t value, int digits)
{
    char cHex[9];
    char* p = cHex + sizeof cHex;
    *--p = '\0';
    // The digits argument is a minimum: 0x9 with 2 gives "09", while 0x1234 with 2 still gives
    // "1234". The start of cHex stops the loop at eight digits, enough for any 32-bit value.
    do {
        *--p = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (p > cHex && (--digits > 0 || value != 0));
    LogAdd(l, p);
}

void LogAddHex(LogLine& l, uint32_t value)
{
    LogAdd(l, "0x");
    LogAddDigits(l, value, 8);
}

void LogWrite(const LogLine& l)
{
    if (hLog == INVALID_HANDLE_VALUE)
        return;
    // The run of applied rows happened before this line, so it is written first. That write may
    // give up the log, which is why WriteRaw tests the handle again.
    FlushPending();
    WriteRaw(l.text, l.len);
    WriteRaw("\r\n", 2);
}

void LogPost(const LogLine& l)
{
    if (hLog == INVALID_HANDLE_VALUE)
        return;
    for (uint32_t i = 0; i < kLogPosted; ++i) {
        // Claims the slot: only the thread that turns 0 into 1 may fill it, so two posters cannot
        // share one.
        if (InterlockedCompareExchange(&postedState[i], 1, 0) != 0)
            continue;
        posted[i] = l;
        // Set only once the copy is complete, since the writer takes a slot as soon as it reads 2.
        InterlockedExchange(&postedState[i], 2);
        return;
    }
}

void LogWritePosted()
{
    for (uint32_t i = 0; i < kLogPosted; ++i) {
        if (postedState[i] != 2)
            continue;
        LogWrite(posted[i]);
        // Freed only after the write, or a new post could overwrite the line while it is being
        // read. Lines come out in slot order, which need not be the order of posting.
        InterlockedExchange(&postedState[i], 0);
    }
}

void LogText(const char* text)
{
    if (hLog == INVALID_HANDLE_VALUE)
        return;
    LogLine l;
    LogStart(l, text);
    LogWrite(l);
}

void LogAddPath(LogLine& l, const wchar_t* cPath)
{
    // Up to 3 bytes a UTF-16 unit; static, off the loader thread's stack.
    static char cUtf8[MAX_PATH * 3];
    // The length -1 converts the terminator too, so cUtf8 can be added as a string. A result of 0
    // means that the conversion failed.
    const int len = WideCharToMultiByte(CP_UTF8, 0, cPath, -1, cUtf8, sizeof cUtf8, nullptr, nullptr);
    LogAdd(l, len > 0 ? cUtf8 : "(a path that cannot be written in UTF-8)");
}

void OpenLog(const wchar_t* cPath, int32_t iWriteLog)
{
    if (iWriteLog == 0)
        return;
    // cPath ends in "tarquell.ini": the log takes the same folder and name.
    // Static: the install's stack frames stay small.
    static wchar_t cLogPath[MAX_PATH];
    const size_t len = wcslen(cPath);
    // At least the three letters to be replaced must be there, and the path with its terminator
    // must fit cLogPath.
    if (len < 4 || len >= MAX_PATH)
        return;
    // Swaps the last three letters: for a path of 17 units, 14 are copied up to and including the
    // dot, then "log" and its terminator fill units 14 to 17.
    memcpy(cLogPath, cPath, (len - 3) * sizeof cLogPath[0]);
    memcpy(cLogPath + len - 3, L"log", 4 * sizeof cLogPath[0]);
    // Readers may look at it meanwhile; a second writer may not.
    hLog = CreateFileW(cLogPath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hLog == INVALID_HANDLE_VALUE)
        return;
    LogText("Tarquell " TQ_VERSION ", start");
    LogLine l;
    LogStart(l, "settings ");
    LogAddPath(l, cPath);
    LogWrite(l);
    // Where the plug-in stands and where its tables are looked for: a plug-in
    // loader may keep it in a folder of its own and make that folder the
    // current directory while it loads it.
    static wchar_t cSelf[MAX_PATH];
    HMODULE hSelf = nullptr;
    // Finds the module by an address inside it, so its file name need not be known. The reference
    // count stays as it was, so there is no handle to release.
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    DWORD len2 = 0;
    if (GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(&OpenLog), &hSelf))
        len2 = GetModuleFileNameW(hSelf, cSelf, MAX_PATH);
    LogStart(l, "plug-in ");
    // GetModuleFileNameW returns the full buffer size when it had to cut the path, so a length of
    // MAX_PATH counts as unreadable.
    if (len2 > 0 && len2 < MAX_PATH)
        LogAddPath(l, cSelf);
    else
        LogAdd(l, "(its path cannot be read)");
    LogWrite(l);
    LogStart(l, "tables in ");
    LogAddCurrentFolder(l);
    LogAdd(l, " (the current directory)");
    LogWrite(l);
    // This value was read before there was a log to hold it, so it is recorded here.
    LogSetting(kWriteLogKey, iWriteLog, 0);
}

void LogAddCurrentFolder(LogLine& l)
{
    static wchar_t cFolder[MAX_PATH];
    const DWORD len = GetCurrentDirectoryW(MAX_PATH, cFolder);
    // For a folder that does not fit, GetCurrentDirectoryW returns the size it needs, which fails
    // this test.
    if (len > 0 && len < MAX_PATH)
        LogAddPath(l, cFolder);
    else
        LogAdd(l, "(the current directory cannot be read)");
}

void LogLookedFor(const char* name, bool found, bool missing)
{
    if (hLog == INVALID_HANDLE_VALUE)
        return;
    LogLine l;
    LogStart(l, "file ");
    LogAdd(l, name);
    LogAdd(l, found ? ": found in " : missing ? ": not found in " : ": cannot be opened in ");
    LogAddCurrentFolder(l);
    LogWrite(l);
}

void LogSetting(const char* key, int32_t value, int32_t iDefault)
{
    // Logged comes second, so that a key read while the log is closed is not marked as written.
    if (hLog == INVALID_HANDLE_VALUE || Logged(key))
        return;
    LogLine l;
    LogStart(l, "setting ");
    LogAdd(l, key);
    LogAdd(l, "=");
    LogAddInt(l, value);
    if (value == iDefault)
        LogAdd(l, iDefault == -1 ? " (not given)" : " (off)");
    LogWrite(l);
    if (value != iDefault)
        return;
    // A key at its default leaves its groups out, so each gets a line: ProxyCrosshair=0 is
    // followed by four "skipped" lines. A key without a gate, such as WriteLog, adds none.
    for (const Gate& g : kGates) {
        if (strcmp(g.key, key) != 0)
            continue;
        for (const char* label : g.labels) {
            if (!label)
                break;
            LogStart(l, "group ");
            LogAdd(l, label);
            LogAdd(l, ": skipped, ");
            LogAdd(l, g.why);
            LogWrite(l);
        }
    }
}

void LogApplied(const char* label, uint32_t write)
{
    if (hLog == INVALID_HANDLE_VALUE)
        return;
    if (!label) {
        LogLine l;
        LogStart(l, "write ");
        LogAddHex(l, write);
        LogAdd(l, ": applied without a check");
        LogWrite(l);  // the pending run of rows goes first
        return;
    }
    // Labels are compared by text, and a new one closes the run before it. Two rows labelled
    // "WeaponModel" end up as "group WeaponModel: applied (2 rows)".
    if (pPendingLabel && strcmp(pPendingLabel, label) != 0)
        FlushPending();
    // Only the pointer is held until the run is flushed, so the label must stay valid until then.
    pPendingLabel = label;
    ++iPendingRows;
}

void LogDeclined(const char* label, uint32_t check)
{
    if (hLog == INVALID_HANDLE_VALUE)
        return;
    LogLine l;
    LogStart(l, "group ");
    LogAdd(l, label);
    LogAdd(l, ": skipped, the byte at ");
    LogAddHex(l, check);
    LogAdd(l, " differed and the player went on");
    LogWrite(l);
}

void LogStop(const char* reason)
{
    if (hLog == INVALID_HANDLE_VALUE)
        return;
    LogLine l;
    LogStart(l, "stop: ");
    LogAdd(l, reason);
    // A message holds line breaks: the log line does not.
    for (uint32_t i = 0; i < l.len; ++i)
        if (l.text[i] == '\n' || l.text[i] == '\r')
            l.text[i] = ' ';
    LogWrite(l);
}

void LogWeaponTypes(int32_t n)
{
    if (hLog == INVALID_HANDLE_VALUE)
        return;
    LogLine l;
    LogStart(l, "weapon types N=");
    LogAddInt(l, n);
    LogWrite(l);
}

void LogStartDone() { LogText("start: done"); }

void CloseLog()
{
    if (hLog == INVALID_HANDLE_VALUE)
        return;
    // Rows still pending have no later line to push them out, so they are written while the handle
    // is open.
    FlushPending();
    CloseHandle(hLog);
    hLog = INVALID_HANDLE_VALUE;
}

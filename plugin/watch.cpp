// A file counts as changed when the hash of its content differs from that of
// the content last read from it: at start, the content that the install read;
// afterwards, what the last reload read. Write times and sizes are not
// trusted (a save may keep both). A changed file is read again once its
// content has held still for kSettleMs (an editor may write a file in
// several steps), whether it was saved in place, by a rename over it, or
// deleted and made anew.
//
// The thread looks at once when it starts (an edit made while the start was
// still going on, a prompt open, is read then), then kSettleMs after the
// folder's change notification has last fired, and at least every kLookMs
// anyway; where the
// folder gives no notification, or it can no longer be renewed, every kPollMs.
// A file that cannot be opened or read (held by a program that does not share
// reading, or between a delete and its new copy) keeps the hash of its last
// reading and is looked at again after 0.1 s, 0.2 s and so on up to
// kBackoffMaxMs; this is logged once. A reading that was read but could not be
// applied now (no memory for it, or the threads could not be scanned) is
// tried again after kRetryMs without a further edit. A sound reading that a
// game thread in the sound hook stands in the way of (sound/reload.h) is
// made again once that thread has left: the thread alone is looked at after
// 0.1 s, 0.2 s and so on up to kBackoffMaxMs, and the file is not read
// meanwhile.
//
// The thread holds a reference to this module and ends with
// FreeLibraryAndExitThread: the code it runs stays mapped while it runs, so a
// FreeLibrary by the host cannot unmap it under the thread. Process detach
// therefore comes only when the process ends, when the system has already
// ended the thread: it is never waited for under the loader's lock.
// StopWatcher only signals the stop event, on which a running thread lets the
// module go and ends.
#include "plugin/watch.h"

#include <string.h>
#include <windows.h>

#include "core/log.h"
#include "core/keys.h"
#include "core/patch.h"
#include "core/tablefile.h"
#include "plugin/quietwait.h"
#include "sound/reload.h"
#include "weapons/reload.h"

namespace {

const DWORD kLookMs = 3000;        // a look even with a notification
const DWORD kPollMs = 1000;        // the look where there is no notification
const DWORD kSettleMs = 200;       // a changed file must hold still this long
const DWORD kQuietMaxMs = 1000;    // the longest wait for a quiet folder
const DWORD kBackoffMinMs = 100;   // first look again at a file that could not be read
const DWORD kBackoffMaxMs = 3200;  // and the longest wait between such looks
const DWORD kRetryMs = 1000;       // a reading not applied is tried again after this

enum File : uint8_t { kWeapons = 0, kSounds, kFiles };

struct Watched {
    const char* name;  // for the log
    wchar_t cFile[kPathUnits];  // full path
    bool on;
    uint64_t hash;     // of the content last read
    bool waiting;      // looked at again at due, not before
    DWORD due;
    DWORD backoff;     // ms; 0 when the file was read at the last look
    bool busyLogged;   // "in use" or "not found" written for this stretch
    bool threadWait;   // a reading waits for a game thread to leave the sound hook
    int32_t waitReload;  // the number of that reading
};

Watched files[kFiles];
wchar_t cFolder[kPathUnits];
char** ppNames;
HANDLE hStop;
HANDLE hThread;
HANDLE hChange = INVALID_HANDLE_VALUE;
int32_t iReloads;

void LogWatch(const char* a, const char* b = "", const char* c = "")
{
    LogLine l;
    LogStart(l, "reload: ");
    LogAdd(l, a);
    LogAdd(l, b);
    LogAdd(l, c);
    LogWrite(l);
}

void CloseChange()
{
    if (hChange != INVALID_HANDLE_VALUE)
        FindCloseChangeNotification(hChange);
    hChange = INVALID_HANDLE_VALUE;
}

// The notification cannot be relied on any more: the thread looks every
// kPollMs from now on.
void GoDeaf(const char* why)
{
    CloseChange();
    LogWatch(why, "; looking once a second from now on");
}

bool Due(const Watched& w) { return !w.waiting || static_cast<LONG>(GetTickCount() - w.due) >= 0; }

void WaitFor(Watched& w, DWORD ms)
{
    w.waiting = true;
    w.due = GetTickCount() + ms;
}

// The file could not be opened or read: keep its hash, look again later.
void Busy(Watched& w, TableOpen why)
{
    if (!w.busyLogged) {
        w.busyLogged = true;
        LogWatch(w.name, why == kTableMissing ? ": not found; looking again" : ": in use; looking again");
    }
    w.backoff = w.backoff == 0 ? kBackoffMinMs : (w.backoff * 2 > kBackoffMaxMs ? kBackoffMaxMs : w.backoff * 2);
    WaitFor(w, w.backoff);
}

void Readable(Watched& w)
{
    w.waiting = false;
    w.backoff = 0;
    w.busyLogged = false;
}

// Renews the notification after it fired; false when it cannot be renewed.
bool Renew()
{
    if (FindNextChangeNotification(hChange))
        return true;
    GoDeaf("the folder's change notification cannot be renewed");
    return false;
}

// Waits for the stop event, a notification or the time. After a
// notification, waits on until the folder has been quiet for kSettleMs: an
// editor that saves through a new file and a rename over the old one is done
// by then, and is not met with the file open here (a rename over a file that
// is open fails). A folder that is never quiet (the game writes its own
// files there) delays a look by at most kQuietMaxMs. False when the thread is
// to stop.
bool Wait(DWORD ms)
{
    bool quieting = false;
    DWORD fired = 0;  // when the first notification came
    for (;;) {
        HANDLE h[2] = {hStop, hChange};
        const DWORD count = hChange != INVALID_HANDLE_VALUE ? 2 : 1;
        const DWORD w = WaitForMultipleObjects(count, h, FALSE, ms);
        if (w == WAIT_OBJECT_0)
            return false;
        if (w == WAIT_OBJECT_0 + 1) {
            if (!Renew())
                return true;
            const DWORD now = GetTickCount();
            if (!quieting) {
                quieting = true;
                fired = now;
            }
            ms = QuietWaitMs(now - fired, kSettleMs, kQuietMaxMs);  // and wait for the quiet
            if (ms == 0)
                return true;
            continue;
        }
        if (w == WAIT_FAILED) {
            if (count == 2)
                GoDeaf("waiting on the folder's change notification failed");
            else
                Sleep(kPollMs);  // never a busy loop
        }
        return true;
    }
}

// Waits the time out unless the thread is to stop (false then). A
// notification that comes meanwhile stays signalled for the next Wait.
bool Hold(DWORD ms) { return WaitForSingleObject(hStop, ms) != WAIT_OBJECT_0; }

// How long the thread may wait before the next look.
DWORD NextWait()
{
    DWORD ms = hChange != INVALID_HANDLE_VALUE ? kLookMs : kPollMs;
    const DWORD now = GetTickCount();
    for (const Watched& w : files) {
        if (!w.on || !w.waiting)
            continue;
        const LONG left = static_cast<LONG>(w.due - now);
        const DWORD wait = left > 0 ? static_cast<DWORD>(left) : 0;
        if (wait < ms)
            ms = wait;
    }
    return ms;
}

ReloadOutcome Reload(File which, uint64_t* hash)
{
    const int32_t number = iReloads + 1;
    const ReloadOutcome o = which == kWeapons
                                ? ReloadWeaponList(files[which].cFile, ppNames, number, hash)
                                : ReloadSoundFile(files[which].cFile, number, hash);
    if (o != kReloadMissing && o != kReloadBusy)
        iReloads = number;
    return o;
}

// Looks at one file and reads it again when its content changed. False when
// the thread is to stop.
bool LookAt(File which)
{
    Watched& w = files[which];
    uint64_t now = 0;
    TableOpen t = HashTableFile(w.cFile, &now);
    if (t != kTableOpened) {
        Busy(w, t);
        return true;
    }
    if (now == w.hash) {
        Readable(w);
        return true;
    }
    for (;;) {  // until the content holds still
        if (!Hold(kSettleMs))
            return false;
        uint64_t later = 0;
        t = HashTableFile(w.cFile, &later);
        if (t != kTableOpened) {
            Busy(w, t);
            return true;
        }
        if (later == now)
            break;
        now = later;
    }
    uint64_t read = 0;
    switch (Reload(which, &read)) {
    case kReloadDone:
        w.hash = read;
        Readable(w);
        break;
    case kReloadMissing:
        Busy(w, kTableMissing);
        break;
    case kReloadBusy:
        Busy(w, kTableInUse);
        break;
    case kReloadDeferred:
        Readable(w);
        WaitFor(w, kRetryMs);
        break;
    case kReloadWaiting:
        Readable(w);
        w.threadWait = true;
        w.waitReload = iReloads;
        w.backoff = kBackoffMinMs;
        WaitFor(w, w.backoff);
        break;
    }
    return true;
}

// A reading waits for a game thread: one look at that thread. True when it
// has gone, and the file is to be looked at now.
bool ThreadWaitOver(Watched& w)
{
    if (!SoundWaitOver(w.waitReload)) {
        w.backoff = w.backoff * 2 > kBackoffMaxMs ? kBackoffMaxMs : w.backoff * 2;
        WaitFor(w, w.backoff);
        return false;
    }
    w.threadWait = false;
    Readable(w);
    return true;
}

bool Look()
{
    // The splices of the start, and lines that other threads left.
    RecheckSplices();
    LogWritePosted();
    for (uint8_t i = 0; i < kFiles; ++i) {
        Watched& w = files[i];
        if (!w.on || !Due(w) || (w.threadWait && !ThreadWaitOver(w)))
            continue;
        if (!LookAt(static_cast<File>(i)))
            return false;
    }
    return true;
}

DWORD WINAPI WatchTables(LPVOID module)
{
    while (Look() && Wait(NextWait())) {
    }
    CloseChange();
    FreeLibraryAndExitThread(static_cast<HMODULE>(module), 0);
    return 0;
}

// The folder of a full path, without its last backslash.
bool FolderOf(const wchar_t* cFile, wchar_t (&cDir)[kPathUnits])
{
    const wchar_t* slash = wcsrchr(cFile, L'\\');
    if (!slash || static_cast<size_t>(slash - cFile) >= kPathUnits)
        return false;
    memcpy(cDir, cFile, (slash - cFile) * sizeof cDir[0]);
    cDir[slash - cFile] = L'\0';
    return true;
}

// "not started: " and why the data file's full path was not noted; false
// when it was.
bool NoPath(const char* name, FullPath why)
{
    if (why == kFullPathNoted)
        return false;
    LogWatch("not started: the full path of ", name,
             why == kFullPathTooLong ? " is too long" : " cannot be had from the system");
    return true;
}

void Take(Watched& w, const char* name, const wchar_t* cFile, uint64_t hash)
{
    w.name = name;
    wcscpy(w.cFile, cFile);
    w.on = true;
    w.hash = hash;
}

}  // namespace

const char kReloadTablesKey[] = "ReloadTables";

bool WatcherRuns() { return hStop != nullptr; }

void StopWatcher()
{
    if (hStop)
        SetEvent(hStop);
}

void StartWatcher(const InstallState& s)
{
    if (ReadSwitch(s.cPath, kReloadTablesKey) == 0)
        return;
    ppNames = s.ppName;
    const bool bSounds = SoundTablesLive();
    if (NoPath("weapons.txt", s.weaponsFileWhy) ||
        (bSounds && NoPath("weaponsound.txt", s.soundFileWhy)))
        return;
    if (!FolderOf(s.cWeaponsFile, cFolder)) {
        LogWatch("not started: the full path of weapons.txt names no folder");
        return;
    }
    Take(files[kWeapons], "weapons.txt", s.cWeaponsFile, s.iWeaponsHash);
    if (bSounds)
        Take(files[kSounds], "weaponsound.txt", s.cSoundFile, s.iSoundHash);

    HMODULE hSelf = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCSTR>(&WatchTables), &hSelf)) {
        LogWatch("not started: the module cannot be held");
        return;
    }
    hChange = FindFirstChangeNotificationW(
        cFolder, FALSE,
        FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
    hStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    hThread = hStop ? CreateThread(nullptr, 0, WatchTables, hSelf, CREATE_SUSPENDED, nullptr)
                    : nullptr;
    if (!hThread) {
        if (hStop)
            CloseHandle(hStop);
        hStop = nullptr;
        CloseChange();
        FreeLibrary(hSelf);
        LogWatch("not started: no thread");
        return;
    }
    LogLine l;
    LogStart(l, "reload: watching ");
    LogAddPath(l, cFolder);
    LogAdd(l, bSounds ? " for weapons.txt and weaponsound.txt" : " for weapons.txt");
    LogWrite(l);
    if (hChange == INVALID_HANDLE_VALUE)
        LogWatch("the folder gives no change notification; looking once a second");
}

void RunWatcher()
{
    if (!hThread)
        return;
    ResumeThread(hThread);
    CloseHandle(hThread);
    hThread = nullptr;
}

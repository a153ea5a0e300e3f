// The watcher waits on a change notification for the files' folder, so it
// costs nothing while nothing there changes; where the folder gives no
// notification handle, it looks at the files once a second instead. The
// notification is armed before the files' stamps are taken at start, so an
// edit made at any moment after that signals it: none falls between the
// stamps and the thread's first wait. A file
// counts as changed when its last-write time or size differ from those of
// its last reading, and is read again once they have held still for
// kSettleMs (an editor may write a file in several steps).
//
// The thread holds a reference to this module and ends with
// FreeLibraryAndExitThread: the code it runs stays mapped while it runs, so a
// FreeLibrary by the host cannot unmap it under the thread (the hooks need the
// module too, and no patch is ever undone). Process detach therefore comes only
// when the process ends, when the system has already ended the thread: it is
// never waited for under the loader's lock. StopWatcher only signals the stop
// event, on which a running thread lets the module go and ends.
#include "core/watch.h"

#include <string.h>
#include <windows.h>

#include "core/log.h"
#include "core/settings.h"
#include "sound/reload.h"
#include "weapons/reload.h"

namespace {

const DWORD kLookMs = 1000;   // the look where there is no notification
const DWORD kSettleMs = 200;  // a changed file must hold still this long

struct Stamp {
    DWORD found;  // 1 when the file exists
    FILETIME written;
    DWORD sizeHigh;
    DWORD sizeLow;
};

struct Watched {
    char cFile[MAX_PATH];
    Stamp read;  // as it stood when it was last read
};

Watched weapons, sounds;
bool bSounds;
char cFolder[MAX_PATH];
char** ppNames;
HANDLE hStop;
HANDLE hChange = INVALID_HANDLE_VALUE;
int32_t iReloads;

Stamp Look(const Watched& w)
{
    Stamp s;
    memset(&s, 0, sizeof s);
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (GetFileAttributesExA(w.cFile, GetFileExInfoStandard, &a)) {
        s.found = 1;
        s.written = a.ftLastWriteTime;
        s.sizeHigh = a.nFileSizeHigh;
        s.sizeLow = a.nFileSizeLow;
    }
    return s;
}

bool Same(const Stamp& a, const Stamp& b) { return memcmp(&a, &b, sizeof a) == 0; }

// Waits for the stop event, a notification or the time; re-arms a
// notification that came. False when the thread is to stop.
bool Wait(DWORD ms)
{
    HANDLE h[2] = {hStop, hChange};
    const DWORD count = hChange != INVALID_HANDLE_VALUE ? 2 : 1;
    const DWORD w = WaitForMultipleObjects(count, h, FALSE, ms);
    if (w == WAIT_OBJECT_0 + 1)
        FindNextChangeNotification(hChange);
    return w != WAIT_OBJECT_0 && w != WAIT_FAILED;
}

// Waits the time out unless the thread is to stop (false then). A
// notification that comes meanwhile stays signalled for the next Wait.
bool Hold(DWORD ms) { return WaitForSingleObject(hStop, ms) == WAIT_TIMEOUT; }

// Reads again each file that changed and has held still since.
bool ReloadChanged()
{
    Stamp a = Look(weapons);
    Stamp b = bSounds ? Look(sounds) : sounds.read;
    if (Same(a, weapons.read) && Same(b, sounds.read))
        return true;
    for (;;) {
        if (!Hold(kSettleMs))
            return false;
        const Stamp a2 = Look(weapons);
        const Stamp b2 = bSounds ? Look(sounds) : sounds.read;
        if (Same(a, a2) && Same(b, b2))
            break;
        a = a2;
        b = b2;
    }
    if (!Same(a, weapons.read)) {
        weapons.read = a;
        ReloadWeaponList(weapons.cFile, ppNames, ++iReloads);
    }
    // A sound reading that could not be applied is tried again at the next
    // look, a second later.
    if (!Same(b, sounds.read) && ReloadSoundFile(sounds.cFile, ++iReloads))
        sounds.read = b;
    return true;
}

void CloseChange()
{
    if (hChange != INVALID_HANDLE_VALUE)
        FindCloseChangeNotification(hChange);
    hChange = INVALID_HANDLE_VALUE;
}

DWORD WINAPI WatchTables(LPVOID module)
{
    const DWORD look = hChange != INVALID_HANDLE_VALUE ? INFINITE : kLookMs;
    while (Wait(look) && ReloadChanged()) {
    }
    CloseChange();
    FreeLibraryAndExitThread(static_cast<HMODULE>(module), 0);
    return 0;
}

bool FullPath(const char* name, char (&cFull)[MAX_PATH])
{
    char* part = nullptr;
    const DWORD len = GetFullPathNameA(name, MAX_PATH, cFull, &part);
    return len > 0 && len < MAX_PATH;
}

void LogWatch(const char* text)
{
    LogLine l;
    LogStart(l, "reload: ");
    LogAdd(l, text);
    LogWrite(l);
}

}  // namespace

void StopWatcher()
{
    if (hStop)
        SetEvent(hStop);
}

void StartWatcher(const char* cPath, char** ppName)
{
    if (ReadSwitch(cPath, "ReloadTables") == 0)
        return;
    ppNames = ppName;
    bSounds = SoundTablesLive();
    const DWORD folderLen = GetCurrentDirectoryA(MAX_PATH, cFolder);
    if (!FullPath("weapons.txt", weapons.cFile) || !FullPath("weaponsound.txt", sounds.cFile) ||
        folderLen == 0 || folderLen >= MAX_PATH) {
        LogWatch("not started: the data folder path is too long");
        return;
    }
    hChange = FindFirstChangeNotificationA(
        cFolder, FALSE,
        FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
    weapons.read = Look(weapons);
    if (bSounds)
        sounds.read = Look(sounds);

    HMODULE hSelf = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCSTR>(&WatchTables), &hSelf)) {
        CloseChange();
        LogWatch("not started: the module cannot be held");
        return;
    }
    hStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE hThread = hStop ? CreateThread(nullptr, 0, WatchTables, hSelf, 0, nullptr) : nullptr;
    if (!hThread) {
        if (hStop)
            CloseHandle(hStop);
        hStop = nullptr;
        CloseChange();
        FreeLibrary(hSelf);
        LogWatch("not started: no thread");
        return;
    }
    CloseHandle(hThread);

    LogLine l;
    LogStart(l, "reload: watching ");
    LogAdd(l, cFolder);
    LogAdd(l, bSounds ? " for weapons.txt and weaponsound.txt" : " for weapons.txt");
    LogWrite(l);
}

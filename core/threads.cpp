#include "core/threads.h"

#include <windows.h>
#include <tlhelp32.h>

namespace {

// Whether the thread runs in [begin, end) at this moment; false for a thread
// that cannot be opened or suspended (it is ending).
bool ThreadIsIn(DWORD id, uintptr_t begin, uintptr_t end)
{
    // Read on the watcher thread only: too large for a small stack frame.
    static CONTEXT context;
    HANDLE h = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, id);
    if (!h)
        return false;
    bool inside = false;
    if (SuspendThread(h) != static_cast<DWORD>(-1)) {
        context.ContextFlags = CONTEXT_CONTROL;
        if (GetThreadContext(h, &context))
            inside = context.Eip >= begin && context.Eip < end;
        ResumeThread(h);
    }
    CloseHandle(h);
    return inside;
}

}  // namespace

bool WaitUntilNoThreadIn(const void* begin, const void* end, uint32_t iTimeoutMs)
{
    const uintptr_t lo = reinterpret_cast<uintptr_t>(begin);
    const uintptr_t hi = reinterpret_cast<uintptr_t>(end);
    const DWORD self = GetCurrentThreadId();
    const DWORD process = GetCurrentProcessId();
    const DWORD started = GetTickCount();
    for (;;) {
        HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
        if (snap == INVALID_HANDLE_VALUE)
            return false;
        bool busy = false;
        THREADENTRY32 te;
        te.dwSize = sizeof te;
        for (BOOL ok = Thread32First(snap, &te); ok && !busy; ok = Thread32Next(snap, &te))
            if (te.th32OwnerProcessID == process && te.th32ThreadID != self)
                busy = ThreadIsIn(te.th32ThreadID, lo, hi);
        CloseHandle(snap);
        if (!busy)
            return true;
        if (GetTickCount() - started >= iTimeoutMs)
            return false;
        Sleep(1);
    }
}

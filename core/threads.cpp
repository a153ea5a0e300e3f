#include "core/threads.h"

#include <windows.h>
#include <tlhelp32.h>

namespace {

// Threads still to be seen outside the stretch; the watcher thread alone
// uses these.
DWORD cPending[1024];
CONTEXT context;

// Whether the thread runs in [begin, end) at this moment; false for a thread
// that cannot be opened or suspended (it is ending).
bool ThreadIsIn(DWORD id, uintptr_t begin, uintptr_t end)
{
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

    // Every thread that exists now is looked at once; one found inside is
    // looked at again until it is seen outside. A thread seen outside once,
    // or started later, enters the stretch only after what the caller
    // stored before the call.
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE)
        return false;
    uint32_t pending = 0;
    bool overflow = false;
    THREADENTRY32 te;
    te.dwSize = sizeof te;
    for (BOOL ok = Thread32First(snap, &te); ok; ok = Thread32Next(snap, &te)) {
        if (te.th32OwnerProcessID != process || te.th32ThreadID == self ||
            !ThreadIsIn(te.th32ThreadID, lo, hi))
            continue;
        if (pending < sizeof cPending / sizeof cPending[0])
            cPending[pending++] = te.th32ThreadID;
        else
            overflow = true;
    }
    CloseHandle(snap);
    if (overflow)
        return false;

    while (pending > 0) {
        if (GetTickCount() - started >= iTimeoutMs)
            return false;
        Sleep(1);
        uint32_t still = 0;
        for (uint32_t i = 0; i < pending; ++i)
            if (ThreadIsIn(cPending[i], lo, hi))
                cPending[still++] = cPending[i];
        pending = still;
    }
    return true;
}

#include "core/threads.h"

#include <windows.h>
#include <tlhelp32.h>

namespace {

// Threads still to be seen outside the stretch; the watcher thread alone
// uses these.
DWORD cPending[1024];
CONTEXT context;
ScanFigures figures;
LARGE_INTEGER frequency;

enum Seen : uint8_t {
    kOutside,
    kInside,  // or not known
    kGone,    // the thread has ended
};

Seen LookAtThread(DWORD id, uintptr_t begin, uintptr_t end)
{
    HANDLE h = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT |
                              THREAD_QUERY_LIMITED_INFORMATION,
                          FALSE, id);
    if (!h)
        return GetLastError() == ERROR_INVALID_PARAMETER ? kGone : kInside;
    // The id may have been given to a thread of another process since the
    // list was taken: such a thread is never suspended, and ours has ended.
    const DWORD owner = GetProcessIdOfThread(h);
    if (owner != GetCurrentProcessId()) {
        CloseHandle(h);
        return owner == 0 ? kInside : kGone;
    }
    Seen seen = kInside;
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    if (SuspendThread(h) != static_cast<DWORD>(-1)) {
        context.ContextFlags = CONTEXT_CONTROL;
        if (GetThreadContext(h, &context))
            seen = context.Eip >= begin && context.Eip < end ? kInside : kOutside;
        ResumeThread(h);
        QueryPerformanceCounter(&t1);
        ++figures.suspensions;
        if (frequency.QuadPart > 0) {
            const uint64_t us = static_cast<uint64_t>(t1.QuadPart - t0.QuadPart) * 1000000u /
                                static_cast<uint64_t>(frequency.QuadPart);
            if (us > figures.longestHoldUs)
                figures.longestHoldUs = us > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(us);
        }
    }
    CloseHandle(h);
    return seen;
}

bool Scan(uintptr_t lo, uintptr_t hi, uint32_t iTimeoutMs)
{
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
            LookAtThread(te.th32ThreadID, lo, hi) != kInside)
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
            if (LookAtThread(cPending[i], lo, hi) == kInside)
                cPending[still++] = cPending[i];
        pending = still;
    }
    return true;
}

}  // namespace

const ScanFigures& LastScanFigures() { return figures; }

bool WaitUntilNoThreadIn(const void* begin, const void* end, uint32_t iTimeoutMs)
{
    figures.suspensions = 0;
    figures.longestHoldUs = 0;
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    HANDLE me = GetCurrentThread();
    const int priority = GetThreadPriority(me);
    SetThreadPriority(me, THREAD_PRIORITY_TIME_CRITICAL);
    const bool quiet = Scan(reinterpret_cast<uintptr_t>(begin), reinterpret_cast<uintptr_t>(end),
                            iTimeoutMs);
    if (priority != THREAD_PRIORITY_ERROR_RETURN)
        SetThreadPriority(me, priority);
    return quiet;
}

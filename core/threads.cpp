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

// How a thread's process is confirmed. GetProcessIdOfThread and the access
// right THREAD_QUERY_LIMITED_INFORMATION came after Windows XP; there, the
// thread's basic information (NtQueryInformationThread) names its process
// and needs THREAD_QUERY_INFORMATION. Neither is imported: the plug-in loads
// on every system from XP on.
typedef DWORD(WINAPI* ProcessIdOfThreadFn)(HANDLE);
typedef LONG(WINAPI* QueryInformationThreadFn)(HANDLE, ULONG, PVOID, ULONG, PULONG);
struct ThreadBasicInformation {  // THREAD_BASIC_INFORMATION
    LONG exitStatus;
    PVOID teb;
    HANDLE process;  // the client id: process, then thread
    HANDLE thread;
    ULONG_PTR affinity;
    LONG priority;
    LONG basePriority;
};
const ULONG kThreadBasicInformation = 0;
const DWORD kQueryLimited = 0x0800;  // THREAD_QUERY_LIMITED_INFORMATION

bool bResolved;
ProcessIdOfThreadFn pProcessIdOfThread;
QueryInformationThreadFn pQueryInformationThread;
DWORD dwQueryAccess;

void Resolve()
{
    if (bResolved)
        return;
    bResolved = true;
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    pProcessIdOfThread = kernel ? reinterpret_cast<ProcessIdOfThreadFn>(reinterpret_cast<void*>(
                                      GetProcAddress(kernel, "GetProcessIdOfThread")))
                                : nullptr;
    if (pProcessIdOfThread) {
        dwQueryAccess = kQueryLimited;
        return;
    }
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    pQueryInformationThread =
        ntdll ? reinterpret_cast<QueryInformationThreadFn>(reinterpret_cast<void*>(
                    GetProcAddress(ntdll, "NtQueryInformationThread")))
              : nullptr;
    dwQueryAccess = THREAD_QUERY_INFORMATION;
}

// The id of the thread's process; 0 when it cannot be had.
DWORD ProcessOf(HANDLE h)
{
    if (pProcessIdOfThread)
        return pProcessIdOfThread(h);
    ThreadBasicInformation info;
    if (!pQueryInformationThread ||
        pQueryInformationThread(h, kThreadBasicInformation, &info, sizeof info, nullptr) < 0)
        return 0;
    return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(info.process));
}

ThreadPlace LookAtThread(DWORD id, uintptr_t begin, uintptr_t end)
{
    HANDLE h = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | dwQueryAccess, FALSE, id);
    if (!h)
        return GetLastError() == ERROR_INVALID_PARAMETER ? kThreadGone : kThreadUnseen;
    // The id may have been given to a thread of another process since the
    // list was taken: such a thread is never suspended, and ours has ended.
    const DWORD owner = ProcessOf(h);
    if (owner != GetCurrentProcessId()) {
        CloseHandle(h);
        return owner == 0 ? kThreadUnseen : kThreadGone;
    }
    ThreadPlace seen = kThreadUnseen;
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    if (SuspendThread(h) != static_cast<DWORD>(-1)) {
        context.ContextFlags = CONTEXT_CONTROL;
        if (GetThreadContext(h, &context))
            seen = context.Eip >= begin && context.Eip < end ? kThreadInside : kThreadOutside;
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

bool Counts(ThreadPlace p) { return p == kThreadInside || p == kThreadUnseen; }

ScanOutcome Scan(uintptr_t lo, uintptr_t hi, uint32_t iTimeoutMs)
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
        return {kScanNoList, 0};
    uint32_t pending = 0;
    bool overflow = false;
    ThreadPlace first = kThreadOutside;  // of cPending[0]
    THREADENTRY32 te;
    te.dwSize = sizeof te;
    for (BOOL ok = Thread32First(snap, &te); ok; ok = Thread32Next(snap, &te)) {
        if (te.th32OwnerProcessID != process || te.th32ThreadID == self)
            continue;
        const ThreadPlace p = LookAtThread(te.th32ThreadID, lo, hi);
        if (!Counts(p))
            continue;
        if (pending == 0)
            first = p;
        if (pending < sizeof cPending / sizeof cPending[0])
            cPending[pending++] = te.th32ThreadID;
        else
            overflow = true;
    }
    CloseHandle(snap);
    if (overflow)
        return {kScanTooMany, 0};

    while (pending > 0) {
        if (GetTickCount() - started >= iTimeoutMs)
            return {first == kThreadInside ? kScanInside : kScanUnseen, cPending[0]};
        Sleep(1);
        uint32_t still = 0;
        for (uint32_t i = 0; i < pending; ++i) {
            const ThreadPlace p = LookAtThread(cPending[i], lo, hi);
            if (!Counts(p))
                continue;
            if (still == 0)
                first = p;
            cPending[still++] = cPending[i];
        }
        pending = still;
    }
    return {kScanQuiet, 0};
}

// A scan runs at the highest priority, with its figures anew; returns the
// caller's priority, which EndScan gives back.
int BeginScan()
{
    figures.suspensions = 0;
    figures.longestHoldUs = 0;
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    Resolve();
    const int priority = GetThreadPriority(GetCurrentThread());
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    return priority;
}

void EndScan(int priority)
{
    if (priority != THREAD_PRIORITY_ERROR_RETURN)
        SetThreadPriority(GetCurrentThread(), priority);
}

}  // namespace

const ScanFigures& LastScanFigures() { return figures; }

ScanOutcome WaitUntilNoThreadIn(const void* begin, const void* end, uint32_t iTimeoutMs)
{
    const int priority = BeginScan();
    const ScanOutcome o =
        Scan(reinterpret_cast<uintptr_t>(begin), reinterpret_cast<uintptr_t>(end), iTimeoutMs);
    EndScan(priority);
    return o;
}

ThreadPlace LookAtOneThread(uint32_t id, const void* begin, const void* end)
{
    const int priority = BeginScan();
    const ThreadPlace p =
        LookAtThread(id, reinterpret_cast<uintptr_t>(begin), reinterpret_cast<uintptr_t>(end));
    EndScan(priority);
    return p;
}

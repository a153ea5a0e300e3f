/* Cycles per pass through every hook path, beside a bare round trip.
 *
 * After the plug-in has been loaded with every feature on, each address where
 * a pass may end (the hooks' resume addresses and the return address laid for
 * the sound hook) gets a jump back into the loop of benchloop.asm; for the one
 * pass that checks a path against its contract, the jump goes through a
 * trampoline that records where and with which esp the pass ended. Host sound
 * routines become stubs that count the call and remove their arguments.
 *
 * A path is one row of g_paths: its splice site, where it should end, its
 * stack change and the fixture that sets registers and host memory for one
 * weapon type or index. A path whose site holds no splice into the plug-in is
 * reported as pending. Its bare round trip goes through the same site, whose
 * splice the bench points straight at the resume address for the length of a
 * bare run; hook and bare runs alternate.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "hookbench.h"
#include "hostarea.h"
#include "hostrows.h"

/* Bench memory inside the array, above the host range. */
#define TRAMPOLINES 0x00E00000u /* 32 bytes per resume address */
#define PLAYER 0x00F00000u      /* host object whose +0x5A0 holds the weapon type */
#define TARGET 0x00F10000u      /* host object that first-person type 4 writes */
#define SOUNDER 0x00F20000u     /* host object of the sound hook */
#define TYPESLOT 0x00F30000u    /* dword holding the weapon type (fire hooks) */
#define SOUND_RET 0x00F40000u   /* caller of the host sound routine */
#define STACK_TOP 0x00F80000u
#define HOST_GLOBAL 0x00B7CB84u

struct Bench {
    DWORD eax, ebx, ecx, edx, esi, edi, ebp, esp, site, passes, batches;
    DWORD* out;
    DWORD target;
};
struct Bench g_bench;
DWORD g_benchSavedEsp;
DWORD g_lastResume, g_lastEsp;
DWORD g_routineCalls[16];
void BenchRun(void);
void BenchBack(void);
void BenchAbort(void);
void BenchCallSite(void);
void BenchCallReturn(void);

static volatile int g_running;
static DWORD g_fault, g_faultAt;

static void Put32(unsigned addr, DWORD v) { memcpy(HOSTMEM(addr), &v, 4); }
static DWORD Get32(unsigned addr) { DWORD v; memcpy(&v, HOSTMEM(addr), 4); return v; }

static void PutJump(unsigned at, unsigned to)
{
    *HOSTMEM(at) = 0xE9;
    Put32(at + 1, to - (at + 5));
}

/* ---- fixtures: registers and host memory for one path ---- */

static DWORD* Stack(void) { return (DWORD*)(uintptr_t)STACK_TOP; }

static void FixExplode(unsigned w) { g_bench.eax = w; }
static void FixShotgun(unsigned w) { Put32(TYPESLOT, w); g_bench.esi = TYPESLOT; }
static void FixRocket(unsigned w) { Put32(TYPESLOT, w); g_bench.ecx = TYPESLOT; }
static void FixNormal(unsigned w) { Put32(PLAYER + 0x5A0, w); g_bench.edx = PLAYER; g_bench.edi = 0; }
static void FixSniper(unsigned w) { Put32(PLAYER + 0x5A0, w); g_bench.ecx = PLAYER; g_bench.eax = 0; }
static void FixCamera(unsigned w) { Put32(PLAYER + 0x5A0, w); g_bench.edx = PLAYER; g_bench.eax = 0; }
static void FixZoom(unsigned w) { g_bench.eax = w; }
static void FixIndexAB(unsigned i) { g_bench.ebx = i; }
static void FixIndexC(unsigned i) { g_bench.eax = 0xABCD0000u | i; }

static void FixFirstPerson(unsigned w)
{
    Put32(PLAYER + 0x5A0, w);
    Put32(PLAYER + 0x480, TARGET);
    Put32(HOST_GLOBAL, 0x1234);
    g_bench.esi = PLAYER;
    g_bench.edx = 0;
}

/* Sound: the host routine's frame (saved esi, return address, three
 * arguments), the host object, and a gate field left at 0 (the routine is
 * called on every pass) or kept non-zero (never called). */
static void FixSoundFrame(unsigned w, DWORD gate)
{
    DWORD* sp = Stack();
    sp[0] = 0x5E5E5E5E;
    sp[1] = SOUND_RET;
    sp[2] = 0xA1;
    sp[3] = 0xA2;
    sp[4] = 0xA3;
    Put32(SOUNDER + 0x84, gate);
    Put32(SOUNDER + 0x88, gate);
    Put32(HOST_GLOBAL, gate);
    g_bench.ecx = w;
    g_bench.eax = 0xAA;
    g_bench.esi = SOUNDER;
}
static void FixSound(unsigned w) { FixSoundFrame(w, 0); }
static void FixSoundGated(unsigned w) { FixSoundFrame(w, 1); }

struct Path {
    const char* label;
    unsigned site;
    unsigned resume; /* 0: not settled (the bare trip goes where the hook went) */
    int espdelta;
    void (*fixture)(unsigned arg);
    unsigned arg;    /* weapon type (see benchfiles.c) or index */
    int routine;     /* sound: index in g_routines of the routine called, -1 none */
    int called;      /* 1: the hook leaves through its host routine's return */
};

static const struct Path g_paths[] = {
    {"explosion type 0", 0x7388F8, 0x738903, -8, FixExplode, 0, -1},
    {"explosion type 1", 0x7388F8, 0x73891B, -8, FixExplode, 1, -1},
    {"explosion type 2", 0x7388F8, 0x738973, -8, FixExplode, 2, -1},
    {"explosion type 3", 0x7388F8, 0x7389FC, -8, FixExplode, 3, -1},
    {"explosion type 4", 0x7388F8, 0x738A77, -8, FixExplode, 4, -1},
    {"explosion type 5", 0x7388F8, 0x738AB6, -8, FixExplode, 5, -1},
    {"explosion type 6 (out of range)", 0x7388F8, 0, -8, FixExplode, 6, -1},
    {"shotgun fire type 2", 0x73FC4E, 0x73FC5F, 0, FixShotgun, 2, -1},
    {"shotgun fire type other (4)", 0x73FC4E, 0x73FC7A, 0, FixShotgun, 4, -1},
    {"rocket fire type 4", 0x741385, 0x7415CF, 0, FixRocket, 4, -1},
    {"rocket fire type other (2)", 0x741385, 0x741394, 0, FixRocket, 2, -1},
    {"crosshair normal type 1", 0x58E1A7, 0x58E1CC, 0, FixNormal, 1, -1},
    {"crosshair normal other (0)", 0x58E1A7, 0x58E1E1, 0, FixNormal, 0, -1},
    {"crosshair sniper type 2", 0x58E6F9, 0x58E7A0, 4, FixSniper, 2, -1},
    {"crosshair sniper other (0)", 0x58E6F9, 0x58E70C, 4, FixSniper, 0, -1},
    {"crosshair camera type 5", 0x58E6D1, 0x58E7A0, 12, FixCamera, 5, -1},
    {"crosshair camera other (0)", 0x58E6D1, 0x58E6E8, 12, FixCamera, 0, -1},
    {"first person type 3", 0x685B45, 0x685B92, -12, FixFirstPerson, 3, -1},
    {"first person type 4", 0x685B45, 0x685B92, -12, FixFirstPerson, 4, -1},
    {"first person type 2", 0x685B45, 0x685B92, -12, FixFirstPerson, 2, -1},
    {"first person type 5", 0x685B45, 0x685B92, -12, FixFirstPerson, 5, -1},
    {"first person other (0)", 0x685B45, 0x685B92, -12, FixFirstPerson, 0, -1},
    {"aiming zoom", 0x52162B, 0x521658, 0, FixZoom, 3, -1},
    {"sound type 0", 0x504F93, SOUND_RET, 20, FixSound, 0, -1, 1},
    {"sound type 1", 0x504F93, SOUND_RET, 20, FixSound, 1, 0, 1},
    {"sound type 2 called", 0x504F93, SOUND_RET, 20, FixSound, 2, 1, 1},
    {"sound type 2 skipped", 0x504F93, SOUND_RET, 20, FixSoundGated, 2, -1, 1},
    {"sound type 3 called", 0x504F93, SOUND_RET, 20, FixSound, 3, 2, 1},
    {"sound type 3 skipped", 0x504F93, SOUND_RET, 20, FixSoundGated, 3, -1, 1},
    {"sound type 4", 0x504F93, SOUND_RET, 20, FixSound, 4, 3, 1},
    {"sound type 5", 0x504F93, SOUND_RET, 20, FixSound, 5, 4, 1},
    {"sound type 6", 0x504F93, SOUND_RET, 20, FixSound, 6, 5, 1},
    {"index A above 46 (47)", 0x5BE75A, 0x5BE760, -4, FixIndexAB, 47, -1},
    {"index A below 46 (5)", 0x5BE75A, 0x5BE760, -4, FixIndexAB, 5, -1},
    {"index B above 46 (47)", 0x5BE9B5, 0x5BE9BA, 0, FixIndexAB, 47, -1},
    {"index B below 46 (5)", 0x5BE9B5, 0x5BE9BA, 0, FixIndexAB, 5, -1},
    {"index C above 46 (47)", 0x743C89, 0x743C8F, 0, FixIndexC, 47, -1},
    {"index C below 46 (5)", 0x743C89, 0x743C8F, 0, FixIndexC, 5, -1},
};
#define PATHS (sizeof g_paths / sizeof g_paths[0])

/* ---- laying the resume jumps and routine stubs ---- */

/* Every address where a pass may end: the hooks' resume addresses and the
 * return address of the sound hook's host routine. */
static unsigned ResumeAt(unsigned i) { return i < g_resumeCount ? g_resumeAddrs[i] : SOUND_RET; }
#define RESUMES (g_resumeCount + 1)

/* While checking a path, each resume address jumps to a trampoline of its own
 * that stores the address and esp before it goes on with BenchBack; while
 * timing, it jumps to BenchBack directly. */
static void LayResumes(int record)
{
    unsigned i;
    for (i = 0; i < RESUMES; ++i) {
        unsigned at = ResumeAt(i), t = TRAMPOLINES + 32 * i;
        unsigned char* p = HOSTMEM(t);
        p[0] = 0xC7; p[1] = 0x05; /* mov dword [g_lastResume], at */
        memcpy(p + 2, &(DWORD){(DWORD)(uintptr_t)&g_lastResume}, 4);
        memcpy(p + 6, &(DWORD){at}, 4);
        p[10] = 0x89; p[11] = 0x25; /* mov [g_lastEsp], esp */
        memcpy(p + 12, &(DWORD){(DWORD)(uintptr_t)&g_lastEsp}, 4);
        PutJump(t + 16, (unsigned)(uintptr_t)BenchBack);
        PutJump(at, record ? t : (unsigned)(uintptr_t)BenchBack);
    }
    FlushInstructionCache(GetCurrentProcess(), NULL, 0);
}

/* Host sound routines: count the call, remove the arguments, return. */
static void LayRoutines(void)
{
    unsigned i;
    for (i = 0; i < g_routineCount && i < 16; ++i) {
        unsigned char* p = HOSTMEM(g_routines[i].addr);
        DWORD counter = (DWORD)(uintptr_t)&g_routineCalls[i];
        WORD bytes = (WORD)(4 * g_routines[i].nargs);
        p[0] = 0xFF; p[1] = 0x05; /* inc dword [counter] */
        memcpy(p + 2, &counter, 4);
        p[6] = 0xC2;              /* ret bytes */
        memcpy(p + 7, &bytes, 2);
    }
    FlushInstructionCache(GetCurrentProcess(), NULL, 0);
}

/* ---- running ---- */

static LONG CALLBACK OnException(PEXCEPTION_POINTERS ep)
{
    if (!g_running) return EXCEPTION_CONTINUE_SEARCH;
    g_fault = ep->ExceptionRecord->ExceptionCode;
    g_faultAt = (DWORD)(uintptr_t)ep->ExceptionRecord->ExceptionAddress;
    ep->ContextRecord->Esp = g_benchSavedEsp;
    ep->ContextRecord->Eip = (DWORD)(uintptr_t)BenchAbort;
    g_running = 0;
    return EXCEPTION_CONTINUE_EXECUTION;
}

static void SetUp(const struct Path* p)
{
    unsigned i;
    g_bench.eax = 0xA0A0A0A0; g_bench.ebx = 0xB0B0B0B0; g_bench.ecx = 0xC0C0C0C0;
    g_bench.edx = 0xD0D0D0D0; g_bench.esi = 0x50505050; g_bench.edi = 0xD1D1D1D1;
    g_bench.ebp = 0xB9B9B9B9; g_bench.esp = STACK_TOP;
    for (i = 0; i < 64; ++i) Stack()[i] = 0x5AC00000u + i;
    p->fixture(p->arg);
}

/* Runs batches samples of passes passes from site; 0 when a pass faulted. */
static int Run(DWORD site, DWORD passes, DWORD batches, DWORD* out)
{
    g_bench.site = site;
    g_bench.passes = passes;
    g_bench.batches = batches;
    g_bench.out = out;
    g_fault = 0;
    g_running = 1;
    BenchRun();
    g_running = 0;
    return g_fault == 0;
}

static int CompareDword(const void* a, const void* b)
{
    DWORD x = *(const DWORD*)a, y = *(const DWORD*)b;
    return x < y ? -1 : x > y;
}

static double Median(DWORD* v, unsigned n, unsigned passes)
{
    qsort(v, n, sizeof *v, CompareDword);
    return (double)v[n / 2] / passes;
}

/* The hook that the splice at site leads into, or 0 when it is not spliced. */
static DWORD HookAt(unsigned site, HMODULE module)
{
    const IMAGE_NT_HEADERS* nt;
    DWORD base = (DWORD)(uintptr_t)module, to;
    if (*HOSTMEM(site) != 0xE9) return 0;
    nt = (const IMAGE_NT_HEADERS*)((const char*)module + ((const IMAGE_DOS_HEADER*)module)->e_lfanew);
    to = site + 5 + Get32(site + 1);
    return to >= base && to < base + nt->OptionalHeader.SizeOfImage ? to : 0;
}

/* One pass of the path: does it end where and as its contract says? */
static void Check(const struct Path* p, char* note, size_t size, DWORD* resumed)
{
    DWORD sample, before[16];
    int delta;
    memcpy(before, g_routineCalls, sizeof before);
    SetUp(p);
    g_lastResume = 0;
    *resumed = 0;
    if (!Run(p->site, 1, 1, &sample)) {
        snprintf(note, size, "fault 0x%08lX at 0x%08lX", (unsigned long)g_fault, (unsigned long)g_faultAt);
        return;
    }
    *resumed = g_lastResume;
    delta = (int)(g_lastEsp - STACK_TOP);
    if (p->resume && g_lastResume != p->resume) {
        snprintf(note, size, "resumed at 0x%08lX", (unsigned long)g_lastResume);
    } else if (delta != p->espdelta) {
        snprintf(note, size, "esp moved %+d, not %+d", delta, p->espdelta);
    } else {
        unsigned i, called = 0, which = 0;
        for (i = 0; i < 16; ++i)
            if (g_routineCalls[i] != before[i]) { ++called; which = i; }
        if (p->routine < 0 && called) snprintf(note, size, "called routine 0x%06X", g_routines[which].addr);
        else if (p->routine >= 0 && (called != 1 || which != (unsigned)p->routine)) snprintf(note, size, "routine not called");
        else snprintf(note, size, p->resume ? "ok" : "ok, resumed at 0x%06lX", (unsigned long)g_lastResume);
    }
}

enum { ROUNDS = 25, PER_ROUND = 40, SAMPLES = ROUNDS * PER_ROUND };

/* Paths within the goal, over it, pending, and those whose check pass or
 * timing faulted. */
static unsigned g_within, g_over, g_pending, g_faulted;

/* A timed run of the path: entered by a jump, or by a call when its hook
 * leaves through the host routine's return. */
static int RunPath(const struct Path* p, DWORD* out)
{
    int ok;
    if (!p->called) return Run(p->site, g_bench.passes, PER_ROUND, out);
    g_bench.esp = STACK_TOP + 8;
    g_bench.target = p->site;
    ok = Run((DWORD)(uintptr_t)BenchCallSite, g_bench.passes, PER_ROUND, out);
    g_bench.esp = STACK_TOP;
    return ok;
}

/* The bare round trip: the site's own splice, pointed by the bench straight at
 * the resume address (for a called path, the caller's return address) for
 * the length of one run, then put back. */
static int RunBare(const struct Path* p, unsigned to, DWORD* out)
{
    unsigned char splice[5];
    int ok;
    memcpy(splice, HOSTMEM(p->site), 5);
    PutJump(p->site, p->called ? (unsigned)(uintptr_t)BenchCallReturn : to);
    FlushInstructionCache(GetCurrentProcess(), HOSTMEM(p->site), 5);
    ok = RunPath(p, out);
    memcpy(HOSTMEM(p->site), splice, 5);
    FlushInstructionCache(GetCurrentProcess(), HOSTMEM(p->site), 5);
    return ok;
}

static void BenchPath(const struct Path* p, HMODULE module, unsigned passes)
{
    static DWORD hook[SAMPLES], bare[SAMPLES];
    char note[96];
    DWORD resumed, to;
    unsigned r;
    double h, b;

    if (!HookAt(p->site, module)) {
        printf("%-32s %7s %7s %7s %7s  %-6s %s\n", p->label, "-", "-", "-", "-", "-",
               "pending: no splice into the plug-in");
        ++g_pending;
        return;
    }
    LayResumes(1);
    Check(p, note, sizeof note, &resumed);
    LayResumes(0);
    to = p->resume ? p->resume : resumed;
    if (!resumed || !to) {
        printf("%-32s %7s %7s %7s %7s  %-6s %s\n", p->label, "-", "-", "-", "-", "-", note);
        ++g_faulted;
        return;
    }
    SetUp(p);
    g_bench.passes = passes;
    RunPath(p, hook); /* warm up */
    RunBare(p, to, bare);
    for (r = 0; r < ROUNDS; ++r) {
        SetUp(p);
        if (!RunPath(p, hook + r * PER_ROUND) || !RunBare(p, to, bare + r * PER_ROUND)) {
            printf("%-32s fault 0x%08lX at 0x%08lX while timing\n", p->label,
                   (unsigned long)g_fault, (unsigned long)g_faultAt);
            ++g_faulted;
            return;
        }
    }
    h = Median(hook, SAMPLES, passes);
    b = Median(bare, SAMPLES, passes);
    printf("%-32s %7.1f %7.1f %+7.1f %6.2fx  %-6s %s\n", p->label, h, b, h - b, h / b,
           h / b <= 1.2 ? "within" : "over", note);
    ++*(h / b <= 1.2 ? &g_within : &g_over);
    fflush(stdout);
}

int RunHookBench(unsigned passes)
{
    HMODULE module;
    unsigned k;

    SetThreadAffinityMask(GetCurrentThread(), 1);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    LayHost();
    InterceptSystem();
    module = LoadLibraryA("tarquell.asi");
    if (!module) {
        printf("bench: error: cannot load tarquell.asi (error %lu)\n", (unsigned long)GetLastError());
        return 3;
    }
    LayRoutines();
    AddVectoredExceptionHandler(1, OnException);

    printf("Time stamp counter ticks per pass, median of %u samples of %u passes each. A pass\n"
           "loads the fixture registers and esp, jumps to the site and comes back by a jump at\n"
           "the resume address. bare: the same site spliced by the bench straight to the resume\n"
           "address. check: one pass against the contract (resume address, stack, routine call).\n",
           SAMPLES, passes);
    printf("%-32s %7s %7s %7s %7s  %-6s %s\n", "path", "hook", "bare", "added", "ratio", "goal",
           "check");
    for (k = 0; k < PATHS; ++k) BenchPath(&g_paths[k], module, passes);
    printf("paths: %u within 1.2x, %u over, %u pending, %u faulted\n", g_within, g_over, g_pending,
           g_faulted);
    if (g_boxes) printf("bench: the plug-in showed %d message box(es) while loading\n", g_boxes);
    fflush(stdout);
    return 0;
}

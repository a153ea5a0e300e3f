/* Every hook path three ways, entered from a host-like call frame: a bare trip
 * (the site spliced straight to where the path resumes), the plug-in's hook,
 * and the literal hook of the documented design (literal_hooks.asm).
 *
 * After the plug-in has been loaded with every feature on, each host resume
 * address gets the rest of the host routine that holds the site (BenchTail of
 * benchloop.asm: drop the frame, restore esi, return), so that a pass goes
 * back up the call chain from wherever the path resumes; for the pass that
 * checks a path against its contract, the resume address first jumps through
 * a trampoline that records where and with which esp the pass resumed. Host
 * sound routines become stubs that count the call and remove their
 * arguments.
 *
 * A path is one row of g_paths: its splice site, where it should resume, its
 * stack change and the fixture that sets registers and host memory for one
 * weapon type or index. A path whose site holds no splice into the plug-in is
 * reported as pending. For the bare and the literal runs the bench points the
 * site's splice at the resume address or at the literal hook, and puts the
 * plug-in's splice back afterwards; the three kinds of run alternate.
 *
 * Instructions per pass are counted with the trap flag, one pass each, from
 * the loop's call into the chain to the return into the loop: they do not
 * depend on the machine's load, and they are all that a run inside an
 * emulator shows.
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
#define STACK_TOP 0x00F80000u   /* the bench stack, on which the call chain runs */
#define HOST_GLOBAL 0x00B7CB84u
#define FRAME 64                /* bytes of the routine's frame above the site's esp */
#define TO_CALLER 1u            /* resume: the routine's own return, into its caller */
#define LITERAL_ROWS 47         /* rows of the literal hooks' tables */

struct Bench {
    DWORD eax, ebx, ecx, edx, esi, edi, ebp, esp, site, passes, batches;
    DWORD* out;
    DWORD entry, frame;
};
struct Bench g_bench;
DWORD g_benchSavedEsp, g_benchFrameEsp, g_benchMiddleEsp, g_benchReturnEsp;
DWORD g_lastResume, g_lastEsp;
DWORD g_routineCalls[16];
void BenchRun(void);
void BenchStep(void);
void BenchStepEnd(void);
void BenchAbort(void);
void BenchOuter(void);
void BenchOuterCheck(void);
void BenchTail(void);

void LiteralExplodeTypeHook(void);
void LiteralShotgunFireHook(void);
void LiteralRocketFireHook(void);
void LiteralCrosshairNormalHook(void);
void LiteralCrosshairSniperHook(void);
void LiteralCrosshairCameraHook(void);
void LiteralCrosshairFirstPersonHook(void);
void LiteralAimingZoomHook(void);
void LiteralSoundHook(void);
void LiteralWeaponIndexHookA(void);
void LiteralWeaponIndexHookB(void);
void LiteralWeaponIndexHookC(void);

static volatile int g_running, g_stepping;
static DWORD g_fault, g_faultAt;
static unsigned g_steps;

static void Put32(unsigned addr, DWORD v) { memcpy(HOSTMEM(addr), &v, 4); }
static DWORD Get32(unsigned addr) { DWORD v; memcpy(&v, HOSTMEM(addr), 4); return v; }
static DWORD Addr(void (*f)(void)) { return (DWORD)(uintptr_t)f; }

static void PutJump(unsigned at, unsigned to)
{
    *HOSTMEM(at) = 0xE9;
    Put32(at + 1, to - (at + 5));
}

/* ---- fixtures: registers and host memory for one path ---- */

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

/* Sound: the site lies in the routine that the chain calls with three
 * arguments and that has saved esi (no frame); the host object; a gate field
 * left at 0 (the routine is called on every pass) or kept non-zero (never
 * called). */
static void FixSoundGate(unsigned w, DWORD gate)
{
    Put32(SOUNDER + 0x84, gate);
    Put32(SOUNDER + 0x88, gate);
    Put32(HOST_GLOBAL, gate);
    g_bench.ecx = w;
    g_bench.eax = 0xAA;
    g_bench.esi = SOUNDER;
    g_bench.frame = 0;
}
static void FixSound(unsigned w) { FixSoundGate(w, 0); }
static void FixSoundGated(unsigned w) { FixSoundGate(w, 1); }

struct Path {
    const char* label;
    unsigned site;
    unsigned resume; /* 0: not settled (the bare trip goes where our hook went);
                        TO_CALLER: the routine's return */
    int espdelta;    /* esp at the resume minus esp at the site */
    void (*fixture)(unsigned arg);
    unsigned arg;    /* weapon type (see benchfiles.c) or index */
    int routine;     /* sound: index in g_routines of the routine called, -1 none */
    int literal;     /* 0: the literal design has no continuation for this path */
};

static const struct Path g_paths[] = {
    {"explosion type 0", 0x7388F8, 0x738903, -8, FixExplode, 0, -1, 1},
    {"explosion type 1", 0x7388F8, 0x73891B, -8, FixExplode, 1, -1, 1},
    {"explosion type 2", 0x7388F8, 0x738973, -8, FixExplode, 2, -1, 1},
    {"explosion type 3", 0x7388F8, 0x7389FC, -8, FixExplode, 3, -1, 1},
    {"explosion type 4", 0x7388F8, 0x738A77, -8, FixExplode, 4, -1, 1},
    {"explosion type 5", 0x7388F8, 0x738AB6, -8, FixExplode, 5, -1, 1},
    {"explosion type 6 (out of range)", 0x7388F8, 0, -8, FixExplode, 6, -1, 0},
    {"shotgun fire type 2", 0x73FC4E, 0x73FC5F, 0, FixShotgun, 2, -1, 1},
    {"shotgun fire type other (4)", 0x73FC4E, 0x73FC7A, 0, FixShotgun, 4, -1, 1},
    {"rocket fire type 4", 0x741385, 0x7415CF, 0, FixRocket, 4, -1, 1},
    {"rocket fire type other (2)", 0x741385, 0x741394, 0, FixRocket, 2, -1, 1},
    {"crosshair normal type 1", 0x58E1A7, 0x58E1CC, 0, FixNormal, 1, -1, 1},
    {"crosshair normal other (0)", 0x58E1A7, 0x58E1E1, 0, FixNormal, 0, -1, 1},
    {"crosshair sniper type 2", 0x58E6F9, 0x58E7A0, 4, FixSniper, 2, -1, 1},
    {"crosshair sniper other (0)", 0x58E6F9, 0x58E70C, 4, FixSniper, 0, -1, 1},
    {"crosshair camera type 5", 0x58E6D1, 0x58E7A0, 12, FixCamera, 5, -1, 1},
    {"crosshair camera other (0)", 0x58E6D1, 0x58E6E8, 12, FixCamera, 0, -1, 1},
    {"first person type 3", 0x685B45, 0x685B92, -12, FixFirstPerson, 3, -1, 1},
    {"first person type 4", 0x685B45, 0x685B92, -12, FixFirstPerson, 4, -1, 1},
    {"first person type 2", 0x685B45, 0x685B92, -12, FixFirstPerson, 2, -1, 1},
    {"first person type 5", 0x685B45, 0x685B92, -12, FixFirstPerson, 5, -1, 1},
    {"first person other (0)", 0x685B45, 0x685B92, -12, FixFirstPerson, 0, -1, 1},
    {"aiming zoom", 0x52162B, 0x521658, 0, FixZoom, 3, -1, 1},
    {"sound type 0", 0x504F93, TO_CALLER, 20, FixSound, 0, -1, 1},
    {"sound type 1", 0x504F93, TO_CALLER, 20, FixSound, 1, 0, 1},
    {"sound type 2 called", 0x504F93, TO_CALLER, 20, FixSound, 2, 1, 1},
    {"sound type 2 skipped", 0x504F93, TO_CALLER, 20, FixSoundGated, 2, -1, 1},
    {"sound type 3 called", 0x504F93, TO_CALLER, 20, FixSound, 3, 2, 1},
    {"sound type 3 skipped", 0x504F93, TO_CALLER, 20, FixSoundGated, 3, -1, 1},
    {"sound type 4", 0x504F93, TO_CALLER, 20, FixSound, 4, 3, 1},
    {"sound type 5", 0x504F93, TO_CALLER, 20, FixSound, 5, 4, 1},
    {"sound type 6", 0x504F93, TO_CALLER, 20, FixSound, 6, 5, 1},
    {"index A above 46 (47)", 0x5BE75A, 0x5BE760, -4, FixIndexAB, 47, -1, 1},
    {"index A below 46 (5)", 0x5BE75A, 0x5BE760, -4, FixIndexAB, 5, -1, 1},
    {"index B above 46 (47)", 0x5BE9B5, 0x5BE9BA, 0, FixIndexAB, 47, -1, 1},
    {"index B below 46 (5)", 0x5BE9B5, 0x5BE9BA, 0, FixIndexAB, 5, -1, 1},
    {"index C above 46 (47)", 0x743C89, 0x743C8F, 0, FixIndexC, 47, -1, 1},
    {"index C below 46 (5)", 0x743C89, 0x743C8F, 0, FixIndexC, 5, -1, 1},
};
#define PATHS (sizeof g_paths / sizeof g_paths[0])

/* The literal hook of each site. */
static const struct {
    unsigned site;
    void (*hook)(void);
} g_literalHooks[] = {
    {0x7388F8, LiteralExplodeTypeHook},     {0x73FC4E, LiteralShotgunFireHook},
    {0x741385, LiteralRocketFireHook},      {0x58E1A7, LiteralCrosshairNormalHook},
    {0x58E6F9, LiteralCrosshairSniperHook}, {0x58E6D1, LiteralCrosshairCameraHook},
    {0x685B45, LiteralCrosshairFirstPersonHook}, {0x52162B, LiteralAimingZoomHook},
    {0x504F93, LiteralSoundHook},           {0x5BE75A, LiteralWeaponIndexHookA},
    {0x5BE9B5, LiteralWeaponIndexHookB},    {0x743C89, LiteralWeaponIndexHookC},
};

static DWORD LiteralHookAt(unsigned site)
{
    unsigned i;
    for (i = 0; i < sizeof g_literalHooks / sizeof g_literalHooks[0]; ++i)
        if (g_literalHooks[i].site == site) return Addr(g_literalHooks[i].hook);
    return 0;
}

/* ---- laying the resume code and routine stubs ---- */

/* The rest of the host routine at a resume address: BenchTail's instructions
 * (mov esp, [g_benchFrameEsp]; pop esi; ret 12). */
static void LayTail(unsigned at)
{
    unsigned char* p = HOSTMEM(at);
    p[0] = 0x8B; p[1] = 0x25;
    memcpy(p + 2, &(DWORD){(DWORD)(uintptr_t)&g_benchFrameEsp}, 4);
    p[6] = 0x5E;
    p[7] = 0xC2; p[8] = 12; p[9] = 0;
}

/* While checking a path, each resume address jumps to a trampoline of its own
 * that stores the address and esp before it goes on with BenchTail; while
 * timing and counting, it holds the routine's rest itself. */
static void LayResumes(int record)
{
    unsigned i;
    for (i = 0; i < g_resumeCount; ++i) {
        unsigned at = g_resumeAddrs[i], t = TRAMPOLINES + 32 * i;
        unsigned char* p = HOSTMEM(t);
        p[0] = 0xC7; p[1] = 0x05; /* mov dword [g_lastResume], at */
        memcpy(p + 2, &(DWORD){(DWORD)(uintptr_t)&g_lastResume}, 4);
        memcpy(p + 6, &(DWORD){at}, 4);
        p[10] = 0x89; p[11] = 0x25; /* mov [g_lastEsp], esp */
        memcpy(p + 12, &(DWORD){(DWORD)(uintptr_t)&g_lastEsp}, 4);
        PutJump(t + 16, Addr(BenchTail));
        if (record) PutJump(at, t);
        else LayTail(at);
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
    DWORD at = (DWORD)(uintptr_t)ep->ExceptionRecord->ExceptionAddress;
    if (!g_running) return EXCEPTION_CONTINUE_SEARCH;
    if (ep->ExceptionRecord->ExceptionCode == EXCEPTION_SINGLE_STEP && g_stepping) {
        ++g_steps;
        if (at == Addr(BenchStepEnd)) {
            ep->ContextRecord->EFlags &= ~0x100u;
            g_stepping = 0;
        } else {
            ep->ContextRecord->EFlags |= 0x100u;
        }
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    g_fault = ep->ExceptionRecord->ExceptionCode;
    g_faultAt = at;
    ep->ContextRecord->Esp = g_benchSavedEsp;
    ep->ContextRecord->Eip = Addr(BenchAbort);
    ep->ContextRecord->EFlags &= ~0x100u;
    g_running = 0;
    g_stepping = 0;
    return EXCEPTION_CONTINUE_EXECUTION;
}

static void SetUp(const struct Path* p)
{
    g_bench.eax = 0xA0A0A0A0; g_bench.ebx = 0xB0B0B0B0; g_bench.ecx = 0xC0C0C0C0;
    g_bench.edx = 0xD0D0D0D0; g_bench.esi = 0x50505050; g_bench.edi = 0xD1D1D1D1;
    g_bench.ebp = 0xB9B9B9B9; g_bench.esp = STACK_TOP; g_bench.frame = FRAME;
    g_bench.site = p->site;
    memset(HOSTMEM(STACK_TOP - 0x400), 0x5A, 0x400);
    p->fixture(p->arg);
}

/* Runs batches samples of passes passes through entry; 0 when a pass faulted. */
static int Run(void (*entry)(void), DWORD passes, DWORD batches, DWORD* out)
{
    g_bench.entry = Addr(entry);
    g_bench.passes = passes;
    g_bench.batches = batches;
    g_bench.out = out;
    g_fault = 0;
    g_running = 1;
    BenchRun();
    g_running = 0;
    return g_fault == 0;
}

/* Instructions of one pass, or 0 when it faulted. */
static unsigned Step(void)
{
    g_bench.entry = Addr(BenchOuter);
    g_fault = 0;
    g_steps = 0;
    g_stepping = 1;
    g_running = 1;
    BenchStep();
    g_running = 0;
    g_stepping = 0;
    return g_fault ? 0 : g_steps;
}

static int CompareDword(const void* a, const void* b)
{
    DWORD x = *(const DWORD*)a, y = *(const DWORD*)b;
    return x < y ? -1 : x > y;
}

static int CompareDouble(const void* a, const void* b)
{
    double x = *(const double*)a, y = *(const double*)b;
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

/* ---- the three kinds of run ---- */

enum Kind { BARE, OURS, LITERAL, KINDS };
static const char* const g_kindName[KINDS] = {"bare", "ours", "literal"};

/* Where the site's splice leads for a run of this kind: the resume address
 * (for the routine's own return, BenchTail), the plug-in's hook (0: leave
 * the splice) or the literal hook. */
static DWORD SpliceTo(const struct Path* p, enum Kind kind, DWORD resumed)
{
    if (kind == OURS) return 0;
    if (kind == LITERAL) return LiteralHookAt(p->site);
    if (p->resume == TO_CALLER) return Addr(BenchTail);
    return p->resume ? p->resume : resumed;
}

/* The site's splice pointed at to (0: the plug-in's) for one run or count. */
static unsigned char g_splice[5];
static void Resplice(const struct Path* p, DWORD to)
{
    memcpy(g_splice, HOSTMEM(p->site), 5);
    if (to) PutJump(p->site, to);
    FlushInstructionCache(GetCurrentProcess(), HOSTMEM(p->site), 5);
}
static void Unsplice(const struct Path* p)
{
    memcpy(HOSTMEM(p->site), g_splice, 5);
    FlushInstructionCache(GetCurrentProcess(), HOSTMEM(p->site), 5);
}

/* One checking pass of the hook that the site leads into: does it resume
 * where and as its contract says, and call the routine it should? Returns 1
 * when it does; note tells what went wrong; *resumed is where it resumed. */
static int Check(const struct Path* p, char* note, size_t size, DWORD* resumed)
{
    DWORD sample, before[16], siteEsp, at;
    unsigned i, called = 0, which = 0;
    int delta;
    memcpy(before, g_routineCalls, sizeof before);
    SetUp(p);
    g_lastResume = 0;
    g_lastEsp = 0;
    g_benchReturnEsp = 0;
    *resumed = 0;
    if (!Run(BenchOuterCheck, 1, 1, &sample)) {
        snprintf(note, size, "fault 0x%08lX at 0x%08lX", (unsigned long)g_fault, (unsigned long)g_faultAt);
        return 0;
    }
    siteEsp = g_benchFrameEsp - g_bench.frame;
    at = g_lastResume ? g_lastResume : TO_CALLER;
    *resumed = at;
    delta = (int)((at == TO_CALLER ? g_benchReturnEsp : g_lastEsp) - siteEsp);
    for (i = 0; i < 16; ++i)
        if (g_routineCalls[i] != before[i]) { ++called; which = i; }
    if (g_benchReturnEsp != g_benchMiddleEsp)
        snprintf(note, size, "the routine did not return to its caller as it should");
    else if (p->resume && at != p->resume)
        snprintf(note, size, at == TO_CALLER ? "returned to the caller" : "resumed at 0x%08lX",
                 (unsigned long)at);
    else if (!p->resume && at == TO_CALLER)
        snprintf(note, size, "returned to the caller");
    else if (delta != p->espdelta)
        snprintf(note, size, "esp moved %+d, not %+d", delta, p->espdelta);
    else if (p->routine < 0 && called)
        snprintf(note, size, "called routine 0x%06X", g_routines[which].addr);
    else if (p->routine >= 0 && (called != 1 || which != (unsigned)p->routine))
        snprintf(note, size, "routine not called");
    else {
        snprintf(note, size, p->resume ? "ok" : "ok, resumed at 0x%06lX", (unsigned long)at);
        return 1;
    }
    return 0;
}

/* ---- one path ---- */

enum { ROUNDS = 25, PER_ROUND = 40, SAMPLES = ROUNDS * PER_ROUND };

/* Ratios of one kind over the paths, for the summary lines. */
struct Ratios {
    double v[PATHS];
    const char* label[PATHS];
    unsigned n;
};
static struct Ratios g_tickLiteral, g_stepLiteral, g_tickBare, g_stepBare;
/* Paths measured beside the literal hook, measured without one, pending, failed. */
static unsigned g_beside, g_alone, g_pending, g_failed;

static void AddRatio(struct Ratios* r, const char* label, double ours, double other)
{
    if (ours <= 0 || other <= 0) return;
    r->v[r->n] = ours / other;
    r->label[r->n++] = label;
}
static int g_countsOnly;

static void Row(const struct Path* p, const double* ticks, const unsigned* steps, int kinds,
                const char* note)
{
    char cell[KINDS][16], ratio[16], sratio[16];
    int k;
    for (k = 0; k < KINDS; ++k) {
        if (k < kinds && steps[k]) snprintf(cell[k], sizeof cell[k], "%u", steps[k]);
        else snprintf(cell[k], sizeof cell[k], "-");
    }
    if (kinds == KINDS && steps[OURS] && steps[LITERAL]) {
        snprintf(sratio, sizeof sratio, "%+d", (int)steps[OURS] - (int)steps[LITERAL]);
        snprintf(ratio, sizeof ratio, "%.2fx", (double)steps[OURS] / steps[LITERAL]);
    } else {
        snprintf(sratio, sizeof sratio, "-");
        snprintf(ratio, sizeof ratio, "-");
    }
    if (g_countsOnly) {
        printf("%-32s %5s %5s %7s %8s %8s  %s\n", p->label, cell[BARE], cell[OURS], cell[LITERAL], ratio,
               sratio, note);
        return;
    }
    if (ticks && kinds == KINDS) snprintf(ratio, sizeof ratio, "%.2fx", ticks[OURS] / ticks[LITERAL]);
    else snprintf(ratio, sizeof ratio, "-");
    if (ticks) {
        char literal[16] = "-";
        if (kinds == KINDS) snprintf(literal, sizeof literal, "%.1f", ticks[LITERAL]);
        printf("%-32s %6.1f %6.1f %7s %7s  %5s %5s %7s %8s  %s\n", p->label, ticks[BARE], ticks[OURS],
               literal, ratio, cell[BARE], cell[OURS], cell[LITERAL], sratio, note);
    } else
        printf("%-32s %6s %6s %7s %7s  %5s %5s %7s %8s  %s\n", p->label, "-", "-", "-", "-", cell[BARE],
               cell[OURS], cell[LITERAL], sratio, note);
}

static void BenchPath(const struct Path* p, HMODULE module, unsigned passes)
{
    static DWORD sample[KINDS][SAMPLES];
    char note[160], oursNote[96], literalNote[96];
    DWORD resumed, literalResumed, to[KINDS];
    unsigned steps[KINDS] = {0, 0, 0}, r;
    double ticks[KINDS];
    int k, kinds = p->literal ? KINDS : LITERAL, ok;

    if (!HookAt(p->site, module)) {
        Row(p, NULL, steps, 0, "pending: no splice into the plug-in");
        ++g_pending;
        return;
    }
    LayResumes(1);
    ok = Check(p, oursNote, sizeof oursNote, &resumed);
    if (p->literal) {
        Resplice(p, LiteralHookAt(p->site));
        ok &= Check(p, literalNote, sizeof literalNote, &literalResumed);
        Unsplice(p);
    }
    LayResumes(0);
    if (!p->literal) snprintf(note, sizeof note, "ours %s; the literal design has no continuation", oursNote);
    else if (!strcmp(oursNote, literalNote)) snprintf(note, sizeof note, "%s", oursNote);
    else snprintf(note, sizeof note, "ours %s; literal %s", oursNote, literalNote);
    if (!ok) {
        Row(p, NULL, steps, 0, note);
        ++g_failed;
        return;
    }
    for (k = 0; k < kinds; ++k) to[k] = SpliceTo(p, (enum Kind)k, resumed);
    for (k = 0; k < kinds; ++k) {
        SetUp(p);
        Resplice(p, to[k]);
        steps[k] = Step();
        Unsplice(p);
        if (!steps[k]) {
            printf("%-32s fault 0x%08lX at 0x%08lX while counting the %s run\n", p->label,
                   (unsigned long)g_fault, (unsigned long)g_faultAt, g_kindName[k]);
            ++g_failed;
            return;
        }
    }
    if (kinds == KINDS) AddRatio(&g_stepLiteral, p->label, steps[OURS], steps[LITERAL]);
    AddRatio(&g_stepBare, p->label, steps[OURS], steps[BARE]);
    if (g_countsOnly) {
        Row(p, NULL, steps, kinds, note);
        ++*(kinds == KINDS ? &g_beside : &g_alone);
        fflush(stdout);
        return;
    }

    g_bench.passes = passes;
    for (r = 0; r <= ROUNDS; ++r) { /* round 0 warms up and is overwritten */
        for (k = 0; k < kinds; ++k) {
            SetUp(p);
            Resplice(p, to[k]);
            ok = Run(BenchOuter, passes, PER_ROUND, sample[k] + (r ? r - 1 : 0) * PER_ROUND);
            Unsplice(p);
            if (!ok) {
                printf("%-32s fault 0x%08lX at 0x%08lX while timing the %s run\n", p->label,
                       (unsigned long)g_fault, (unsigned long)g_faultAt, g_kindName[k]);
                ++g_failed;
                return;
            }
        }
    }
    for (k = 0; k < kinds; ++k) ticks[k] = Median(sample[k], SAMPLES, passes);
    if (kinds == KINDS) AddRatio(&g_tickLiteral, p->label, ticks[OURS], ticks[LITERAL]);
    AddRatio(&g_tickBare, p->label, ticks[OURS], ticks[BARE]);
    Row(p, ticks, steps, kinds, note);
    ++*(kinds == KINDS ? &g_beside : &g_alone);
    fflush(stdout);
}

/* "what: worst 1.23x (path), median 1.01x, best ..." over the ratios of r. */
static void Summary(const char* what, const struct Ratios* r)
{
    double sorted[PATHS];
    unsigned i, worst = 0, n = r->n;
    if (!n) return;
    for (i = 0; i < n; ++i) {
        sorted[i] = r->v[i];
        if (r->v[i] > r->v[worst]) worst = i;
    }
    qsort(sorted, n, sizeof *sorted, CompareDouble);
    printf("%s: worst %.2fx (%s), median %.2fx, best %.2fx, over %u paths\n", what, r->v[worst],
           r->label[worst], n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2, sorted[0], n);
}

int RunHookBench(unsigned passes, int countsOnly)
{
    HMODULE module;
    unsigned k;

    g_countsOnly = countsOnly;
    SetThreadAffinityMask(GetCurrentThread(), 1);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    LayHost();
    InterceptSystem();
    if (FillLiteralTables(LITERAL_ROWS)) return 3;
    module = LoadLibraryA("tarquell.asi");
    if (!module) {
        printf("bench: error: cannot load tarquell.asi (error %lu)\n", (unsigned long)GetLastError());
        return 3;
    }
    LayRoutines();
    AddVectoredExceptionHandler(1, OnException);

    printf("Each pass calls three host-like routines deep (loop -> outer -> middle -> the routine\n"
           "that holds the site); the path resumes inside that routine, which returns up the\n"
           "chain. bare: the site spliced straight to the resume address. ours: the plug-in's\n"
           "hook. literal: the documented design written literally (push address / ret\n"
           "resumes, no bound checks). Instructions: one pass, from the loop's call to the\n"
           "return into the loop, counted with the trap flag. check: one pass of each hook\n"
           "against the contract (resume address, stack, routine call).\n");
    if (countsOnly) {
        printf("Instructions per pass:\n");
        printf("%-32s %5s %5s %7s %8s %8s  %s\n", "path", "bare", "ours", "literal", "ours/lit", "ours-lit",
               "check");
    } else {
        printf("Ticks: time stamp counter ticks per pass, median of %u samples of %u passes.\n",
               SAMPLES, passes);
        printf("%-32s %6s %6s %7s %7s  %5s %5s %7s %8s  %s\n", "", "ticks", "", "", "ours/", "instr", "", "",
               "instr", "");
        printf("%-32s %6s %6s %7s %7s  %5s %5s %7s %8s  %s\n", "path", "bare", "ours", "literal", "literal",
               "bare", "ours", "literal", "ours-lit", "check");
    }
    for (k = 0; k < PATHS; ++k) BenchPath(&g_paths[k], module, passes);
    if (!countsOnly) {
        Summary("ours / literal, ticks", &g_tickLiteral);
        Summary("ours / bare, ticks (goal 1.2x)", &g_tickBare);
    }
    Summary("ours / literal, instructions", &g_stepLiteral);
    Summary("ours / bare, instructions", &g_stepBare);
    printf("paths: %u beside the literal hook, %u without a literal continuation, %u pending, %u failed\n",
           g_beside, g_alone, g_pending, g_failed);
    if (g_boxes) printf("bench: the plug-in showed %d message box(es) while loading\n", g_boxes);
    fflush(stdout);
    return 0;
}

/* Threads inside the hooks: one that stands, suspended, at the first
 * instruction of the sound hook (park, unpark), and one that passes through
 * the aiming zoom and sound splices at full speed through StressZoom and
 * StressSound (stress.asm), noting every distinct value they hand over
 * (stress, stressend). */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "hostrows.h"
#include "parts.h"

/* ---- a thread parked in the sound hook ---- */

static HANDLE g_parked;

/* Only gives CreateThread a start address; park moves the thread elsewhere before it runs. */
static DWORD WINAPI never_runs(LPVOID arg)
{
    (void)arg;
    return 0;
}

void park(void)
{
    CONTEXT c;
    DWORD disp, hook;
    if (g_parked) die("park: a thread is parked already");
    /* 0xE9 is a near jump with a 32-bit displacement; without it the next four bytes would not
       lead to the hook. */
    if (*H(0x504F93) != 0xE9) die("park: the sound splice is not written");
    memcpy(&disp, H(0x504F94), 4);
    /* The displacement counts from the end of the five-byte jump, 0x504F98: 0x100 would give
       0x505098. A hook at a lower address works through unsigned wrap. */
    hook = 0x504F93 + 5 + disp;
    g_parked = CreateThread(NULL, 0, never_runs, NULL, CREATE_SUSPENDED, NULL);
    if (!g_parked) die("park: cannot make the thread");
    memset(&c, 0, sizeof c);
    c.ContextFlags = CONTEXT_CONTROL;
    /* Read first, so that the stack pointer and flags are written back unchanged along with the
       new Eip. */
    if (!GetThreadContext(g_parked, &c)) die("park: cannot read the thread");
    c.Eip = hook;
    if (!SetThreadContext(g_parked, &c)) die("park: cannot move the thread");
    /* Cleared and read again, so the check sees the thread's own Eip and not the value just stored
       here. */
    memset(&c, 0, sizeof c);
    c.ContextFlags = CONTEXT_CONTROL;
    if (!GetThreadContext(g_parked, &c) || c.Eip != hook) die("park: the thread did not move");
    out("park: at 0x%08X\n", (unsigned)hook);
}

void unpark(void)
{
    if (!g_parked) die("unpark without park");
    /* The thread is ended, not resumed: its stack holds no call that the hook could return to.
       Termination is only requested here, so the wait must precede the close. */
    TerminateThread(g_parked, 0);
    WaitForSingleObject(g_parked, INFINITE);
    CloseHandle(g_parked);
    g_parked = NULL;
    out("unpark: done\n");
}

/* ---- the stress thread ---- */

#define STRESS_OBJECT 0x00F40000u
/* Distinct values kept per table; sightings of further ones only raise g_seenMore. */
#define STRESS_KINDS 16
DWORD g_stressArgs[10];
int g_stressRoutine;
DWORD g_stressNargs[8];
DWORD StressZoom(DWORD weaponType);
void StressSound(DWORD index, DWORD object);
void StressRoutine(void);

/* One distinct outcome of StressSound and how often it came. Only the first nargs words of args
   take part in the comparison. */
struct SoundSeen {
    int routine; /* -1: no call */
    DWORD args[10];
    unsigned count;
};
static DWORD g_zoomSeen[STRESS_KINDS];
static unsigned g_zoomCount[STRESS_KINDS], g_zoomKinds, g_soundKinds, g_seenMore;
static struct SoundSeen g_soundSeen[STRESS_KINDS];
/* Set by stress_end and read by the stress thread on each pass. */
static volatile LONG g_stressStop;
static unsigned g_stressPasses;
static DWORD g_stressWeapon, g_stressIndex;
static HANDLE g_stressThread;

static void see_zoom(DWORD v)
{
    unsigned i;
    for (i = 0; i < g_zoomKinds; ++i)
        if (g_zoomSeen[i] == v) { ++g_zoomCount[i]; return; }
    if (g_zoomKinds == STRESS_KINDS) { ++g_seenMore; return; }
    g_zoomSeen[g_zoomKinds] = v;
    g_zoomCount[g_zoomKinds++] = 1;
}

static void see_sound(void)
{
    /* With no call n is 0 and memcmp over no bytes matches, so all such passes share one row. A
       routine of 3 arguments compares 12 bytes. */
    unsigned i, n = g_stressRoutine < 0 ? 0 : g_routines[g_stressRoutine].nargs;
    for (i = 0; i < g_soundKinds; ++i)
        if (g_soundSeen[i].routine == g_stressRoutine &&
            !memcmp(g_soundSeen[i].args, g_stressArgs, n * 4)) {
            ++g_soundSeen[i].count;
            return;
        }
    if (g_soundKinds == STRESS_KINDS) { ++g_seenMore; return; }
    g_soundSeen[g_soundKinds].routine = g_stressRoutine;
    memcpy(g_soundSeen[g_soundKinds].args, g_stressArgs, sizeof g_stressArgs);
    g_soundSeen[g_soundKinds++].count = 1;
}

/* While it runs, this thread alone writes the tables, which have no lock. */
static DWORD WINAPI stress_thread(LPVOID arg)
{
    (void)arg;
    while (!g_stressStop) {
        see_zoom(StressZoom(g_stressWeapon));
        /* Reset on each pass, or a pass that calls no routine would be counted with the call
           before it. */
        g_stressRoutine = -1;
        memset(g_stressArgs, 0, sizeof g_stressArgs);
        StressSound(g_stressIndex, STRESS_OBJECT);
        see_sound();
        if ((++g_stressPasses & 255) == 0)
            Sleep(0); /* the other threads of a busy machine get their turn */
    }
    return 0;
}

void stress_start(char* args)
{
    char w1[32], w2[32];
    unsigned i;
    if (sscanf(args, "%31s %31s", w1, w2) != 2) die("stress WEAPON INDEX");
    if (g_stressThread) die("stress: already running");
    g_stressWeapon = parse_num(w1);
    g_stressIndex = parse_num(w2);
    *H(0x521658) = 0xC3; /* ret */
    /* The limit of 8 is the size of g_stressNargs. */
    for (i = 0; i < g_routineCount && i < 8; ++i) {
        unsigned char* p = H(g_routines[i].addr);
        /* The jump begins at byte 5 and is five long, so it counts from addr + 10. With addr
           0x500000 and StressRoutine at 0x401000, rel is 0xFFF00FF6. stress_end does not put the
           ten bytes back. */
        DWORD rel = (DWORD)(uintptr_t)StressRoutine - (g_routines[i].addr + 10);
        g_stressNargs[i] = g_routines[i].nargs;
        p[0] = 0xB8; /* mov eax, i */
        memcpy(p + 1, &i, 4);
        p[5] = 0xE9; /* jmp StressRoutine */
        memcpy(p + 6, &rel, 4);
    }
    memset(H(STRESS_OBJECT), 0, 0x100); /* the gates of sound types 2 and 3 open */
    memset(H(0xB7CB84), 0, 4);          /* and kept open by what they are given */
    /* Must precede the thread's start, or a run after stress_end would stop at once. Tables and
       pass count are not cleared, so they add up over runs. */
    g_stressStop = 0;
    g_stressThread = CreateThread(NULL, 0, stress_thread, NULL, 0, NULL);
    if (!g_stressThread) die("cannot start the stress thread");
    out("stress: started\n");
}

void stress_end(void)
{
    unsigned i, k;
    if (!g_stressThread) die("stressend without stress");
    InterlockedExchange(&g_stressStop, 1);
    /* The tables may be read only once the thread has ended. */
    WaitForSingleObject(g_stressThread, INFINITE);
    CloseHandle(g_stressThread);
    g_stressThread = NULL;
    out("stress: passes=%u more=%u\n", g_stressPasses, g_seenMore);
    for (i = 0; i < g_zoomKinds; ++i)
        out("stress zoom: 0x%08X count=%u\n", g_zoomSeen[i], g_zoomCount[i]);
    for (i = 0; i < g_soundKinds; ++i) {
        const struct SoundSeen* ss = &g_soundSeen[i];
        /* -1 must not reach g_routines as an index. */
        if (ss->routine < 0) {
            out("stress sound: none count=%u\n", ss->count);
            continue;
        }
        out("stress sound: 0x%08X args=[", g_routines[ss->routine].addr);
        for (k = 0; k < g_routines[ss->routine].nargs; ++k) out(k ? " 0x%08X" : "0x%08X", ss->args[k]);
        out("] count=%u\n", ss->count);
    }
}

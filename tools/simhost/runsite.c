/* Running spliced sites (the run statement): the registers and the stack of
 * a fixture are set, the site is entered through RunSite (runsite.asm) with
 * the trap flag counting the instructions, host routines that the hook calls
 * record their arguments and return, and the registers are captured when
 * control reaches an int3 in the host range or faults. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "hostrows.h"
#include "parts.h"

#define STACK_TOP 0x00F80000u
#define STACK_SENTINEL 0x5AC00000u

struct Fixture {
    DWORD eax, ebx, ecx, edx, esi, edi, ebp, esp, site, trace;
};
struct Fixture g_fixture;
DWORD g_savedEsp;
void RunSite(void);
void RunSiteBack(void);

static int g_running;
static CONTEXT g_captured;
static DWORD g_captureAt;
static DWORD g_fault;
static unsigned g_steps;

static const struct HostRoutine* routine_at(DWORD addr)
{
    unsigned i;
    for (i = 0; i < g_routineCount; ++i)
        if (g_routines[i].addr == addr) return &g_routines[i];
    return NULL;
}

static LONG CALLBACK on_exception(PEXCEPTION_POINTERS ep)
{
    PCONTEXT c = ep->ContextRecord;
    DWORD code = ep->ExceptionRecord->ExceptionCode;
    DWORD at = (DWORD)(uintptr_t)ep->ExceptionRecord->ExceptionAddress;
    const struct HostRoutine* r;

    if (!g_running) return EXCEPTION_CONTINUE_SEARCH;

    if (code == EXCEPTION_SINGLE_STEP) {
        ++g_steps;
        c->EFlags |= 0x100;
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    if (code == EXCEPTION_BREAKPOINT && (r = routine_at(at)) != NULL) {
        /* A host routine: record the call, remove its arguments, return. */
        DWORD* sp = (DWORD*)(uintptr_t)c->Esp;
        unsigned i;
        out("  call 0x%08X ecx=0x%08X ret=0x%08X args=[", at, c->Ecx, sp[0]);
        for (i = 0; i < r->nargs; ++i) out(i ? " 0x%08X" : "0x%08X", sp[1 + i]);
        out("]\n");
        c->Eip = sp[0];
        c->Esp += 4 + 4 * r->nargs;
        c->Eax = 0xCA11EA00; /* what a called routine may leave behind */
        c->Ecx = 0xCA11EC00;
        c->Edx = 0xCA11ED00;
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    if (code == EXCEPTION_BREAKPOINT && at >= HOST_LO && at < AREA_HI) {
        g_captured = *c;
        g_captureAt = at;
        g_fault = 0;
    } else {
        g_captured = *c;
        g_captureAt = at;
        g_fault = code;
    }
    c->Esp = g_savedEsp;
    c->Eip = (DWORD)(uintptr_t)RunSiteBack;
    c->EFlags &= ~0x100u;
    g_running = 0;
    return EXCEPTION_CONTINUE_EXECUTION;
}

/* run SITE [reg=V ...] [stack=V,V,...]: the stack values are laid from STACK_TOP up. */
void run_line(char* line)
{
    static const char* names[] = {"eax", "ebx", "ecx", "edx", "esi", "edi", "ebp"};
    DWORD regs[7] = {0xA0A0A0A0, 0xB0B0B0B0, 0xC0C0C0C0, 0xD0D0D0D0,
                     0x50505050, 0xD1D1D1D1, 0xB9B9B9B9};
    DWORD* sp = (DWORD*)(uintptr_t)STACK_TOP;
    DWORD site, entryEsp = STACK_TOP;
    unsigned i, nstack = 0;
    char* p = line;
    char word[64];
    int n;

    if (sscanf(p, "%63s%n", word, &n) != 1) die("run needs a site");
    site = parse_num(word);
    p += n;
    /* sentinel stack: below and above the laid values */
    for (i = 0; i < 0x4000; ++i) ((DWORD*)(uintptr_t)(STACK_TOP - 0x8000))[i] = STACK_SENTINEL + i;
    while (sscanf(p, "%63s%n", word, &n) == 1) {
        char* eq = strchr(word, '=');
        p += n;
        if (!eq) die("run: expected reg=value or stack=v,...");
        *eq = 0;
        if (!strcmp(word, "stack")) {
            char* v = eq + 1;
            while (*v) {
                sp[nstack++] = parse_num(v);
                v = strchr(v, ',');
                if (!v) break;
                ++v;
            }
            continue;
        }
        for (i = 0; i < 7; ++i)
            if (!strcmp(word, names[i])) break;
        if (i == 7) die("run: unknown register");
        regs[i] = parse_num(eq + 1);
    }
    for (i = 0; i < g_resumeCount; ++i) *H(g_resumeAddrs[i]) = 0xCC;
    for (i = 0; i < g_routineCount; ++i) *H(g_routines[i].addr) = 0xCC;

    g_fixture.eax = regs[0]; g_fixture.ebx = regs[1]; g_fixture.ecx = regs[2];
    g_fixture.edx = regs[3]; g_fixture.esi = regs[4]; g_fixture.edi = regs[5];
    g_fixture.ebp = regs[6]; g_fixture.esp = entryEsp; g_fixture.site = site;
    g_fixture.trace = 1;
    /* The first trap follows RunSite's own jump to the site, which is not
     * an instruction of the site: start one below zero. */
    g_steps = (unsigned)-1;
    out("run 0x%08X\n", site);
    g_running = 1;
    RunSite();
    g_running = 0;
    {
        const CONTEXT* c = &g_captured;
        const DWORD* top = (const DWORD*)(uintptr_t)c->Esp;
        if (g_fault) {
            out("  fault code=0x%08X at 0x%08X\n", g_fault, g_captureAt);
            return;
        }
        out("  resume=0x%08X eax=0x%08X ebx=0x%08X ecx=0x%08X edx=0x%08X esi=0x%08X edi=0x%08X "
            "ebp=0x%08X espdelta=%d steps=%u top=[",
            g_captureAt, c->Eax, c->Ebx, c->Ecx, c->Edx, c->Esi, c->Edi, c->Ebp,
            (int)(c->Esp - entryEsp), g_steps);
        for (i = 0; i < 8; ++i) out(i ? " 0x%08X" : "0x%08X", top[i]);
        out("]\n");
    }
}

void runsite_init(void)
{
    AddVectoredExceptionHandler(1, on_exception);
}

/* Simulated host: owns the host address range as its own memory, lays the
 * supported build's bytes there, loads the plug-in through the real loader
 * and reports what the plug-in did.
 *
 *   simhost.exe [script]        (no script: "load tarquell.asi")
 *
 * Script statements, one per line ('#' starts a comment):
 *   answer yes|no ...        answers for Yes/No message boxes, in order
 *                            (Yes once the list is used up)
 *   poke ADDR BYTE ...       lay bytes before the load (another host build)
 *   corrupt                  lay a wrong byte at every check address
 *   load PATH                load the plug-in and report
 *   loader call|proxy        load the plug-in the way plug-in loaders do: every
 *                            tarquell.asi of this program's folder, of its scripts
 *                            and of its plugins folder, in that order (each a load
 *                            as above), the current directory set to the folder
 *                            of each during its load and the one found before
 *                            restored once all are loaded; call: from the script,
 *                            after the start and outside the system loader's lock;
 *                            proxy: from the DllMain of simproxy.dll, which this
 *                            program loads by name and which calls SimLoadPlugins
 *   mem32 ADDR VALUE ...     write dwords after the load (hook fixtures)
 *   mem8 ADDR BYTE ...       write bytes after the load
 *   dump ADDR LEN            print LEN bytes at ADDR
 *   dumpptr ADDR LEN         print LEN bytes at the address held in the dword at ADDR
 *   dumpstr ADDR COUNT       the dword at ADDR addresses COUNT string pointers: print them
 *   thread                   start and join a thread (thread attach and detach)
 *   unload                   FreeLibrary the plug-in (process detach)
 *   recheck                  count host bytes that differ from just after the load
 *   write NAME TEXT          rewrite the file NAME (current directory) in place with
 *                            TEXT, the rest of the line (\n \t \\ escapes)
 *   save HOW NAME TEXT       save TEXT as NAME the way an editor may: HOW is
 *                              place     in place (as write)
 *                              rename    into NAME.new, then renamed over NAME
 *                              keeptime  in place, then its last-write time set
 *                                        back to what it was before
 *                              held      through a handle that shares nothing and
 *                                        stays open until release
 *   release                  close the handles of "save held"
 *   delete NAME              delete the file NAME
 *   onprompt STATEMENT       run STATEMENT when the next Yes/No message box comes
 *                            up, before it is answered
 *   failsuspend on|off       SuspendThread fails (access denied) for every caller
 *   failnotify first|next    FindFirstChangeNotificationA gives no handle, or
 *                            FindNextChangeNotification cannot renew one
 *   park                     a thread that stands, suspended, at the first
 *                            instruction of the hook that the sound splice leads to
 *   unpark                   end that thread
 *   sleep MS                 wait MS milliseconds
 *   waitlog MS COUNT TEXT    wait up to MS milliseconds until tarquell.log beside
 *                            this program holds TEXT (the rest of the line) COUNT
 *                            times or more
 *   threads                  count the threads of this process
 *   stress WEAPON INDEX      start a thread that passes through the aiming zoom
 *                            splice with WEAPON and the sound splice with INDEX
 *                            at full speed, again and again (no trace), noting
 *                            every distinct zoom and sound call; the resume
 *                            address of the zoom splice holds a ret and every
 *                            host sound routine a recording stub meanwhile
 *   stressend                stop and join that thread and report what it saw
 *   run SITE [reg=V ...] [stack=V,V,...]
 *                            set eax..ebp, lay the stack (first value on top),
 *                            jump to SITE and capture the registers when
 *                            control reaches an int3 in the host range
 *
 * Report lines (stdout):
 *   msgbox N: owner=none caption="..." style=0x... answer=yes|no|ok text="..."
 *   change ADDR +LEN [label] OLD.. -> NEW.. [jump=module+OFF]
 *   load: returned module=ADDR changes=N
 *   loader: call|proxy, under the loader's lock: yes|no
 *   loader: current directory DIR            (before each load)
 *   loader: loaded N, current directory restored to DIR
 *   loader: proxy simproxy.dll not loaded error=E
 *   run SITE: resume=ADDR eax=.. ebx=.. ecx=.. edx=.. esi=.. edi=.. ebp=.. espdelta=D steps=S top=[...]
 *     call ADDR ecx=.. ret=.. args=[...]
 *   recheck: N bytes differ since the load
 *   waitlog: found|timeout "TEXT"
 *   save: HOW NAME N bytes | delete: NAME | release: N handles
 *   failsuspend: on|off | failnotify: first|next | park: at ADDR | unpark: done
 *   threads: N
 *   stress: passes=N
 *   stress zoom: 0x........ count=N
 *   stress sound: none count=N | stress sound: ADDR args=[...] count=N
 *   exit: ExitProcess(CODE) during load | exit: end of script
 */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
#include <tlhelp32.h>
#include <intrin.h>

#include "hostrows.h"

#define HOST_LO 0x00457000u /* first page of the host range */
#define HOST_HI 0x00B7D000u /* end of the host range (exclusive) */
#define AREA_HI 0x01000000u /* the array must reach this far */
#define STACK_TOP 0x00F80000u
#define STACK_SENTINEL 0x5AC00000u
#define FILLER 0xCC

/* The host range: a plain array of this image. With the image based at
 * 0x400000 and little code in front of it, it covers the host addresses. */
static unsigned char g_area[12u << 20] __attribute__((aligned(4096)));
static unsigned char* g_before; /* the host range as laid, before the load */
static unsigned char* g_after;  /* and as the load left it */

struct Fixture {
    DWORD eax, ebx, ecx, edx, esi, edi, ebp, esp, site, trace;
};
struct Fixture g_fixture;
DWORD g_savedEsp;
void RunSite(void);
void RunSiteBack(void);

static HMODULE g_module;
static const char* g_loaderHow = "call";
static int g_loading;
static int g_running;
static int g_answers[1024];
static int g_answerCount, g_answerNext;
static int g_boxes;
static CONTEXT g_captured;
static DWORD g_captureAt;
static DWORD g_fault;
static unsigned g_steps;

static void out(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vprintf(fmt, ap);
    va_end(ap);
    fflush(stdout);
}

static unsigned char* H(unsigned addr) { return (unsigned char*)(uintptr_t)addr; }

static void die(const char* what)
{
    out("simhost: error: %s\n", what);
    fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 3);
}

/* ---- interception of the plug-in's calls into the system ---- */

static void print_escaped(const char* s)
{
    for (; *s; ++s) {
        if (*s == '\n') out("\\n");
        else if (*s == '\t') out("\\t");
        else if (*s == '"' || *s == '\\') out("\\%c", *s);
        else out("%c", *s);
    }
}

static void statement(char* line);
static char g_onPrompt[4096];

static int WINAPI FakeMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    int answer = IDOK;
    const char* name = "ok";
    if ((style & 0xF) == MB_YESNO && g_onPrompt[0]) {
        /* Something the player does while the question is open. */
        char line[sizeof g_onPrompt];
        strcpy(line, g_onPrompt);
        g_onPrompt[0] = 0;
        out("onprompt: ");
        statement(line);
    }
    if ((style & 0xF) == MB_YESNO) {
        int yes = g_answerNext < g_answerCount ? g_answers[g_answerNext++] : 1;
        answer = yes ? IDYES : IDNO;
        name = yes ? "yes" : "no";
    }
    ++g_boxes;
    out("msgbox %d: owner=%s caption=\"", g_boxes, owner ? "window" : "none");
    print_escaped(caption ? caption : "(null)");
    out("\" style=0x%X answer=%s text=\"", style, name);
    print_escaped(text ? text : "(null)");
    out("\"\n");
    return answer;
}

static void report_changes(void);

static void WINAPI FakeExitProcess(UINT code)
{
    if (g_loading) {
        report_changes();
        out("exit: ExitProcess(%u) during load\n", code);
    }
    fflush(stdout);
    TerminateProcess(GetCurrentProcess(), code);
}

static void splice(void* at, void* to)
{
    DWORD old;
    unsigned char jmp[5];
    DWORD disp = (DWORD)(uintptr_t)to - ((DWORD)(uintptr_t)at + 5);
    jmp[0] = 0xE9;
    memcpy(jmp + 1, &disp, 4);
    if (!at || !VirtualProtect(at, 5, PAGE_EXECUTE_READWRITE, &old))
        die("cannot intercept a system function");
    memcpy(at, jmp, 5);
    VirtualProtect(at, 5, old, &old);
    FlushInstructionCache(GetCurrentProcess(), at, 5);
}

static volatile LONG g_failSuspend;
typedef LONG(WINAPI* NtSuspendThreadFn)(HANDLE, PULONG);
static NtSuspendThreadFn g_ntSuspend;

static DWORD WINAPI FakeSuspendThread(HANDLE thread)
{
    ULONG previous = 0;
    if (g_failSuspend || !g_ntSuspend || g_ntSuspend(thread, &previous) < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return (DWORD)-1;
    }
    return previous;
}


/* The folder's change notification, refused or not renewed. */
static HANDLE WINAPI FakeFindFirstChangeNotificationA(LPCSTR path, BOOL subtree, DWORD filter)
{
    (void)path; (void)subtree; (void)filter;
    SetLastError(ERROR_NOT_SUPPORTED);
    return INVALID_HANDLE_VALUE;
}

static BOOL WINAPI FakeFindNextChangeNotification(HANDLE h)
{
    (void)h;
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

/* SuspendThread is taken over only by a script that asks for it. */
static void intercept_suspend(void)
{
    static int done;
    if (done) return;
    done = 1;
    g_ntSuspend = (NtSuspendThreadFn)(void*)GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtSuspendThread");
    splice((void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "SuspendThread"),
           (void*)FakeSuspendThread);
}

static void intercept(void)
{
    HMODULE user32 = LoadLibraryA("user32.dll");
    HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    splice((void*)GetProcAddress(user32, "MessageBoxA"), (void*)FakeMessageBoxA);
    splice((void*)GetProcAddress(kernel32, "ExitProcess"), (void*)FakeExitProcess);
}

/* ---- the host range ---- */

static int conflicts;

static void lay_host(void)
{
    unsigned i, laid = 0;
    DWORD old;
    if ((uintptr_t)g_area > HOST_LO || (uintptr_t)g_area + sizeof g_area < AREA_HI) {
        out("simhost: error: host array at %p..%p does not cover 0x%08X..0x%08X\n", (void*)g_area,
            (void*)(g_area + sizeof g_area), HOST_LO, AREA_HI);
        TerminateProcess(GetCurrentProcess(), 3);
    }
    VirtualProtect(g_area, sizeof g_area, PAGE_EXECUTE_READWRITE, &old);
    memset(H(HOST_LO), FILLER, AREA_HI - HOST_LO);
    for (i = 0; i < g_hostRowCount; ++i) {
        const struct HostRow* r = &g_hostRows[i];
        unsigned j;
        if (!r->check) continue;
        for (j = 0; j < i; ++j)
            if (g_hostRows[j].check == r->check && g_hostRows[j].expect != r->expect) ++conflicts;
        *H(r->check) = r->expect;
        ++laid;
    }
    if (conflicts) die("two rows expect different bytes at one address");
    out("host: range 0x%08X-0x%08X owned, %u check bytes laid\n", HOST_LO, HOST_HI, laid);
}

/* Row that owns a changed byte: the one whose write spans cover it. */
static const struct HostRow* owner_of(unsigned addr, const struct HostSpan** span)
{
    unsigned i, k;
    for (i = 0; i < g_hostRowCount; ++i)
        for (k = 0; k < 3; ++k) {
            const struct HostSpan* s = &g_hostRows[i].span[k];
            if (s->kind != HOST_NONE && addr >= s->addr && addr < s->addr + s->len) {
                *span = s;
                return &g_hostRows[i];
            }
        }
    *span = NULL;
    return NULL;
}

static unsigned g_changes;

static void report_changes(void)
{
    unsigned a = HOST_LO;
    g_changes = 0;
    while (a < HOST_HI) {
        const struct HostRow* row;
        const struct HostSpan* span;
        unsigned b, k;
        if (*H(a) == g_before[a - HOST_LO]) { ++a; continue; }
        row = owner_of(a, &span);
        if (span) {
            /* A written span is shown whole: a byte written with the value it
             * already had is still part of the write. */
            a = span->addr;
            b = span->addr + span->len;
        } else {
            b = a + 1;
            while (b < HOST_HI && *H(b) != g_before[b - HOST_LO]) {
                const struct HostSpan* s2;
                if (owner_of(b, &s2) != NULL) break;
                ++b;
            }
        }
        out("change 0x%08X +%u [%s]", a, b - a, row ? row->label : "unowned");
        for (k = a; k < b; ++k) out(" %02X", g_before[k - HOST_LO]);
        out(" ->");
        for (k = a; k < b; ++k) out(" %02X", *H(k));
        if (span && span->kind == HOST_JUMP && a == span->addr && b - a == 5 && *H(a) == 0xE9) {
            DWORD disp, to;
            memcpy(&disp, H(a + 1), 4);
            to = a + 5 + disp;
            if (g_module && to >= (DWORD)(uintptr_t)g_module)
                out(" jump=module+0x%X", to - (DWORD)(uintptr_t)g_module);
            else
                out(" jump=0x%08X", to);
        }
        out("\n");
        ++g_changes;
        a = b;
    }
}

/* ---- running spliced sites ---- */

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

static DWORD parse_num(const char* s)
{
    char* end;
    if (*s == '-') return (DWORD)strtol(s, &end, 0);
    return (DWORD)strtoul(s, &end, 0);
}

/* run SITE [reg=V ...] [stack=V,V,...]: the stack values are laid from STACK_TOP up. */
static void run_line(char* line)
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

static void dump(DWORD addr, unsigned len, const char* prefix)
{
    unsigned i;
    out("%s 0x%08X:", prefix, addr);
    for (i = 0; i < len; ++i) out(" %02X", *H(addr + i));
    out("\n");
}

/* ---- the script ---- */

static void load(const char* path)
{
    DWORD err;
    if (!g_before) g_before = (unsigned char*)malloc(HOST_HI - HOST_LO);
    if (!g_before) die("out of memory");
    memcpy(g_before, H(HOST_LO), HOST_HI - HOST_LO);
    out("load: %s\n", path);
    g_loading = 1;
    g_module = LoadLibraryA(path);
    err = GetLastError();
    g_loading = 0;
    report_changes();
    if (!g_after) g_after = (unsigned char*)malloc(HOST_HI - HOST_LO);
    if (!g_after) die("out of memory");
    memcpy(g_after, H(HOST_LO), HOST_HI - HOST_LO);
    if (!g_module)
        out("load: failed error=%lu changes=%u\n", (unsigned long)err, g_changes);
    else
        out("load: returned module=0x%08X changes=%u\n", (DWORD)(uintptr_t)g_module, g_changes);
}

static DWORD WINAPI idle_thread(LPVOID arg)
{
    (void)arg;
    return 0;
}

/* ---- files, waits and threads ---- */

static void unescape(char* s)
{
    char* o = s;
    for (; *s; ++s) {
        if (*s == '\\' && (s[1] == 'n' || s[1] == 't' || s[1] == '\\')) {
            ++s;
            *o++ = *s == 'n' ? '\n' : *s == 't' ? '\t' : '\\';
        } else {
            *o++ = *s;
        }
    }
    *o = 0;
}

/* The rest of the line after one blank, without its line end. */
static char* rest_of_line(char* p)
{
    size_t len;
    while (*p == ' ' || *p == '\t') ++p;
    len = strlen(p);
    while (len && (p[len - 1] == '\n' || p[len - 1] == '\r')) p[--len] = 0;
    return p;
}

static void write_file(char* args)
{
    char name[MAX_PATH];
    char* text;
    FILE* f;
    int n;
    if (sscanf(args, "%259s%n", name, &n) != 1) die("write NAME TEXT");
    text = args + n;
    text = rest_of_line(text);
    unescape(text);
    f = fopen(name, "wb");
    if (!f) die("write: cannot open the file");
    fwrite(text, 1, strlen(text), f);
    fclose(f);
    out("write: %s %u bytes\n", name, (unsigned)strlen(text));
}

#define MAX_HELD 8
static HANDLE g_held[MAX_HELD];
static unsigned g_heldCount;

static void put_all(HANDLE h, const char* text)
{
    DWORD done = 0;
    if (!WriteFile(h, text, (DWORD)strlen(text), &done, NULL) || done != strlen(text))
        die("save: cannot write");
}

/* save HOW NAME TEXT */
static void save_file(char* args)
{
    char how[16], name[MAX_PATH], temp[MAX_PATH + 8];
    char* text;
    HANDLE h;
    FILETIME written;
    int n;
    if (sscanf(args, "%15s %259s%n", how, name, &n) != 2) die("save HOW NAME TEXT");
    text = rest_of_line(args + n);
    unescape(text);
    if (!strcmp(how, "place")) {
        h = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h == INVALID_HANDLE_VALUE) die("save place: cannot open the file");
        put_all(h, text);
        CloseHandle(h);
    } else if (!strcmp(how, "rename")) {
        snprintf(temp, sizeof temp, "%s.new", name);
        h = CreateFileA(temp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h == INVALID_HANDLE_VALUE) die("save rename: cannot make the new file");
        put_all(h, text);
        CloseHandle(h);
        {
            /* As editors do: a rename over a file that another program has
             * open this moment fails, and is tried again. */
            int tries = 0;
            while (!MoveFileExA(temp, name, MOVEFILE_REPLACE_EXISTING))
                if (++tries == 100) die("save rename: cannot rename");
                else Sleep(20);
        }
    } else if (!strcmp(how, "keeptime")) {
        h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h == INVALID_HANDLE_VALUE || !GetFileTime(h, NULL, NULL, &written))
            die("save keeptime: cannot open the file");
        put_all(h, text);
        SetEndOfFile(h);
        if (!SetFileTime(h, NULL, NULL, &written)) die("save keeptime: cannot set the time back");
        CloseHandle(h);
    } else if (!strcmp(how, "held")) {
        int tries = 0;
        if (g_heldCount == MAX_HELD) die("save held: too many");
        /* The plug-in's watcher may be reading the file this moment. */
        while ((h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, NULL)) == INVALID_HANDLE_VALUE &&
               ++tries < 100)
            Sleep(20);
        if (h == INVALID_HANDLE_VALUE) die("save held: cannot open the file");
        put_all(h, text);
        SetEndOfFile(h);
        g_held[g_heldCount++] = h;
    } else {
        die("save: HOW is place, rename, keeptime or held");
    }
    out("save: %s %s %u bytes\n", how, name, (unsigned)strlen(text));
}

static void release_held(void)
{
    unsigned i, n = g_heldCount;
    for (i = 0; i < g_heldCount; ++i) CloseHandle(g_held[i]);
    g_heldCount = 0;
    out("release: %u handles\n", n);
}

/* ---- a thread parked in the sound hook ---- */

static HANDLE g_parked;

static DWORD WINAPI never_runs(LPVOID arg)
{
    (void)arg;
    return 0;
}

static void park(void)
{
    CONTEXT c;
    DWORD disp, hook;
    if (g_parked) die("park: a thread is parked already");
    if (*H(0x504F93) != 0xE9) die("park: the sound splice is not written");
    memcpy(&disp, H(0x504F94), 4);
    hook = 0x504F93 + 5 + disp;
    g_parked = CreateThread(NULL, 0, never_runs, NULL, CREATE_SUSPENDED, NULL);
    if (!g_parked) die("park: cannot make the thread");
    memset(&c, 0, sizeof c);
    c.ContextFlags = CONTEXT_CONTROL;
    if (!GetThreadContext(g_parked, &c)) die("park: cannot read the thread");
    c.Eip = hook;
    if (!SetThreadContext(g_parked, &c)) die("park: cannot move the thread");
    memset(&c, 0, sizeof c);
    c.ContextFlags = CONTEXT_CONTROL;
    if (!GetThreadContext(g_parked, &c) || c.Eip != hook) die("park: the thread did not move");
    out("park: at 0x%08X\n", (unsigned)hook);
}

static void unpark(void)
{
    if (!g_parked) die("unpark without park");
    TerminateThread(g_parked, 0);
    WaitForSingleObject(g_parked, INFINITE);
    CloseHandle(g_parked);
    g_parked = NULL;
    out("unpark: done\n");
}

static unsigned log_holds(const char* text)
{
    static char* buf; /* not static storage: the image must end below the host range */
    char path[MAX_PATH];
    char* slash;
    size_t n;
    FILE* f;
    GetModuleFileNameA(NULL, path, sizeof path);
    slash = strrchr(path, '\\');
    if (!slash) return 0;
    strcpy(slash + 1, "tarquell.log");
    if (!buf) buf = (char*)malloc(1 << 20);
    if (!buf) die("out of memory");
    f = fopen(path, "rb");
    if (!f) return 0;
    n = fread(buf, 1, (1 << 20) - 1, f);
    fclose(f);
    buf[n] = 0;
    {
        unsigned count = 0;
        const char* p = buf;
        while (*text && (p = strstr(p, text)) != NULL) {
            ++count;
            p += strlen(text);
        }
        return count;
    }
}

static void wait_log(char* args)
{
    char w[32], c[32];
    int n;
    DWORD ms, count, start = GetTickCount();
    char* text;
    if (sscanf(args, "%31s %31s%n", w, c, &n) != 2) die("waitlog MS COUNT TEXT");
    ms = parse_num(w);
    count = parse_num(c);
    text = rest_of_line(args + n);
    for (;;) {
        if (log_holds(text) >= count) { out("waitlog: found \"%s\"\n", text); return; }
        if (GetTickCount() - start >= ms) { out("waitlog: timeout \"%s\"\n", text); return; }
        Sleep(20);
    }
}

static unsigned count_threads(void)
{
    unsigned n = 0;
    THREADENTRY32 te;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE) die("cannot list the threads");
    te.dwSize = sizeof te;
    if (Thread32First(snap, &te))
        do
            if (te.th32OwnerProcessID == GetCurrentProcessId()) ++n;
        while (Thread32Next(snap, &te));
    CloseHandle(snap);
    return n;
}

/* ---- the stress thread ---- */

#define STRESS_OBJECT 0x00F40000u
#define STRESS_KINDS 16
DWORD g_stressArgs[10];
int g_stressRoutine;
DWORD g_stressNargs[8];
DWORD StressZoom(DWORD weaponType);
void StressSound(DWORD index, DWORD object);
void StressRoutine(void);

struct SoundSeen {
    int routine; /* -1: no call */
    DWORD args[10];
    unsigned count;
};
static DWORD g_zoomSeen[STRESS_KINDS];
static unsigned g_zoomCount[STRESS_KINDS], g_zoomKinds, g_soundKinds, g_seenMore;
static struct SoundSeen g_soundSeen[STRESS_KINDS];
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

static DWORD WINAPI stress_thread(LPVOID arg)
{
    (void)arg;
    while (!g_stressStop) {
        see_zoom(StressZoom(g_stressWeapon));
        g_stressRoutine = -1;
        memset(g_stressArgs, 0, sizeof g_stressArgs);
        StressSound(g_stressIndex, STRESS_OBJECT);
        see_sound();
        if ((++g_stressPasses & 255) == 0)
            Sleep(0); /* the other threads of a busy machine get their turn */
    }
    return 0;
}

static void stress_start(char* args)
{
    char w1[32], w2[32];
    unsigned i;
    if (sscanf(args, "%31s %31s", w1, w2) != 2) die("stress WEAPON INDEX");
    if (g_stressThread) die("stress: already running");
    g_stressWeapon = parse_num(w1);
    g_stressIndex = parse_num(w2);
    *H(0x521658) = 0xC3; /* ret */
    for (i = 0; i < g_routineCount && i < 8; ++i) {
        unsigned char* p = H(g_routines[i].addr);
        DWORD rel = (DWORD)(uintptr_t)StressRoutine - (g_routines[i].addr + 10);
        g_stressNargs[i] = g_routines[i].nargs;
        p[0] = 0xB8; /* mov eax, i */
        memcpy(p + 1, &i, 4);
        p[5] = 0xE9; /* jmp StressRoutine */
        memcpy(p + 6, &rel, 4);
    }
    memset(H(STRESS_OBJECT), 0, 0x100); /* the gates of sound types 2 and 3 open */
    memset(H(0xB7CB84), 0, 4);          /* and kept open by what they are given */
    g_stressStop = 0;
    g_stressThread = CreateThread(NULL, 0, stress_thread, NULL, 0, NULL);
    if (!g_stressThread) die("cannot start the stress thread");
    out("stress: started\n");
}

static void stress_end(void)
{
    unsigned i, k;
    if (!g_stressThread) die("stressend without stress");
    InterlockedExchange(&g_stressStop, 1);
    WaitForSingleObject(g_stressThread, INFINITE);
    CloseHandle(g_stressThread);
    g_stressThread = NULL;
    out("stress: passes=%u more=%u\n", g_stressPasses, g_seenMore);
    for (i = 0; i < g_zoomKinds; ++i)
        out("stress zoom: 0x%08X count=%u\n", g_zoomSeen[i], g_zoomCount[i]);
    for (i = 0; i < g_soundKinds; ++i) {
        const struct SoundSeen* ss = &g_soundSeen[i];
        if (ss->routine < 0) {
            out("stress sound: none count=%u\n", ss->count);
            continue;
        }
        out("stress sound: 0x%08X args=[", g_routines[ss->routine].addr);
        for (k = 0; k < g_routines[ss->routine].nargs; ++k) out(k ? " 0x%08X" : "0x%08X", ss->args[k]);
        out("] count=%u\n", ss->count);
    }
}

/* ---- the plug-in loader's way ---- */

/* Whether this thread holds the system loader's lock: the lock's critical
 * section, named by the process environment block, has this thread for owner. */
static int under_loader_lock(void)
{
    unsigned char* peb = (unsigned char*)(uintptr_t)__readfsdword(0x30);
    RTL_CRITICAL_SECTION* lock = *(RTL_CRITICAL_SECTION**)(peb + 0xA0);
    return lock && (DWORD)(uintptr_t)lock->OwningThread == GetCurrentThreadId();
}

/* Every tarquell.asi of the game folder, scripts and plugins, each loaded
 * with the current directory set to its folder; the directory found before
 * is restored after all of them. Called from the script or from the DllMain
 * of the proxy DLL, which finds it by name among this program's exports. */
__declspec(dllexport) void SimLoadPlugins(void)
{
    static const char* const subs[] = {"", "scripts\\", "plugins\\"};
    char game[MAX_PATH], before[MAX_PATH], folder[MAX_PATH], path[MAX_PATH];
    char* slash;
    unsigned i, loaded = 0;
    out("loader: %s, under the loader's lock: %s\n", g_loaderHow, under_loader_lock() ? "yes" : "no");
    if (!GetCurrentDirectoryA(sizeof before, before)) die("loader: no current directory");
    GetModuleFileNameA(NULL, game, sizeof game);
    slash = strrchr(game, '\\');
    if (!slash) die("loader: no folder of this program");
    slash[1] = 0;
    for (i = 0; i < sizeof subs / sizeof subs[0]; ++i) {
        snprintf(folder, sizeof folder, "%s%s", game, subs[i]);
        snprintf(path, sizeof path, "%starquell.asi", folder);
        if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) continue;
        if (!SetCurrentDirectoryA(folder)) die("loader: cannot enter the plug-in's folder");
        {
            char now[MAX_PATH];
            GetCurrentDirectoryA(sizeof now, now);
            out("loader: current directory %s\n", now);
        }
        load(path);
        ++loaded;
    }
    if (!SetCurrentDirectoryA(before)) die("loader: cannot restore the current directory");
    out("loader: loaded %u, current directory restored to %s\n", loaded, before);
}

static void loader(const char* how)
{
    if (!strcmp(how, "call")) {
        g_loaderHow = "call";
        SimLoadPlugins();
    } else if (!strcmp(how, "proxy")) {
        /* The game loads the proxy by name, from its own folder. */
        g_loaderHow = "proxy";
        if (!LoadLibraryA("simproxy.dll"))
            out("loader: proxy simproxy.dll not loaded error=%lu\n", (unsigned long)GetLastError());
    } else {
        die("loader call|proxy");
    }
}

static void statement(char* line)
{
    char verb[32];
    int n;
    char* args;
    char* hash = strchr(line, '#');
    if (hash) *hash = 0;
    if (sscanf(line, "%31s%n", verb, &n) != 1) return;
    args = line + n;

    if (!strcmp(verb, "answer")) {
        char w[16];
        while (sscanf(args, "%15s%n", w, &n) == 1) {
            args += n;
            if (g_answerCount < 1024) g_answers[g_answerCount++] = (w[0] == 'y' || w[0] == 'Y');
        }
    } else if (!strcmp(verb, "poke") || !strcmp(verb, "mem8") || !strcmp(verb, "mem32")) {
        char w[32];
        DWORD addr;
        int wide = !strcmp(verb, "mem32");
        if (sscanf(args, "%31s%n", w, &n) != 1) die("address expected");
        args += n;
        addr = parse_num(w);
        while (sscanf(args, "%31s%n", w, &n) == 1) {
            DWORD v = parse_num(w);
            args += n;
            if (wide) { memcpy(H(addr), &v, 4); addr += 4; }
            else *H(addr++) = (unsigned char)v;
        }
    } else if (!strcmp(verb, "corrupt")) {
        unsigned i;
        for (i = 0; i < g_hostRowCount; ++i)
            if (g_hostRows[i].check) *H(g_hostRows[i].check) = (unsigned char)~g_hostRows[i].expect;
    } else if (!strcmp(verb, "load")) {
        char path[MAX_PATH];
        if (sscanf(args, "%259s", path) != 1) die("load needs a path");
        load(path);
    } else if (!strcmp(verb, "loader")) {
        char how[16];
        if (sscanf(args, "%15s", how) != 1) die("loader call|proxy");
        loader(how);
    } else if (!strcmp(verb, "dump")) {
        DWORD a, l;
        char w1[32], w2[32];
        if (sscanf(args, "%31s %31s", w1, w2) != 2) die("dump ADDR LEN");
        a = parse_num(w1); l = parse_num(w2);
        dump(a, l, "dump");
    } else if (!strcmp(verb, "dumpptr")) {
        DWORD a, l, p;
        char w1[32], w2[32];
        if (sscanf(args, "%31s %31s", w1, w2) != 2) die("dumpptr ADDR LEN");
        a = parse_num(w1); l = parse_num(w2);
        memcpy(&p, H(a), 4);
        out("dumpptr 0x%08X -> 0x%08X\n", a, p);
        dump(p, l, "dump");
    } else if (!strcmp(verb, "dumpstr")) {
        DWORD a, cnt, i, table;
        char w1[32], w2[32];
        if (sscanf(args, "%31s %31s", w1, w2) != 2) die("dumpstr ADDR COUNT");
        a = parse_num(w1); cnt = parse_num(w2);
        memcpy(&table, H(a), 4);
        for (i = 0; i < cnt; ++i) {
            const char* s = ((const char* const*)(uintptr_t)table)[i];
            out("string %lu: \"", (unsigned long)i);
            print_escaped(s ? s : "(null)");
            out("\"\n");
        }
    } else if (!strcmp(verb, "thread")) {
        HANDLE t = CreateThread(NULL, 0, idle_thread, NULL, 0, NULL);
        if (!t) die("cannot start a thread");
        WaitForSingleObject(t, INFINITE);
        CloseHandle(t);
        out("thread: joined\n");
    } else if (!strcmp(verb, "unload")) {
        out("unload: %s\n", g_module && FreeLibrary(g_module) ? "done" : "failed");
        g_module = NULL;
    } else if (!strcmp(verb, "recheck")) {
        unsigned a, n = 0;
        if (!g_after) die("recheck before load");
        for (a = HOST_LO; a < HOST_HI; ++a)
            if (*H(a) != g_after[a - HOST_LO]) ++n;
        out("recheck: %u bytes differ since the load\n", n);
    } else if (!strcmp(verb, "write")) {
        write_file(args);
    } else if (!strcmp(verb, "save")) {
        save_file(args);
    } else if (!strcmp(verb, "release")) {
        release_held();
    } else if (!strcmp(verb, "delete")) {
        char name[MAX_PATH];
        if (sscanf(args, "%259s", name) != 1) die("delete NAME");
        if (!DeleteFileA(name)) die("delete: cannot delete the file");
        out("delete: %s\n", name);
    } else if (!strcmp(verb, "onprompt")) {
        char* rest = rest_of_line(args);
        if (strlen(rest) >= sizeof g_onPrompt) die("onprompt: too long");
        strcpy(g_onPrompt, rest);
    } else if (!strcmp(verb, "failsuspend")) {
        char w[8];
        if (sscanf(args, "%7s", w) != 1) die("failsuspend on|off");
        intercept_suspend();
        InterlockedExchange(&g_failSuspend, !strcmp(w, "on"));
        out("failsuspend: %s\n", g_failSuspend ? "on" : "off");
    } else if (!strcmp(verb, "failnotify")) {
        char w[8];
        HMODULE k = GetModuleHandleA("kernel32.dll");
        if (sscanf(args, "%7s", w) != 1) die("failnotify first|next");
        if (!strcmp(w, "first"))
            splice((void*)GetProcAddress(k, "FindFirstChangeNotificationA"),
                   (void*)FakeFindFirstChangeNotificationA);
        else
            splice((void*)GetProcAddress(k, "FindNextChangeNotification"),
                   (void*)FakeFindNextChangeNotification);
        out("failnotify: %s\n", w);
    } else if (!strcmp(verb, "park")) {
        park();
    } else if (!strcmp(verb, "unpark")) {
        unpark();
    } else if (!strcmp(verb, "sleep")) {
        char w[32];
        if (sscanf(args, "%31s", w) != 1) die("sleep MS");
        Sleep(parse_num(w));
    } else if (!strcmp(verb, "waitlog")) {
        wait_log(args);
    } else if (!strcmp(verb, "threads")) {
        out("threads: %u\n", count_threads());
    } else if (!strcmp(verb, "stress")) {
        stress_start(args);
    } else if (!strcmp(verb, "stressend")) {
        stress_end();
    } else if (!strcmp(verb, "run")) {
        run_line(args);
    } else {
        out("simhost: error: unknown statement '%s'\n", verb);
        TerminateProcess(GetCurrentProcess(), 3);
    }
}

int main(int argc, char** argv)
{
    setvbuf(stdout, NULL, _IOFBF, 1 << 16);
    lay_host();
    intercept();
    AddVectoredExceptionHandler(1, on_exception);

    if (argc < 2) {
        char line[] = "load tarquell.asi";
        statement(line);
    } else {
        char line[4096];
        FILE* f = fopen(argv[1], "r");
        if (!f) die("cannot open the script");
        while (fgets(line, sizeof line, f)) statement(line);
        fclose(f);
    }
    out("exit: end of script\n");
    fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 0);
    return 0;
}

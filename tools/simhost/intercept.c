/* Interception of the plug-in's calls into the system: a message box is
 * recorded (MessageBoxA and MessageBoxW alike) and answered from the script's list (after the statement of
 * onprompt, if one waits), ExitProcess during the load ends the report, and
 * on request SuspendThread fails or the folder's change notification is
 * refused. Each is taken over by a jump written at the system function's
 * entry. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "parts.h"

static int g_answers[1024];
static int g_answerCount, g_answerNext;
static int g_boxes;
static char g_onPrompt[4096];
/* The script's statement runner, handed to intercept(): it carries out the
 * statement of onprompt while the question is open. */
static void (*statement)(char* line);

/* Both message functions: the text and caption of MessageBoxW come here
 * in UTF-8, and its line says wide=yes. */
static int record_box(HWND owner, const char* text, const char* caption, UINT style, int wide)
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
    out("\" style=0x%X answer=%s%s text=\"", style, name, wide ? " wide=yes" : "");
    print_escaped(text ? text : "(null)");
    out("\"\n");
    return answer;
}

static int WINAPI FakeMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    return record_box(owner, text, caption, style, 0);
}

static int WINAPI FakeMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style)
{
    static char t[8192], c[1024];
    if (!text || !WideCharToMultiByte(CP_UTF8, 0, text, -1, t, sizeof t, NULL, NULL)) strcpy(t, "(null)");
    if (!caption || !WideCharToMultiByte(CP_UTF8, 0, caption, -1, c, sizeof c, NULL, NULL)) strcpy(c, "(null)");
    return record_box(owner, t, c, style, 1);
}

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
static HANDLE WINAPI FakeFindFirstChangeNotificationW(LPCWSTR path, BOOL subtree, DWORD filter)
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

void intercept(void (*run_statement)(char* line))
{
    statement = run_statement;
    HMODULE user32 = LoadLibraryA("user32.dll");
    HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    splice((void*)GetProcAddress(user32, "MessageBoxA"), (void*)FakeMessageBoxA);
    splice((void*)GetProcAddress(user32, "MessageBoxW"), (void*)FakeMessageBoxW);
    splice((void*)GetProcAddress(kernel32, "ExitProcess"), (void*)FakeExitProcess);
}

/* answer yes|no ...: the next answer in the list */
void add_answer(int yes)
{
    if (g_answerCount < 1024) g_answers[g_answerCount++] = yes;
}

/* onprompt STATEMENT */
void set_onprompt(const char* line)
{
    if (strlen(line) >= sizeof g_onPrompt) die("onprompt: too long");
    strcpy(g_onPrompt, line);
}

/* failsuspend on|off */
void fail_suspend(int on)
{
    intercept_suspend();
    InterlockedExchange(&g_failSuspend, on);
    out("failsuspend: %s\n", g_failSuspend ? "on" : "off");
}

/* failnotify first|next */
void fail_notify(const char* which)
{
    HMODULE k = GetModuleHandleA("kernel32.dll");
    if (!strcmp(which, "first"))
        splice((void*)GetProcAddress(k, "FindFirstChangeNotificationW"),
               (void*)FakeFindFirstChangeNotificationW);
    else
        splice((void*)GetProcAddress(k, "FindNextChangeNotification"),
               (void*)FakeFindNextChangeNotification);
    out("failnotify: %s\n", which);
}

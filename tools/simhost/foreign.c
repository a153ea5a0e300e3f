/* Another plug-in at the host's sites (the foreign statement, with
 * simforeign.c), and a clean end of the process (the exit statement), which
 * gives every module its process detach. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "parts.h"

typedef DWORD (*ForeignJumpFn)(DWORD site, const char* form);

/* foreign PATH SITE FORM */
void foreign(char* args)
{
    char path[MAX_PATH], site[32], form[16];
    HMODULE h;
    ForeignJumpFn jump;
    DWORD to;
    HMODULE at = NULL;
    if (sscanf(args, "%259s %31s %15s", path, site, form) != 3) die("foreign PATH SITE FORM");
    h = LoadLibraryA(path);
    if (!h) die("foreign: the module does not load");
    jump = (ForeignJumpFn)(void*)GetProcAddress(h, "SimForeignJump");
    if (!jump) die("foreign: no SimForeignJump");
    to = jump(parse_num(site), form);
    if (!to) die("foreign: unknown form");
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           (LPCSTR)(uintptr_t)to, &at))
        out("foreign: %s at 0x%08X into %s+0x%X\n", form, parse_num(site), path,
            (unsigned)(to - (DWORD)(uintptr_t)at));
    else
        out("foreign: %s at 0x%08X to no module\n", form, parse_num(site));
}

/* exit: the process ends as a game ends, each module told (process detach) */
void clean_exit(void)
{
    typedef void(WINAPI * ExitFn)(UINT);
    /* ExitProcess itself is intercepted; the system's own end lies below it. */
    ExitFn end = (ExitFn)(void*)GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlExitUserProcess");
    out("exit: clean\n");
    fflush(stdout);
    if (!end) die("exit: no RtlExitUserProcess");
    end(0);
}

/*
 * Turns a static array into host memory and patches two system functions so that a plug-in can run
 * unattended. LayHost prepares the bytes, while InterceptSystem sends message boxes and process
 * exit to local handlers that print and flush. RunLoadTime and RunIdleTime call both before
 * loading the plug-in, so its install already meets them.
 */
#include "hostarea.h"

#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "hostrows.h"

/* With the image based at 0x400000 and little code in front of it, this array
 * covers every host address. */
static unsigned char g_area[12u << 20] __attribute__((aligned(4096)));

int g_boxes;

void LayHost(void)
{
    unsigned i;
    DWORD old;
    if ((uintptr_t)g_area > HOST_LO || (uintptr_t)g_area + sizeof g_area < AREA_HI) {
        printf("bench: error: host array at %p does not cover 0x%08X..0x%08X\n", (void*)g_area,
               HOST_LO, AREA_HI);
        fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 3);
    }
    VirtualProtect(g_area, sizeof g_area, PAGE_EXECUTE_READWRITE, &old);
    /* The fill must precede the check bytes, which it would otherwise overwrite; rows with a zero
       check address lay nothing. */
    memset(HOSTMEM(HOST_LO), 0xCC, AREA_HI - HOST_LO);
    for (i = 0; i < g_hostRowCount; ++i)
        if (g_hostRows[i].check) *HOSTMEM(g_hostRows[i].check) = g_hostRows[i].expect;
}

static int WINAPI FakeMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    (void)owner;
    ++g_boxes;
    printf("bench: message box \"%s\": %s\n", caption ? caption : "", text ? text : "");
    fflush(stdout);
    return (style & 0xF) == MB_YESNO ? IDYES : IDOK;
}

static void WINAPI FakeExitProcess(UINT code)
{
    printf("bench: the plug-in ended the process (code %u)\n", code);
    fflush(stdout);
    /* ExitProcess itself now jumps here, so calling it would recurse. */
    TerminateProcess(GetCurrentProcess(), 4);
}

static void Redirect(void* at, void* to)
{
    unsigned char jmp[5];
    /* The displacement counts from the end of the five-byte jump: at 0x1000 and to 0x3000 give
       0x1FFB, and a lower target wraps modulo 2^32. */
    DWORD old, disp = (DWORD)(uintptr_t)to - ((DWORD)(uintptr_t)at + 5);
    jmp[0] = 0xE9;
    memcpy(jmp + 1, &disp, 4);
    if (!at || !VirtualProtect(at, 5, PAGE_EXECUTE_READWRITE, &old)) {
        printf("bench: error: cannot intercept a system function\n");
        fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 3);
    }
    memcpy(at, jmp, 5);
    VirtualProtect(at, 5, old, &old);
    FlushInstructionCache(GetCurrentProcess(), at, 5);
}

void InterceptSystem(void)
{
    HMODULE user32 = LoadLibraryA("user32.dll");
    HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    Redirect((void*)GetProcAddress(user32, "MessageBoxA"), (void*)FakeMessageBoxA);
    Redirect((void*)GetProcAddress(kernel32, "ExitProcess"), (void*)FakeExitProcess);
}

/* Another plug-in (tests only): a DLL that splices host code the ways that
 * plug-ins do, so that the plug-in meets a foreign jump at one of its sites
 * before its load, or finds one of its splices overwritten after it. The
 * host loads it by path and calls SimForeignJump (the foreign statement). */
#include <string.h>
#include <windows.h>

static void* g_cell; /* the pointer of the indirect jump */

/* Where the foreign jumps lead: code of this module, never run here. */
__declspec(noinline) static void ForeignHook(void)
{
    static volatile int passes;
    ++passes;
}

static void put(DWORD at, const unsigned char* bytes, unsigned len)
{
    DWORD old;
    void* p = (void*)(uintptr_t)at;
    if (!VirtualProtect(p, len, PAGE_EXECUTE_READWRITE, &old)) return;
    memcpy(p, bytes, len);
    VirtualProtect(p, len, old, &old);
    FlushInstructionCache(GetCurrentProcess(), p, len);
}

static void put_rel(DWORD at, unsigned char op, DWORD to)
{
    unsigned char b[5];
    DWORD rel = to - (at + 5);
    b[0] = op;
    memcpy(b + 1, &rel, 4);
    put(at, b, 5);
}

/* Writes a jump of the given form at site and returns where it leads:
 *   e9        jmp rel32 into this module     e8       call rel32 into it
 *   eb        jmp rel8 to site+0x12, which holds a jmp rel32 into it
 *   ff25      jmp [cell], the cell in this module holding its address
 *   pushret   push address / ret
 *   nomodule  jmp rel32 to memory of no module
 * 0 for an unknown form. */
__declspec(dllexport) DWORD SimForeignJump(DWORD site, const char* form)
{
    DWORD hook = (DWORD)(uintptr_t)&ForeignHook;
    unsigned char b[6];
    if (!strcmp(form, "e9") || !strcmp(form, "e8")) {
        put_rel(site, form[1] == '9' ? 0xE9 : 0xE8, hook);
    } else if (!strcmp(form, "eb")) {
        put_rel(site + 0x12, 0xE9, hook);
        b[0] = 0xEB;
        b[1] = 0x10;
        put(site, b, 2);
    } else if (!strcmp(form, "ff25")) {
        DWORD cell = (DWORD)(uintptr_t)&g_cell;
        g_cell = (void*)(uintptr_t)hook;
        b[0] = 0xFF;
        b[1] = 0x25;
        memcpy(b + 2, &cell, 4);
        put(site, b, 6);
    } else if (!strcmp(form, "pushret")) {
        b[0] = 0x68;
        memcpy(b + 1, &hook, 4);
        b[5] = 0xC3;
        put(site, b, 6);
    } else if (!strcmp(form, "nomodule")) {
        unsigned char* page = (unsigned char*)VirtualAlloc(NULL, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE);
        if (!page) return 0;
        page[0] = 0xC3;
        hook = (DWORD)(uintptr_t)page;
        put_rel(site, 0xE9, hook);
    } else {
        return 0;
    }
    return hook;
}

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved)
{
    (void)self;
    (void)reason;
    (void)reserved;
    return TRUE;
}

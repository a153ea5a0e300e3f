/* The host range: the array of this image that owns the game's addresses,
 * the supported build's bytes laid at every check address, the plug-in's
 * load, and the report of every host byte that the load changed, under the
 * label of the patch row that owns it. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "hostrows.h"
#include "parts.h"

#define FILLER 0xCC

/* The host range: a plain array of this image. With the image based at
 * 0x400000 and little code in front of it, it covers the host addresses. */
static unsigned char g_area[12u << 20] __attribute__((aligned(4096)));
static unsigned char* g_before; /* the host range as laid, before the load */
static unsigned char* g_after;  /* and as the load left it */

HMODULE g_module;
int g_loading;

static int conflicts;

void lay_host(void)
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

void report_changes(void)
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

void load(const char* path)
{
    DWORD err;
    if (!g_before) g_before = (unsigned char*)malloc(HOST_HI - HOST_LO);
    if (!g_before) die("out of memory");
    memcpy(g_before, H(HOST_LO), HOST_HI - HOST_LO);
    out("load: %s\n", path);
    g_loading = 1;
    {
        /* The path in UTF-8, so that a folder in any alphabet loads. */
        WCHAR wide[MAX_PATH];
        if (!MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide, MAX_PATH))
            die("load: the path is no UTF-8 or too long");
        g_module = LoadLibraryW(wide);
    }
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

/* corrupt: a wrong byte at every check address */
void corrupt_checks(void)
{
    unsigned i;
    for (i = 0; i < g_hostRowCount; ++i)
        if (g_hostRows[i].check) *H(g_hostRows[i].check) = (unsigned char)~g_hostRows[i].expect;
}

void recheck(void)
{
    unsigned a, n = 0;
    if (!g_after) die("recheck before load");
    for (a = HOST_LO; a < HOST_HI; ++a)
        if (*H(a) != g_after[a - HOST_LO]) ++n;
    out("recheck: %u bytes differ since the load\n", n);
}

void dump(DWORD addr, unsigned len, const char* prefix)
{
    unsigned i;
    out("%s 0x%08X:", prefix, addr);
    for (i = 0; i < len; ++i) out(" %02X", *H(addr + i));
    out("\n");
}

/*
 * Measures what the plug-in costs, as elapsed load time or as CPU time while idle. Both runs lay
 * the host memory and intercept the system calls first, then load the plug-in into this process,
 * returning 3 if that fails. Loading a module again would only raise its reference count, so each
 * measurement needs a fresh process.
 */
#include "loadtime.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "hostarea.h"

static double Microseconds(LARGE_INTEGER a, LARGE_INTEGER b, LARGE_INTEGER f)
{
    /* Scaling before dividing keeps fractions: 25 ticks at 10 MHz give 2.5. */
    return (double)(b.QuadPart - a.QuadPart) * 1e6 / (double)f.QuadPart;
}

int RunLoadTime(void)
{
    LARGE_INTEGER f, t0, t1, t2, t3;
    HMODULE empty, plugin;
    unsigned char* before;
    unsigned a, changed = 0;
    double e, p;

    LayHost();
    InterceptSystem();
    before = (unsigned char*)malloc(HOST_HI - HOST_LO);
    if (!before) return 3;
    /* Copied after the check bytes are laid and before the plug-in loads, so laying the host does
       not count as a change. */
    memcpy(before, HOSTMEM(HOST_LO), HOST_HI - HOST_LO);
    if (!LoadLibraryA("warm.dll")) {
        printf("bench: error: cannot load warm.dll\n");
        return 3;
    }
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    empty = LoadLibraryA("empty.dll");
    QueryPerformanceCounter(&t1);
    QueryPerformanceCounter(&t2);
    plugin = LoadLibraryA("tarquell.asi");
    QueryPerformanceCounter(&t3);
    if (!empty || !plugin) {
        printf("bench: error: cannot load %s\n", empty ? "tarquell.asi" : "empty.dll");
        return 3;
    }
    /* A byte rewritten with its old value is not counted. */
    for (a = HOST_LO; a < HOST_HI; ++a) changed += *HOSTMEM(a) != before[a - HOST_LO];
    e = Microseconds(t0, t1, f);
    p = Microseconds(t2, t3, f);
    printf("load empty_us=%.1f plugin_us=%.1f install_us=%.1f boxes=%d changed=%u\n", e, p, p - e,
           g_boxes, changed);
    fflush(stdout);
    return 0;
}

static double Ms(FILETIME t)
{
    /* FILETIME holds 100 ns units in two halves, so 156250 units become 15.625 ms. */
    ULARGE_INTEGER u;
    u.LowPart = t.dwLowDateTime;
    u.HighPart = t.dwHighDateTime;
    return (double)u.QuadPart / 1e4;
}

/* CPU time of the whole process (every thread) while it sleeps, after the
 * plug-in's install: what the table watcher costs while nothing changes. */
int RunIdleTime(unsigned seconds)
{
    FILETIME created, ended, k0, u0, k1, u1;
    LayHost();
    InterceptSystem();
    if (!LoadLibraryA("tarquell.asi")) {
        printf("bench: error: cannot load tarquell.asi\n");
        return 3;
    }
    Sleep(1000); /* a thread that the install started gets going first */
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &k0, &u0);
    Sleep(seconds * 1000);
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &k1, &u1);
    printf("idle seconds=%u cpu_ms=%.1f\n", seconds, Ms(k1) - Ms(k0) + Ms(u1) - Ms(u0));
    fflush(stdout);
    return 0;
}

/* The plug-in loader's way of loading (the loader statement): every
 * tarquell.asi of the game folder, scripts and plugins, from the script or
 * from the DllMain of the proxy DLL (simproxy.c). */
#include <intrin.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "simhost.h"

static const char* g_loaderHow = "call";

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

void loader(const char* how)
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

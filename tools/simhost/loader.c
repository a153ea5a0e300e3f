/* The plug-in loader's way of loading (the loader statement): every
 * tarquell.asi of the game folder, of each folder inside scripts and plugins
 * and of scripts and plugins themselves, from the script or from the DllMain
 * of the proxy DLL (simproxy.c). */
#include <intrin.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "parts.h"

static const char* g_loaderHow = "call";

/* Whether this thread holds the system loader's lock: the lock's critical
 * section, named by the process environment block, has this thread for owner. */
static int under_loader_lock(void)
{
    unsigned char* peb = (unsigned char*)(uintptr_t)__readfsdword(0x30);
    RTL_CRITICAL_SECTION* lock = *(RTL_CRITICAL_SECTION**)(peb + 0xA0);
    return lock && (DWORD)(uintptr_t)lock->OwningThread == GetCurrentThreadId();
}

/* Name order as NTFS lists a folder: byte by byte, with the letters a to z
 * taken as capitals (so "_x" comes after "Zeta", and "alpha" before it);
 * names that differ in letter case alone, byte order. */
static int name_order(const void* a, const void* b)
{
    const unsigned char* x = *(const unsigned char* const*)a;
    const unsigned char* y = *(const unsigned char* const*)b;
    const unsigned char *p = x, *q = y;
    for (; *p || *q; ++p, ++q) {
        unsigned cp = *p >= 'a' && *p <= 'z' ? *p - 32u : *p;
        unsigned cq = *q >= 'a' && *q <= 'z' ? *q - 32u : *q;
        if (cp != cq) return cp < cq ? -1 : 1;
    }
    return strcmp((const char*)x, (const char*)y);
}

/* Loads the tarquell.asi of folder (a full path ending in a backslash), if
 * there is one, with the current directory set to folder during its load. */
static void load_in(const char* folder, unsigned* loaded)
{
    char path[MAX_PATH], now[MAX_PATH];
    snprintf(path, sizeof path, "%starquell.asi", folder);
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return;
    if (!SetCurrentDirectoryA(folder)) die("loader: cannot enter the plug-in's folder");
    GetCurrentDirectoryA(sizeof now, now);
    out("loader: current directory %s\n", now);
    load(path);
    ++*loaded;
}

/* The folders one level inside folder (a full path ending in a backslash),
 * in name order, each loaded from; then folder itself. */
static void load_tree(const char* folder, unsigned* loaded)
{
    enum { kMaxFolders = 64 };
    char* names[kMaxFolders];
    unsigned count = 0, i;
    char pattern[MAX_PATH], sub[MAX_PATH];
    WIN32_FIND_DATAA fd;
    HANDLE h;
    snprintf(pattern, sizeof pattern, "%s*", folder);
    h = FindFirstFileA(pattern, &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !strcmp(fd.cFileName, ".") ||
                !strcmp(fd.cFileName, ".."))
                continue;
            if (count == kMaxFolders) die("loader: too many folders");
            names[count++] = _strdup(fd.cFileName);
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    qsort(names, count, sizeof names[0], name_order);
    for (i = 0; i < count; ++i) {
        snprintf(sub, sizeof sub, "%s%s\\", folder, names[i]);
        load_in(sub, loaded);
        free(names[i]);
    }
    load_in(folder, loaded);
}

/* Every tarquell.asi of the game folder, then of each folder inside scripts
 * and scripts itself, then the same for plugins, each loaded with the current
 * directory set to its folder; the directory found before is restored after
 * all of them. Called from the script or from the DllMain of the proxy DLL,
 * which finds it by name among this program's exports. */
__declspec(dllexport) void SimLoadPlugins(void)
{
    static const char* const subs[] = {"scripts\\", "plugins\\"};
    char game[MAX_PATH], before[MAX_PATH], folder[MAX_PATH];
    char* slash;
    unsigned i, loaded = 0;
    out("loader: %s, under the loader's lock: %s\n", g_loaderHow, under_loader_lock() ? "yes" : "no");
    if (!GetCurrentDirectoryA(sizeof before, before)) die("loader: no current directory");
    GetModuleFileNameA(NULL, game, sizeof game);
    slash = strrchr(game, '\\');
    if (!slash) die("loader: no folder of this program");
    slash[1] = 0;
    load_in(game, &loaded);
    for (i = 0; i < sizeof subs / sizeof subs[0]; ++i) {
        snprintf(folder, sizeof folder, "%s%s", game, subs[i]);
        load_tree(folder, &loaded);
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

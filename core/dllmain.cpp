/*
 * Runs the install on process attach, before the load returns; other notifications just return
 * TRUE.
 */
#include <windows.h>

#include "core/install.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        InstallPatches();
    return TRUE;
}

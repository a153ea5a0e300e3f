#include <windows.h>

#include "plugin/install.h"
#include "core/log.h"
#include "plugin/watch.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        InstallPatches();
    } else if (reason == DLL_PROCESS_DETACH) {
        // Both do nothing unless their key was on; nothing is waited for.
        StopWatcher();
        CloseLog();
    }
    return TRUE;
}

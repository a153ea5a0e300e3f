/* The proxy DLL of the simulated host's loader mode ("loader proxy"): a DLL
 * that the host loads by name, as a game loads the system library that a
 * plug-in loader stands in for, and that loads the plug-ins from its own
 * DllMain, under the system loader's lock. The search and the loads are the
 * host's own (SimLoadPlugins, exported by simhost.exe), so that both ways of
 * loading report alike. */
#include <windows.h>

typedef void (*LoadPluginsFn)(void);

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved)
{
    (void)self;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        LoadPluginsFn load = (LoadPluginsFn)(void*)GetProcAddress(GetModuleHandleA(NULL), "SimLoadPlugins");
        if (!load) return FALSE;
        load();
    }
    return TRUE;
}

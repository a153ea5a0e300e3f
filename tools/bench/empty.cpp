// A DLL that does nothing, built like the plug-in: the baseline of its install time.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

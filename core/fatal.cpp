#include "core/fatal.h"

#include <windows.h>

const char kCaption[] = "Tarquell";

void FatalMessage(const char* text)
{
    MessageBoxA(nullptr, text, kCaption, 0);
    ExitProcess(0);
}

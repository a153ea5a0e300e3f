#include "core/state.h"

#include <stdlib.h>
#include <windows.h>

#include "core/fatal.h"

void* AllocTable(uint32_t count, uint32_t size, const char* name)
{
    void* p = nullptr;
    if (size == 0 || count <= 0xFFFFFFFFu / size)
        p = calloc(count ? count : 1, size ? size : 1);
    if (!p) {
        char text[160] = "";
        AppendText(text, sizeof text, "Not enough memory for the ");
        AppendText(text, sizeof text, name);
        AppendText(text, sizeof text, " table.");
        FatalMessage(text);
    }
    return p;
}

void NoteFullPath(const char* name, char (&cFull)[260])
{
    char* part = nullptr;
    const DWORD len = GetFullPathNameA(name, sizeof cFull, cFull, &part);
    if (len == 0 || len >= sizeof cFull)
        cFull[0] = '\0';
}

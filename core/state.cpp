/*
 * Allocates the install's tables and resolves data file paths; a failed allocation is fatal, a
 * failed path is reported to the caller.
 */
#include "core/state.h"

#include <stdlib.h>
#include <windows.h>

#include "core/fatal.h"

void* AllocTable(uint32_t count, uint32_t size, const char* name)
{
    void* p = nullptr;
    // The division catches overflow before calloc: with size 8, count may reach 0x1FFFFFFF, and
    // one more would need 2^32 bytes.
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

FullPath NoteFullPath(const wchar_t* name, wchar_t (&cFull)[kPathUnits])
{
    wchar_t* part = nullptr;
    const DWORD len = GetFullPathNameW(name, kPathUnits, cFull, &part);
    if (len == 0 || len >= kPathUnits) {
        cFull[0] = L'\0';
        return len == 0 ? kFullPathUnknown : kFullPathTooLong;
    }
    return kFullPathNoted;
}

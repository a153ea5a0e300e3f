/*
 * Opens a data file with full sharing and hashes its content through the same text-mode stream.
 * Ownership passes from the handle to the descriptor to the FILE, so each failure closes only the
 * outermost layer reached, and fclose releases all three.
 */
#include "core/tablefile.h"

#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <windows.h>

#include "tables/textinput.h"

FILE* OpenTableFile(const wchar_t* cFile, TableOpen* why)
{
    HANDLE h = CreateFileW(cFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD e = GetLastError();
        *why = e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? kTableMissing : kTableInUse;
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_TEXT);
    if (fd == -1) {
        CloseHandle(h);
        *why = kTableInUse;
        return nullptr;
    }
    FILE* f = _fdopen(fd, "r");
    if (!f) {
        _close(fd);  // closes the handle too
        *why = kTableInUse;
        return nullptr;
    }
    *why = kTableOpened;
    return f;
}

TableOpen HashTableFile(const wchar_t* cFile, uint64_t* hash)
{
    static TextInput in;
    TableOpen why;
    FILE* f = OpenTableFile(cFile, &why);
    if (!f)
        return why;
    TextOpen(in, f, true);
    *hash = TextHashToEnd(in);
    // A read error also ends the reading, so the error flag tells a cut-short hash from a whole
    // one; it must be fetched before fclose.
    const bool failed = ferror(f) != 0;
    fclose(f);
    return failed ? kTableInUse : kTableOpened;
}

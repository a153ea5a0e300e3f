/*
 * Tells, as log text, which module the jump or call at an address leads into. AddSiteTarget
 * decodes the instruction there, finds the module that holds its target, and follows further jumps
 * while they stay in the site's own module. The code bytes and the pointer cell of an indirect
 * jump come through ReadHostBytes, which queries the pages before it copies, so a site on an
 * unreadable page yields no text.
 */
#include "core/sites.h"

#include <string.h>
#include <windows.h>

namespace {

bool Readable(DWORD protect)
{
    // PAGE_GUARD is set beside a page's ordinary access bits, so the test below alone would accept
    // a guard page, and reading one raises an exception.
    if (protect & (PAGE_GUARD | PAGE_NOACCESS))
        return false;
    return (protect & (PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                       PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)) != 0;
}

// The module that holds address, without taking a reference; null if none.
HMODULE ModuleAt(uint32_t address)
{
    HMODULE h = nullptr;
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (!GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(address)), &h))
        return nullptr;
    return h;
}

enum Form : uint8_t { kNone, kJump, kCall };

// The target of the jump form at site, or kNone.
Form Decode(uint32_t site, uint32_t* target)
{
    uint8_t b[6];
    // Two bytes select the form, and more are read only when the opcode calls for them, so a short
    // jump in the last two bytes of a readable region still decodes.
    if (!ReadHostBytes(site, b, 2))
        return kNone;
    if (b[0] == 0xEB) {
        *target = site + 2 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(b[1])));
        return kJump;
    }
    // The displacement counts from the end of the five bytes and wraps in 32 bits: E9 FB FF FF FF
    // adds -5 and leads back to site.
    if ((b[0] == 0xE9 || b[0] == 0xE8) && ReadHostBytes(site, b, 5)) {
        uint32_t rel;
        memcpy(&rel, b + 1, 4);
        *target = site + 5 + rel;
        return b[0] == 0xE8 ? kCall : kJump;
    }
    if (b[0] == 0xFF && b[1] == 0x25 && ReadHostBytes(site, b, 6)) {
        uint32_t cell;
        memcpy(&cell, b + 2, 4);
        return ReadHostBytes(cell, target, 4) ? kJump : kNone;
    }
    if (b[0] == 0x68 && ReadHostBytes(site, b, 6) && b[5] == 0xC3) {
        memcpy(target, b + 1, 4);
        return kJump;
    }
    return kNone;
}

// The module's path in UTF-8, relative to the game folder (the folder of the
// process's executable) where it lies inside it. Static: the install's
// frames stay small.
const char* ModuleName(HMODULE h)
{
    static wchar_t cModule[1024];
    static wchar_t cGame[1024];
    // A UTF-16 unit takes at most three bytes in UTF-8, so any path that fits cModule fits here.
    static char cText[3 * 1024];
    DWORD len = GetModuleFileNameW(h, cModule, 1024);
    if (len == 0 || len >= 1024)
        return "(a module whose path cannot be read)";
    const wchar_t* shown = cModule;
    const DWORD game = GetModuleFileNameW(nullptr, cGame, 1024);
    if (game > 0 && game < 1024) {
        wchar_t* slash = wcsrchr(cGame, L'\\');
        if (slash) {
            // For C:\Game\host.exe the slash is at index 7 and folder is 8, so C:\Game\sub\a.dll
            // is shown as sub\a.dll. Comparing the backslash too keeps C:\Game2\a.dll from
            // matching.
            const int folder = static_cast<int>(slash - cGame) + 1;  // with its backslash
            if (static_cast<int>(len) > folder &&
                CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, cModule, folder, cGame, folder) == CSTR_EQUAL)
                shown = cModule + folder;
        }
    }
    if (WideCharToMultiByte(CP_UTF8, 0, shown, -1, cText, sizeof cText, nullptr, nullptr) == 0)
        return "(a module whose path cannot be converted)";
    return cText;
}

}  // namespace

bool ReadHostBytes(uint32_t address, void* out, uint32_t len)
{
    const uint32_t end = address + len;
    if (len == 0 || end < address)
        return false;
    // One query covers a run of pages with like attributes: 5 bytes at 0x401FFE, in a region
    // ending at 0x402000, need a second query from there.
    for (uint32_t at = address; at < end;) {
        MEMORY_BASIC_INFORMATION mbi;
        if (VirtualQuery(reinterpret_cast<const void*>(static_cast<uintptr_t>(at)), &mbi, sizeof mbi) == 0 ||
            mbi.State != MEM_COMMIT || !Readable(mbi.Protect))
            return false;
        const uint32_t regionEnd =
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(mbi.BaseAddress)) + static_cast<uint32_t>(mbi.RegionSize);
        if (regionEnd <= at)
            return false;
        at = regionEnd;
    }
    memcpy(out, reinterpret_cast<const void*>(static_cast<uintptr_t>(address)), len);
    return true;
}

bool AddSiteTarget(LogLine& l, uint32_t site)
{
    uint32_t target = 0;
    const Form form = Decode(site, &target);
    if (form == kNone)
        return false;
    const HMODULE home = ModuleAt(site);
    HMODULE h = ModuleAt(target);
    // A short jump, or a jump to a jump, inside the site's own module: the
    // module it finally leads into is the one to name.
    for (int hop = 0; hop < 4 && h && h == home; ++hop) {
        uint32_t next = 0;
        if (Decode(target, &next) == kNone)
            break;
        target = next;
        h = ModuleAt(target);
    }
    LogAdd(l, form == kCall ? " holds a call " : " holds a jump ");
    if (!h) {
        LogAdd(l, "to ");
        LogAddHex(l, target);
        LogAdd(l, ", which lies in no module");
        return true;
    }
    LogAdd(l, "into ");
    LogAdd(l, ModuleName(h));
    LogAdd(l, "+0x");
    LogAddDigits(l, target - static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)), 1);
    return true;
}

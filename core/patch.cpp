#include "core/patch.h"

#include <string.h>
#include <windows.h>

#include "core/fatal.h"
#include "core/log.h"
#include "core/sites.h"

namespace {

const uint8_t cJump = 0xE9;

// Once host code holds a byte of this module's making (a jump into a hook, an
// operand that addresses a table), the module must stay mapped as long as the
// process lives, whatever the host does with its handle: it is pinned, once.
void PinModule()
{
    static bool bPinned;
    if (bPinned)
        return;
    HMODULE hSelf = nullptr;
    bPinned = GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                 reinterpret_cast<LPCSTR>(&PinModule), &hSelf) != 0;
}

}  // namespace

bool WriteCode(uint32_t target, const void* src, uint32_t len)
{
    DWORD dwProtect = 0;
    DWORD dwReplaced = 0;
    void* p = reinterpret_cast<void*>(static_cast<uintptr_t>(target));
    if (!VirtualProtect(p, len, PAGE_EXECUTE_READWRITE, &dwProtect))
        return false;
    PinModule();
    memcpy(p, src, len);
    VirtualProtect(p, len, dwProtect, &dwReplaced);
    return true;
}

bool NopCode(uint32_t target, uint32_t len)
{
    DWORD dwProtect = 0;
    DWORD dwReplaced = 0;
    void* p = reinterpret_cast<void*>(static_cast<uintptr_t>(target));
    if (!VirtualProtect(p, len, PAGE_EXECUTE_READWRITE, &dwProtect))
        return false;
    PinModule();
    memset(p, 0x90, len);
    VirtualProtect(p, len, dwProtect, &dwReplaced);
    return true;
}

namespace {

// Reads one host byte under PAGE_EXECUTE_READ; false when the page cannot be
// made readable (nothing is read then).
bool ReadCodeByte(uint32_t address, uint8_t* cValue)
{
    DWORD dwProtect = 0;
    DWORD dwReplaced = 0;
    void* p = reinterpret_cast<void*>(static_cast<uintptr_t>(address));
    if (!VirtualProtect(p, 1, PAGE_EXECUTE_READ, &dwProtect))
        return false;
    *cValue = *static_cast<volatile uint8_t*>(p);
    VirtualProtect(p, 1, dwProtect, &dwReplaced);
    return true;
}

}  // namespace

bool IsCodeByte(uint32_t address, uint8_t value)
{
    uint8_t cValue = value;
    if (!ReadCodeByte(address, &cValue))
        return false;  // not mapped here: not the supported build
    return cValue == value;
}

namespace {

// The line "site 0x........ (LABEL) holds a jump into MODULE+0x...", when
// the code at the write address of a row whose check failed is a jump form:
// most often another plug-in that spliced the same place first.
void LogSiteHolder(const char* label, uint32_t site)
{
    if (!LogOn())
        return;
    LogLine l;
    LogStart(l, "site ");
    LogAddHex(l, site);
    LogAdd(l, " (");
    LogAdd(l, label);
    LogAdd(l, ")");
    if (AddSiteTarget(l, site))
        LogWrite(l);
}

bool Check(uint32_t address, uint8_t expected, const char* label, bool quiet, uint32_t site)
{
    if (IsCodeByte(address, expected))
        return true;
    if (quiet)
        return false;
    LogSiteHolder(label, site);

    // "An unknown code found at 0x%08X (%s).\nDo you want to continue
    // without this Function?", bounded to the 1024 bytes of buf. Static: the
    // checks run only on the thread that loads the module, inside DllMain,
    // whose stack holds no large buffer.
    static char buf[1024];
    char cHex[11] = "0x00000000";
    for (int i = 0; i < 8; ++i)
        cHex[9 - i] = "0123456789ABCDEF"[(address >> (4 * i)) & 0xF];
    buf[0] = '\0';
    AppendText(buf, sizeof buf, "An unknown code found at ");
    AppendText(buf, sizeof buf, cHex);
    AppendText(buf, sizeof buf, " (");
    AppendText(buf, sizeof buf, label);
    AppendText(buf, sizeof buf, ").\nDo you want to continue without this Function?");
    if (MessageBoxA(nullptr, buf, kCaption, 0x114) == IDNO) {
        LogStop("the player answered No to the question on a changed byte");
        ExitProcess(0);
    }
    LogDeclined(label, address);
    return false;
}

}  // namespace

bool CheckCode(uint32_t address, uint8_t expected, const char* label, bool quiet)
{
    return Check(address, expected, label, quiet, address);
}

bool CheckRow(const PatchRow& row)
{
    if (row.check == 0)
        return true;
    const uint32_t site = row.action[0].op != kEnd ? row.action[0].addr : row.check;
    return Check(row.check, row.expect, row.label, row.quiet, site);
}

namespace {

// The jump splices written at start, for the checks after it.
struct Splice {
    uint32_t site;
    const char* label;
    uint8_t bytes[5];
    bool reported;  // found changed and logged
};
Splice splices[32];
uint32_t iSplices;

}  // namespace

SpliceCheck RecheckSplices()
{
    SpliceCheck c = {iSplices, 0, 0};
    for (uint32_t i = 0; i < iSplices; ++i) {
        Splice& s = splices[i];
        uint8_t now[5];
        if (!ReadHostBytes(s.site, now, sizeof now)) {
            ++c.unreadable;
            continue;
        }
        if (memcmp(now, s.bytes, sizeof now) == 0)
            continue;
        ++c.changed;
        if (s.reported)
            continue;
        s.reported = true;
        LogLine l;
        LogStart(l, "splice ");
        LogAddHex(l, s.site);
        LogAdd(l, " (");
        LogAdd(l, s.label);
        LogAdd(l, ") changed after the start: it");
        if (!AddSiteTarget(l, s.site)) {
            LogAdd(l, " holds");
            for (uint8_t b : now) {
                LogAdd(l, " ");
                LogAddDigits(l, b, 2);
            }
        }
        LogWrite(l);
    }
    return c;
}

bool WriteJump(uint32_t site, const void* hook)
{
    // Displacement from the end of the five bytes, with 32-bit wrap-around.
    uint32_t pFunc = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hook)) - (site + 5);
    uint8_t cOld = 0;
    if (!ReadCodeByte(site, &cOld) || !WriteCode(site, &cJump, 1))
        return false;
    // Never leave an opcode without its displacement behind.
    if (!WriteCode(site + 1, &pFunc, 4)) {
        WriteCode(site, &cOld, 1);
        return false;
    }
    return true;
}

namespace {

void NoteSplice(uint32_t site, const void* hook, const char* label)
{
    if (iSplices == sizeof splices / sizeof splices[0])
        return;
    Splice& s = splices[iSplices++];
    const uint32_t pFunc = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hook)) - (site + 5);
    s.site = site;
    s.label = label ? label : "";
    s.bytes[0] = cJump;
    memcpy(s.bytes + 1, &pFunc, 4);
    s.reported = false;
}

}  // namespace

bool ApplyRow(const PatchRow& row)
{
    if (!CheckRow(row))
        return false;
    LogApplied(row.label, row.action[0].addr);
    for (const PatchAction& a : row.action) {
        switch (a.op) {
        case kWrite: WriteCode(a.addr, a.src, a.len); break;
        case kNop:   NopCode(a.addr, a.len); break;
        case kJump:
            if (WriteJump(a.addr, a.src))
                NoteSplice(a.addr, a.src, row.label);
            break;
        case kEnd:   break;
        }
    }
    return true;
}

void ApplyRows(const PatchRow* rows, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        ApplyRow(rows[i]);
}

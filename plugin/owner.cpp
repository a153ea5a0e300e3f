// How a copy finds the owner: the owner publishes the address of a small
// record in its own (pinned) memory in the process's environment variable
// TARQUELL_OWNER, as "PID:ADDRESS" in hexadecimal. The environment is the
// process's own: no other process sees it or can change it, and a second
// game instance has its own. A process that the game starts inherits a copy,
// but its PID is the parent's, not the child's, so the child takes no notice
// of it and becomes an owner of its own. FreeLibrary changes nothing: the
// owner is pinned and its record stays where the variable says. A value that
// does not lead to a record of this layout inside another loaded module is
// taken for no owner.
#include "plugin/owner.h"

#include <stdint.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#include "core/log.h"
#include "core/sites.h"
#include "plugin/watch.h"

namespace {

const wchar_t kOwnerVariable[] = L"TARQUELL_OWNER";

// What a later copy reads of the owner. Its layout never changes; another
// one takes another magic.
struct OwnerRecord {
    char magic[8];
    uint32_t size;
    void (*noteCopy)(const wchar_t* path);  // the owner notes a later copy
};

void NoteCopy(const wchar_t* path);

const OwnerRecord record = {{'T', 'Q', 'O', 'W', 'N', 'E', 'R', '1'}, sizeof(OwnerRecord), &NoteCopy};

// The owner's side: a line in its log, when it writes one. Called on the
// later copy's loading thread, which holds the loader's lock; where the
// watcher runs, it writes the line at its next look.
void NoteCopy(const wchar_t* path)
{
    if (!LogOn())
        return;
    static char cPath[3 * 1024];
    if (WideCharToMultiByte(CP_UTF8, 0, path, -1, cPath, sizeof cPath, nullptr, nullptr) == 0)
        strcpy(cPath, "(its path cannot be converted)");
    LogLine l;
    LogStart(l, "second copy ");
    LogAdd(l, cPath);
    LogAdd(l, " loaded: it does nothing");
    if (WatcherRuns())
        LogPost(l);
    else
        LogWrite(l);
}

HMODULE ModuleOf(const void* p)
{
    HMODULE h = nullptr;
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    return GetModuleHandleExW(flags, static_cast<LPCWSTR>(p), &h) ? h : nullptr;
}

uint32_t Hex(const wchar_t*& p, bool* ok)
{
    uint32_t v = 0;
    int digits = 0;
    for (;; ++p, ++digits) {
        const wchar_t c = *p;
        const int d = c >= L'0' && c <= L'9' ? c - L'0' : c >= L'A' && c <= L'F' ? c - L'A' + 10 : -1;
        if (d < 0 || digits == 8)
            break;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    *ok = digits > 0;
    return v;
}

void PutHex(wchar_t*& p, uint32_t v)
{
    for (int i = 7; i >= 0; --i)
        *p++ = L"0123456789ABCDEF"[(v >> (4 * i)) & 0xF];
}

// The owner's record as the variable gives it, or null when there is none
// of this process in another loaded module.
const OwnerRecord* FindOwner(HMODULE hSelf, HMODULE* hOwner)
{
    wchar_t value[32];
    const DWORD len = GetEnvironmentVariableW(kOwnerVariable, value, 32);
    if (len == 0 || len >= 32)
        return nullptr;
    const wchar_t* p = value;
    bool ok = false;
    const uint32_t pid = Hex(p, &ok);
    if (!ok || *p++ != L':' || pid != GetCurrentProcessId())
        return nullptr;
    const uint32_t at = Hex(p, &ok);
    if (!ok || *p != L'\0')
        return nullptr;
    OwnerRecord r;
    if (!ReadHostBytes(at, &r, sizeof r))
        return nullptr;
    const OwnerRecord* found = reinterpret_cast<const OwnerRecord*>(static_cast<uintptr_t>(at));
    *hOwner = ModuleOf(found);
    if (!*hOwner || *hOwner == hSelf || memcmp(r.magic, record.magic, sizeof r.magic) != 0 ||
        r.size != sizeof r || ModuleOf(reinterpret_cast<const void*>(r.noteCopy)) != *hOwner)
        return nullptr;
    return found;
}

void Publish()
{
    wchar_t value[32];
    wchar_t* p = value;
    PutHex(p, GetCurrentProcessId());
    *p++ = L':';
    PutHex(p, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&record)));
    *p = L'\0';
    SetEnvironmentVariableW(kOwnerVariable, value);
}

void Append(wchar_t* buf, size_t size, const wchar_t* text)
{
    size_t used = wcslen(buf);
    while (*text != L'\0' && used + 1 < size)
        buf[used++] = *text++;
    buf[used] = L'\0';
}

// The full path of a module into cPath (cut short if it does not fit).
const wchar_t* PathOf(HMODULE h, wchar_t (&cPath)[1024])
{
    const DWORD len = GetModuleFileNameW(h, cPath, 1024);
    if (len == 0)
        return L"(its path cannot be read)";
    cPath[1023] = L'\0';
    return cPath;
}

}  // namespace

bool TakeOwnership()
{
    HMODULE hSelf = ModuleOf(&record);
    HMODULE hOwner = nullptr;
    const OwnerRecord* owner = FindOwner(hSelf, &hOwner);
    if (!owner) {
        // Pinned before anything else: whatever it then writes or not, the
        // record that later copies read stays mapped.
        HMODULE hPinned = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                           reinterpret_cast<LPCWSTR>(&record), &hPinned);
        Publish();
        return true;
    }

    // Static: DllMain's stack holds no large buffer.
    static wchar_t cOwner[1024];
    static wchar_t cSelf[1024];
    static wchar_t text[2 * 1024 + 256];
    const wchar_t* self = PathOf(hSelf, cSelf);
    owner->noteCopy(self);
    text[0] = L'\0';
    Append(text, 2 * 1024 + 256, L"Tarquell is loaded twice.\n\nIn use: ");
    Append(text, 2 * 1024 + 256, PathOf(hOwner, cOwner));
    Append(text, 2 * 1024 + 256, L"\nNot used: ");
    Append(text, 2 * 1024 + 256, self);
    Append(text, 2 * 1024 + 256, L"\n\nThis second copy does nothing. Remove one of the two.");
    MessageBoxW(nullptr, text, L"Tarquell", MB_OK | MB_ICONWARNING);
    return false;
}

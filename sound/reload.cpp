// A changed sound row is written so that SoundHook, which reads the row's
// type and then (after a few instructions) its numbers, plays either the old
// row whole, the new row whole, or nothing:
//
//   0. before anything is written, the reload waits (briefly) until no
//      thread runs SoundHook's code: one that stays there is waited for
//      without a change (below);
//   1. the type of every changed row becomes 0 (no sound);
//   2. the reload waits until no thread runs SoundHook's code: a hook that
//      read an old type before step 1 has then pushed its numbers, and every
//      hook that starts later reads type 0 and plays nothing;
//   3. the numbers of the changed rows are written;
//   4. their new types are written, after the numbers: a hook that reads a
//      new type reads the new numbers after it (stores are seen in order).
//
// A shot of a changed weapon in the middle of a reload (a few milliseconds)
// is silent. A thread that stays in the hook (held by a debugger, or one
// that cannot be suspended or read) is never waited for with rows muted for
// longer than kBriefMs: step 0 finds it with nothing changed, and a thread
// that enters and stays between steps 0 and 2 gets its old types back after
// kBriefMs. Either way the old rows play on, the reload logs the thread once
// and is read again when the watcher has seen that thread leave or end
// (SoundWaitOver).
#include "sound/reload.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "core/threads.h"
#include "sound/sound.h"

extern "C" const char SoundHookEnd[];  // the byte after SoundHook's code

namespace {

// The longest wait for threads to leave SoundHook, before the rows are muted
// (step 0) and while they are (step 2).
const uint32_t kBriefMs = 100;

// The thread that a reload waits for, and since when.
uint32_t iWaitThread;
DWORD dwWaitSince;

struct Fresh {
    TextInput* in;
    uint8_t* type;    // n
    int32_t* param;   // 5n
    float* fnum;      // 3n
    uint8_t* marked;  // n: 0 unchanged, else 1 + the live type before the reload
};

void FreeFresh(Fresh& f)
{
    free(f.in);
    free(f.type);
    free(f.param);
    free(f.fnum);
    free(f.marked);
}

void AddEntry(LogLine& l, int32_t entry)
{
    LogAdd(l, "entry ");
    LogAddInt(l, entry);
    LogAdd(l, " (weapon type ");
    LogAddInt(l, entry);
    LogAdd(l, ")");
}

// Marks the rows that differ; returns their count.
int32_t MarkChanged(Fresh& f, uint32_t n)
{
    int32_t changed = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (pSoundType[i] == f.type[i] &&
            memcmp(pSoundParam + 5 * i, f.param + 5 * i, 5 * 4) == 0 &&
            memcmp(pSoundFloat + 3 * i, f.fnum + 3 * i, 3 * 4) == 0)
            continue;
        f.marked[i] = static_cast<uint8_t>(1 + pSoundType[i]);
        ++changed;
    }
    return changed;
}

// Step 1, and its undoing: the marked rows' types 0, or as they were.
void Silence(const Fresh& f, uint32_t n, bool on)
{
    for (uint32_t i = 0; i < n; ++i)
        if (f.marked[i])
            StoreByte(&pSoundType[i], on ? 0 : static_cast<uint8_t>(f.marked[i] - 1));
}

// Whether no thread is in SoundHook's code (every one seen outside once);
// otherwise l says why and *o what the watcher is to do.
bool NoThreadInHook(LogLine& l, ReloadOutcome* o)
{
    const ScanOutcome scan = WaitUntilNoThreadIn(reinterpret_cast<const void*>(&SoundHook),
                                                 SoundHookEnd, kBriefMs);
    if (scan.result == kScanQuiet)
        return true;
    LogAdd(l, "weaponsound.txt: ");
    switch (scan.result) {
    case kScanQuiet:
        break;
    case kScanInside:
    case kScanUnseen:
        iWaitThread = scan.thread;
        dwWaitSince = GetTickCount();
        LogAdd(l, "game thread ");
        LogAddInt(l, static_cast<int32_t>(scan.thread));
        if (scan.result == kScanInside)
            LogAdd(l, " stays in the sound hook; nothing changed, the old sounds play on until it "
                      "leaves");
        else
            LogAdd(l, " cannot be suspended or read, so it may be in the sound hook; nothing "
                      "changed, the old sounds play on until it is seen outside");
        *o = kReloadWaiting;
        return false;
    case kScanNoList:
        LogAdd(l, "the game's threads cannot be listed; nothing changed, trying again");
        break;
    case kScanTooMany:
        LogAdd(l, "more than 1024 game threads are in the sound hook or cannot be seen outside "
                  "it; nothing changed, trying again");
        break;
    }
    *o = kReloadDeferred;
    return false;
}

// Steps 3 and 4.
void WriteChanged(const Fresh& f, uint32_t n)
{
    uint32_t* const param = reinterpret_cast<uint32_t*>(pSoundParam);
    uint32_t* const fnum = reinterpret_cast<uint32_t*>(pSoundFloat);
    const uint32_t* const freshParam = reinterpret_cast<const uint32_t*>(f.param);
    const uint32_t* const freshFloat = reinterpret_cast<const uint32_t*>(f.fnum);
    for (uint32_t i = 0; i < n; ++i) {
        if (!f.marked[i])
            continue;
        for (uint32_t k = 0; k < 5; ++k)
            StoreDword(&param[5 * i + k], freshParam[5 * i + k]);
        for (uint32_t k = 0; k < 3; ++k)
            StoreDword(&fnum[3 * i + k], freshFloat[3 * i + k]);
    }
    StoreFence();
    for (uint32_t i = 0; i < n; ++i)
        if (f.marked[i])
            StoreByte(&pSoundType[i], f.type[i]);
}

// "reload N: thread scan: S suspensions, longest hold T us".
// l is the caller's, written already (one line on the stack at a time).
void LogScan(LogLine& l, int32_t iReload)
{
    const ScanFigures& sf = LastScanFigures();
    LogStart(l, "reload ");
    LogAddInt(l, iReload);
    LogAdd(l, ": thread scan: ");
    LogAddInt(l, static_cast<int32_t>(sf.suspensions));
    LogAdd(l, sf.suspensions == 1 ? " suspension, longest hold " : " suspensions, longest hold ");
    LogAddInt(l, static_cast<int32_t>(sf.longestHoldUs));
    LogAdd(l, " us");
    LogWrite(l);
}

}  // namespace

bool SoundTablesLive() { return pSoundType != nullptr && iSoundCount > 0; }

void AddSoundFault(LogLine& l, const SoundError& e, int32_t n)
{
    LogAddPlace(l, "weaponsound.txt", e.line, e.column);
    if (e.kind == kSoundMissingEntry) {
        LogAdd(l, "the file ends before ");
        AddEntry(l, e.entry);
        LogAdd(l, "; N=");
        LogAddInt(l, n);
        LogAdd(l, " entries are needed");
        return;
    }
    AddEntry(l, e.entry);
    if (e.kind == kSoundBadType) {
        LogAdd(l, ": sound types are 0 to 6");
        return;
    }
    LogAdd(l, ", number ");
    LogAddInt(l, e.field);
    switch (e.kind) {
    case kSoundNotNumber: LogAdd(l, ": not a number of its kind"); break;
    case kSoundEndInEntry: LogAdd(l, ": the file ends where it is due"); break;
    case kSoundBadNumber: LogAdd(l, ": out of range"); break;
    default: break;
    }
}

ReloadOutcome ReloadSoundFile(const wchar_t* cFile, int32_t iReload, uint64_t* hash)
{
    const uint32_t n = static_cast<uint32_t>(iSoundCount);
    LogLine l;
    LogStart(l, "reload ");
    LogAddInt(l, iReload);
    LogAdd(l, ": ");

    Fresh f = {static_cast<TextInput*>(calloc(1, sizeof(TextInput))),
               static_cast<uint8_t*>(calloc(n, 1)), static_cast<int32_t*>(calloc(n, 5 * 4)),
               static_cast<float*>(calloc(n, 3 * 4)), static_cast<uint8_t*>(calloc(n, 1))};
    if (!f.in || !f.type || !f.param || !f.fnum || !f.marked) {
        FreeFresh(f);
        LogAdd(l, "weaponsound.txt: not enough memory to read it; nothing changed, trying again");
        LogWrite(l);
        return kReloadDeferred;
    }
    TableOpen why;
    FILE* file = OpenTableFile(cFile, &why);
    if (!file) {
        FreeFresh(f);
        return NotOpened(why);
    }
    TextOpen(*f.in, file, true);
    const SoundError e = ReadSoundFileFrom(*f.in, iSoundCount, f.type, f.param, f.fnum);
    *hash = TextHashToEnd(*f.in);
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (failed) {
        FreeFresh(f);
        return kReloadBusy;  // a reading cut short says nothing of the file
    }
    if (e.kind != kSoundOk) {
        FreeFresh(f);
        AddSoundFault(l, e, iSoundCount);
        LogAdd(l, "; nothing changed");
        LogWrite(l);
        return kReloadDone;
    }

    const int32_t changed = MarkChanged(f, n);
    ReloadOutcome o = kReloadDone;
    if (changed > 0) {
        // l says why when a thread stands in the way; else it is cut back.
        const uint32_t head = l.len;
        if (!NoThreadInHook(l, &o)) {  // step 0, nothing muted
            FreeFresh(f);
            LogWrite(l);
            return o;
        }
        Silence(f, n, true);
        StoreFence();
        if (!NoThreadInHook(l, &o)) {  // step 2: at most kBriefMs muted
            Silence(f, n, false);
            FreeFresh(f);
            LogWrite(l);
            return o;
        }
        l.len = head;
        l.text[head] = '\0';
    }
    WriteChanged(f, n);
    FreeFresh(f);
    LogAdd(l, "weaponsound.txt: ");
    LogAddInt(l, iSoundCount);
    LogAdd(l, " entries read, ");
    LogAddInt(l, changed);
    LogAdd(l, changed == 1 ? " entry changed" : " entries changed");
    LogWrite(l);
    if (changed > 0)
        LogScan(l, iReload);
    return kReloadDone;
}

bool SoundWaitOver(int32_t iReload)
{
    const ThreadPlace p = LookAtOneThread(iWaitThread, reinterpret_cast<const void*>(&SoundHook),
                                          SoundHookEnd);
    if (p == kThreadInside || p == kThreadUnseen)
        return false;
    const DWORD ms = GetTickCount() - dwWaitSince;
    LogLine l;
    LogStart(l, "reload ");
    LogAddInt(l, iReload);
    LogAdd(l, ": weaponsound.txt: game thread ");
    LogAddInt(l, static_cast<int32_t>(iWaitThread));
    LogAdd(l, p == kThreadGone ? " has ended, after " : " was seen outside the sound hook after ");
    LogAddInt(l, static_cast<int32_t>(ms / 1000));
    LogAdd(l, ".");
    LogAddInt(l, static_cast<int32_t>(ms / 100 % 10));
    LogAdd(l, " s; reading the file again");
    LogWrite(l);
    return true;
}

#include <errno.h>
#include <stdio.h>

#include "core/fatal.h"
#include "core/guards.h"
#include "core/log.h"
#include "core/patch.h"
#include "core/keys.h"
#include "core/state.h"
#include "sound/reload.h"
#include "sound/sound.h"
#include "sound/soundfile.h"
#include "sound/steps.h"

extern "C" {
uint8_t* pSoundType;
int32_t* pSoundParam;
float* pSoundFloat;
int32_t iSoundCount;
}

namespace {

// "file weaponsound.txt: N entries read", or where the reading failed.
void LogSoundStep(const SoundError& e, int32_t n)
{
    if (!LogOn())
        return;
    LogLine l;
    LogStart(l, "file ");
    if (e.kind == kSoundOk) {
        LogAdd(l, "weaponsound.txt: ");
        LogAddInt(l, n);
        LogAdd(l, " entries read");
    } else {
        AddSoundFault(l, e, n);
    }
    LogWrite(l);
}

}  // namespace

// Step 16: the ProxySound block. The row's check comes before the file is
// opened and its splice after, so that a missing file leaves the host as it
// was.
void InstallSoundBlock(InstallState& s)
{
    const PatchRow row = {TQ_GUARD(kGuardSound),
                          {{kJump, 0x504F93, 5, reinterpret_cast<const void*>(&SoundHook)}}};

    if (ReadSwitch(s.cPath, "ProxySound") == 0)
        return;
    if (!CheckRow(row))
        return;
    FILE* fSound = fopen("weaponsound.txt", "r");
    LogLookedFor("weaponsound.txt", fSound != nullptr, errno == ENOENT);
    if (!fSound)
        FatalMessage("\"weaponsound.txt\" not found.");
    s.soundFileWhy = NoteFullPath(L"weaponsound.txt", s.cSoundFile);

    PatchRow splice = row;
    splice.check = 0;  // checked above
    ApplyRow(splice);

    const uint32_t n = static_cast<uint32_t>(s.iLimit);
    pSoundType = static_cast<uint8_t*>(AllocTable(n, 1, "sound type"));
    pSoundParam = static_cast<int32_t*>(AllocTable(n, 5 * 4, "sound parameter"));
    pSoundFloat = static_cast<float*>(AllocTable(n, 3 * 4, "sound float"));

    TextOpen(s.in, fSound, s.bWatch);
    const SoundError e = ReadSoundFileFrom(s.in, s.iLimit, pSoundType, pSoundParam, pSoundFloat);
    LogSoundStep(e, s.iLimit);
    if (e.kind != kSoundOk)
        FatalMessage(SoundErrorText(e.kind));
    if (s.bWatch)
        s.iSoundHash = TextHashToEnd(s.in);
    fclose(fSound);
    iSoundCount = s.iLimit;
}

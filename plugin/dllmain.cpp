#include <windows.h>

#include "core/log.h"
#include "core/patch.h"
#include "plugin/install.h"
#include "plugin/owner.h"
#include "plugin/watch.h"

namespace {

bool bOwner;    // this copy owns the process
bool bStarted;  // and its start came to an end (else the log ends in "stop:")

// The log's closing section at a clean exit, where no watcher looked at the
// splices meanwhile: each splice of the start checked again, the changed
// ones named with the module that holds them now.
void CloseSection()
{
    if (!bStarted || !LogOn() || WatcherRuns())
        return;
    LogText("exit: checking the splices written at start");
    const SpliceCheck c = RecheckSplices();
    LogLine l;
    LogStart(l, "exit: ");
    LogAddInt(l, static_cast<int32_t>(c.checked));
    LogAdd(l, c.checked == 1 ? " splice written at start, " : " splices written at start, ");
    LogAddInt(l, static_cast<int32_t>(c.changed));
    LogAdd(l, " changed after it");
    if (c.unreadable != 0) {
        LogAdd(l, ", ");
        LogAddInt(l, static_cast<int32_t>(c.unreadable));
        LogAdd(l, " not readable");
    }
    LogWrite(l);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        // A later copy does nothing at all, and lets its loader go on.
        bOwner = TakeOwnership();
        if (bOwner) {
            InstallPatches();
            bStarted = true;
        }
    } else if (reason == DLL_PROCESS_DETACH && bOwner) {
        // Nothing is waited for; the owner is pinned, so this is the
        // process's end, and any watcher has been ended by the system.
        StopWatcher();
        LogWritePosted();
        CloseSection();
        CloseLog();
    }
    return TRUE;
}

// The install sequence: the 18 steps, run once from DllMain. It knows each
// subsystem through that subsystem's steps.h; the state the steps share is in
// core/state.h.
#pragma once

// Runs the 18 steps once. Returns unless the process has been ended.
void InstallPatches();

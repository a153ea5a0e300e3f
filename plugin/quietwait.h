// The watcher's wait for a quiet folder (plugin/watch.cpp): after the
// folder's change notification has fired, the look waits until no further
// notification has come for settle ms, but never past max ms after the first
// one (a folder that is never quiet).
#pragma once

#include <stdint.h>

// At a notification elapsed ms after the first one: how long to wait on for
// the next one; 0 to look now.
inline uint32_t QuietWaitMs(uint32_t elapsed, uint32_t settle, uint32_t max)
{
    if (elapsed >= max)
        return 0;
    return max - elapsed < settle ? max - elapsed : settle;
}

// The watcher's wait for a quiet folder (plugin/quietwait.h): notifications
// that come every gap ms from the first one on, and when the look comes.
// Whatever the gap, the look comes at most kMax ms after the first
// notification; a folder quiet for kSettle ms is looked at then.
#include <stdint.h>

#include <gtest/gtest.h>

#include "plugin/quietwait.h"

namespace {

const uint32_t kSettle = 200, kMax = 1000;

// When the look comes, in ms after the first notification, with further
// notifications every gap ms (gap 0: none after the first), as the
// watcher's loop waits: each notification before the wait's end starts a
// new wait.
uint32_t LookAfter(uint32_t gap)
{
    uint32_t now = 0;
    for (;;) {
        const uint32_t wait = QuietWaitMs(now, kSettle, kMax);
        if (wait == 0)
            return now;
        if (gap == 0 || gap >= wait)
            return now + wait;  // the wait runs out: quiet
        now += gap;             // the next notification comes first
    }
}

TEST(QuietWait, TheLookComesWithinTheBoundForEveryGap)
{
    const struct {
        uint32_t gap;
        uint32_t look;
    } rows[] = {
        {0, 200},     // one notification: the settle time
        {1, 1000},    // never quiet
        {10, 1000},
        {50, 1000},
        {190, 1000},  // 9 gaps reach 1710 ms without the bound
        {199, 1000},
        {200, 200},   // the next one comes as the wait runs out: quiet enough
        {250, 200},
        {333, 200},
        {999, 200},
        {1000, 200},
        {5000, 200},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.look, LookAfter(r.gap)) << "gap " << r.gap << " ms";
        EXPECT_LE(LookAfter(r.gap), kMax) << "gap " << r.gap << " ms";
    }
}

TEST(QuietWait, ANotificationLateInTheWaitShortensIt)
{
    EXPECT_EQ(kSettle, QuietWaitMs(0, kSettle, kMax));
    EXPECT_EQ(kSettle, QuietWaitMs(800, kSettle, kMax));
    EXPECT_EQ(60u, QuietWaitMs(940, kSettle, kMax));
    EXPECT_EQ(0u, QuietWaitMs(1000, kSettle, kMax));
    EXPECT_EQ(0u, QuietWaitMs(1140, kSettle, kMax));
}

}  // namespace

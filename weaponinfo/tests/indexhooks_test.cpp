// The index remap hooks, entered at their spliced sites with fixture
// registers and captured at their resume addresses.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "tests/simdriver.h"

using sim::Ini;
using sim::Report;
using sim::RunHost;
using sim::Scenario;

namespace {

// Entry values of the registers that no hook takes as input.
const uint32_t kEax = 0xA0A0A0A0, kEbx = 0xB0B0B0B0, kEcx = 0xC1C1C1C1, kEdx = 0xD2D2D2D2,
               kEsi = 0x5E5E5E5E, kEdi = 0xD1D1D1D1, kEbp = 0xB9B9B9B9;
const uint32_t kStack0 = 0x5EED0000, kStack1 = 0x5EED0001;

struct HookCase {
    const char* hook;
    uint32_t site, resume;
    uint32_t eax, ebx;                  // entry
    uint32_t outEax, outEbx, outEdi;    // exit; every other register as at entry
};

const uint32_t kA = 0x5BE75A, kResumeA = 0x5BE760;
const uint32_t kB = 0x5BE9B5, kResumeB = 0x5BE9BA;
const uint32_t kC = 0x743C89, kResumeC = 0x743C8F;

const HookCase kCases[] = {
    // WeaponIndexHookA: index in ebx, record offset to edi, ecx pushed.
    {"A index 46", kA, kResumeA, kEax, 46, kEax, 46, 5152},
    {"A index 47", kA, kResumeA, kEax, 47, kEax, 47, 7840},
    {"A index -1", kA, kResumeA, kEax, 0xFFFFFFFF, kEax, 0xFFFFFFFF, 0xFFFFFF90},  // -112
    // WeaponIndexHookB: index in ebx remapped in place, edi = 1.
    {"B index 46", kB, kResumeB, kEax, 46, kEax, 46, 1},
    {"B index 47", kB, kResumeB, kEax, 47, kEax, 70, 1},
    {"B index -1", kB, kResumeB, kEax, 0xFFFFFFFF, kEax, 0xFFFFFFFF, 1},
    // WeaponIndexHookC: 16-bit index in ax, record offset to eax; the upper
    // half of eax is garbage that must not matter.
    {"C index 46", kC, kResumeC, 0xDEAD002E, kEbx, 5152, kEbx, kEdi},
    {"C index 47", kC, kResumeC, 0xBEEF002F, kEbx, 7840, kEbx, kEdi},
    {"C ax 0xFFFF", kC, kResumeC, 0x0000FFFF, kEbx, 0xFFFFFF90, kEbx, kEdi},
    {"C ax 0xFFFF, upper bits set", kC, kResumeC, 0x5A5AFFFF, kEbx, 0xFFFFFF90, kEbx, kEdi},
    {"C ax 0x7FFF", kC, kResumeC, 0x00007FFF, kEbx, 3672480, kEbx, kEdi},
    {"C ax 0x7FFF, upper bits set", kC, kResumeC, 0xA5A57FFF, kEbx, 3672480, kEbx, kEdi},
};

std::string Hex(uint32_t v)
{
    char buf[16];
    snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

TEST(IndexHooks, RemapIndicesAndKeepEveryOtherRegister)
{
    Scenario sc;
    sc.ini = Ini("WeaponData=100");
    for (const HookCase& c : kCases)
        sc.after += "run " + Hex(c.site) + " eax=" + Hex(c.eax) + " ebx=" + Hex(c.ebx) +
                    " ecx=" + Hex(kEcx) + " edx=" + Hex(kEdx) + " esi=" + Hex(kEsi) +
                    " edi=" + Hex(kEdi) + " ebp=" + Hex(kEbp) + " stack=" + Hex(kStack0) + "," +
                    Hex(kStack1) + "\n";
    Report r = RunHost(sc);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    const size_t n = sizeof kCases / sizeof kCases[0];
    ASSERT_EQ(n, r.runs.size()) << r.raw;

    for (size_t i = 0; i < n; ++i) {
        const HookCase& c = kCases[i];
        const sim::Run& run = r.runs[i];
        SCOPED_TRACE(c.hook);
        ASSERT_FALSE(run.fault) << Hex(run.faultCode) << "\n" << r.raw;
        EXPECT_EQ(c.resume, run.resume);
        EXPECT_EQ(c.outEax, run.eax);
        EXPECT_EQ(c.outEbx, run.ebx);
        EXPECT_EQ(kEcx, run.ecx);
        EXPECT_EQ(kEdx, run.edx);
        EXPECT_EQ(kEsi, run.esi);
        EXPECT_EQ(c.outEdi, run.edi);
        EXPECT_EQ(kEbp, run.ebp);
        EXPECT_TRUE(run.calls.empty());
        ASSERT_GE(run.top.size(), 3u);
        if (c.site == kA) {
            // ecx on top, the host's stack intact beneath it
            EXPECT_EQ(-4, run.espDelta);
            EXPECT_EQ(kEcx, run.top[0]);
            EXPECT_EQ(kStack0, run.top[1]);
            EXPECT_EQ(kStack1, run.top[2]);
        } else {
            EXPECT_EQ(0, run.espDelta);
            EXPECT_EQ(kStack0, run.top[0]);
            EXPECT_EQ(kStack1, run.top[1]);
        }
        // The hook's own instructions on this path: the count less the splice jump.
        printf("WeaponIndexHook%s: %u instructions\n", c.hook, run.steps - 1);
    }
}

}  // namespace

// Another host build under every feature: each check byte wrong. Answered Yes
// throughout, the plug-in changes nothing but the one operand that it writes
// without a check; answered No at any prompt, the process ends there with
// exit code 0 and nothing written after that prompt.
#include <gtest/gtest.h>

#include "tests/simdriver.h"

using sim::Report;
using sim::RunHost;
using sim::Scenario;

namespace {

constexpr uint32_t kUnguarded = 0x97A6B4;  // weapon info operand written without a check

Scenario EveryFeature()
{
    Scenario sc;
    sc.ini = sim::Ini(
        "WeaponModel=100\r\nWeaponID=47\r\nProxyFireType=1\r\nProxyProjectType=1\r\n"
        "ProxyPhysicType=1\r\nProxyExplodeType=1\r\nProxyCrosshair=1\r\nProxyAimingZoom=1\r\n"
        "ProxySound=1\r\nWeaponData=120");
    std::string sound;
    for (int i = 0; i < 47; ++i)
        sound += "0\n";
    sc.weaponsound = sound;
    sc.before = "corrupt";
    return sc;
}

bool OnlyUnguarded(const Report& r)
{
    for (const sim::Change& c : r.changes)
        if (c.addr < kUnguarded || c.addr + c.after.size() > kUnguarded + 4)
            return false;
    return true;
}

TEST(HostileSweep, AnotherBuildAnsweredYesThroughout)
{
    Report r = RunHost(EveryFeature());
    ASSERT_TRUE(r.loadReturned) << r.raw;
    ASSERT_FALSE(r.boxes.empty());
    for (const sim::MsgBox& b : r.boxes) {
        EXPECT_EQ(0x114u, b.style) << b.text;
        EXPECT_EQ(0u, b.text.rfind("An unknown code found at 0x", 0)) << b.text;
    }
    EXPECT_TRUE(OnlyUnguarded(r)) << r.raw;
}

TEST(HostileSweep, AnotherBuildAnsweredNoAtEachPromptInTurn)
{
    const Report all = RunHost(EveryFeature());
    ASSERT_TRUE(all.loadReturned) << all.raw;
    const size_t prompts = all.boxes.size();
    for (size_t k = 0; k < prompts; ++k) {
        Scenario sc = EveryFeature();
        sc.before += "\nanswer";
        for (size_t i = 0; i < k; ++i)
            sc.before += " yes";
        sc.before += " no";
        Report r = RunHost(sc);
        SCOPED_TRACE("No at prompt " + std::to_string(k + 1) + ": " + all.boxes[k].text);
        EXPECT_TRUE(r.exitDuringLoad) << r.raw;
        EXPECT_EQ(0u, r.exitCode);
        EXPECT_EQ(0, r.processExit);
        ASSERT_EQ(k + 1, r.boxes.size()) << r.raw;
        EXPECT_EQ(all.boxes[k].text, r.boxes[k].text);
        // Whatever was written is what the Yes run had written by then.
        EXPECT_TRUE(OnlyUnguarded(r)) << r.raw;
        if (r.Touched(kUnguarded, 4))
            EXPECT_NE(std::string::npos, all.boxes[k].text.find("WeaponData - Loop")) << r.raw;
    }
}

}  // namespace

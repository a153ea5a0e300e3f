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

// The supported build under every feature: no question, and every changed
// byte lies in a span that the host's own table gives to some row.
TEST(HostileSweep, SupportedBuildEveryChangeOwned)
{
    Scenario sc = EveryFeature();
    sc.before.clear();
    Report r = RunHost(sc);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    EXPECT_TRUE(r.boxes.empty()) << r.raw;
    EXPECT_TRUE(r.Under("unowned").empty()) << r.raw;
    EXPECT_LT(70u, r.changes.size()) << r.raw;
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

// One process per prompt, about 75 of them: the prompts are dealt to a few
// shards, each its own test, so that no one test runs for minutes where Wine
// processes start slowly.
constexpr size_t kNoShards = 4;

class AnsweredNo : public testing::TestWithParam<size_t> {};

TEST_P(AnsweredNo, AtEachPromptInTurn)
{
    const Report all = RunHost(EveryFeature());
    ASSERT_TRUE(all.loadReturned) << all.raw;
    const size_t prompts = all.boxes.size();
    for (size_t k = GetParam(); k < prompts; k += kNoShards) {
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

INSTANTIATE_TEST_SUITE_P(HostileSweep, AnsweredNo, testing::Range<size_t>(0, kNoShards));

}  // namespace

namespace {

// Every count key at values that cannot work: the process either loads or
// ends with one plain message, never crashes, and a refused block leaves the
// host untouched.
TEST(HostileSweep, CountKeysAtHostileValues)
{
    struct Key {
        const char* name;
        const char* labelPrefix;  // labels of the block it sizes
    } keys[] = {
        {"WeaponModel", "WeaponModel"},
        {"WeaponID", "ProxyName"},
        {"WeaponData", "WeaponData"},
    };
    const char* values[] = {"0", "-2", "-2147483648", "2147483647", "many", " 12abc"};
    for (const Key& k : keys)
        for (const char* v : values) {
            Scenario sc;
            sc.ini = sim::Ini(std::string(k.name) + "=" + v);
            Report r = RunHost(sc);
            SCOPED_TRACE(std::string(k.name) + "=" + v);
            EXPECT_EQ(0, r.processExit) << r.raw;
            ASSERT_TRUE(r.loadReturned || r.exitDuringLoad) << r.raw;
            if (r.exitDuringLoad) {
                ASSERT_EQ(1u, r.boxes.size()) << r.raw;
                EXPECT_EQ(0u, r.boxes[0].style);
                EXPECT_FALSE(r.boxes[0].text.empty());
                for (const sim::Change& c : r.changes)
                    EXPECT_NE(0u, c.label.rfind(k.labelPrefix, 0)) << r.raw;
            }
        }
}

}  // namespace

namespace {

std::string Binary(size_t n)
{
    std::string s(n, '\0');
    uint32_t x = 0x12345678;
    for (char& c : s) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

std::string EmptySound() { return std::string(47, '0'); }

// Data files that are empty, binary, 100 MB long, missing or unreadable: each
// ends the process with the file's own message; nothing crashes and no host
// byte is written by the blocks that read it.
TEST(HostileSweep, HostileDataFiles)
{
    const std::string big(100u << 20, ' ');
    const std::string bigName = "0 0 0 0 0 1.0 " + std::string(100u << 20, 'A');
    const std::string bigNoDigit(100u << 20, 'x');
    struct Case {
        const char* what;
        std::optional<std::string> weapons;
        std::optional<std::string> sound;
        bool lockWeapons, lockSound;
        const char* message;
    } cases[] = {
        {"empty list", std::string(), EmptySound(), false, false,
         "\"weapons.txt\" format is not correct."},
        {"binary list", Binary(4096), EmptySound(), false, false, nullptr},
        {"100 MB of blanks", big, EmptySound(), false, false,
         "\"weapons.txt\" format is not correct."},
        {"100 MB name", bigName, EmptySound(), false, false,
         "\"weapons.txt\" format is not correct."},
        {"missing list", std::nullopt, EmptySound(), false, false, "\"weapons.txt\" not found."},
        {"locked list", sim::PlainWeapons(47), EmptySound(), true, false,
         "\"weapons.txt\" not found."},
        {"empty sounds", sim::PlainWeapons(47), std::string(), false, false,
         "number of \"weaponsound.txt\" lines not matched."},
        {"binary sounds", sim::PlainWeapons(47), Binary(4096), false, false, nullptr},
        {"100 MB without a digit", sim::PlainWeapons(47), bigNoDigit, false, false,
         "number of \"weaponsound.txt\" lines not matched."},
        {"missing sounds", sim::PlainWeapons(47), std::nullopt, false, false,
         "\"weaponsound.txt\" not found."},
        {"locked sounds", sim::PlainWeapons(47), EmptySound(), false, true,
         "\"weaponsound.txt\" not found."},
    };
    for (const Case& c : cases) {
        Scenario sc;
        sc.ini = sim::Ini("WeaponID=47\r\nProxyFireType=1\r\nProxyCrosshair=1\r\nProxySound=1");
        sc.weapons = c.weapons;
        sc.weaponsound = c.sound;
        if (c.lockWeapons)
            sc.locked.push_back("weapons.txt");
        if (c.lockSound)
            sc.locked.push_back("weaponsound.txt");
        Report r = RunHost(sc);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(0, r.processExit) << r.raw;
        EXPECT_TRUE(r.exitDuringLoad) << r.raw;
        ASSERT_EQ(1u, r.boxes.size()) << r.raw;
        EXPECT_EQ(0u, r.boxes[0].style);
        if (c.message)
            EXPECT_EQ(c.message, r.boxes[0].text);
        // A bad list stops before the names reach the host and before the
        // sound block; a bad sound file after both.
        if (r.boxes[0].text.find("weaponsound") == std::string::npos) {
            EXPECT_TRUE(r.Under("ProxyName").empty()) << r.raw;
            EXPECT_TRUE(r.Under("ProxySound").empty()) << r.raw;
        }
    }
}

}  // namespace

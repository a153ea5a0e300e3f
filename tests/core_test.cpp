// The install core seen from the host: the settings path, N, the weapon list
// being required, the PickupLimit row with its prompt, and the exits.
#include <gtest/gtest.h>

#include "tests/simdriver.h"

using sim::Ini;
using sim::Report;
using sim::RunHost;
using sim::Scenario;

namespace {

// The row is checked from its first byte, the address that the prompt names, but the value lands
// two bytes further on. Tests that provoke a mismatch poke the first address; tests of N read the
// second.
constexpr uint32_t kPickupCheck = 0x457A3B;
constexpr uint32_t kPickupByte = 0x457A3D;

TEST(Install, WithoutSettingsOnlyThePickupLimitChanges)
{
    // No settings file and a section without keys must come out alike: one changed row, holding
    // the default N of 47 (0x2F).
    for (bool emptySection : {false, true}) {
        Scenario sc;
        sc.ini = emptySection ? std::optional<std::string>(Ini("")) : std::nullopt;
        Report r = RunHost(sc);
        ASSERT_TRUE(r.loadReturned) << r.raw;
        EXPECT_TRUE(r.boxes.empty()) << r.raw;
        ASSERT_EQ(1u, r.changes.size()) << r.raw;
        EXPECT_EQ("PickupLimit", r.changes[0].label);
        EXPECT_EQ(std::vector<uint8_t>{0x2F}, r.Written(kPickupByte, 1));
    }
}

TEST(Install, WeaponCountReachesThePickupLimit)
{
    // The row holds a single byte, so a larger N is cut: 300 is 0x12C and leaves 0x2C, while 60
    // fits whole as 0x3C.
    struct Case {
        const char* ini;
        uint8_t expected;
    } cases[] = {
        {"WeaponID=-1", 0x2F},  // same as absent
        {"WeaponID=47", 0x2F},
        {"WeaponID=300", 0x2C},  // low 8 bits only
        {"WeaponID=60", 0x3C},
    };
    for (const Case& c : cases) {
        Scenario sc;
        sc.ini = Ini(c.ini);
        // Skips the nine characters of "WeaponID=" to reach the number.
        int n = atoi(c.ini + 9);
        // The list gets as many weapons as N asks for. -1 is no usable count, so that case takes
        // the default 47.
        sc.weapons = sim::PlainWeapons(n == -1 ? 47 : n);
        Report r = RunHost(sc);
        ASSERT_TRUE(r.loadReturned) << c.ini << "\n" << r.raw;
        EXPECT_EQ(std::vector<uint8_t>{c.expected}, r.Written(kPickupByte, 1)) << c.ini;
    }
}

TEST(Install, KeysOfAnotherSectionAreIgnored)
{
    Scenario sc;
    // The section is written out by hand, since Ini() would put the key where the plug-in reads
    // it. Were the key taken, the byte would be 0x2C instead of 0x2F.
    sc.ini = std::string("[OTHER]\r\nWeaponID=300\r\n");
    Report r = RunHost(sc);
    EXPECT_EQ(std::vector<uint8_t>{0x2F}, r.Written(kPickupByte, 1)) << r.raw;
}

TEST(Install, SettingsBesideTheExecutableDataInTheCurrentDirectory)
{
    Scenario sc;
    sc.dataDir = "data";
    // N differs from the default so that the byte tells whether the settings were found: 0x2C if
    // so, 0x2F if they were looked for in the data folder.
    sc.ini = Ini("WeaponID=300");
    sc.weapons = sim::PlainWeapons(300);
    Report r = RunHost(sc);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    EXPECT_EQ(std::vector<uint8_t>{0x2C}, r.Written(kPickupByte, 1)) << r.raw;
}

TEST(Install, MissingWeaponListEndsTheProcess)
{
    Scenario sc;
    sc.weapons = std::nullopt;
    Report r = RunHost(sc);
    ASSERT_EQ(1u, r.boxes.size()) << r.raw;
    EXPECT_EQ("\"weapons.txt\" not found.", r.boxes[0].text);
    EXPECT_EQ("Tarquell", r.boxes[0].caption);
    EXPECT_EQ(0u, r.boxes[0].style);
    EXPECT_FALSE(r.boxes[0].owner);
    EXPECT_TRUE(r.exitDuringLoad);
    // The exit code is 0 here too, so only the message and the exit during the load tell this
    // ending from a normal one.
    EXPECT_EQ(0u, r.exitCode);
    EXPECT_EQ(0, r.processExit);
    EXPECT_TRUE(r.changes.empty()) << r.raw;
}

TEST(Install, WeaponCountBelowOneIsRefused)
{
    // -1 is left out because it counts as absent. The values are zero, the first negative below -1
    // and the lowest 32-bit integer.
    for (const char* v : {"0", "-2", "-2147483648"}) {
        Scenario sc;
        sc.ini = Ini(std::string("WeaponID=") + v);
        Report r = RunHost(sc);
        ASSERT_EQ(1u, r.boxes.size()) << v << "\n" << r.raw;
        EXPECT_EQ("WeaponID in \"tarquell.ini\" must be at least 1.", r.boxes[0].text);
        EXPECT_EQ(0u, r.boxes[0].style);
        EXPECT_TRUE(r.exitDuringLoad);
        EXPECT_TRUE(r.changes.empty()) << r.raw;
    }
}

TEST(Install, PickupLimitMismatchAsksAndHonoursTheAnswer)
{
    for (const char* answer : {"yes", "no"}) {
        Scenario sc;
        sc.before = "poke 0x457A3B 0x90\nanswer " + std::string(answer);
        Report r = RunHost(sc);
        ASSERT_EQ(1u, r.boxes.size()) << r.raw;
        EXPECT_EQ(sim::Prompt(kPickupCheck, "PickupLimit"), r.boxes[0].text);
        // Spelled out in full beside sim::Prompt, so that the helper other tests compare with is
        // itself held to the exact wording.
        EXPECT_EQ("An unknown code found at 0x00457A3B (PickupLimit).\n"
                  "Do you want to continue without this Function?",
                  r.boxes[0].text);
        EXPECT_EQ("Tarquell", r.boxes[0].caption);
        // MB_YESNO (4), MB_ICONERROR (0x10) and MB_DEFBUTTON2 (0x100): No is the default button.
        EXPECT_EQ(0x114u, r.boxes[0].style);
        EXPECT_TRUE(r.changes.empty()) << r.raw;
        // Either answer leaves the row unwritten; Yes lets the load go on, No ends the process
        // with code 0.
        if (std::string(answer) == "yes") {
            EXPECT_TRUE(r.loadReturned);
        } else {
            EXPECT_TRUE(r.exitDuringLoad);
            EXPECT_EQ(0u, r.exitCode);
        }
    }
}

}  // namespace

namespace {

// Thread attach, thread detach and process detach do nothing: the bytes stay
// as the load left them and nothing is shown.
TEST(Install, LaterNotificationsChangeNothing)
{
    Scenario sc;
    sc.after = "thread\nrecheck\nunload\nrecheck";
    Report r = RunHost(sc);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    EXPECT_TRUE(r.boxes.empty()) << r.raw;
    EXPECT_NE(std::string::npos, r.raw.find("thread: joined")) << r.raw;
    EXPECT_NE(std::string::npos, r.raw.find("unload: done")) << r.raw;
    size_t first = r.raw.find("recheck: 0 bytes differ");
    ASSERT_NE(std::string::npos, first) << r.raw;
    // The search starts past the first match, so the recheck after the unload must have reported
    // as well.
    EXPECT_NE(std::string::npos, r.raw.find("recheck: 0 bytes differ", first + 1)) << r.raw;
}

}  // namespace

namespace {

// The order of the first steps: the weapon model rows come before the
// weapon list is looked for, and a No there ends the process before it.
TEST(Install, WeaponModelRowsPrecedeTheWeaponList)
{
    Scenario sc;
    sc.ini = Ini("WeaponModel=3");
    sc.weapons = std::nullopt;
    Report r = RunHost(sc);
    ASSERT_EQ(1u, r.boxes.size()) << r.raw;
    EXPECT_EQ("\"weapons.txt\" not found.", r.boxes[0].text);
    // Both model rows are already written when the missing list stops the load.
    EXPECT_EQ(2u, r.Under("WeaponModel").size()) << r.raw;

    // The list is still missing in this second run, so a load that went on after No would show its
    // message as well, and the count of one box would fail.
    sc.before = "poke 0x4C64AF 0x00\nanswer no";
    r = RunHost(sc);
    ASSERT_EQ(1u, r.boxes.size()) << r.raw;
    EXPECT_EQ(sim::Prompt(0x4C64AF, "WeaponModel"), r.boxes[0].text);
    EXPECT_TRUE(r.exitDuringLoad);
    EXPECT_TRUE(r.changes.empty()) << r.raw;
}

}  // namespace

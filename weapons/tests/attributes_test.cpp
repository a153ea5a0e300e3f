// The attribute groups and splices seen from the host: the bytes each group
// writes, the tables they hand over, their switches and checks, their order,
// and the two messages of the weapon list file.
#include <gtest/gtest.h>

#include "tests/simdriver.h"

using sim::Ini;
using sim::Report;
using sim::RunHost;
using sim::Scenario;

namespace {

const char kAllOn[] =
    "WeaponID=47\r\nProxyFireType=1\r\nProxyProjectType=1\r\nProxyPhysicType=1\r\n"
    "ProxyExplodeType=1\r\nProxyCrosshair=1\r\nProxyAimingZoom=1";

// Every row of the attribute subsystem, in install order.
struct Row {
    uint32_t check;
    const char* label;
    uint32_t first, len;  // one stretch that the row writes
};
const Row kRows[] = {
    {0x47424A, "ProxyFireType", 0x742472, 4},
    {0x737CE0, "ProxyProjectType", 0x737CE2, 4},
    {0x7383A8, "ProxyPhysicType", 0x7383AA, 4},
    {0x7388F8, "ProxyExplodeType", 0x7388F8, 5},
    {0x73FC4E, "ProxyFireType - Shotgun", 0x73FC4E, 5},
    {0x58E1A7, "ProxyCrosshair - Normal", 0x58E1A7, 5},
    {0x58E6F9, "ProxyCrosshair - Sniper", 0x58E6F9, 5},
    {0x58E6D1, "ProxyCrosshair - Camera", 0x58E6D1, 5},
    {0x685B45, "ProxyCrosshair - Firstperson", 0x685B45, 5},
    {0x741386, "ProxyFireType - Rocket", 0x741385, 5},
    {0x52162B, "ProxyAimingZoom", 0x52162B, 5},
    {0x743D20, "ProxyName", 0x743D23, 4},
};

std::string PokeAllChecks()
{
    std::string s;
    for (const Row& r : kRows)
        s += "poke " + std::to_string(r.check) + " 0x00\n";
    return s;
}

// Record i: "i%7 (i+1)%7 (i+2)%7 ... zoom Name<i>", so each table differs.
std::string DistinctWeapons(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) {
        for (int f = 0; f < 5; ++f)
            s += std::to_string((i + f) % 7) + " ";
        s += std::to_string(i) + ".5 Name" + std::to_string(i) + "\n";
    }
    return s;
}

TEST(Attributes, GroupsHandTheirTablesToTheHost)
{
    Scenario sc;
    sc.ini = Ini(kAllOn);
    sc.weapons = DistinctWeapons(47);
    sc.after = "dumpptr 0x742472 47\ndumpptr 0x737CE2 47\ndumpptr 0x7383AA 47\ndumpstr 0x743D23 47";
    Report r = RunHost(sc);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    EXPECT_TRUE(r.boxes.empty()) << r.raw;

    const std::vector<uint8_t> nop6(6, 0x90), zero = {0x00};
    EXPECT_EQ(nop6, r.Written(0x74245E, 6));
    EXPECT_EQ(nop6, r.Written(0x742469, 6));
    EXPECT_EQ(zero, r.Written(0x737CBC, 1));
    EXPECT_EQ(nop6, r.Written(0x737CD9, 6));
    EXPECT_EQ(zero, r.Written(0x73839D, 1));
    EXPECT_EQ(nop6, r.Written(0x7383A1, 6));
    EXPECT_EQ(std::vector<uint8_t>{0x2E}, r.Written(0x743D38, 1));

    // The operands hold the tables themselves (dumped through them), in the
    // order fire, projectile, physics: fields 1, 2 and 3 of every record.
    const uint32_t operand[] = {0x742472, 0x737CE2, 0x7383AA};
    ASSERT_EQ(3u, r.dumps.size()) << r.raw;
    for (int t = 0; t < 3; ++t) {
        EXPECT_TRUE(r.Touched(operand[t], 4)) << "table " << t;
        for (int i = 0; i < 47; ++i)
            EXPECT_EQ((i + t) % 7, r.Dump(t).at(i)) << "table " << t << " weapon " << i;
    }
    ASSERT_EQ(47u, r.strings.size());
    for (int i = 0; i < 47; ++i)
        EXPECT_EQ("Name" + std::to_string(i), r.strings[i]);

    // Every splice is a jump into the module, under its label; nothing is
    // written that no row owns.
    for (const Row& row : kRows) {
        std::vector<sim::Change> c = r.Under(row.label);
        ASSERT_FALSE(c.empty()) << row.label;
        if (row.len == 5) {
            ASSERT_EQ(1u, c.size()) << row.label;
            EXPECT_EQ(row.first, c[0].addr) << row.label;
            EXPECT_EQ(5u, c[0].after.size()) << row.label;
            EXPECT_EQ(0, c[0].jump.rfind("module+", 0)) << row.label;
        }
    }
    EXPECT_TRUE(r.Under("unowned").empty()) << r.raw;
}

TEST(Attributes, NameLimitIsTheLowByteOfNMinusOne)
{
    struct Case {
        int n;
        uint8_t limit;
    } cases[] = {{47, 0x2E}, {300, 0x2B}, {1, 0x00}, {256, 0xFF}};
    for (const Case& c : cases) {
        Scenario sc;
        sc.ini = Ini("WeaponID=" + std::to_string(c.n));
        sc.weapons = sim::PlainWeapons(c.n);
        sc.after = "dumpstr 0x743D23 " + std::to_string(c.n);
        Report r = RunHost(sc);
        ASSERT_TRUE(r.loadReturned) << c.n << "\n" << r.raw;
        EXPECT_EQ(std::vector<uint8_t>{c.limit}, r.Written(0x743D38, 1)) << c.n;
        ASSERT_EQ(static_cast<size_t>(c.n), r.strings.size()) << c.n;
        EXPECT_EQ("Weapon" + std::to_string(c.n - 1), r.strings.back());
    }
}

TEST(Attributes, SwitchedOffRowsAreNeitherCheckedNorWritten)
{
    // Wrong bytes at every check, every switch 0 and WeaponID absent (a
    // ProxyName key means nothing): no prompt, and only PickupLimit changes.
    for (const char* ini : {"", "ProxyFireType=0\r\nProxyProjectType=0\r\nProxyPhysicType=0\r\n"
                                "ProxyExplodeType=0\r\nProxyCrosshair=0\r\nProxyAimingZoom=0\r\n"
                                "ProxyName=1"}) {
        Scenario sc;
        sc.ini = Ini(ini);
        sc.before = PokeAllChecks() + "answer no";
        Report r = RunHost(sc);
        ASSERT_TRUE(r.loadReturned) << r.raw;
        EXPECT_TRUE(r.boxes.empty()) << r.raw;
        ASSERT_EQ(1u, r.changes.size()) << r.raw;
        EXPECT_EQ("PickupLimit", r.changes[0].label);
    }
}

TEST(Attributes, EachCheckGuardsOnlyItsOwnRow)
{
    for (const Row& bad : kRows) {
        Scenario sc;
        sc.ini = Ini(kAllOn);
        sc.before = "poke " + std::to_string(bad.check) + " 0x00\nanswer yes";
        Report r = RunHost(sc);
        ASSERT_TRUE(r.loadReturned) << bad.label << "\n" << r.raw;
        ASSERT_EQ(1u, r.boxes.size()) << bad.label << "\n" << r.raw;
        EXPECT_EQ(sim::Prompt(bad.check, bad.label), r.boxes[0].text);
        EXPECT_EQ(0x114u, r.boxes[0].style);
        EXPECT_TRUE(r.Under(bad.label).empty()) << bad.label;
        for (const Row& other : kRows)
            if (&other != &bad)
                EXPECT_TRUE(r.Touched(other.first, other.len)) << bad.label << " / " << other.label;
    }
}

TEST(Attributes, PromptsFollowTheInstallOrderAndNoStopsThem)
{
    Scenario sc;
    sc.ini = Ini(kAllOn);
    sc.before = PokeAllChecks();
    Report r = RunHost(sc);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    ASSERT_EQ(sizeof kRows / sizeof kRows[0], r.boxes.size()) << r.raw;
    for (size_t i = 0; i < r.boxes.size(); ++i)
        EXPECT_EQ(sim::Prompt(kRows[i].check, kRows[i].label), r.boxes[i].text) << i;

    // No at the fifth prompt (the shotgun splice): nothing after it is asked.
    sc.before = PokeAllChecks() + "answer yes yes yes yes no";
    r = RunHost(sc);
    EXPECT_TRUE(r.exitDuringLoad) << r.raw;
    EXPECT_EQ(0u, r.exitCode);
    EXPECT_EQ(5u, r.boxes.size()) << r.raw;
}

TEST(Attributes, WeaponListMessages)
{
    const std::string kEnded = "number of \"weapons.txt\" lines not matched.";
    const std::string kFormat = "\"weapons.txt\" format is not correct.";
    std::string plain46 = sim::PlainWeapons(46), plain47 = sim::PlainWeapons(47);
    std::string longName = plain47;
    longName.replace(longName.find("Weapon10"), 8, std::string(1024, 'L'));
    struct Case {
        const char* what;
        std::string weapons;
        std::string message;  // "" = loads
    } cases[] = {
        {"47 records without a final line break", plain47.substr(0, plain47.size() - 1), ""},
        {"46 records, the last name ends the file", plain46.substr(0, plain46.size() - 1), kEnded},
        {"46 records and a line break", plain46, kFormat},
        {"empty", "", kFormat},
        {"a name of 1024 characters", longName, kFormat},
    };
    for (const Case& c : cases) {
        Scenario sc;
        sc.ini = Ini(kAllOn);
        sc.weapons = c.weapons;
        Report r = RunHost(sc);
        if (c.message.empty()) {
            EXPECT_TRUE(r.loadReturned) << c.what << "\n" << r.raw;
            EXPECT_TRUE(r.boxes.empty()) << c.what << "\n" << r.raw;
            continue;
        }
        ASSERT_EQ(1u, r.boxes.size()) << c.what << "\n" << r.raw;
        EXPECT_EQ(c.message, r.boxes[0].text) << c.what;
        EXPECT_EQ("Tarquell", r.boxes[0].caption);
        EXPECT_EQ(0u, r.boxes[0].style);
        EXPECT_FALSE(r.boxes[0].owner);
        EXPECT_TRUE(r.exitDuringLoad) << c.what;
        EXPECT_EQ(0u, r.exitCode);
        // The splices of the steps before the reading are already in place;
        // the name group, after it, is not.
        EXPECT_FALSE(r.Under("ProxyAimingZoom").empty()) << c.what;
        EXPECT_TRUE(r.Under("ProxyName").empty()) << c.what;
    }
}

}  // namespace

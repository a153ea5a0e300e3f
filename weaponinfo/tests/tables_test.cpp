// The weapon model table and the weapon info relocation, seen from the host:
// the presets of the model table, every relocated operand as an offset from
// the weapon info table's base, the probe pair, the shared check byte, and
// the counts that are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/simdriver.h"

using sim::Ini;
using sim::Report;
using sim::RunHost;
using sim::Scenario;

namespace {

const char kTooFewModels[] = "WeaponModel in \"tarquell.ini\" must be at least 1.";
const char kTooFewRecords[] = "WeaponData in \"tarquell.ini\" must be at least 69.";

std::vector<uint8_t> Le32(uint32_t v)
{
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

std::string Hex(uint32_t v)
{
    char buf[16];
    snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

// Only the PickupLimit row, which every start applies, changed the host.
bool OnlyPickupLimitChanged(const Report& r)
{
    for (const sim::Change& c : r.changes)
        if (c.label != "PickupLimit")
            return false;
    return true;
}

// ---------------------------------------------------------- weapon model

TEST(WeaponModel, EveryRecordIsPresetAndBothOperandsAddressTheTable)
{
    for (int count : {1, 3}) {
        Scenario sc;
        sc.ini = Ini("WeaponModel=" + std::to_string(count));
        sc.after = "dumpptr 0x4C64B0 " + std::to_string(40 * count) + "\ndumpptr 0x4C671D 0\n";
        Report r = RunHost(sc);
        ASSERT_TRUE(r.loadReturned) << r.raw;
        EXPECT_TRUE(r.boxes.empty()) << r.raw;
        ASSERT_EQ(2u, r.dumpPointers.size()) << r.raw;
        EXPECT_NE(0u, r.dumpPointers[0]);
        EXPECT_EQ(r.dumpPointers[0], r.dumpPointers[1]) << "both rows write the table base";
        EXPECT_EQ(2u, r.Under("WeaponModel").size()) << r.raw;

        std::vector<uint8_t> record(40, 0);
        record[0] = 0x78, record[1] = 0xBD, record[2] = 0x85, record[3] = 0x00;
        record[10] = 0xFF, record[11] = 0xFF;
        std::vector<uint8_t> table;
        for (int i = 0; i < count; ++i)
            table.insert(table.end(), record.begin(), record.end());
        EXPECT_EQ(table, r.Dump(0)) << "count " << count;
    }
}

TEST(WeaponModel, MismatchAnsweredYesSkipsOnlyThatRow)
{
    Scenario sc;
    sc.ini = Ini("WeaponModel=3");
    sc.before = "poke 0x4C64AF 0x00\nanswer yes\n";
    sc.after = "dumpptr 0x4C671D 4\n";
    Report r = RunHost(sc);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    ASSERT_EQ(1u, r.boxes.size()) << r.raw;
    EXPECT_EQ(sim::Prompt(0x4C64AF, "WeaponModel"), r.boxes[0].text);
    EXPECT_FALSE(r.Touched(0x4C64B0, 4)) << r.raw;
    EXPECT_EQ(std::vector<uint8_t>({0x78, 0xBD, 0x85, 0x00}), r.Dump(0)) << r.raw;
}

// ----------------------------------------------------- weapon info table

// Every relocated operand: where it is written and its offset from the table
// base. Row 8 is absent: on the supported build row 7 matches and row 8 is
// passed over. kLast stands for the start of the last record.
const uint32_t kLast = 0xFFFFFFFF;
struct Operand {
    int row;
    uint32_t addr;
    uint32_t offset;
};
const Operand kOperands[] = {
    {1, 0x5BE779, 0x0},    {2, 0x5BE9E5, 0x0},    {3, 0x743C7B, 0x0},    {4, 0x743C90, 0x0},
    {5, 0x743CA8, 0x0},    {6, 0x743CC0, 0x0},    {7, 0x855DDF, 0x0},    {9, 0x856C2A, 0x0},
    {10, 0x5BE76F, 0x4},   {11, 0x5BE9F5, 0x4},   {12, 0x5BF77E, 0x4},   {13, 0x5BE789, 0x8},
    {14, 0x5BE9FF, 0x8},   {15, 0x5BE793, 0xC},   {16, 0x5BEA16, 0xC},   {17, 0x5BE783, 0x10},
    {18, 0x5BEA24, 0x10},  {19, 0x5BE7AB, 0x14},  {20, 0x5BEA35, 0x14},  {21, 0x5BE7D5, 0x18},
    {22, 0x5BEACE, 0x18},  {23, 0x5BE84E, 0x1C},  {24, 0x5BEB8F, 0x1C},  {25, 0x5BEB95, 0x1C},
    {26, 0x5BEA3C, 0x20},  {27, 0x5BEA51, 0x22},  {28, 0x5BEA5B, 0x24},  {29, 0x5BEB02, 0x30},
    {30, 0x5BEAA2, 0x34},  {31, 0x5BEAB6, 0x38},  {32, 0x5BEA98, 0x3C},  {33, 0x5BEA05, 0x40},
    {34, 0x5BEBCB, 0x40},  {35, 0x5BEBF1, 0x40},  {36, 0x5BEA42, 0x44},  {37, 0x5BEBC2, 0x44},
    {38, 0x5BEBF7, 0x44},  {39, 0x5BEA70, 0x48},  {40, 0x5BEAAC, 0x4C},  {41, 0x5BEC03, 0x4C},
    {42, 0x5BEC2E, 0x4C},  {43, 0x5BEAD8, 0x50},  {44, 0x5BEBFD, 0x50},  {45, 0x5BEC34, 0x50},
    {46, 0x5BEB0E, 0x54},  {47, 0x5BEB27, 0x58},  {48, 0x5BEADE, 0x5C},  {49, 0x5BEAC8, 0x60},
    {50, 0x5BEB08, 0x64},  {51, 0x5BEB14, 0x68},  {52, 0x5BEBAA, 0x6C},  {53, 0x5BE7BE, 0x6E},
    {54, 0x5BE7B1, 0x6F},  {55, 0x97A6B4, 0x13B1}, {56, 0x729106, 0x1E47}, {57, 0x5BF7F8, kLast},
};

TEST(WeaponData, EveryOperandAddressesItsPlaceInTheTable)
{
    // 69 is the smallest count whose table holds the operands of rows 55 and 56.
    for (uint32_t count : {100u, 69u}) {
        Scenario sc;
        sc.ini = Ini("WeaponData=" + std::to_string(count));
        for (const Operand& o : kOperands)
            sc.after += "dumpptr " + Hex(o.addr) + " 0\n";
        sc.after += "dumpptr 0x5BE779 " + std::to_string((count + 1) * 112) + "\n";
        Report r = RunHost(sc);
        ASSERT_TRUE(r.loadReturned) << r.raw;
        EXPECT_TRUE(r.boxes.empty()) << r.raw;
        const size_t n = sizeof kOperands / sizeof kOperands[0];
        ASSERT_EQ(n + 1, r.dumpPointers.size()) << r.raw;

        const uint32_t base = r.dumpPointers[n];
        EXPECT_NE(0u, base);
        for (size_t i = 0; i < n; ++i) {
            const uint32_t offset = kOperands[i].offset == kLast ? count * 112 : kOperands[i].offset;
            EXPECT_EQ(offset, r.dumpPointers[i] - base)
                << "row " << kOperands[i].row << " at " << Hex(kOperands[i].addr) << ", count "
                << count;
        }
        // Row 8 passed over; the table untouched by the module.
        EXPECT_FALSE(r.Touched(0x855DDE)) << r.raw;
        EXPECT_EQ(std::vector<uint8_t>((count + 1) * 112, 0), r.Dump(n)) << "count " << count;

        // The three splices, and nothing outside the rows of this block.
        for (uint32_t site : {0x5BE75Au, 0x5BE9B5u, 0x743C89u}) {
            auto at = r.Written(site, 1);
            EXPECT_EQ(std::vector<uint8_t>{0xE9}, at.value_or(std::vector<uint8_t>())) << Hex(site);
        }
        EXPECT_EQ(3u, r.Under("WeaponData - Adjust Place").size()) << r.raw;
        for (const sim::Change& c : r.changes)
            EXPECT_TRUE(c.label == "PickupLimit" || c.label.rfind("WeaponData", 0) == 0)
                << Hex(c.addr) << " [" << c.label << "]";
    }
}

TEST(WeaponData, ProbePairWritesOneSiteAndAsksOnlyWhenNeitherMatches)
{
    // The seven bytes 0x855DDC..0x855DE2 after the load; B stands for the
    // table base, filled in from row 1.
    struct Case {
        const char* pokes;
        size_t prompts;
        int firstBase;  // index of the first base byte among the seven, -1: none
    } cases[] = {
        {"poke 0x855DDC 0x00", 0, 3},                     // row 7 matches; 0x855DDC never tested
        {"poke 0x855DDD 0x00", 0, 2},                     // row 8 matches, quietly for row 7
        {"poke 0x855DDC 0x00\npoke 0x855DDD 0x00", 1, -1},  // neither: one prompt, for row 8
    };
    for (const Case& c : cases) {
        Scenario sc;
        sc.ini = Ini("WeaponData=100");
        sc.before = c.pokes;
        sc.before += "\ndump 0x855DDC 7\n";
        sc.after = "dump 0x855DDC 7\ndumpptr 0x5BE779 0\n";
        Report r = RunHost(sc);
        ASSERT_TRUE(r.loadReturned) << r.raw;
        ASSERT_EQ(c.prompts, r.boxes.size()) << c.pokes << "\n" << r.raw;
        if (c.prompts)
            EXPECT_EQ(sim::Prompt(0x855DDC, "WeaponData - Dummy"), r.boxes[0].text);

        std::vector<uint8_t> expected = r.Dump(0);
        if (c.firstBase >= 0) {
            const std::vector<uint8_t> b = Le32(r.dumpPointers.at(0));
            std::copy(b.begin(), b.end(), expected.begin() + c.firstBase);
        }
        EXPECT_EQ(expected, r.Dump(1)) << c.pokes;
    }
}

TEST(WeaponData, MismatchAtTheSharedCheckByteAsksThreeTimes)
{
    Scenario sc;
    sc.ini = Ini("WeaponData=100");
    sc.before = "poke 0x5BE777 0x00\nanswer yes yes yes\n";
    sc.after = "dumpptr 0x5BE779 0\ndumpptr 0x5BE9E5 0\n";
    Report r = RunHost(sc);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    ASSERT_EQ(3u, r.boxes.size()) << r.raw;
    EXPECT_EQ(sim::Prompt(0x5BE777, "WeaponData - Adjust Place"), r.boxes[0].text);
    EXPECT_EQ(sim::Prompt(0x5BE777, "WeaponData - Adjust Place"), r.boxes[1].text);
    EXPECT_EQ(sim::Prompt(0x5BE777, "WeaponData - Initialize"), r.boxes[2].text);
    // Splices A and B and row 1 skipped; splice C and row 2 applied.
    EXPECT_FALSE(r.Touched(0x5BE75A, 5));
    EXPECT_FALSE(r.Touched(0x5BE9B5, 5));
    EXPECT_FALSE(r.Touched(0x5BE779, 4));
    EXPECT_TRUE(r.Written(0x743C89, 5).has_value()) << r.raw;
    EXPECT_NE(0u, r.dumpPointers.at(1));
}

// ------------------------------------------------ absent and refused counts

TEST(WeaponTables, AbsentOrMinusOneChangesNothing)
{
    for (const char* ini : {"", "WeaponModel=-1\r\nWeaponData=-1"}) {
        Scenario sc;
        sc.ini = Ini(ini);
        Report r = RunHost(sc);
        ASSERT_TRUE(r.loadReturned) << r.raw;
        EXPECT_TRUE(r.boxes.empty()) << r.raw;
        EXPECT_TRUE(OnlyPickupLimitChanged(r)) << r.raw;
    }
}

// A count that leaves a host operand pointing outside the module's table, or
// a table that cannot be had, ends the process with one message before the
// block writes anything.
TEST(WeaponTables, UnusableCountsAreRefusedBeforeAnyWrite)
{
    struct Case {
        const char* ini;
        const char* message;
    } cases[] = {
        {"WeaponModel=0", kTooFewModels},
        {"WeaponModel=-2", kTooFewModels},
        {"WeaponModel=-2147483648", kTooFewModels},
        {"WeaponModel=2147483647", "Not enough memory for the weapon model table."},  // size overflows
        {"WeaponModel=100000000", "Not enough memory for the weapon model table."},   // 4 GB
        {"WeaponData=0", kTooFewRecords},
        {"WeaponData=-2", kTooFewRecords},
        {"WeaponData=68", kTooFewRecords},
        {"WeaponData=2147483647", "Not enough memory for the weapon info table."},
        {"WeaponData=38000000", "Not enough memory for the weapon info table."},  // 4.2 GB
    };
    for (const Case& c : cases) {
        Scenario sc;
        sc.ini = Ini(c.ini);
        Report r = RunHost(sc);
        ASSERT_EQ(1u, r.boxes.size()) << c.ini << "\n" << r.raw;
        EXPECT_EQ(c.message, r.boxes[0].text) << c.ini;
        EXPECT_EQ(0u, r.boxes[0].style);
        EXPECT_TRUE(r.exitDuringLoad) << c.ini;
        EXPECT_EQ(0u, r.exitCode);
        EXPECT_TRUE(OnlyPickupLimitChanged(r)) << c.ini << "\n" << r.raw;
    }
}

}  // namespace

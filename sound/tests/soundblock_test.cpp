// The ProxySound block and SoundHook, through the simulated host.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <iterator>

#include "tests/simdriver.h"

using sim::Ini;
using sim::Report;
using sim::RunHost;
using sim::Scenario;

namespace {

constexpr uint32_t kSite = 0x504F93;
constexpr uint32_t kObject = 0x00F00000;  // host object fixture
constexpr uint32_t kCaller = 0x00FE0000;  // int3 filler: where the host routine's caller resumes
constexpr uint32_t kSavedEsi = 0x5E5E0001;
constexpr uint32_t kA = 0x0000A0A0;
constexpr uint32_t kS = 0x00055555;
constexpr uint32_t kEdi = 0xED1ED100, kEbx = 0xEB0EB000, kEbp = 0xEB9EB900;

// Eight weapon types: index i has sound type i for 0..6, index 7 type 0.
const char kSounds[] =
    "0\n"
    "1\t0.5\t1.25\t-3\t11\t12\t13\t14\t-15\n"
    "2\t1.0\t0.8\t23\t24\n"
    "3\t2.5\t0.125\t31\t-32\n"
    "4\t0.7\n"
    "5\n"
    "6\t35\n"
    "0\n";

Scenario SoundScenario(int n = 8)
{
    Scenario sc;
    sc.ini = Ini("WeaponID=" + std::to_string(n) + "\r\nProxySound=1");
    sc.weapons = sim::PlainWeapons(n);
    sc.weaponsound = kSounds;
    return sc;
}

// Enters the splice site as the host routine would: weapon type index in
// ecx, A in eax, the object in esi, and on the stack the saved esi, the
// return address into the caller and three arguments, the third being S.
std::string Dispatch(uint32_t index)
{
    char line[256];
    snprintf(line, sizeof line,
             "run 0x%X ecx=0x%X eax=0x%X esi=0x%X edi=0x%X ebx=0x%X ebp=0x%X "
             "stack=0x%X,0x%X,0xA1,0xA2,0x%X\n",
             kSite, index, kA, kObject, kEdi, kEbx, kEbp, kSavedEsi, kCaller, kS);
    return line;
}

uint32_t F(float f)
{
    uint32_t u;
    memcpy(&u, &f, 4);
    return u;
}

uint32_t U(int32_t i) { return static_cast<uint32_t>(i); }

// The return of the host routine: to its caller, esi restored, the saved
// esi, the return address and three arguments gone, edi, ebx, ebp kept.
void ExpectHostReturn(const sim::Run& run, const std::string& what)
{
    EXPECT_FALSE(run.fault) << what;
    EXPECT_EQ(kCaller, run.resume) << what;
    EXPECT_EQ(kSavedEsi, run.esi) << what;
    EXPECT_EQ(20, run.espDelta) << what;
    EXPECT_EQ(kEdi, run.edi) << what;
    EXPECT_EQ(kEbx, run.ebx) << what;
    EXPECT_EQ(kEbp, run.ebp) << what;
}

uint32_t Dword(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

TEST(SoundHook, EachTypeCallsItsRoutineWithItsArguments)
{
    struct Case {
        uint32_t index;
        uint32_t routine;  // 0: no call
        std::vector<uint32_t> args;
    } cases[] = {
        {0, 0, {}},
        {1, 0x503CE0, {kA, U(-15), 14, 13, 12, 11, kS, F(-3), F(1.25f), F(0.5f)}},
        {2, 0x504470, {kA, 24, 23, kS, F(0.8f), F(1.0f)}},
        {3, 0x504610, {kA, U(-32), kS, F(0.125f), F(2.5f), 31}},
        {4, 0x5046F0, {kA, kS, F(0.7f)}},
        {5, 0x5047C0, {kA, kS}},
        {6, 0x503500, {35, kS}},
        {7, 0, {}},
        {8, 0, {}},           // N: no row
        {0xFFFFFFFF, 0, {}},  // negative
    };
    Scenario sc = SoundScenario();
    // A host global of 0 keeps the gates of types 2 and 3 open.
    sc.after = "mem32 0xB7CB84 0\nmem32 0xF00084 0 0\n";
    for (const Case& c : cases)
        sc.after += Dispatch(c.index);
    Report r = RunHost(sc);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    EXPECT_TRUE(r.boxes.empty()) << r.raw;
    std::vector<sim::Change> splice = r.Under("ProxySound");
    ASSERT_EQ(1u, splice.size()) << r.raw;
    EXPECT_EQ(kSite, splice[0].addr);
    EXPECT_EQ(0xE9, splice[0].after.at(0));
    EXPECT_EQ(0u, splice[0].jump.rfind("module+", 0)) << r.raw;

    ASSERT_EQ(std::size(cases), r.runs.size()) << r.raw;
    printf("SoundHook instructions (splice jump to host return, called routine not counted):");
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        const sim::Run& run = r.runs[k];
        const std::string what = "index " + std::to_string(c.index);
        ExpectHostReturn(run, what);
        if (!c.routine) {
            EXPECT_TRUE(run.calls.empty()) << what;
        } else {
            ASSERT_EQ(1u, run.calls.size()) << what;
            EXPECT_EQ(c.routine, run.calls[0].addr) << what;
            EXPECT_EQ(kObject, run.calls[0].ecx) << what;
            EXPECT_EQ(c.args, run.calls[0].args) << what;
        }
        printf(" %s=%u", what.c_str() + 6, run.steps);
    }
    printf("\n");
}

TEST(SoundHook, TypesTwoAndThreeCallOnceUntilTheirFieldIsCleared)
{
    Scenario sc = SoundScenario();
    const std::string type2 = Dispatch(2), type3 = Dispatch(3), fields = "dump 0xF00084 8\n";
    sc.after =
        // Field set: no call, the field takes the host global.
        "mem32 0xB7CB84 0x77\nmem32 0xF00084 5 0\n" + type2 + fields +
        // Field clear, host global non-zero: the first dispatch only.
        "mem32 0xF00084 0\n" + type2 + type2 + fields +
        // Host global 0: the field stays clear and every dispatch calls.
        "mem32 0xB7CB84 0\nmem32 0xF00084 0\n" + type2 + type2 + fields +
        // Type 3 keeps its own field.
        "mem32 0xB7CB84 0x99\nmem32 0xF00084 0x77 0\n" + type3 + type2 + type3 + fields;
    Report r = RunHost(sc);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    const size_t calls[] = {0, 1, 0, 1, 1, 1, 0, 0};
    const uint32_t routine[] = {0, 0x504470, 0, 0x504470, 0x504470, 0x504610, 0, 0};
    ASSERT_EQ(std::size(calls), r.runs.size()) << r.raw;
    for (size_t k = 0; k < std::size(calls); ++k) {
        ExpectHostReturn(r.runs[k], "run " + std::to_string(k));
        ASSERT_EQ(calls[k], r.runs[k].calls.size()) << "run " << k << "\n" << r.raw;
        if (calls[k])
            EXPECT_EQ(routine[k], r.runs[k].calls[0].addr) << "run " << k;
    }
    ASSERT_EQ(4u, r.dumps.size()) << r.raw;
    const uint32_t field84[] = {0x77, 0x77, 0, 0x99}, field88[] = {0, 0, 0, 0x99};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(field84[k], Dword(r.Dump(k), 0)) << "dump " << k;
        EXPECT_EQ(field88[k], Dword(r.Dump(k), 4)) << "dump " << k;
    }
}

TEST(SoundBlock, SwitchedOffOrDeclinedTheFileIsNeverOpened)
{
    // No "weaponsound.txt" in any of these: its absence must go unreported.
    struct Case {
        const char* ini;
        const char* before;
        size_t prompts;
    } cases[] = {
        {"", "", 0},
        {"ProxySound=0", "", 0},
        {"ProxySound=1", "poke 0x504F93 0x90\nanswer yes", 1},
    };
    for (const Case& c : cases) {
        Scenario sc;
        sc.ini = Ini(c.ini);
        sc.before = c.before;
        Report r = RunHost(sc);
        ASSERT_TRUE(r.loadReturned) << c.ini << "\n" << r.raw;
        ASSERT_EQ(c.prompts, r.boxes.size()) << c.ini << "\n" << r.raw;
        if (c.prompts)
            EXPECT_EQ(sim::Prompt(kSite, "ProxySound"), r.boxes[0].text);
        EXPECT_FALSE(r.Touched(kSite, 5)) << c.ini << "\n" << r.raw;
    }
}

TEST(SoundBlock, FileMessagesEndTheProcess)
{
    struct Case {
        std::optional<std::string> file;
        const char* text;
        bool spliced;  // the splice comes after the opening, before the reading
    } cases[] = {
        {std::nullopt, "\"weaponsound.txt\" not found.", false},
        {std::string("0\n1 0.5 1 0 1 2 3 4 5\n2 1 1 1 1\n3 1 1 1 1\n4 1\n5\n6 1\n"),
         "number of \"weaponsound.txt\" lines not matched.", true},
        {std::string("0 0 0 0 0 0 0 8"), "\"weaponsound.txt\" format is not correct.", true},
        {std::string("0 0 0 0 4 x"), "\"weaponsound.txt\" format is not correct.", true},
    };
    for (const Case& c : cases) {
        Scenario sc = SoundScenario();
        sc.weaponsound = c.file;
        Report r = RunHost(sc);
        ASSERT_EQ(1u, r.boxes.size()) << c.text << "\n" << r.raw;
        EXPECT_EQ(c.text, r.boxes[0].text);
        EXPECT_EQ("Tarquell", r.boxes[0].caption);
        EXPECT_EQ(0u, r.boxes[0].style);
        EXPECT_FALSE(r.boxes[0].owner);
        EXPECT_TRUE(r.exitDuringLoad) << r.raw;
        EXPECT_EQ(0u, r.exitCode);
        EXPECT_EQ(c.spliced, r.Touched(kSite, 5)) << c.text << "\n" << r.raw;
    }
}

}  // namespace

// The eight attribute hooks run in the simulated host against their contract
// tables: resume address, every register, stack depth and the top of the
// stack, for every table value that a hook tells apart and for weapon types at
// and above N. Prints the instructions of each path (the splice's jump not
// counted).
#include <stdio.h>
#include <string.h>

#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/simdriver.h"

using sim::Report;
using sim::RunHost;
using sim::Scenario;

namespace {

constexpr int kN = 8;
// Weapon types run at every site: 0 to 6 give table value = type, 7 gives 255
// (written as -1), 8 is N, and the last lies far beyond.
const uint32_t kWeapons[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0xFFFFFFFF};
const char* const kZoom[kN] = {"0.0", "-2.5", "70", "1", "0.5", "-0.0", "3.25", "100"};

// The table value that a hook must see: a weapon type at or above N reads as 0.
uint32_t Entry(uint32_t weapon)
{
    return weapon < 7 ? weapon : weapon == 7 ? 255 : 0;
}

// A weapon type at or above N gets the zoom 1.0 of a weapon without zoom, not
// 0.0, which the host may divide by.
const uint32_t kZoomNone = 0x3F800000;

uint32_t ZoomBits(uint32_t weapon)
{
    if (weapon >= kN)
        return kZoomNone;
    float f = strtof(kZoom[weapon], nullptr);
    uint32_t bits;
    memcpy(&bits, &f, 4);
    return bits;
}

std::string Weapons()
{
    std::string s;
    for (int i = 0; i < kN; ++i) {
        std::string v = i < 7 ? std::to_string(i) : "-1";
        s += v + " " + v + " " + v + " " + v + " " + v + " " + kZoom[i] + " H" + std::to_string(i) + "\n";
    }
    return s;
}

struct Regs {
    uint32_t eax, ebx, ecx, edx, esi, edi, ebp;
};
const Regs kEntryRegs = {0xA1A1A1A1, 0xB1B1B1B1, 0xC1C1C1C1, 0xD1D1D1D1,
                         0x51515151, 0xD2D2D2D2, 0xB2B2B2B2};

// Stack dwords laid from the entry esp up (short numbers: the host reads the
// list as one word of at most 63 characters).
constexpr int kStackLaid = 11;
uint32_t Stack(int i) { return 900u + static_cast<uint32_t>(i); }

std::string Hex(uint32_t v)
{
    char b[16];
    snprintf(b, sizeof b, "0x%08X", v);
    return b;
}

std::string RunAt(uint32_t site, const Regs& r)
{
    std::string s = "run " + Hex(site) + " eax=" + Hex(r.eax) + " ebx=" + Hex(r.ebx) +
                    " ecx=" + Hex(r.ecx) + " edx=" + Hex(r.edx) + " esi=" + Hex(r.esi) +
                    " edi=" + Hex(r.edi) + " ebp=" + Hex(r.ebp) + " stack=";
    for (int i = 0; i < kStackLaid; ++i)
        s += (i ? "," : "") + std::to_string(Stack(i));
    return s + "\n";
}

struct Expect {
    uint32_t resume;
    Regs regs;
    int espDelta;
    std::vector<uint32_t> top;  // the first dwords on top of the stack at resume
};

// The laid stack from dword `from` on, after `pushed` values.
std::vector<uint32_t> TopFrom(int from, std::vector<uint32_t> pushed = {})
{
    for (int i = from; pushed.size() < 8; ++i)
        pushed.push_back(Stack(i));
    return pushed;
}

void Check(const sim::Run& run, const Expect& e, const std::string& what)
{
    SCOPED_TRACE(what);
    ASSERT_FALSE(run.fault) << "fault " << Hex(run.faultCode);
    EXPECT_EQ(Hex(e.resume), Hex(run.resume));
    EXPECT_EQ(Hex(e.regs.eax), Hex(run.eax));
    EXPECT_EQ(Hex(e.regs.ebx), Hex(run.ebx));
    EXPECT_EQ(Hex(e.regs.ecx), Hex(run.ecx));
    EXPECT_EQ(Hex(e.regs.edx), Hex(run.edx));
    EXPECT_EQ(Hex(e.regs.esi), Hex(run.esi));
    EXPECT_EQ(Hex(e.regs.edi), Hex(run.edi));
    EXPECT_EQ(Hex(e.regs.ebp), Hex(run.ebp));
    EXPECT_EQ(e.espDelta, run.espDelta);
    EXPECT_EQ(e.top, run.top);
}

// One host run with every splice in place and the hook fixture tables loaded.
// The first run enters a bare resume address: the steps that it counts are
// the host's own way in, not the hook's; it is taken off the list again.
unsigned g_entrySteps;

Report RunHooks(const std::string& script)
{
    Scenario sc;
    sc.ini = sim::Ini("WeaponID=8\r\nProxyFireType=1\r\nProxyExplodeType=1\r\n"
                      "ProxyCrosshair=1\r\nProxyAimingZoom=1");
    sc.weapons = Weapons();
    sc.after = "run 0x00521658\n" + script;
    Report r = RunHost(sc);
    if (!r.runs.empty()) {
        g_entrySteps = r.runs.front().steps;
        r.runs.erase(r.runs.begin());
    }
    return r;
}

// Instructions per path, without the way in and the splice's jump, printed per hook.
struct Steps {
    const char* hook;
    std::map<std::string, std::set<unsigned>> paths;
    void Add(const std::string& path, const sim::Run& run)
    {
        paths[path].insert(run.steps - g_entrySteps - 1);
    }
    ~Steps()
    {
        for (const auto& p : paths) {
            printf("%s, %s:", hook, p.first.c_str());
            for (unsigned n : p.second)
                printf(" %u", n);
            printf(" instructions\n");
        }
    }
};

std::string WeaponName(uint32_t w) { return "weapon type " + Hex(w); }

TEST(Hooks, ExplodeTypeResumesByExplosionType)
{
    const uint32_t kResume[] = {0x738903, 0x73891B, 0x738973, 0x7389FC, 0x738A77, 0x738AB6};
    std::string script;
    for (uint32_t w : kWeapons) {
        Regs r = kEntryRegs;
        r.eax = w;
        script += RunAt(0x7388F8, r);
    }
    Report rep = RunHooks(script);
    ASSERT_EQ(std::size(kWeapons), rep.runs.size()) << rep.raw;
    Steps steps{"ExplodeTypeHook", {}};
    for (size_t i = 0; i < std::size(kWeapons); ++i) {
        const uint32_t w = kWeapons[i], type = Entry(w);
        Expect e{0, kEntryRegs, -8, TopFrom(0, {kEntryRegs.edi, kEntryRegs.esi})};
        // Types above 5 have no continuation of their own: they go on as type 0.
        e.resume = kResume[type <= 5 ? type : 0];
        e.regs.eax = type <= 5 ? type : 0;
        e.regs.esi = Stack(3);  // the dword at entry esp+0Ch
        Check(rep.runs[i], e, WeaponName(w));
        steps.Add(w >= kN ? "weapon type >= N" : type <= 5 ? "explosion type 0-5" : "explosion type > 5",
                  rep.runs[i]);
    }
}

// The two-way fire type and crosshair hooks: where the weapon type comes
// from, which register receives what, the stack drop, and the one table value
// that takes the first continuation.
struct TwoWay {
    const char* hook;
    uint32_t site;
    void (*place)(Regs&);     // registers that locate the weapon type at 0xE006A0 (or 0xE00000)
    uint32_t weaponAt;
    uint32_t chosen;          // table value that takes `first`
    uint32_t first, second;
    void (*result)(Regs&, uint32_t weapon, uint32_t value);
    int espDelta;
};

const TwoWay kTwoWay[] = {
    {"ShotgunFireHook", 0x73FC4E, [](Regs& r) { r.esi = 0xE00000; }, 0xE00000, 2, 0x73FC5F, 0x73FC7A,
     [](Regs& r, uint32_t, uint32_t v) { r.ecx = v; }, 0},
    {"RocketFireHook", 0x741385, [](Regs& r) { r.ecx = 0xE00000; }, 0xE00000, 4, 0x7415CF, 0x741394,
     [](Regs& r, uint32_t w, uint32_t) { r.ebx = w; }, 0},
    {"CrosshairNormalHook", 0x58E1A7, [](Regs& r) { r.edx = 0xE00000; r.edi = 0x100; }, 0xE006A0, 1,
     0x58E1CC, 0x58E1E1, [](Regs& r, uint32_t w, uint32_t) { r.eax = w; }, 0},
    {"CrosshairSniperHook", 0x58E6F9, [](Regs& r) { r.ecx = 0xE00000; r.eax = 0x100; }, 0xE006A0, 2,
     0x58E7A0, 0x58E70C, [](Regs& r, uint32_t w, uint32_t) { r.edx = w; }, 4},
    {"CrosshairCameraHook", 0x58E6D1, [](Regs& r) { r.edx = 0xE00000; r.eax = 0x100; }, 0xE006A0, 5,
     0x58E7A0, 0x58E6E8, [](Regs& r, uint32_t w, uint32_t) { r.ecx = w; r.esi = 43; }, 12},
};

TEST(Hooks, FireAndCrosshairHooksChooseTheirContinuation)
{
    for (const TwoWay& h : kTwoWay) {
        std::string script;
        for (uint32_t w : kWeapons) {
            Regs r = kEntryRegs;
            h.place(r);
            script += "mem32 " + Hex(h.weaponAt) + " " + Hex(w) + "\n" + RunAt(h.site, r);
        }
        Report rep = RunHooks(script);
        ASSERT_EQ(std::size(kWeapons), rep.runs.size()) << h.hook << "\n" << rep.raw;
        Steps steps{h.hook, {}};
        for (size_t i = 0; i < std::size(kWeapons); ++i) {
            const uint32_t w = kWeapons[i], value = Entry(w);
            Expect e{value == h.chosen ? h.first : h.second, kEntryRegs, h.espDelta,
                     TopFrom(h.espDelta / 4)};
            h.place(e.regs);
            h.result(e.regs, w, value);
            Check(rep.runs[i], e, std::string(h.hook) + " " + WeaponName(w));
            steps.Add(w >= kN ? "weapon type >= N"
                              : value == h.chosen ? "type " + std::to_string(h.chosen)
                                                  : "other types",
                      rep.runs[i]);
        }
    }
}

TEST(Hooks, FirstPersonPushesByCrosshairTypeAndWritesOnlyForType4)
{
    const uint32_t kObject = 0xE10000, kGlobal = 0x600DF00D;
    std::string script = "mem32 0xB7CB84 " + Hex(kGlobal) + "\nmem32 0xE00480 " + Hex(kObject) + "\n";
    Regs r = kEntryRegs;
    r.edx = 0x100;
    r.esi = 0xE00000;
    for (uint32_t w : kWeapons)
        script += "mem32 0xE006A0 " + Hex(w) + "\nmem32 0xE10090 0x11111111 0x22222222 0x33333333 0x44444444\n" +
                  RunAt(0x685B45, r) + "dump 0xE10090 16\n";
    Report rep = RunHooks(script);
    ASSERT_EQ(std::size(kWeapons), rep.runs.size()) << rep.raw;
    ASSERT_EQ(std::size(kWeapons), rep.dumps.size()) << rep.raw;
    Steps steps{"CrosshairFirstPersonHook", {}};
    for (size_t i = 0; i < std::size(kWeapons); ++i) {
        const uint32_t w = kWeapons[i], type = Entry(w);
        const uint32_t pushed = type == 3 ? 8 : type == 4 ? 51 : type == 2 ? 7 : type == 5 ? 46 : 34;
        Expect e{0x685B92, r, -12, TopFrom(0, {pushed, 0, 0})};
        e.regs.eax = type;
        std::vector<uint8_t> fields = {0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22,
                                       0x33, 0x33, 0x33, 0x33, 0x44, 0x44, 0x44, 0x44};
        if (type == 4) {
            e.regs.eax = kObject;
            e.regs.ecx = kGlobal;
            // +94h gets the host global, +98h gets 0; +90h and +9Ch stay.
            const uint8_t set[] = {0x0D, 0xF0, 0x0D, 0x60, 0, 0, 0, 0};
            memcpy(&fields[4], set, sizeof set);
        }
        Check(rep.runs[i], e, WeaponName(w));
        EXPECT_EQ(fields, rep.Dump(i)) << WeaponName(w);
        steps.Add(w >= kN ? "weapon type >= N" : "crosshair type " + std::to_string(type), rep.runs[i]);
    }
}

TEST(Hooks, AimingZoomCopiesTheRawBitsAndGivesOneBeyondN)
{
    std::string script;
    for (uint32_t w : kWeapons) {
        Regs r = kEntryRegs;
        r.eax = w;
        script += RunAt(0x52162B, r);
    }
    Report rep = RunHooks(script);
    ASSERT_EQ(std::size(kWeapons), rep.runs.size()) << rep.raw;
    // The fixtures include 0.0, -0.0 (0x80000000) and negative -2.5.
    EXPECT_EQ(0u, ZoomBits(0));
    EXPECT_EQ(0xC0200000u, ZoomBits(1));
    EXPECT_EQ(0x80000000u, ZoomBits(5));
    // Out of range: 1.0, as the examples give a weapon without zoom.
    EXPECT_EQ(kZoomNone, ZoomBits(kN));
    float one = 1.0f;
    uint32_t oneBits;
    memcpy(&oneBits, &one, 4);
    EXPECT_EQ(oneBits, kZoomNone);
    Steps steps{"AimingZoomHook", {}};
    for (size_t i = 0; i < std::size(kWeapons); ++i) {
        const uint32_t w = kWeapons[i];
        Expect e{0x521658, kEntryRegs, 0, TopFrom(0)};
        e.regs.eax = w;
        e.regs.ecx = ZoomBits(w);
        e.top[5] = ZoomBits(w);  // the dword at esp+14h
        Check(rep.runs[i], e, WeaponName(w));
        steps.Add(w >= kN ? "weapon type >= N" : "weapon type < N", rep.runs[i]);
    }
}

}  // namespace

// tarquell-check --host on game executables made here: a PE32 image whose
// bytes at every check address are the supported build's, taken from the
// simulated host's own table (so the checker's list of checks is held against
// an independent one), the same with bytes changed, and files that are no
// 32-bit Windows executable.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/guards.h"
extern "C" {
#include "tools/simhost/hostrows.h"
}

namespace {

const uint32_t kBase = 0x400000;

// The supported build's byte at every check address of the simulated host.
std::map<uint32_t, uint8_t> SupportedBytes()
{
    std::map<uint32_t, uint8_t> bytes;
    for (unsigned i = 0; i < g_hostRowCount; ++i)
        if (g_hostRows[i].check != 0)
            bytes[g_hostRows[i].check] = g_hostRows[i].expect;
    return bytes;
}

// Guarded rows of the simulated host's table: all of them, or those of one label.
int GuardedRows(const char* label = nullptr)
{
    int n = 0;
    for (unsigned i = 0; i < g_hostRowCount; ++i)
        n += g_hostRows[i].check != 0 && (!label || strcmp(g_hostRows[i].label, label) == 0);
    return n;
}

void Put16(std::vector<uint8_t>& f, size_t at, uint32_t v)
{
    f[at] = v & 0xFF;
    f[at + 1] = (v >> 8) & 0xFF;
}
void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v)
{
    Put16(f, at, v & 0xFFFF);
    Put16(f, at + 2, v >> 16);
}

// A minimal PE32 executable, image base 0x400000: ".text" from 0x401000 to
// 0x760000 and ".data" from 0x760000 to 0x860000, each with its data at a
// file offset of its own, holding bytes at their host addresses.
std::vector<uint8_t> Pe32(const std::map<uint32_t, uint8_t>& bytes, uint16_t magic = 0x10B,
                          uint16_t machine = 0x14C)
{
    struct Sec {
        const char* name;
        uint32_t va, size, raw;
    };
    const uint32_t kHeaders = 0x400;
    const Sec secs[] = {{".text", 0x1000, 0x75F000, kHeaders},
                        {".data", 0x760000, 0x100000, kHeaders + 0x75F000}};
    std::vector<uint8_t> f(kHeaders + 0x75F000 + 0x100000, 0);
    f[0] = 'M';
    f[1] = 'Z';
    Put32(f, 0x3C, 0x80);
    memcpy(&f[0x80], "PE\0\0", 4);
    Put16(f, 0x84, machine);
    Put16(f, 0x86, 2);         // sections
    Put16(f, 0x94, 0xE0);      // optional header size
    Put16(f, 0x96, 0x0102);    // executable, 32-bit
    const size_t opt = 0x98;
    Put16(f, opt, magic);
    Put32(f, opt + 16, 0x1000);  // entry point
    Put32(f, opt + 28, kBase);
    Put32(f, opt + 32, 0x1000);  // section alignment
    Put32(f, opt + 36, 0x200);   // file alignment
    Put32(f, opt + 56, 0x860000);
    Put32(f, opt + 60, kHeaders);
    Put16(f, opt + 68, 3);       // console
    Put32(f, opt + 92, 16);
    size_t at = opt + 0xE0;
    for (const Sec& s : secs) {
        memcpy(&f[at], s.name, strlen(s.name));
        Put32(f, at + 8, s.size);
        Put32(f, at + 12, s.va);
        Put32(f, at + 16, s.size);
        Put32(f, at + 20, s.raw);
        at += 40;
    }
    for (const auto& [addr, value] : bytes) {
        const uint32_t rva = addr - kBase;
        for (const Sec& s : secs)
            if (rva >= s.va && rva < s.va + s.size)
                f[s.raw + (rva - s.va)] = value;
    }
    return f;
}

struct Output {
    int status;
    std::string text;
};

class HostCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tq_host_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        Write("weapons.txt", "1 0 0 0 1 1.0 Pistol\n2 0 0 0 1 1.0 Shotgun\n4 1 0 3 4 1.0 Launcher\n");
        Write("weaponsound.txt", "Pistol 0\nShotgun 0\nLauncher 0\n");
    }
    void TearDown() override { system(("rm -rf '" + dir_ + "'").c_str()); }

    void Write(const std::string& name, const std::string& text)
    {
        FILE* f = fopen((dir_ + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        Write(name, std::string(bytes.begin(), bytes.end()));
    }

    // tarquell.ini: every group switched on, or only the counts.
    void Settings(bool all)
    {
        Write("tarquell.ini", all ? "[TARQUELL]\nWeaponModel=10\nWeaponID=3\nProxyFireType=1\n"
                                    "ProxyProjectType=1\nProxyPhysicType=1\nProxyExplodeType=1\n"
                                    "ProxyCrosshair=1\nProxyAimingZoom=1\nProxySound=1\n"
                                    "WeaponData=69\n"
                                  : "[TARQUELL]\nWeaponID=3\n");
    }

    Output Check(const std::string& exe)
    {
        const std::string cmd = std::string("'") + TQ_CHECK_EXE + "' --host '" + dir_ + "/" + exe +
                                "' '" + dir_ + "' 2>&1";
        Output r{-1, ""};
        FILE* p = popen(cmd.c_str(), "r");
        if (!p)
            return r;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            r.text.append(buf, n);
        const int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    }

    std::string dir_;
};

void ExpectHolds(const Output& r, int status, const std::vector<std::string>& wanted)
{
    EXPECT_EQ(r.status, status) << r.text;
    for (const std::string& w : wanted)
        EXPECT_NE(r.text.find(w), std::string::npos) << "missing: " << w << "\n" << r.text;
}

std::string Differ(int n) { return "a different build: " + std::to_string(n) + " of " +
                                   std::to_string(GuardedRows()) + " checks differ"; }

// The shared list of checks and the simulated host's table hold the same rows
// (each lists them in an order of its own).
TEST(Guards, SameRowsAsTheSimulatedHost)
{
    using Key = std::tuple<uint32_t, unsigned, bool, std::string>;
    std::multiset<Key> guards, host;
    for (const Guard& g : kGuards)
        if (g.check != 0)
            guards.insert(Key(g.check, g.expect, g.quiet, g.label));
    for (unsigned i = 0; i < g_hostRowCount; ++i)
        if (g_hostRows[i].check != 0)
            host.insert(Key(g_hostRows[i].check, g_hostRows[i].expect, g_hostRows[i].quiet != 0,
                            g_hostRows[i].label));
    EXPECT_EQ(guards, host);
}

TEST_F(HostCheck, SupportedBuildAppliesEveryGroup)
{
    Settings(true);
    WriteBytes("game.exe", Pe32(SupportedBytes()));
    const Output r = Check("game.exe");
    ExpectHolds(r, 0, {"Game executable: the supported build",
                       "  applies        \"ProxySound\"", "  applies        \"WeaponData - Dummy\"",
                       "Result: the plug-in loads these files (0 warnings)."});
    EXPECT_EQ(r.text.find("prompt "), std::string::npos) << r.text;
    EXPECT_EQ(r.text.find("not attempted"), std::string::npos) << r.text;
}

// One byte changed: the group and the check address are named; it counts as
// a prompt only when the settings switch its group on.
TEST_F(HostCheck, ChangedByteNamesItsGroupAndAddress)
{
    struct Case {
        uint32_t addr;
        bool all;
        int status;
        std::vector<std::string> wanted;
    };
    const Case cases[] = {
        {0x504F93, true, 1,
         {"  prompt         \"ProxySound\"", "0x00504F93 holds 0x00, the supported build 0x83: the game asks",
          "  An unknown code found at 0x00504F93 (ProxySound).\n",
          "help: \"ProxySound\": set ProxySound=0 in tarquell.ini (the game then goes without all "
          "that ProxySound switches on), or use the game build that the plug-in supports",
          "the game asks about 1 unknown code at start-up"}},
        {0x504F93, false, 0,
         {"  not attempted  \"ProxySound\"                   ProxySound is 0; its check differs",
          "0x00504F93 holds 0x00, the supported build 0x83",
          "Result: the plug-in loads these files (0 warnings)."}},
        {0x457A3B, false, 1, {"  prompt         \"PickupLimit\"", "0x00457A3B holds 0x00",
                              "help: \"PickupLimit\": every start checks this place, whatever the "
                              "settings: use the game build that the plug-in supports"}},
        {0x5BE9E3, true, 1,
         {"  prompt         \"WeaponData - Initialize\"", "1 of " + std::to_string(GuardedRows("WeaponData - Initialize")) + " checks differ",
          "0x005BE9E3 holds 0x00, the supported build 0x89: the game asks",
          "help: \"WeaponData - Initialize\": remove WeaponData from tarquell.ini"}},
        {0x743D20, false, 0, {"  not attempted  \"ProxyName\"", "WeaponID not given"}},
        // The quiet probe: its partner row takes over without a prompt.
        {0x855DDD, true, 0,
         {"  applies        \"WeaponData - Dummy\"",
          "0x00855DDD holds 0x00, the supported build 0xD9: tried without a prompt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.addr << (c.all ? " all on" : " counts"));
        if (c.addr == 0x743D20) {  // no WeaponID: 47 weapon types
            Write("tarquell.ini", "[TARQUELL]\n");
            std::string list;
            for (int i = 0; i < 47; ++i)
                list += "1 0 0 0 1 1.0 Pistol\n";
            Write("weapons.txt", list);
        } else {
            Settings(c.all);
        }
        std::map<uint32_t, uint8_t> bytes = SupportedBytes();
        bytes[c.addr] = 0x00;
        WriteBytes("game.exe", Pe32(bytes));
        std::vector<std::string> wanted = c.wanted;
        wanted.push_back("Game executable: " + Differ(1));
        ExpectHolds(Check("game.exe"), c.status, wanted);
    }
}

TEST_F(HostCheck, BothProbeSitesChangedPromptAtTheSecond)
{
    Settings(true);
    std::map<uint32_t, uint8_t> bytes = SupportedBytes();
    bytes[0x855DDD] = 0x00;
    bytes[0x855DDC] = 0x00;
    WriteBytes("game.exe", Pe32(bytes));
    ExpectHolds(Check("game.exe"), 1,
                {"  prompt         \"WeaponData - Dummy\"",
                 "0x00855DDC holds 0x00, the supported build 0xD9: the game asks",
                 "Game executable: " + Differ(2)});
}

// Files that are no 32-bit Windows executable, each said plainly.
TEST_F(HostCheck, NotAThirtyTwoBitWindowsExecutable)
{
    Settings(true);
    std::vector<uint8_t> cut = Pe32(SupportedBytes());
    cut.resize(cut.size() - 0x1000);
    std::vector<uint8_t> headerOnly = Pe32(SupportedBytes());
    headerOnly.resize(0x9A);
    struct Case {
        std::vector<uint8_t> bytes;
        std::string why;
    };
    const std::string text = "[TARQUELL]\nWeaponID=3\n";
    const Case cases[] = {
        {cut, "the file is cut short: section \".data\" reaches byte"},
        {headerOnly, "the file is cut short: the optional header"},
        {std::vector<uint8_t>(text.begin(), text.end()), "it does not begin with \"MZ\""},
        {{}, "the file is empty"},
        {Pe32(SupportedBytes(), 0x20B, 0x8664), "a 64-bit Windows executable (PE32+)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        WriteBytes("game.exe", c.bytes);
        ExpectHolds(Check("game.exe"), 1,
                    {"Game executable: not a 32-bit Windows executable: " + c.why,
                     "Result: the plug-in loads these files (0 warnings), but the game's "
                     "executable is not a 32-bit Windows executable."});
    }
}

TEST_F(HostCheck, MissingExecutableIsAUsageError)
{
    Settings(true);
    ExpectHolds(Check("nothing.exe"), 2, {"no such file: "});
}

}  // namespace

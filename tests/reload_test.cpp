// The start-up log and the live reload of the weapon tables, through the
// simulated host: what a start writes to "tarquell.log", what a changed file
// changes in the hooks while the host runs, what a broken one leaves alone,
// and that neither exists unless its key is on.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <set>
#include <sstream>

#include "tests/simdriver.h"

using sim::Ini;
using sim::Lines;
using sim::Report;
using sim::RunHost;
using sim::Scenario;
using sim::kZoomSite;

namespace {

constexpr uint32_t kNormalSite = 0x58E1A7;
constexpr uint32_t kNormalOne = 0x58E1CC;    // crosshair type 1
constexpr uint32_t kNormalOther = 0x58E1E1;  // any other
constexpr uint32_t kSoundSite = 0x504F93;
constexpr uint32_t kType1Routine = 0x503CE0, kType4Routine = 0x5046F0, kType6Routine = 0x503500;
const char kWait[] = "waitlog 90000 ";  // a reload under an emulated Wine can be slow

const char kWeaponsA[] =
    "1 0 0 0 1 1.0 Pistol\n"
    "2 0 0 0 1 1.5 Shotgun\n"
    "1 0 0 0 2 70.0 Rifle\n"
    "4 1 0 3 1 1.0 Launcher\n";
// Weapon type 1: crosshair 2 and a new name; weapon type 2: zoom 45.5.
const char kWeaponsB[] =
    "1 0 0 0 1 1.0 Pistol\n"
    "2 0 0 0 2 1.5 Scattergun\n"
    "1 0 0 0 2 45.5 Rifle\n"
    "4 1 0 3 1 1.0 Launcher\n";

const char kSoundsA[] =
    "Knife    0\n"
    "Pistol   1 0.5 1.25 -3 11 12 13 14 -15\n"
    "Shotgun  4 0.7\n"
    "Launcher 6 35\n";
// Weapon type 3: sound type 6 becomes 4.
const char kSoundsB[] =
    "Knife    0\n"
    "Pistol   1 0.5 1.25 -3 11 12 13 14 -15\n"
    "Shotgun  4 0.7\n"
    "Launcher 4 0.25\n";

uint32_t F(float f)
{
    uint32_t u;
    memcpy(&u, &f, 4);
    return u;
}

std::string Hex(uint32_t v)
{
    char b[16];
    snprintf(b, sizeof b, "0x%X", v);
    return b;
}

// "write NAME TEXT" with the line breaks of text escaped.
std::string Write(const std::string& name, const std::string& text)
{
    std::string s = "write " + name + " ";
    for (char c : text)
        s += c == '\n' ? std::string("\\n") : std::string(1, c);
    return s + "\n";
}

// Waits until the log holds line (count times). One write may be seen as two
// changes (the file emptied, then written) and read twice, so the waits and
// the checks name a reload's outcome, not its number.
std::string WaitFor(const std::string& line, int count = 1)
{
    return kWait + std::to_string(count) + " " + line + "\n";
}

// Four weapon types, every table-driven feature that the tests look at on.
Scenario LiveScenario(const std::string& keys = "WriteLog=1\r\nReloadTables=1")
{
    Scenario sc;
    sc.ini = Ini("WeaponID=4\r\nProxyCrosshair=1\r\nProxyAimingZoom=1\r\nProxySound=1\r\n" + keys);
    sc.weapons = kWeaponsA;
    sc.weaponsound = kSoundsA;
    return sc;
}

// Runs that read weapon type 2's zoom, weapon type 1's crosshair through the
// normal crosshair hook and weapon type 3's sound, in that order.
std::string Probe()
{
    return "run " + Hex(kZoomSite) + " eax=2\n" +
           "mem32 0xE006A0 1\nrun " + Hex(kNormalSite) + " edx=0xE00000 edi=0x100\n" +
           "mem32 0xF00084 0 0\nrun " + Hex(kSoundSite) +
           " ecx=3 eax=0xA0A0 esi=0xF00000 stack=0x5E5E0001,0xFE0000,0xA1,0xA2,0x55555\n";
}

struct Seen {
    uint32_t zoom;
    uint32_t crosshairResume;
    uint32_t soundRoutine;
    std::vector<uint32_t> soundArgs;
};

// What the runs of Probe() number `at` to `at + 2` saw.
Seen SeenAt(const Report& r, size_t at)
{
    Seen s = {};
    if (r.runs.size() < at + 3) {
        ADD_FAILURE() << "too few runs\n" << r.raw;
        return s;
    }
    s.zoom = r.runs[at].ecx;
    s.crosshairResume = r.runs[at + 1].resume;
    if (!r.runs[at + 2].calls.empty()) {
        s.soundRoutine = r.runs[at + 2].calls[0].addr;
        s.soundArgs = r.runs[at + 2].calls[0].args;
    }
    return s;
}

void ExpectSeenA(const Seen& s, const std::string& what)
{
    EXPECT_EQ(F(70.0f), s.zoom) << what;
    EXPECT_EQ(kNormalOne, s.crosshairResume) << what;
    EXPECT_EQ(kType6Routine, s.soundRoutine) << what;
    EXPECT_EQ((std::vector<uint32_t>{35, 0x55555}), s.soundArgs) << what;
}

std::string LogOf(const Report& r)
{
    auto it = r.files.find("tarquell.log");
    return it == r.files.end() ? std::string() : it->second;
}


bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// ------------------------------------------------------------------ the log

// A start with the crosshair group "Sniper" declined: every line, in order,
// the game folder (that of the settings path) written GAME.
TEST(StartLog, LinesOfAStartWithOneGroupDeclined)
{
    Scenario sc = LiveScenario("WriteLog=1");
    sc.before = "poke 0x58E6F9 0x90\nanswer yes";
    Report r = RunHost(sc);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    std::vector<std::string> lines = Lines(LogOf(r));
    ASSERT_GT(lines.size(), 2u) << LogOf(r);
    EXPECT_EQ(0u, lines[1].rfind("settings ", 0)) << lines[1];
    EXPECT_TRUE(Has(lines[1], "\\tarquell.ini")) << lines[1];
    // The game folder, which holds the plug-in and the tables too, as GAME.
    const std::string game = lines[1].substr(9, lines[1].size() - 9 - 13);
    for (std::string& line : lines)
        for (size_t at; !game.empty() && (at = line.find(game)) != std::string::npos;)
            line.replace(at, game.size(), "GAME");
    const std::vector<std::string> expected = {
        "Tarquell 0.1.0, start",
        "settings GAME\\tarquell.ini",
        "plug-in GAME\\tarquell.asi",
        "tables in GAME (the current directory)",
        "setting WriteLog=1",
        "setting WeaponModel=-1 (not given)",
        "group WeaponModel: skipped, WeaponModel not given",
        "setting WeaponID=4",
        "weapon types N=4",
        "file weapons.txt: found in GAME",
        "setting ProxyFireType=0 (off)",
        "group ProxyFireType: skipped, ProxyFireType=0",
        "group ProxyFireType - Shotgun: skipped, ProxyFireType=0",
        "group ProxyFireType - Rocket: skipped, ProxyFireType=0",
        "setting ProxyProjectType=0 (off)",
        "group ProxyProjectType: skipped, ProxyProjectType=0",
        "setting ProxyPhysicType=0 (off)",
        "group ProxyPhysicType: skipped, ProxyPhysicType=0",
        "setting ProxyExplodeType=0 (off)",
        "group ProxyExplodeType: skipped, ProxyExplodeType=0",
        "setting ProxyCrosshair=1",
        "group ProxyCrosshair - Normal: applied",
        "group ProxyCrosshair - Sniper: skipped, the byte at 0x0058E6F9 differed and the player went on",
        "group ProxyCrosshair - Camera: applied",
        "group ProxyCrosshair - Firstperson: applied",
        "setting ProxyAimingZoom=1",
        "group ProxyAimingZoom: applied",
        "group PickupLimit: applied",
        "file weapons.txt: 4 records read",
        "group ProxyName: applied",
        "setting ProxySound=1",
        "file weaponsound.txt: found in GAME",
        "group ProxySound: applied",
        "file weaponsound.txt: 4 entries read",
        "setting WeaponData=-1 (not given)",
        "group WeaponData - Adjust Place: skipped, WeaponData not given",
        "group WeaponData - Initialize: skipped, WeaponData not given",
        "group WeaponData - Get Data: skipped, WeaponData not given",
        "group WeaponData - Dummy: skipped, WeaponData not given",
        "group WeaponData - Loop: skipped, WeaponData not given",
        "setting ReloadTables=0 (off)",
        "start: done",
    };
    EXPECT_EQ(expected, lines) << LogOf(r);
}

// A start that ends with a message leaves the place of the fault and the
// message; rows of one label share a line with their count.
TEST(StartLog, AStartThatStopsLeavesThePlaceAndTheMessage)
{
    Scenario sc;
    sc.ini = Ini("WriteLog=1\r\nWeaponModel=100\r\nWeaponID=3");
    sc.weapons = "1 0 0 0 1 1.0 Pistol\n2 0 0 0 1 1.5 Shotgun\n1 0 0 0 2 x Rifle\n";
    Report r = RunHost(sc);
    ASSERT_TRUE(r.exitDuringLoad) << r.raw;
    const std::string log = LogOf(r);
    EXPECT_TRUE(Has(log, "\r\ngroup WeaponModel: applied (2 rows)\r\n")) << log;
    EXPECT_TRUE(Has(log, "\r\nfile weapons.txt:3:11: record 2 (weapon type 2), field 6 (aiming zoom): "
                         "not a number of its kind, or out of range\r\n"
                         "stop: \"weapons.txt\" format is not correct.\r\n"))
        << log;
    EXPECT_FALSE(Has(log, "start: done")) << log;
}

// With both keys absent (or 0) nothing is written and no thread is started;
// each key alone does its own part.
TEST(StartLog, KeysOffWriteNoFileAndStartNoThread)
{
    struct Case {
        const char* keys;
        bool log;
        bool thread;
    } cases[] = {
        {"", false, false},
        {"WriteLog=0\r\nReloadTables=0", false, false},
        {"WriteLog=1", true, false},
        {"ReloadTables=1", false, true},
    };
    for (const Case& c : cases) {
        Scenario sc = LiveScenario(c.keys);
        sc.before = "threads";
        sc.after = "threads\nunload\nthreads";
        Report r = RunHost(sc);
        ASSERT_TRUE(r.loadReturned) << c.keys << "\n" << r.raw;
        std::set<std::string> names;
        for (const auto& f : r.files)
            names.insert(f.first);
        std::set<std::string> expected = {"tarquell.ini", "weapons.txt", "weaponsound.txt"};
        if (c.log)
            expected.insert("tarquell.log");
        EXPECT_EQ(expected, names) << c.keys;

        std::vector<unsigned> counts;
        std::istringstream in(r.raw);
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("threads: ", 0) == 0)
                counts.push_back(static_cast<unsigned>(atoi(line.c_str() + 9)));
        ASSERT_EQ(3u, counts.size()) << r.raw;
        EXPECT_EQ(counts[0] + (c.thread ? 1 : 0), counts[1]) << c.keys << "\n" << r.raw;
        // The watcher holds the module: an unload does not stop it.
        EXPECT_EQ(counts[1], counts[2]) << c.keys << "\n" << r.raw;
    }
}

// --------------------------------------------------------------- the reload

// Edits of a zoom, a crosshair type, a name and a sound, made while the host
// runs, reach the hooks and the host's name table without a restart; no host
// byte changes.
TEST(Reload, ChangedFilesReachTheHooks)
{
    Scenario sc = LiveScenario();
    // The runs lay int3 at resume addresses, one of which is a check byte:
    // the host bytes are compared before and after the reloads instead.
    sc.after = Probe() + "dumpstr 0x743D23 4\nrecheck\n" +
               Write("weapons.txt", kWeaponsB) +
               WaitFor("weapons.txt: 4 records read, 2 records changed") +
               Write("weaponsound.txt", kSoundsB) +
               WaitFor("weaponsound.txt: 4 entries read, 1 entry changed") +
               "recheck\n" + Probe() + "dumpstr 0x743D23 4\n";
    Report r = RunHost(sc);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    EXPECT_FALSE(Has(r.raw, "waitlog: timeout")) << r.raw << LogOf(r);
    ExpectSeenA(SeenAt(r, 0), "before");

    const Seen after = SeenAt(r, 3);
    EXPECT_EQ(F(45.5f), after.zoom);
    EXPECT_EQ(kNormalOther, after.crosshairResume);
    EXPECT_EQ(kType4Routine, after.soundRoutine);
    EXPECT_EQ((std::vector<uint32_t>{0xA0A0, 0x55555, F(0.25f)}), after.soundArgs);

    ASSERT_EQ(8u, r.strings.size()) << r.raw;
    EXPECT_EQ("Shotgun", r.strings[1]);
    EXPECT_EQ("Scattergun", r.strings[5]);
    EXPECT_EQ("Rifle", r.strings[6]);
    const size_t first = r.raw.find("recheck: ");
    ASSERT_NE(std::string::npos, first) << r.raw;
    const std::string before = r.raw.substr(first, r.raw.find('\n', first) - first);
    EXPECT_NE(std::string::npos, r.raw.find(before, first + 1)) << "a reload wrote host bytes\n"
                                                                << r.raw;
    EXPECT_TRUE(Has(LogOf(r), "reload: watching ")) << LogOf(r);
}

// A file that does not read whole changes nothing, and the log names the
// place; the watcher goes on, and the next good edit is taken.
TEST(Reload, BrokenFilesChangeNothingAndTheLogNamesThePlace)
{
    Scenario sc = LiveScenario();
    sc.after =
        // A zoom that is no number.
        Write("weapons.txt", "1 0 0 0 1 1.0 Pistol\n2 0 0 0 2 1.5 Scattergun\n1 0 0 0 2 abc Rifle\n"
                             "4 1 0 3 1 1.0 Launcher\n") +
        WaitFor("weapons.txt:3:11: record 2") +
        // Fewer records than N: the first three changed, the fourth missing.
        Write("weapons.txt", "1 0 0 0 2 9.0 Pistol\n2 0 0 0 2 1.5 Scattergun\n1 0 0 0 2 45.5 Rifle") +
        WaitFor("weapons.txt:3:21: the file ends before record 3") +
        // A sound entry cut short.
        Write("weaponsound.txt", "0\n1 0.5 1.25 -3 11 12 13 14 -15\n4 0.7\n4") +
        WaitFor("weaponsound.txt:4:2: entry 3") + Probe() +
        Write("weapons.txt", kWeaponsB) +
        WaitFor("weapons.txt: 4 records read, 2 records changed") + Probe();
    Report r = RunHost(sc);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    EXPECT_FALSE(Has(r.raw, "waitlog: timeout")) << r.raw << LogOf(r);
    EXPECT_TRUE(r.boxes.empty()) << r.raw;
    ExpectSeenA(SeenAt(r, 0), "after the broken files");
    EXPECT_EQ(F(45.5f), SeenAt(r, 3).zoom) << "the next good edit";

    const std::string log = LogOf(r);
    EXPECT_TRUE(Has(log, ": weapons.txt:3:11: record 2 (weapon type 2), field 6 (aiming "
                         "zoom): not a number of its kind, or out of range; nothing changed\r\n"))
        << log;
    EXPECT_TRUE(Has(log, ": weapons.txt:3:21: the file ends before record 3 (weapon "
                         "type 3); N=4 records are needed; nothing changed\r\n"))
        << log;
    EXPECT_TRUE(Has(log, ": weaponsound.txt:4:2: entry 3 (weapon type 3), number 1: "
                         "the file ends where it is due; nothing changed\r\n"))
        << log;
    EXPECT_TRUE(Has(log, ": weapons.txt: 4 records read, 2 records changed\r\n")) << log;
}

// Without ReloadTables an edit changes nothing while the host runs, and a
// file of a feature that is off is not watched.
TEST(Reload, OffByDefault)
{
    for (const char* keys : {"WriteLog=1", "WriteLog=1\r\nReloadTables=1"}) {
        Scenario sc = LiveScenario(keys);
        sc.ini = Ini(std::string("WeaponID=4\r\nProxyAimingZoom=1\r\n") + keys);  // no ProxySound
        sc.after = Write("weaponsound.txt", kSoundsB) + Write("weapons.txt", kWeaponsB) +
                   "sleep 3000\nrun " + Hex(kZoomSite) + " eax=2\n";
        Report r = RunHost(sc);
        ASSERT_TRUE(r.loadReturned) << r.raw;
        ASSERT_EQ(1u, r.runs.size()) << r.raw;
        const std::string log = LogOf(r);
        if (strstr(keys, "ReloadTables")) {
            EXPECT_TRUE(Has(log, "reload: watching ")) << log;
            EXPECT_TRUE(Has(log, " for weapons.txt\r\n")) << log;
            EXPECT_FALSE(Has(log, "weaponsound.txt")) << log;
        } else {
            EXPECT_EQ(F(70.0f), r.runs[0].ecx) << r.raw;
            EXPECT_FALSE(Has(log, "reload")) << log;
        }
    }
}

// Hooks pass in a loop on one thread while the files are reloaded again and
// again: the zoom handed over is always the old or the new one, and a sound
// is always the old row's call or the new row's whole, or (in the moment a
// changed row is written) no call.
TEST(Reload, HooksInALoopSeeOnlyOldOrNewValues)
{
    const std::string weapons[2] = {"0 0 0 0 0 1.5 A\n0 0 0 0 0 1.5 B\n",
                                    "0 0 0 0 0 1.5 A\n0 0 0 0 0 2.5 B\n"};
    const std::string sounds[2] = {"0\n1 0.5 1.25 -3 11 12 13 14 -15\n", "0\n4 0.7\n"};
    Scenario sc;
    sc.ini = Ini("WeaponID=2\r\nProxyAimingZoom=1\r\nProxySound=1\r\nWriteLog=1\r\nReloadTables=1");
    sc.weapons = weapons[0];
    sc.weaponsound = sounds[0];
    sc.after = "stress 1 1\n";
    sc.timeoutMs = 600000;  // eight reloads beside a thread that takes a core
    for (int round = 1; round <= 4; ++round) {
        sc.after += Write("weapons.txt", weapons[round % 2]) +
                    WaitFor("weapons.txt: 2 records read, 1 record changed", round);
        sc.after += Write("weaponsound.txt", sounds[round % 2]) +
                    WaitFor("weaponsound.txt: 2 entries read, 1 entry changed", round);
    }
    sc.after += "stressend\n";
    Report r = RunHost(sc);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    EXPECT_FALSE(Has(r.raw, "waitlog: timeout")) << r.raw << LogOf(r);
    EXPECT_TRUE(Has(r.raw, "stress: passes=")) << r.raw;
    EXPECT_TRUE(Has(r.raw, " more=0")) << r.raw;

    const std::string oldCall = "stress sound: " + std::string("0x00503CE0 args=[0x0000A0A0 ") +
                                "0xFFFFFFF1 0x0000000E 0x0000000D 0x0000000C 0x0000000B 0x00055555 " +
                                "0xC0400000 0x3FA00000 0x3F000000] count=";
    const std::string newCall =
        "stress sound: 0x005046F0 args=[0x0000A0A0 0x00055555 0x3F333333] count=";
    std::set<std::string> zooms, calls;
    std::istringstream in(r.raw);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("stress zoom: ", 0) == 0)
            zooms.insert(line.substr(13, 10));
        else if (line.rfind("stress sound: ", 0) == 0)
            calls.insert(line.substr(0, line.find("count=") + 6));
    }
    EXPECT_EQ((std::set<std::string>{"0x3FC00000", "0x40200000"}), zooms) << r.raw;
    for (const std::string& c : calls)
        EXPECT_TRUE(c == oldCall || c == newCall || c == "stress sound: none count=") << c;
    EXPECT_TRUE(calls.count(oldCall) && calls.count(newCall)) << r.raw;
    (void)kType1Routine;
}


// ---------------------------------------------------- no edit is ever lost

// "save HOW NAME TEXT" with the line breaks of text escaped.
std::string Save(const std::string& how, const std::string& name, const std::string& text)
{
    return "save " + how + " " + Write(name, text).substr(6);
}

// kWeaponsA with weapon type 2's zoom 70.0 made 45.5: the same size.
const char kWeaponsSameSize[] =
    "1 0 0 0 1 1.0 Pistol\n"
    "2 0 0 0 1 1.5 Shotgun\n"
    "1 0 0 0 2 45.5 Rifle\n"
    "4 1 0 3 1 1.0 Launcher\n";

const std::string kWeaponsTaken = "weapons.txt: 4 records read, 2 records changed";
const std::string kSoundsTaken = "weaponsound.txt: 4 entries read, 1 entry changed";
const std::string kStays =
    " stays in the sound hook; nothing changed, the old sounds play on until it leaves";
const std::string kUnseen =
    " cannot be suspended or read, so it may be in the sound hook; nothing changed, the old sounds "
    "play on until it is seen outside";

// Each way in which an edit reaches the files, and each thing that may stand
// in a reload's way: the edit is read, without a further one, and the log
// tells what happened. A row names what the probe after the action must see
// (zoom of weapon type 2, sound routine of weapon type 3), lines the log must
// hold (with their least count) and lines it must not.
TEST(Reload, NoEditIsLost)
{
    struct Row {
        const char* name;
        std::string keys;    // more settings
        std::string before;  // statements before the load
        std::string action;  // after the load, before the probe
        float zoom;
        uint32_t sound;
        std::vector<std::pair<std::string, int>> logged;
        std::vector<std::string> notLogged;
    };
    const Row rows[] = {
        {"nothing edited: no reading", "", "", "sleep 5000\n", 70.0f, kType6Routine, {},
         {"reload 1:"}},
        {"saved in place", "", "",
         Save("place", "weapons.txt", kWeaponsB) + WaitFor(kWeaponsTaken), 45.5f, kType6Routine,
         {{kWeaponsTaken, 1}}, {}},
        {"saved by a rename over the file", "", "",
         Save("rename", "weapons.txt", kWeaponsB) + WaitFor(kWeaponsTaken), 45.5f, kType6Routine,
         {{kWeaponsTaken, 1}}, {}},
        {"deleted, then made anew", "", "",
         "delete weapons.txt\n" + WaitFor("reload: weapons.txt: not found; looking again") +
             Save("place", "weapons.txt", kWeaponsB) + WaitFor(kWeaponsTaken),
         45.5f, kType6Routine, {{"reload: weapons.txt: not found; looking again", 1}, {kWeaponsTaken, 1}},
         {}},
        {"saved through a handle that shares nothing, released 3 s later", "", "",
         Save("held", "weapons.txt", kWeaponsB) +
             WaitFor("reload: weapons.txt: in use; looking again") + "sleep 3000\nrelease\n" +
             WaitFor(kWeaponsTaken),
         45.5f, kType6Routine, {{"reload: weapons.txt: in use; looking again", 1}, {kWeaponsTaken, 1}},
         {"cannot be opened"}},
        {"a folder without change notification: a look once a second", "", "failnotify first",
         Save("place", "weapons.txt", kWeaponsB) + WaitFor(kWeaponsTaken), 45.5f, kType6Routine,
         {{"reload: the folder gives no change notification; looking once a second", 1},
          {kWeaponsTaken, 1}},
         {}},
        {"a notification that cannot be renewed: logged once, then a look once a second", "",
         "failnotify next",
         Save("place", "weapons.txt", kWeaponsSameSize) +
             WaitFor("weapons.txt: 4 records read, 1 record changed") +
             Save("place", "weapons.txt", kWeaponsB) +
             WaitFor("weapons.txt: 4 records read, 1 record changed", 2),
         45.5f, kType6Routine,
         {{"reload: the folder's change notification cannot be renewed; looking once a second "
           "from now on",
           1}},
         {}},
        {"saved with its write time set back, the size the same", "", "",
         Save("keeptime", "weapons.txt", kWeaponsSameSize) +
             WaitFor("weapons.txt: 4 records read, 1 record changed"),
         45.5f, kType6Routine, {{"weapons.txt: 4 records read, 1 record changed", 1}}, {}},
        {"saved while a question of the start is open", "\r\nWeaponData=82",
         "poke 0x729104 0x90\nanswer yes\nonprompt " + Save("place", "weapons.txt", kWeaponsB),
         WaitFor(kWeaponsTaken), 45.5f, kType6Routine,
         {{"write 0x0097A6B4: applied without a check", 1}, {kWeaponsTaken, 1}}, {}},
        {"a thread that stays in the sound hook, then ends", "", "",
         "park\n" + Save("place", "weaponsound.txt", kSoundsB) + WaitFor(kStays) +
             "unpark\n" + WaitFor(kSoundsTaken),
         70.0f, kType4Routine, {{kStays, 1}, {" has ended, after ", 1}, {kSoundsTaken, 1}}, {}},
        {"a thread that cannot be suspended, then can", "", "",
         "failsuspend on\n" + Save("place", "weaponsound.txt", kSoundsB) + WaitFor(kUnseen) +
             "failsuspend off\n" + WaitFor(kSoundsTaken),
         70.0f, kType4Routine,
         {{kUnseen, 1}, {" was seen outside the sound hook after ", 1}, {kSoundsTaken, 1}}, {}},
    };
    for (const Row& row : rows) {
        Scenario sc = LiveScenario("WriteLog=1\r\nReloadTables=1" + row.keys);
        sc.before = row.before;
        sc.after = row.action + Probe();
        Report r = RunHost(sc);
        const std::string log = LogOf(r);
        ASSERT_TRUE(r.loadReturned) << row.name << "\n" << r.raw;
        EXPECT_FALSE(Has(r.raw, "waitlog: timeout")) << row.name << "\n" << r.raw << log;
        const Seen seen = SeenAt(r, 0);
        EXPECT_EQ(F(row.zoom), seen.zoom) << row.name << "\n" << log;
        EXPECT_EQ(row.sound, seen.soundRoutine) << row.name << "\n" << log;
        for (const auto& [line, count] : row.logged) {
            size_t n = 0;
            for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
                ++n;
            EXPECT_GE(n, static_cast<size_t>(count)) << row.name << ": " << line << "\n" << log;
        }
        for (const std::string& line : row.notLogged)
            EXPECT_FALSE(Has(log, line)) << row.name << ": " << line << "\n" << log;
        // "in use" and "not found" are written once for each stretch, and a
        // notification given up once.
        for (const std::string& once : {std::string("in use; looking again"),
                                        std::string("not found; looking again"),
                                        std::string("change notification"), kStays, kUnseen}) {
            const size_t at = log.find(once);
            if (at != std::string::npos)
                EXPECT_EQ(std::string::npos, log.find(once, at + 1)) << row.name << "\n" << log;
        }
    }
}

// A thread held in the sound hook for 30 s: the changed row is not muted
// meanwhile (a thread passing the hook at full speed hears the old row
// whole, never nothing), the log says so once when the wait starts and once
// when it ends, and the edit is applied after the thread has gone.
TEST(Reload, AThreadHeldInTheSoundHookMutesNothing)
{
    Scenario sc = LiveScenario();
    sc.after = "park\n" + Save("place", "weaponsound.txt", kSoundsB) + WaitFor(kStays) + Probe() +
               "stress 2 3\nsleep 30000\nstressend\nunpark\n" + WaitFor(kSoundsTaken);
    sc.timeoutMs = 600000;
    Report r = RunHost(sc);
    const std::string log = LogOf(r);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    EXPECT_FALSE(Has(r.raw, "waitlog: timeout")) << r.raw << log;
    // Right after the wait started: the old row plays.
    EXPECT_EQ(kType6Routine, SeenAt(r, 0).soundRoutine) << log;
    // 30 s of passes: the old row whole (type 6, 35), never a muted row.
    EXPECT_TRUE(Has(r.raw, "stress: passes=")) << r.raw;
    EXPECT_FALSE(Has(r.raw, "stress sound: none")) << r.raw;
    size_t kinds = 0;
    for (const std::string& line : Lines(r.raw))
        if (line.rfind("stress sound: ", 0) == 0) {
            ++kinds;
            EXPECT_EQ(0u, line.find("stress sound: 0x00503500 args=[")) << line;
        }
    EXPECT_EQ(1u, kinds) << r.raw;
    // Two lines for the wait, then the reading applied.
    std::vector<std::string> lines;
    for (const std::string& line : Lines(log))
        if (line.find("weaponsound.txt") != std::string::npos && line.rfind("reload ", 0) == 0)
            lines.push_back(line);
    ASSERT_EQ(3u, lines.size()) << log;
    EXPECT_NE(std::string::npos, lines[0].find(kStays)) << log;
    EXPECT_EQ(0u, lines[0].find("reload 1: weaponsound.txt: game thread ")) << log;
    EXPECT_EQ(0u, lines[1].find("reload 1: weaponsound.txt: game thread ")) << log;
    EXPECT_NE(std::string::npos, lines[1].find(" has ended, after 3")) << log;
    EXPECT_NE(std::string::npos, lines[1].find(" s; reading the file again")) << log;
    EXPECT_EQ("reload 2: " + kSoundsTaken, lines[2]) << log;
}

// A game folder named in Cyrillic and Chinese, with a character outside
// every ANSI code page, under a host whose code page is pinned: every key is
// read, the log is written with the folder in UTF-8, and a reload works.
TEST(Reload, AGameFolderOutsideTheCodePage)
{
    Scenario sc = LiveScenario();
    sc.folderName = "_\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0 \xE6\xB8\xB8\xE6\x88\x8F \xF0\xA0\x80\x8B";
    sc.after = Save("place", "weapons.txt", kWeaponsB) + WaitFor(kWeaponsTaken) +
               Save("place", "weaponsound.txt", kSoundsB) + WaitFor(kSoundsTaken) + Probe();
    Report r = RunHost(sc);
    const std::string log = LogOf(r);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    EXPECT_TRUE(r.boxes.empty()) << r.raw;
    EXPECT_FALSE(Has(r.raw, "waitlog: timeout")) << r.raw << log;
    // The settings were read: the splices of the three switches are there.
    EXPECT_TRUE(r.Touched(kZoomSite)) << r.raw;
    EXPECT_TRUE(r.Touched(kNormalSite)) << r.raw;
    EXPECT_TRUE(r.Touched(kSoundSite)) << r.raw;
    for (const char* line : {"setting WeaponID=4", "setting ProxySound=1", "setting ReloadTables=1"})
        EXPECT_TRUE(Has(log, line)) << line << "\n" << log;
    const std::vector<std::string> head = Lines(log);
    ASSERT_GE(head.size(), 4u) << log;
    for (size_t i = 1; i <= 3; ++i)
        EXPECT_NE(std::string::npos, head[i].find(sc.folderName)) << head[i];
    EXPECT_EQ(0u, head[1].find("settings ")) << log;
    EXPECT_NE(std::string::npos, head[1].find(sc.folderName + "\\tarquell.ini")) << log;
    EXPECT_NE(std::string::npos, head[2].find(sc.folderName + "\\tarquell.asi")) << log;
    EXPECT_TRUE(Has(log, "reload: watching ")) << log;
    const Seen seen = SeenAt(r, 0);
    EXPECT_EQ(F(45.5f), seen.zoom) << log;
    EXPECT_EQ(kType4Routine, seen.soundRoutine) << log;
    // The host's code page cannot hold the folder's name.
    const std::wstring name = sim::Wide(sc.folderName);
    BOOL lost = FALSE;
    char narrow[256];
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), -1, narrow, sizeof narrow,
                        nullptr, &lost);
    EXPECT_TRUE(lost) << "the test's code page " << GetACP() << " holds the folder's name";
}

// The same folder with both opt-in keys off: the settings and the tables are
// read by their wide paths, and nothing writes a log.
TEST(Reload, AGameFolderOutsideTheCodePageWithTheKeysOff)
{
    Scenario sc = LiveScenario("");
    sc.folderName = "_\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0 \xE6\xB8\xB8\xE6\x88\x8F \xF0\xA0\x80\x8B";
    sc.after = Probe();
    Report r = RunHost(sc);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    EXPECT_TRUE(r.boxes.empty()) << r.raw;
    EXPECT_TRUE(r.Touched(kZoomSite)) << r.raw;
    EXPECT_TRUE(r.Touched(kNormalSite)) << r.raw;
    EXPECT_TRUE(r.Touched(kSoundSite)) << r.raw;
    EXPECT_EQ(0u, r.files.count("tarquell.log")) << r.raw;
    ExpectSeenA(SeenAt(r, 0), "keys off");
}

// -------------------------------------------------------- the log, hardened

// Every group, the weapon info rows among them, is logged without fault;
// the row written without a check reads as such.
TEST(StartLog, EveryGroupWithWeaponData)
{
    Scenario sc;
    sc.ini = Ini("WriteLog=1\r\nWeaponModel=100\r\nWeaponID=60\r\nProxyFireType=1\r\n"
                 "ProxyProjectType=1\r\nProxyPhysicType=1\r\nProxyExplodeType=1\r\n"
                 "ProxyCrosshair=1\r\nProxyAimingZoom=1\r\nWeaponData=82");
    sc.weapons = sim::PlainWeapons(60);
    Report r = RunHost(sc);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    const std::string log = LogOf(r);
    for (const char* line :
         {"\r\ngroup WeaponData - Adjust Place: applied (3 rows)\r\n",
          "\r\ngroup WeaponData - Initialize: applied (45 rows)\r\n",
          "\r\nwrite 0x0097A6B4: applied without a check\r\n",
          "\r\ngroup WeaponData - Loop: applied (2 rows)\r\nsetting ReloadTables=0 (off)\r\n"
          "start: done\r\n"})
        EXPECT_TRUE(Has(log, line)) << line << "\n" << log;
}

// A log that another instance of the game is writing is left alone: this
// instance writes none and does everything else as it would.
TEST(StartLog, ASecondInstanceLeavesTheFirstOnesLogAlone)
{
    Scenario sc = LiveScenario();
    sc.before = "save held tarquell.log first instance";
    sc.after = "release\n" + Probe();
    Report r = RunHost(sc);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    EXPECT_TRUE(r.boxes.empty()) << r.raw;
    EXPECT_EQ("first instance", LogOf(r));
    ExpectSeenA(SeenAt(r, 0), "without a log");
}

// A line longer than the log's line ends in a mark that says so.
TEST(StartLog, AnOverlongLineIsMarked)
{
    Scenario sc = LiveScenario();
    sc.dataDir = std::string(180, 'd');
    Report r = RunHost(sc);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    bool marked = false;
    for (const std::string& line : Lines(LogOf(r))) {
        if (line.rfind("reload: watching ", 0) != 0)
            continue;
        EXPECT_EQ(239u, line.size()) << line;
        EXPECT_EQ(" [...]", line.substr(line.size() - 6)) << line;
        marked = true;
    }
    EXPECT_TRUE(marked) << LogOf(r);
}

// Once the plug-in has written host code, a FreeLibrary by the host does not
// unmap it: the hooks keep running, with or without the watcher.
TEST(Pinned, HooksRunAfterTheHostLetsTheModuleGo)
{
    for (const char* keys : {"", "ReloadTables=1"}) {
        Scenario sc = LiveScenario(keys);
        sc.after = "unload\n" + Probe();
        Report r = RunHost(sc);
        ASSERT_TRUE(r.loadReturned) << r.raw;
        for (const sim::Run& run : r.runs)
            EXPECT_FALSE(run.fault) << keys << "\n" << r.raw;
        ExpectSeenA(SeenAt(r, 0), keys);
    }
}

}  // namespace

// Another plug-in at the plug-in's sites (tools/simhost/simforeign.c, loaded
// by the simulated host's foreign statement): a jump of its own at a checked
// site before the load, named in the log beside the unchanged prompt; and
// one of the plug-in's splices overwritten after the load, found at the
// watcher's looks (ReloadTables=1), at a clean exit (WriteLog=1 alone) or
// not at all (both off), and never written back.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "tests/simdriver.h"

using sim::Ini;
using sim::Report;
using sim::RunHost;
using sim::Scenario;
using sim::kZoomSite;

namespace {


// Every feature on: 12 splices.
const char kAllOn[] =
    "WeaponModel=100\r\nWeaponID=47\r\nWeaponData=69\r\nProxyFireType=1\r\nProxyProjectType=1\r\n"
    "ProxyPhysicType=1\r\nProxyExplodeType=1\r\nProxyCrosshair=1\r\nProxyAimingZoom=1\r\nProxySound=1";

std::string Sounds47()
{
    std::string s;
    for (int i = 0; i < 47; ++i)
        s += "0\n";
    return s;
}

std::string LogOf(const Report& r)
{
    auto it = r.files.find("tarquell.log");
    return it == r.files.end() ? std::string() : it->second;
}

// What the foreign statement reported: "MODULE+0xOFF" (its path as the
// script gave it), or "no module".
std::string ForeignTarget(const Report& r)
{
    const std::vector<std::string> lines = sim::Lines(r.raw);
    for (const std::string& l : lines) {
        if (l.rfind("foreign: ", 0) != 0)
            continue;
        const size_t into = l.find(" into ");
        return into == std::string::npos ? "no module" : l.substr(into + 6);
    }
    return "";
}

size_t Count(const std::vector<std::string>& lines, const std::string& prefix)
{
    size_t n = 0;
    for (const std::string& l : lines)
        n += l.rfind(prefix, 0) == 0;
    return n;
}


// A foreign jump at the aiming zoom site before the load, in each form that
// plug-ins splice with: the prompt is the plug-in's own, word for word, and
// the log's line just before the group's says whose code is there (the path
// relative to the game folder; a target outside every module said so).
TEST(Foreign, AJumpAtASiteBeforeTheLoadIsNamed)
{
    struct Case {
        const char* form;
        const char* folder;  // of simforeign.dll below the game folder
        const char* kind;    // "jump" or "call"
    } cases[] = {
        {"e9", "scripts", "jump"}, {"e8", "", "call"},       {"eb", "", "jump"},
        {"ff25", "scripts", "jump"}, {"pushret", "", "jump"}, {"nomodule", "", "jump"},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.form) + " from GAME\\" + c.folder;
        Scenario sc;
        sc.ini = Ini(std::string(kAllOn) + "\r\nWriteLog=1");
        sc.weaponsound = Sounds47();
        sc.foreignDirs = {c.folder};
        sc.before = "foreign " + std::string(*c.folder ? std::string(c.folder) + "\\" : "") +
                    "simforeign.dll 0x52162B " + c.form + "\n";
        Report r = RunHost(sc);
        ASSERT_TRUE(r.loadReturned) << what << "\n" << r.raw;
        ASSERT_EQ(1u, r.boxes.size()) << what << "\n" << r.raw;
        EXPECT_EQ(sim::Prompt(kZoomSite, "ProxyAimingZoom"), r.boxes[0].text) << what;
        EXPECT_EQ(0x114u, r.boxes[0].style) << what;
        EXPECT_FALSE(r.Touched(kZoomSite, 5)) << what << "\n" << r.raw;

        const std::string target = ForeignTarget(r);
        ASSERT_FALSE(target.empty()) << what << "\n" << r.raw;
        const std::vector<std::string> lines = sim::Lines(LogOf(r));
        size_t at = 0;
        while (at < lines.size() && lines[at].rfind("site ", 0) != 0)
            ++at;
        ASSERT_LT(at + 1, lines.size()) << what << "\n" << LogOf(r);
        const std::string head = "site 0x0052162B (ProxyAimingZoom) holds a " + std::string(c.kind) + " ";
        if (target == "no module") {
            EXPECT_EQ(0u, lines[at].rfind(head + "to 0x", 0)) << what << ": " << lines[at];
            EXPECT_NE(std::string::npos, lines[at].find(", which lies in no module")) << what << ": " << lines[at];
        } else {
            EXPECT_EQ(head + "into " + target, lines[at]) << what;
        }
        EXPECT_EQ("group ProxyAimingZoom: skipped, the byte at 0x0052162B differed and the player went on",
                  lines[at + 1])
            << what;
        EXPECT_EQ(1u, Count(lines, "site ")) << what << "\n" << LogOf(r);
    }
}

// The aiming zoom splice overwritten by another plug-in after the load, with
// every feature on: each key names the module that holds the site now once,
// where it reports; with both off nothing is said; the foreign bytes are
// never written back.
TEST(Foreign, ASpliceOverwrittenAfterTheStartIsNamedOnce)
{
    struct Case {
        const char* keys;
        const char* after;  // statements after the foreign write
        bool logged;
    } cases[] = {
        // The watcher's looks: found at one, not repeated at the next.
        {"\r\nWriteLog=1\r\nReloadTables=1", "waitlog 90000 1 splice 0x0052162B\nsleep 4000\n", true},
        // The log alone: the closing section at a clean exit.
        {"\r\nWriteLog=1", "", true},
        // Both off (said so, so that no paired run adds them): nowhere to say it.
        {"\r\nWriteLog=0\r\nReloadTables=0", "sleep 1000\n", false},
    };
    for (const Case& c : cases) {
        const std::string what = std::string("keys") + c.keys;
        Scenario sc;
        sc.ini = Ini(std::string(kAllOn) + c.keys);
        sc.weaponsound = Sounds47();
        sc.foreignDirs = {"plugins"};
        sc.after = "foreign plugins\\simforeign.dll 0x52162B e9\n" + std::string(c.after) +
                   "dump 0x52162B 5\nexit\n";
        Report r = RunHost(sc);
        ASSERT_TRUE(r.loadReturned) << what << "\n" << r.raw;
        EXPECT_TRUE(r.boxes.empty()) << what << "\n" << r.raw;
        EXPECT_NE(std::string::npos, r.raw.find("exit: clean")) << what << "\n" << r.raw;
        EXPECT_EQ(0, r.processExit) << what;
        EXPECT_EQ(std::string::npos, r.raw.find("waitlog: timeout")) << what << "\n" << r.raw << LogOf(r);

        // The plug-in's splice was there; the foreign jump stays.
        auto ours = r.Written(kZoomSite, 5);
        ASSERT_TRUE(ours) << what << "\n" << r.raw;
        ASSERT_EQ(1u, r.dumps.size()) << what << "\n" << r.raw;
        EXPECT_EQ(0xE9, r.Dump(0)[0]) << what;
        EXPECT_NE(*ours, r.Dump(0)) << what << ": written back";

        const std::string line = "splice 0x0052162B (ProxyAimingZoom) changed after the start: it holds a jump into " +
                                 ForeignTarget(r);
        const std::vector<std::string> lines = sim::Lines(LogOf(r));
        if (!c.logged) {
            EXPECT_TRUE(r.files.count("tarquell.log") == 0) << what << "\n" << LogOf(r);
            continue;
        }
        EXPECT_EQ(1u, Count(lines, "splice ")) << what << "\n" << LogOf(r);
        EXPECT_EQ(1u, Count(lines, line)) << what << "\n" << LogOf(r);
        if (strstr(c.keys, "ReloadTables")) {
            EXPECT_EQ(0u, Count(lines, "exit: ")) << what << "\n" << LogOf(r);
        } else {
            ASSERT_GE(lines.size(), 3u) << what;
            EXPECT_EQ((std::vector<std::string>{"exit: checking the splices written at start", line,
                                                "exit: 12 splices written at start, 1 changed after it"}),
                      std::vector<std::string>(lines.end() - 3, lines.end()))
                << what << "\n" << LogOf(r);
        }
    }
}

// A clean exit with nothing changed: the closing section says so, and adds
// nothing more; without the log, no file.
TEST(Foreign, ACleanExitWithEverySpliceInPlace)
{
    Scenario sc;
    sc.ini = Ini(std::string(kAllOn) + "\r\nWriteLog=1");
    sc.weaponsound = Sounds47();
    sc.after = "exit\n";
    Report r = RunHost(sc);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    const std::vector<std::string> lines = sim::Lines(LogOf(r));
    ASSERT_GE(lines.size(), 3u) << LogOf(r);
    EXPECT_EQ((std::vector<std::string>{"start: done", "exit: checking the splices written at start",
                                        "exit: 12 splices written at start, 0 changed after it"}),
              std::vector<std::string>(lines.end() - 3, lines.end()))
        << LogOf(r);
}

}  // namespace

// The plug-in loaded the way plug-in loaders load it, through the simulated
// host's loader mode: from the game folder, "scripts", "plugins" or a folder
// inside either, with the current directory set to the plug-in's folder
// during its load and restored after, from a call after the host's start or
// from the DllMain of a proxy DLL. The tables come from the plug-in's folder, the settings from beside
// the executable, the log names the folders, and the reload keeps reading the
// files of the start once the directory is restored. Of two copies, the
// second steps aside.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <sstream>

#include "tests/simdriver.h"

using sim::Ini;
using sim::Report;
using sim::RunHost;
using sim::Scenario;
using sim::kZoomSite;

namespace {

constexpr uint32_t kNameTable = 0x743D23;  // the ProxyName group's operand
const char kWait[] = "waitlog 90000 1 ";   // a reload under an emulated Wine can be slow

const char kWeapons[] =
    "1 0 0 0 1 1.0 Pistol\n"
    "2 0 0 0 1 1.5 Shotgun\n"
    "1 0 0 0 2 70.0 Rifle\n"
    "4 1 0 3 1 1.0 Launcher\n";
// Weapon type 2: zoom 45.5 and another name.
const char kWeaponsEdited[] =
    "1 0 0 0 1 1.0 Pistol\n"
    "2 0 0 0 1 1.5 Shotgun\n"
    "1 0 0 0 2 45.5 Marksman\n"
    "4 1 0 3 1 1.0 Launcher\n";
// A copy in the folder where the plug-in does not look: read, it would show.
const char kDecoyWeapons[] = "0 0 0 0 1 12.0 Decoy\\n0 0 0 0 1 12.0 Decoy\\n"
                             "0 0 0 0 1 12.0 Decoy\\n0 0 0 0 1 12.0 Decoy\\n";
const char kSounds[] = "Knife 0\nPistol 4 0.5\nRifle 5\nLauncher 6 35\n";

uint32_t F(float f)
{
    uint32_t u;
    memcpy(&u, &f, 4);
    return u;
}

// "NAME\" in a Windows path: the folder below the game folder, or none.
std::string Sub(const std::string& folder) { return folder.empty() ? "" : folder + "\\"; }

// A text as the script's write statement takes it: line ends as "\n".
std::string Escaped(const char* text)
{
    std::string s;
    for (const char* p = text; *p; ++p)
        s += *p == '\n' ? std::string("\\n") : std::string(1, *p);
    return s;
}

std::string LogOf(const Report& r)
{
    auto it = r.files.find("tarquell.log");
    return it == r.files.end() ? std::string() : it->second;
}

// The lines of the log with the game folder written GAME. The game folder is
// the settings file's: the second line reads "settings GAME\tarquell.ini".
std::vector<std::string> GameLines(const Report& r)
{
    std::vector<std::string> v;
    std::istringstream in(LogOf(r));
    std::string line, game;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (v.size() == 1 && line.rfind("settings ", 0) == 0 && line.size() > 22)
            game = line.substr(9, line.size() - 9 - 13);  // without "\tarquell.ini"
        for (size_t at; !game.empty() && (at = line.find(game)) != std::string::npos;)
            line.replace(at, game.size(), "GAME");
        v.push_back(line);
    }
    return v;
}

// The report with the game folder written GAME, as GameLines does, and line
// ends as "\n".
std::string GameReport(const Report& r)
{
    std::string raw = r.raw, game;
    const std::string full = LogOf(r);
    const size_t at = full.find("settings ");
    if (at != std::string::npos) {
        const size_t end = full.find("\\tarquell.ini", at);
        game = full.substr(at + 9, end - at - 9);
    }
    for (size_t p; !game.empty() && (p = raw.find(game)) != std::string::npos;)
        raw.replace(p, game.size(), "GAME");
    for (size_t p; (p = raw.find('\r')) != std::string::npos;)
        raw.erase(p, 1);
    return raw;
}

// Weapon type 2's zoom through the aiming zoom hook, then the host's name table.
std::string Probe()
{
    char text[96];
    snprintf(text, sizeof text, "run 0x%X eax=2\ndumpstr 0x%X 4\n", kZoomSite, kNameTable);
    return text;
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& l : lines)
        if (l == line)
            return true;
    return false;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The plug-in in folder (below the game folder), its tables beside it, the
// settings beside the executable, and decoys where the plug-in must not look:
// settings of another N in the plug-in's folder, tables of other values in
// the game folder and in the folder that holds the plug-in's.
Scenario InFolder(const std::string& loader, const std::string& folder, const std::string& keys = "")
{
    Scenario sc;
    sc.loader = loader;
    sc.pluginDirs = {folder};
    sc.dataDir = folder;
    sc.ini = Ini("WeaponID=4\r\nProxyAimingZoom=1\r\nProxySound=1\r\nWriteLog=1" + keys);
    sc.weapons = kWeapons;
    sc.weaponsound = kSounds;
    if (!folder.empty())
        sc.before = "write " + folder + "\\tarquell.ini [TARQUELL]\\nWeaponID=9\\n\n" +
                    "write weapons.txt " + kDecoyWeapons + "\n";
    const size_t up = folder.rfind('\\');
    if (up != std::string::npos)
        sc.before += "write " + folder.substr(0, up) + "\\weapons.txt " + kDecoyWeapons + "\n";
    return sc;
}

const char* const kLoaders[] = {"call", "proxy"};
const char* const kFolders[] = {"", "scripts", "plugins", "scripts\\mod", "plugins\\Mod"};

// ------------------------------------------------------------------ start

// Each loader, each folder (a folder inside "scripts" or "plugins" too): the
// tables of the plug-in's folder reach the hooks and the host's name table,
// the settings come from beside the executable, the directory is the
// plug-in's during the load and restored after, and the log's first lines
// name the folders used.
TEST(Loader, TablesFromThePluginsFolderSettingsBesideTheExecutable)
{
    for (const char* loader : kLoaders)
        for (const char* folder : kFolders) {
            const std::string what = std::string(loader) + ", plug-in in GAME\\" + folder;
            Scenario sc = InFolder(loader, folder);
            sc.after = Probe();
            Report r = RunHost(sc);
            const std::string raw = GameReport(r);
            ASSERT_TRUE(r.loadReturned) << what << "\n" << raw;
            EXPECT_TRUE(r.boxes.empty()) << what << "\n" << raw;
            ASSERT_EQ(1u, r.runs.size()) << what << "\n" << raw;
            EXPECT_EQ(F(70.0f), r.runs[0].ecx) << what;
            EXPECT_EQ((std::vector<std::string>{"Pistol", "Shotgun", "Rifle", "Launcher"}), r.strings)
                << what << "\n" << raw;

            const std::string dir = "GAME" + std::string(*folder ? "\\" : "") + folder;
            EXPECT_TRUE(Has(raw, std::string("loader: ") + loader + ", under the loader's lock: " +
                                     (strcmp(loader, "proxy") == 0 ? "yes" : "no")))
                << what << "\n" << raw;
            EXPECT_TRUE(Has(raw, "loader: current directory " + dir + "\nload: ")) << what << "\n" << raw;
            EXPECT_TRUE(Has(raw, "loader: loaded 1, current directory restored to GAME\n"))
                << what << "\n" << raw;

            const std::vector<std::string> lines = GameLines(r);
            ASSERT_GT(lines.size(), 4u) << what << "\n" << LogOf(r);
            EXPECT_EQ((std::vector<std::string>{"settings GAME\\tarquell.ini",
                                                "plug-in " + dir + "\\tarquell.asi",
                                                "tables in " + dir + " (the current directory)"}),
                      std::vector<std::string>(lines.begin() + 1, lines.begin() + 4))
                << what;
            EXPECT_TRUE(Has(lines, "setting WeaponID=4")) << what << "\n" << LogOf(r);
            EXPECT_TRUE(Has(lines, "file weapons.txt: found in " + dir)) << what << "\n" << LogOf(r);
            EXPECT_TRUE(Has(lines, "file weaponsound.txt: found in " + dir)) << what << "\n" << LogOf(r);
            EXPECT_EQ("start: done", lines.back()) << what;
        }
}

// The order of loading: the game folder, then each folder inside "scripts" in
// name order (letters compared as capitals, as Windows lists a folder, so
// "_extra" comes after "Zeta"), then "scripts" itself, then the same for
// "plugins". A folder without the plug-in is passed over, and a folder two
// levels inside is not looked into.
TEST(Loader, LoadsTheFoldersInsideScriptsAndPluginsFirstInNameOrder)
{
    const std::vector<std::string> order = {"",          "scripts\\alpha", "scripts\\Zeta", "scripts\\_extra",
                                            "scripts",   "plugins\\one",   "plugins"};
    Scenario sc;
    sc.loader = "call";
    sc.pairKeys = false;  // the folders are the loader's; the keys change nothing here
    sc.ini = Ini("WeaponID=4");
    sc.weapons = kWeapons;
    sc.dataDir = "plugins\\empty";  // tables, no plug-in
    sc.pluginDirs = {"scripts\\_extra", "plugins", "scripts\\Zeta", "", "scripts\\alpha\\deeper",
                     "plugins\\one", "scripts", "scripts\\alpha"};
    for (const std::string& folder : sc.pluginDirs)
        sc.before += "write " + Sub(folder) + "weapons.txt " + Escaped(kWeapons) + "\n";
    Report r = RunHost(sc);
    const std::vector<std::string> lines = sim::Lines(r.raw);
    std::vector<std::string> dirs;
    for (const std::string& line : lines)
        if (line.rfind("loader: current directory ", 0) == 0)
            dirs.push_back(line.substr(26));
    ASSERT_EQ(order.size(), dirs.size()) << r.raw;
    const std::string game = dirs[0];
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(game + (order[i].empty() ? "" : "\\" + order[i]), dirs[i]) << i << "\n" << r.raw;
    EXPECT_TRUE(Has(lines, "loader: loaded 7, current directory restored to " + game)) << r.raw;
}

// Tables left beside the executable while the plug-in sits in "scripts", or
// in "scripts" while it sits in a folder inside it: the plug-in's own
// message, exactly, and the log says which folder it looked in.
TEST(Loader, ATableOutsideThePluginsFolderIsNotFound)
{
    struct Case {
        const char* loader;
        const char* pluginIn;   // folder of tarquell.asi below the game folder
        const char* weaponsIn;  // folder of weapons.txt below the game folder
        const char* soundIn;
        const char* message;
        const char* logged;
    } cases[] = {
        {"call", "scripts", "", "", "\"weapons.txt\" not found.", "file weapons.txt: not found in GAME\\scripts"},
        {"proxy", "scripts", "", "", "\"weapons.txt\" not found.", "file weapons.txt: not found in GAME\\scripts"},
        {"call", "scripts", "scripts", "", "\"weaponsound.txt\" not found.",
         "file weaponsound.txt: not found in GAME\\scripts"},
        {"proxy", "scripts", "scripts", "", "\"weaponsound.txt\" not found.",
         "file weaponsound.txt: not found in GAME\\scripts"},
        {"call", "scripts\\mod", "scripts", "scripts", "\"weapons.txt\" not found.",
         "file weapons.txt: not found in GAME\\scripts\\mod"},
        {"proxy", "plugins\\mod", "plugins\\mod", "plugins", "\"weaponsound.txt\" not found.",
         "file weaponsound.txt: not found in GAME\\plugins\\mod"},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.loader) + ", " + c.pluginIn + ", " + c.message;
        Scenario sc = InFolder(c.loader, c.pluginIn);
        sc.before.clear();
        sc.dataDir = c.weaponsIn;
        sc.weaponsound.reset();
        sc.before = "write " + Sub(c.soundIn) + "weaponsound.txt " + Escaped(kSounds) + "\n";
        Report r = RunHost(sc);
        ASSERT_TRUE(r.exitDuringLoad) << what << "\n" << r.raw;
        EXPECT_EQ(0u, r.exitCode);
        ASSERT_EQ(1u, r.boxes.size()) << what << "\n" << r.raw;
        EXPECT_EQ(c.message, r.boxes[0].text) << what;
        EXPECT_EQ("Tarquell", r.boxes[0].caption) << what;
        EXPECT_EQ(0u, r.boxes[0].style) << what;
        const std::vector<std::string> lines = GameLines(r);
        ASSERT_GE(lines.size(), 2u) << what << "\n" << LogOf(r);
        EXPECT_EQ(c.logged, lines[lines.size() - 2]) << what << "\n" << LogOf(r);
        EXPECT_EQ(std::string("stop: ") + c.message, lines.back()) << what << "\n" << LogOf(r);
    }
}

// ------------------------------------------------------------------ reload

// With the plug-in and its tables in "scripts" and the directory restored to
// the game folder, edits of the tables in "scripts" are read and reach the
// hooks; the game folder's files of the same names are never read. The
// watcher was started inside the load, in the proxy's case under the
// loader's lock.
TEST(Loader, TheReloadReadsTheFilesOfTheStartAfterTheDirectoryIsRestored)
{
    for (const char* loader : kLoaders) {
        // Every other feature on around it.
        Scenario sc = InFolder(loader, "scripts",
                               "\r\nReloadTables=1\r\nWeaponModel=100\r\nWeaponData=69\r\n"
                               "ProxyFireType=1\r\nProxyProjectType=1\r\nProxyPhysicType=1\r\n"
                               "ProxyExplodeType=1\r\nProxyCrosshair=1");
        std::string edited;
        for (const char* p = kWeaponsEdited; *p; ++p)
            edited += *p == '\n' ? std::string("\\n") : std::string(1, *p);
        sc.after = std::string("write weapons.txt ") + kDecoyWeapons + "\n" +
                   "write scripts\\weapons.txt " + edited + "\n" + kWait +
                   "weapons.txt: 4 records read, 1 record changed\n" +
                   "write weaponsound.txt 9\\n9\\n9\\n9\\n\n" +
                   "write scripts\\weaponsound.txt Knife 0\\nPistol 4 0.5\\nRifle 5\\nLauncher 4 0.25\\n\n" +
                   kWait + "weaponsound.txt: 4 entries read, 1 entry changed\n" + Probe();
        Report r = RunHost(sc);
        const std::string raw = GameReport(r);
        ASSERT_TRUE(r.loadReturned) << loader << "\n" << raw;
        EXPECT_FALSE(Has(raw, "waitlog: timeout")) << loader << "\n" << raw << LogOf(r);
        EXPECT_TRUE(Has(raw, "current directory restored to GAME\n")) << loader << "\n" << raw;
        ASSERT_EQ(1u, r.runs.size()) << loader << "\n" << raw;
        EXPECT_EQ(F(45.5f), r.runs[0].ecx) << loader;
        EXPECT_EQ((std::vector<std::string>{"Pistol", "Shotgun", "Marksman", "Launcher"}), r.strings)
            << loader << "\n" << raw;
        const std::vector<std::string> lines = GameLines(r);
        EXPECT_TRUE(Has(lines, "reload: watching GAME\\scripts for weapons.txt and weaponsound.txt"))
            << loader << "\n" << LogOf(r);
        for (const std::string& l : lines)
            EXPECT_FALSE(Has(l, "Decoy") || Has(l, "nothing changed")) << loader << ": " << l;
    }
}

// --------------------------------------------------------------- two copies

// The game folder as the loader's report names it ("restored to DIR").
std::string GameOfReport(const Report& r)
{
    const std::string key = "current directory restored to ";
    const size_t at = r.raw.find(key);
    if (at == std::string::npos)
        return "";
    const size_t end = r.raw.find_first_of("\r\n", at);
    return r.raw.substr(at + key.size(), end - at - key.size());
}

// Two copies, by each loader and from two pairs of folders: the first owns
// the process and installs as a single copy does; the second shows one
// message naming both paths (MessageBoxW, OK only), asks nothing, changes no
// byte and writes no log; the hooks run on the first one's tables. Without
// keys the driver's paired run (both keys on) proves one watcher: every
// thread count exactly one above. With the log on, its one head and the
// owner's note of the second, written directly (WriteLog alone) or by the
// watcher (both keys).
TEST(Loader, ASecondCopyStepsAsideWithOneMessage)
{
    struct Case {
        const char* loader;
        const char* first;   // folder of the copy that owns the process
        const char* second;  // folder of the later copy
        const char* keys;    // added to the settings
    } cases[] = {
        {"call", "", "scripts", ""},
        {"proxy", "", "scripts", "\r\nWriteLog=1"},
        {"call", "scripts", "plugins", "\r\nWriteLog=1\r\nReloadTables=1"},
        {"proxy", "scripts", "plugins", ""},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.loader) + ", copies in GAME\\" + c.first + " and GAME\\" +
                                 c.second + (*c.keys ? ", keys" + std::string(c.keys) : "");
        Scenario sc;
        sc.loader = c.loader;
        sc.pluginDirs = {c.first, c.second};
        sc.dataDir = c.first;
        sc.ini = Ini(std::string("WeaponID=4\r\nProxyAimingZoom=1\r\nProxyCrosshair=1\r\nProxySound=1") + c.keys);
        sc.weapons = kWeapons;
        sc.weaponsound = kSounds;
        // The second copy's folder holds tables too: nothing but the owner
        // keeps it from installing.
        sc.before = "write " + std::string(c.second) + "\\weapons.txt " + Escaped(kWeapons) + "\n" +
                    "write " + c.second + "\\weaponsound.txt " + Escaped(kSounds) + "\n";
        const bool watcher = strstr(c.keys, "ReloadTables") != nullptr;
        sc.after = std::string(watcher ? kWait + std::string("second copy ") + "\n" : "") + "threads\n" + Probe();
        Report r = RunHost(sc);
        const std::string game = GameOfReport(r);
        ASSERT_FALSE(game.empty()) << what << "\n" << r.raw;
        std::string raw = r.raw;
        for (size_t p; (p = raw.find(game)) != std::string::npos;)
            raw.replace(p, game.size(), "GAME");
        for (size_t p; (p = raw.find('\r')) != std::string::npos;)
            raw.erase(p, 1);
        ASSERT_TRUE(r.loadReturned) << what << "\n" << raw;
        EXPECT_TRUE(Has(raw, "loader: loaded 2, current directory restored to GAME")) << what << "\n" << raw;

        // One message, by the second copy, during its load.
        ASSERT_EQ(1u, r.boxes.size()) << what << "\n" << raw;
        const sim::MsgBox& b = r.boxes[0];
        const std::string firstPath = game + "\\" + Sub(c.first) + "tarquell.asi";
        const std::string secondPath = game + "\\" + Sub(c.second) + "tarquell.asi";
        EXPECT_TRUE(b.wide) << what;
        EXPECT_EQ(0x30u, b.style) << what;
        EXPECT_EQ("ok", b.answer) << what;
        EXPECT_EQ("Tarquell", b.caption) << what;
        EXPECT_EQ("Tarquell is loaded twice.\n\nIn use: " + firstPath + "\nNot used: " + secondPath +
                      "\n\nThis second copy does nothing. Remove one of the two.",
                  b.text)
            << what;
        const size_t secondLoad = raw.find("loader: current directory GAME\\" + std::string(c.second) + "\n");
        const size_t box = raw.find("msgbox 1:");
        ASSERT_NE(std::string::npos, secondLoad) << what << "\n" << raw;
        EXPECT_LT(secondLoad, box) << what << "\n" << raw;
        // The second load changed nothing.
        const size_t returned = raw.find("load: returned", secondLoad);
        ASSERT_NE(std::string::npos, returned) << what << "\n" << raw;
        const std::string line = raw.substr(returned, raw.find('\n', returned) - returned);
        EXPECT_EQ("changes=0", line.substr(line.rfind(' ') + 1)) << what << "\n" << raw;

        // The hooks and the name table are the owner's.
        ASSERT_EQ(1u, r.runs.size()) << what << "\n" << raw;
        EXPECT_EQ(F(70.0f), r.runs[0].ecx) << what;
        EXPECT_EQ((std::vector<std::string>{"Pistol", "Shotgun", "Rifle", "Launcher"}), r.strings) << what;

        const std::vector<std::string> lines = GameLines(r);
        if (!*c.keys) {
            EXPECT_TRUE(lines.empty()) << what << "\n" << LogOf(r);
            continue;
        }
        EXPECT_FALSE(Has(raw, "waitlog: timeout")) << what << "\n" << raw << LogOf(r);
        size_t heads = 0, done = 0;
        for (const std::string& l : lines) {
            heads += l.rfind("Tarquell ", 0) == 0;
            done += l == "start: done";
        }
        EXPECT_EQ(1u, heads) << what << "\n" << LogOf(r);
        EXPECT_EQ(1u, done) << what << "\n" << LogOf(r);
        EXPECT_EQ("plug-in GAME\\" + Sub(c.first) + "tarquell.asi", lines.at(2)) << what;
        EXPECT_TRUE(Has(lines, "second copy GAME\\" + Sub(c.second) + "tarquell.asi loaded: it does nothing"))
            << what << "\n" << LogOf(r);
    }
}

// The owner is found after the host has let it go (FreeLibrary), whether or
// not its start wrote a byte (every check refused, each question answered
// Yes): a copy loaded then still steps aside and changes nothing.
TEST(Loader, TheOwnerIsFoundAfterTheHostLetsItGo)
{
    for (const char* before : {"", "corrupt\n"}) {
        const std::string what = *before ? "no byte written" : "installed";
        Scenario sc;
        sc.pluginDirs = {"", "scripts"};
        sc.before = before;
        sc.after = "unload\nload scripts\\tarquell.asi\n";
        Report r = RunHost(sc);
        ASSERT_TRUE(r.loadReturned) << what << "\n" << r.raw;
        EXPECT_TRUE(Has(r.raw, "unload: done")) << what << "\n" << r.raw;
        ASSERT_FALSE(r.boxes.empty()) << what << "\n" << r.raw;
        for (size_t i = 0; i + 1 < r.boxes.size(); ++i)
            EXPECT_EQ(0x114u, r.boxes[i].style) << what << ": " << r.boxes[i].text;
        const sim::MsgBox& b = r.boxes.back();
        EXPECT_TRUE(b.wide) << what << "\n" << r.raw;
        EXPECT_EQ(0u, b.text.rfind("Tarquell is loaded twice.\n\nIn use: ", 0)) << what << ": " << b.text;
        EXPECT_NE(std::string::npos, b.text.find("\\scripts\\tarquell.asi\n\nThis second copy")) << what << ": " << b.text;
        const size_t second = r.raw.find("load: scripts\\tarquell.asi");
        ASSERT_NE(std::string::npos, second) << what << "\n" << r.raw;
        const size_t returned = r.raw.find("load: returned", second);
        ASSERT_NE(std::string::npos, returned) << what << "\n" << r.raw;
        EXPECT_NE(std::string::npos, r.raw.find("changes=0", returned)) << what << "\n" << r.raw;
        EXPECT_EQ(std::string::npos, r.raw.find("change ", second)) << what << "\n" << r.raw;
    }
}

// A later copy in a folder named in letters of no Western code page: the
// message shows its path as it is, and the owner's log names it in UTF-8.
TEST(Loader, ASecondCopyInAFolderOfAnyAlphabetIsNamed)
{
    const std::string folder = "\xD0\x9C\xD0\xBE\xD0\xB4\xD1\x8B-\xCE\xA9";  // Cyrillic, a dash, Greek
    Scenario sc;
    sc.pluginDirs = {"scripts", folder};
    sc.ini = Ini("WriteLog=1");
    sc.after = "load " + folder + "\\tarquell.asi\n";
    Report r = RunHost(sc);
    ASSERT_TRUE(r.loadReturned) << r.raw;
    ASSERT_EQ(1u, r.boxes.size()) << r.raw;
    const std::vector<std::string> lines = GameLines(r);
    ASSERT_GT(lines.size(), 2u) << LogOf(r);
    // The game folder, as the log's second line names it.
    const std::string log = LogOf(r);
    const size_t at = log.find("settings ") + 9;
    const std::string game = log.substr(at, log.find("\\tarquell.ini") - at);
    EXPECT_EQ("Tarquell is loaded twice.\n\nIn use: " + game + "\\scripts\\tarquell.asi\nNot used: " + game + "\\" +
                  folder + "\\tarquell.asi\n\nThis second copy does nothing. Remove one of the two.",
              r.boxes[0].text);
    EXPECT_TRUE(Has(lines, "second copy GAME\\" + folder + "\\tarquell.asi loaded: it does nothing")) << log;
}

}  // namespace

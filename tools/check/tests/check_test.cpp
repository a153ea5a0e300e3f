// tarquell-check as a modder runs it: on broken files it prints the message
// that the plug-in shows for the same files in the simulated host, with the
// exact place; on files that load it warns where a value will not behave as
// written; its exit status tells the three outcomes apart.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "tests/simdriver.h"
#include "tools/check/tests/checkdriver.h"

namespace {

// Three well-formed records: five whole numbers, a decimal number and a name without a blank. They
// agree with WeaponID=3, so a row that uses them gets past weapons.txt and its fault or warning
// comes from another file.
const char kThree[] = "0 0 0 0 1 1.0 Pistol\n0 0 0 0 1 1.0 Shotgun\n0 0 0 0 1 1.0 Carbine\n";
const char kThreeSounds[] = "0\n0\n0\n";
// ProxySound=1 is what makes weaponsound.txt count: with the key off the checker reports the file
// as not read, and a fault in it would not show.
const char kWithSound[] = "WeaponID=3\r\nProxySound=1";

// A folder: the settings lines of section TARQUELL (null: no tarquell.ini)
// and the two files (null: missing).
struct Files {
    const char* ini;
    const char* weapons;
    const char* weaponsound;
};

// A null member leaves the matching field of the folder unset, which stands for a missing file.
// The two tables are copied byte for byte, so a column expected in a test can be counted straight
// from the literal. The strings are copied here, so the pointers in f need to live no longer than
// the call.
check::Folder CheckFolder(const Files& f)
{
    check::Folder d;
    if (f.ini)
        d.ini = sim::Ini(f.ini);
    if (f.weapons)
        d.weapons = std::string(f.weapons);
    if (f.weaponsound)
        d.weaponsound = std::string(f.weaponsound);
    return d;
}

// Goes through CheckFolder so that the simulated host and the checker get the same bytes. If the
// two disagree, the cause is then in one of the programs and not in the input.
sim::Scenario HostScenario(const Files& f)
{
    const check::Folder d = CheckFolder(f);
    sim::Scenario sc;
    sc.ini = d.ini;
    sc.weapons = d.weapons;
    sc.weaponsound = d.weaponsound;
    return sc;
}

// A name of 1024 characters, which both the plug-in and the checker are expected to refuse. The
// row in kFaults that uses it looks for "(1024 characters)", so the two have to change together.
std::string LongName() { return std::string(1024, 'N'); }

// One broken set of files with what both programs must say about it. The message is compared whole
// with the text of the host's box, while place and detail are looked up as parts of the checker's
// output. An empty detail is found in any text and so adds no check.
struct Fault {
    Files files;
    const char* message;  // the plug-in's message box
    const char* place;    // "file:line:column: error: what", as the checker puts it
    const char* detail;   // and part of what it says about it
};

// Kept as a named string because the row in kFaults stores just the pointer from c_str(). It has
// to stay above kFaults: objects at this level are initialised in the order of their definitions.
// The fields before the name take 14 characters, hence the expected column 15.
const std::string kLongNameFile =
    std::string("0 0 0 0 1 1.0 Pistol\n0 0 0 0 1 1.0 ") + LongName() + "\n0 0 0 0 1 1.0 Carbine\n";

const Fault kFaults[] = {
    // weapons.txt, one kind of fault a row.
    {{"WeaponID=3", "0 0 0 0 1 1.0 Pistol\n0 0 0 0 1 1.0 Shotgun\n0 0 x 0 1 1.0 Carbine\n",
      nullptr},
     "\"weapons.txt\" format is not correct.",
     "weapons.txt:3:5: error: record 2 (weapon type 2), field 3 (physics type): expected a whole "
     "number such as 3, found \"x\"",
     ""},
    {{"WeaponID=3", "1.5 0 0 0 1 1.0 Pistol\n0 0 0 0 1 1.0 Shotgun\n0 0 0 0 1 1.0 Carbine\n",
      nullptr},
     "\"weapons.txt\" format is not correct.",
     "weapons.txt:1:1: error: record 0 (weapon type 0), field 1 (fire type): \"1.5\" is not a whole "
     "number",
     "note: the plug-in takes 1 and stops at \".5\": record 0 (weapon type 0), field 2 (projectile type) expected"},
    {{"WeaponID=3", "0 0 0 0 1 1.0 Pistol\n0 0 0 0 1 wide Shotgun\n0 0 0 0 1 1.0 Carbine\n",
      nullptr},
     "\"weapons.txt\" format is not correct.",
     "weapons.txt:2:11: error: record 1 (weapon type 1), field 6 (aiming zoom): expected a decimal "
     "number such as 1.0, found \"wide\"",
     ""},
    {{"WeaponID=3", kLongNameFile.c_str(), nullptr},
     "\"weapons.txt\" format is not correct.",
     "weapons.txt:2:15: error: record 1 (weapon type 1), field 7 (name)",
     "(1024 characters)"},
    {{"WeaponID=3", "0 0 0 0 1 1.0 Pistol\n0 0 0 0 1 1.0 Shotgun\n0 0 0 0 1 1.0", nullptr},
     "\"weapons.txt\" format is not correct.",
     "weapons.txt:3:14: error: record 2 (weapon type 2) has no name",
     "found the end of the file"},
    {{"WeaponID=3", "0 0 0 0 1 1.0 Pistol\n0 0 0 0 1 1.0 Shotgun\n", nullptr},
     "\"weapons.txt\" format is not correct.",
     "weapons.txt:3:1: error: record 2 (weapon type 2): expected a record, found the end of the file",
     "the file holds 2 records; N = 3 weapon types"},
    {{"WeaponID=3", "0 0 0 0 1 1.0 Pistol\n0 0 0 0 1 1.0 Shotgun", nullptr},
     "number of \"weapons.txt\" lines not matched.",
     "weapons.txt:2:22: error: record 2 (weapon type 2): the file ends right after the name of record 1",
     "the file holds 2 records"},
    {{"WeaponID=3", "0 0 0 0 1 1.0 Pistol\n2 0 0 0 1 1.0 Sawn Off\n0 0 0 0 1 1.0 Carbine\n",
      nullptr},
     "\"weapons.txt\" format is not correct.",
     "weapons.txt:2:15: error: record 1 (weapon type 1), field 7 (name): \"Sawn Off\" holds a blank",
     "note: the plug-in then stops here: record 2 (weapon type 2), field 1 (fire type): expected a "
     "whole number such as 3, found \"Off\""},
    {{"", "", nullptr},
     "\"weapons.txt\" format is not correct.",
     "weapons.txt:1:1: error: record 0 (weapon type 0): expected a record, found the end of the file",
     "the file holds 0 records; N = 47 weapon types (the default: WeaponID not given)"},
    {{"", nullptr, nullptr}, "\"weapons.txt\" not found.",
     "weapons.txt: error: no file weapons.txt in this folder", ""},

    // weaponsound.txt.
    {{kWithSound, kThree, "0\n7\n0\n"},
     "\"weaponsound.txt\" format is not correct.",
     "weaponsound.txt:2:1: error: entry 1 (weapon type 1): expected a sound type 0 to 6, found \"7\"",
     ""},
    {{kWithSound, kThree, "0\n2\t1.0\tx\t23\t24\n0\n"},
     "\"weaponsound.txt\" format is not correct.",
     "weaponsound.txt:2:7: error: entry 1 (weapon type 1), number 2 of sound type 2, F1: expected a "
     "decimal number such as 0.5, found \"x\"",
     ""},
    {{kWithSound, kThree, "1\t0.5\t1.0\t0.0\t11\t12\t0\t0\n2\t1.0\t0.8\t23\t24\n0\n"},
     "\"weaponsound.txt\" format is not correct.",
     "weaponsound.txt:1:15: error: entry 0 (weapon type 0): sound type 1 takes 8 numbers, line 1 gives 7: "
     "one is missing somewhere in numbers 4 to 8",
     "weaponsound.txt:4:1: note: the plug-in reads on into the next line and stops here: entry 1 (weapon type 1), "
     "number 6 of sound type 1, P2"},
    {{kWithSound, kThree, "0\n0\n4"},
     "\"weaponsound.txt\" format is not correct.",
     "weaponsound.txt:3:2: error: entry 2 (weapon type 2): sound type 4 takes 1 number, line 3 gives 0",
     "number 1 of sound type 4, F0: expected a decimal number such as 0.5, found the end of the file"},
    {{kWithSound, kThree, "0\n6\t99999999999\n0\n"},
     "\"weaponsound.txt\" format is not correct.",
     "weaponsound.txt:2:3: error: entry 1 (weapon type 1), number 1 of sound type 6, P0",
     "99999999999 is beyond the range of a whole number"},
    {{kWithSound, kThree, "0\n0\n"},
     "number of \"weaponsound.txt\" lines not matched.",
     "weaponsound.txt:3:1: error: entry 2 (weapon type 2): expected a type digit 0 to 6, found the end "
     "of the file",
     "the file holds 2 entries"},
    {{kWithSound, kThree, nullptr},
     "\"weaponsound.txt\" not found.",
     "weaponsound.txt: error: no file weaponsound.txt in this folder",
     "ProxySound is on"},

    // tarquell.ini.
    {{"WeaponID=0", kThree, nullptr},
     "WeaponID in \"tarquell.ini\" must be at least 1.",
     "tarquell.ini:2:10: error: WeaponID = 0",
     ""},
    {{"WeaponModel=-5", kThree, nullptr},
     "WeaponModel in \"tarquell.ini\" must be at least 1.",
     "tarquell.ini:2:13: error: WeaponModel = -5",
     ""},
    {{"WeaponID=3\r\nWeaponData=68", kThree, nullptr},
     "WeaponData in \"tarquell.ini\" must be at least 69.",
     "tarquell.ini:3:12: error: WeaponData = 68",
     "give a count of at least 69"},
    {{"WeaponModel=2147483647", kThree, nullptr},
     "Not enough memory for the weapon model table.",
     "tarquell.ini:2:13: error: WeaponModel = 2147483647: the weapon model table is too large",
     "2147483647 elements of 40 bytes are more than a 32-bit game can address"},
};

// Each row runs through the simulated host first, which proves that the expected message is really
// the plug-in's, and then through the checker, which must name the same message and add the place.
// A changed plug-in message thus fails here until the table and the checker follow.
TEST(Checker, NamesThePluginsMessageAndThePlaceOfEachFault)
{
    for (const Fault& c : kFaults) {
        const sim::Report host = sim::RunHost(HostScenario(c.files));
        const check::Output o = check::RunCheck(CheckFolder(c.files));
        // Adds the row and the checker's whole output to a failure reported further down in this
        // pass of the loop; without it a failure would not tell which row it came from.
        SCOPED_TRACE(std::string(c.message) + " / " + c.place + "\n" + o.text);

        // An ASSERT, because the next line reads boxes[0]. When it fails the test function
        // returns, so the rows after this one are not run.
        ASSERT_EQ(1u, host.boxes.size()) << host.raw;
        EXPECT_EQ(c.message, host.boxes[0].text);
        EXPECT_TRUE(host.exitDuringLoad);

        EXPECT_EQ(1, o.status);
        // The newline after the message is part of the search, so the message must end its line
        // and extra words after it would fail.
        EXPECT_NE(std::string::npos,
                  o.text.find(std::string("note: the game shows this message and closes: ") +
                              c.message + "\n"));
        // No line end is asked for here, since the result line goes on after the message with a
        // bracket, as the test of hostile counts expects.
        EXPECT_NE(std::string::npos,
                  o.text.find(std::string("Result: the plug-in stops with: ") + c.message));
        EXPECT_NE(std::string::npos, o.text.find(c.place));
        EXPECT_NE(std::string::npos, o.text.find(c.detail));
    }
}

// Like kLongNameFile, these two must be named strings defined above the table that uses them,
// because kWarnings keeps pointers into them. The number of records equals the N of the rows: 47
// is the default and 60 goes with WeaponID=60.
const std::string kPlain47 = sim::PlainWeapons(47);
const std::string kPlain60 = sim::PlainWeapons(60);

// There is no message member as in Fault: the host must load these files without a box, so there
// is nothing to compare on that side. Both strings are searched for as parts of the checker's
// output.
struct Warning {
    Files files;
    const char* place;  // "file:line:column: warning: what"
    const char* text;   // part of what the checker says about it
};

const Warning kWarnings[] = {
    {{"WeaponID=3", "0 0 0 7 1 1.0 Pistol\n0 0 0 0 1 1.0 Shotgun\n0 0 0 7 1 1.0 Carbine\n",
      nullptr},
     "weapons.txt:1:7: warning: record 0 (weapon type 0), field 4 (explosion type): explosion type 7",
     "note: the same in record 2\n"},
    {{"WeaponID=3", "0 0 0 0 0 1.0 Pistol\n0 0 0 0 1 1.0 Shotgun\n0 0 0 0 1 1.0 Carbine\n",
      nullptr},
     "weapons.txt:1:9: warning: record 0 (weapon type 0), field 5 (crosshair type)",
     "the crosshair hooks tell apart types 1 to 5 only"},
    {{"WeaponID=3", "300 0 0 0 1 1.0 Pistol\n0 0 0 0 1 1.0 Shotgun\n0 0 0 0 1 1.0 Carbine\n",
      nullptr},
     "weapons.txt:1:1: warning: record 0 (weapon type 0), field 1 (fire type)",
     "fire type 300 is stored as one byte: 44"},
    {{"WeaponID=3", "0 0 0 0 1 1.0 Pistol 2\n0 0 0 1 1.0 Shotgun\n0 0 0 0 1 1.0 Carbine\n",
      nullptr},
     "weapons.txt:1:22: warning: line 1 holds more than one record: record 1 (weapon type 1) starts "
     "at \"2\"",
     "no single edit of line 1 gives it the shape of a record"},
    {{"WeaponID=3",
      "0 0 0 0 1 1.0 Pistol\n0 0 0 0 1 1.0 Shotgun\n0 0 0 0 1 1.0 Carbine\n"
      "0 0 0 0 1 1.0 Rifle\n",
      nullptr},
     "weapons.txt:4:1: warning: 1 record after the 3 that the plug-in reads",
     "the plug-in ignores them"},
    {{kWithSound, kThree, "0\n0\n0\n5\n6\t1\n"},
     "weaponsound.txt:4:1: warning: 2 entries after the 3 that the plug-in reads",
     "the file holds 5 entries"},
    {{kWithSound, kThree, "4\t0.5\t0\n0\n0\n"},
     "weaponsound.txt:1:3: warning: entry 0 (weapon type 0): sound type 4 takes 1 number, line 1 gives 2: "
     "one too many somewhere in numbers 1 to 2",
     "weaponsound.txt:3:1: note: 1 entry after the 3 that the plug-in reads"},
    {{kWithSound, kThree, "1\t0.5\t1.0\t0.0\t11\t12\t0\t0\n0\n0\n0\n"},
     "weaponsound.txt:1:24: warning: entry 0 (weapon type 0) takes its numbers from line 1 to line 2",
     "if it has a number too few"},
    {{"WeaponID=3\r\nProxySounds=1", kThree, nullptr},
     "tarquell.ini:3:1: warning: unknown key \"ProxySounds\"",
     "help: did you mean ProxySound?"},
    {{"WeaponID=3\r\nProxyCrosshair=yes", kThree, nullptr},
     "tarquell.ini:3:16: warning: ProxyCrosshair = \"yes\" is not a plain decimal number",
     "makes 0 of it (off)"},
    {{"WeaponID=3\r\nWeaponID=4", kThree, nullptr},
     "tarquell.ini:3:1: warning: WeaponID given again",
     "only the first entry, on line 2, is read"},
    {{"WeaponID=60\r\nWeaponData=70", kPlain60.c_str(), nullptr},
     "tarquell.ini:3:12: warning: WeaponData = 70: weapon type 59 uses weapon info record 82, beyond "
     "the table",
     "types above 46 are moved by 23 records"},
    {{nullptr, kPlain47.c_str(), nullptr},
     "tarquell.ini: note: no tarquell.ini in this folder",
     "every key has its default: 47 weapon types"},
};

// The counterpart of the fault test. The host run shows that the plug-in accepts the files, so the
// checker has to warn without claiming that loading stops.
TEST(Checker, WarnsWhereFilesLoadButDoNotBehaveAsWritten)
{
    for (const Warning& c : kWarnings) {
        const sim::Report host = sim::RunHost(HostScenario(c.files));
        const check::Output o = check::RunCheck(CheckFolder(c.files));
        SCOPED_TRACE(std::string(c.place) + "\n" + o.text);

        EXPECT_TRUE(host.loadReturned) << host.raw;
        EXPECT_TRUE(host.boxes.empty()) << host.raw;

        // A warning leaves the exit status at 0; status 1 is kept for files on which the plug-in
        // stops.
        EXPECT_EQ(0, o.status);
        EXPECT_NE(std::string::npos, o.text.find(c.place));
        EXPECT_NE(std::string::npos, o.text.find(c.text));
    }
}

// Count keys at hostile values: where the plug-in stops, the checker stops
// with the same message first; where the plug-in loads, the checker passes.
TEST(Checker, AgreesWithThePluginOnHostileCounts)
{
    // Three keys with six values make 18 pairs. The values cover zero, a negative number, both
    // ends of a signed 32-bit integer, a word, and digits with a blank before and letters after.
    // No expected outcome is written down: the host run decides what the checker must say, so a
    // changed limit in the plug-in needs no edit here.
    for (const char* key : {"WeaponModel", "WeaponID", "WeaponData"})
        for (const char* value : {"0", "-2", "-2147483648", "2147483647", "many", " 12abc"}) {
            // The text needs a name of its own because files.ini keeps just a pointer to it, and
            // both runs below read through that pointer.
            const std::string ini = std::string(key) + "=" + value;
            const Files files = {ini.c_str(), kPlain47.c_str(), nullptr};
            const sim::Report host = sim::RunHost(HostScenario(files));
            const check::Output o = check::RunCheck(CheckFolder(files));
            SCOPED_TRACE(ini + "\n" + o.text);
            if (host.exitDuringLoad) {
                // Guards the read of boxes[0] in the search below.
                ASSERT_EQ(1u, host.boxes.size()) << host.raw;
                EXPECT_EQ(1, o.status);
                // The " (" right after the message fixes where it ends, so a longer message that
                // merely begins with the same words does not pass.
                EXPECT_NE(
                    std::string::npos,
                    o.text.find("Result: the plug-in stops with: " + host.boxes[0].text + " ("));
            } else {
                // Not having exited is not enough: the load must also have returned, so a run that
                // ended in some other way fails here.
                EXPECT_TRUE(host.loadReturned) << host.raw;
                EXPECT_EQ(0, o.status);
            }
        }
}

// Status 0 means that the plug-in would load the files or that help or the version was asked for,
// 1 that the files or the game executable do not pass, and 2 that the command line cannot be used.
TEST(Checker, ExitStatusTellsLoadsStopsAndUsageApart)
{
    // Sound is off in these settings, so the missing weaponsound.txt is no fault and the cases
    // differ by their arguments alone.
    const Files loads = {"WeaponID=3", kThree, nullptr};
    struct Case {
        // {dir} stands for the folder made for the run and may be part of a longer path. In "{dir}
        // {dir}\\.." the second path is the parent, a different folder, so it breaks the limit of
        // one, while the same folder given twice does not.
        const char* args;
        int status;
        const char* text;
    } cases[] = {
        {"{dir}", 0, "Result: the plug-in loads these files (0 warnings)."},
        {"", 0, "Result: the plug-in loads these files"},  // the current folder
        {"--table {dir}", 0, "       2    0    0    0    0     1          1  Carbine"},
        {"--help", 0, "--help all"},
        {"--help all", 0, "Exit status: 0 when the plug-in would load the files"},
        {"--format json {dir}", 0, "\"verdict\": \"loads\""},
        {"--version", 0, "tarquell-check "},
        {"--bogus {dir}", 2, "unknown option --bogus"},
        {"{dir} {dir}", 0, "Result: the plug-in loads these files"},  // one folder, named twice
        {"{dir} {dir}\\..", 2, "give one folder at most"},
        {"{dir}\\missing", 2, "no such folder"},
        {"--host {dir}\\missing.exe {dir}", 2, "no such file"},
        {"--host {dir}\\weapons.txt {dir}", 1,
         "Game executable: not a 32-bit Windows executable: it does not begin with \"MZ\""},
    };
    // A folder is set up anew for each case from the same files. The expectations do not end the
    // test, so one run reports all the cases that fail.
    for (const Case& c : cases) {
        const check::Output o = check::RunCheck(CheckFolder(loads), c.args);
        EXPECT_EQ(c.status, o.status) << c.args << "\n" << o.text;
        EXPECT_NE(std::string::npos, o.text.find(c.text)) << c.args << "\n" << o.text;
    }

    // A real PE32 file that is not the game: the checker's own executable.
    const check::Output o =
        check::RunCheck(CheckFolder(loads), "--host \"" + sim::WinPath(TQ_CHECK_EXE) + "\" {dir}");
    // Ties the test to how the checker is linked: it must stay a 32-bit program with this image
    // base, or the expected line no longer matches.
    EXPECT_NE(std::string::npos, o.text.find("PE32, image base 0x00400000")) << o.text;
    // Reaching this text shows that the executable got past the format check, which refused
    // weapons.txt in the last case above, and was turned down for its build.
    EXPECT_NE(std::string::npos, o.text.find("Game executable: a different build: ")) << o.text;
}

// Pins the verbose listing: which patch groups would be attempted or skipped, and the setting that
// decides it. ProxyName hangs on WeaponID = 60 and not on a key of its own, and ProxyCrosshair = 2
// counts as on.
TEST(Checker, SettingsShowTheCountAndThePatchGroups)
{
    // The temporary from PlainWeapons lasts until the end of this whole statement, and CheckFolder
    // has copied the text by then. Storing the Files in a variable first would leave its pointer
    // dangling.
    const check::Output o =
        check::RunCheck(CheckFolder({"WeaponID=60\r\nProxyFireType=1\r\nProxyCrosshair=2",
                                     sim::PlainWeapons(60).c_str(), nullptr}),
                        "--verbose {dir}");
    EXPECT_EQ(0, o.status) << o.text;
    // The strings hold the exact column padding, and the newline at the end makes sure that
    // nothing follows the reason. A change to the layout of the listing has to be repeated here.
    for (const char* line : {
             "  WeaponID              60  N = 60 weapon types\n",
             "  attempt  \"ProxyFireType - Rocket\"       ProxyFireType = 1\n",
             "  attempt  \"ProxyCrosshair - Firstperson\" ProxyCrosshair = 2\n",
             "  attempt  \"ProxyName\"                    WeaponID = 60\n",
             "  skip     \"ProxySound\"                   ProxySound is 0\n",
             "  skip     \"WeaponModel\"                  WeaponModel not given\n",
             "weaponsound.txt: not read (ProxySound is off)\n",
         })
        EXPECT_NE(std::string::npos, o.text.find(line)) << line << "\n" << o.text;
}

// A folder named in Cyrillic and Chinese, with a character outside every
// ANSI code page: the checker reads its three files.
TEST(Checker, ReadsAFolderInAnyAlphabet)
{
    // The weaponsound.txt member is null here because its text is built below; Files has no member
    // for the folder name either, so both are set on the result.
    check::Folder f = CheckFolder({"WeaponID=60\r\nProxySound=1", sim::PlainWeapons(60).c_str(),
                                   nullptr});
    // The name is spelled as UTF-8 bytes, so it does not depend on the encoding of this source.
    // The last group starts with F0 and is four bytes long, which means a character that UTF-16
    // stores as two units; code that takes one unit for one character would break on it.
    f.name = "_\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0 \xE6\xB8\xB8\xE6\x88\x8F \xF0\xA0\x80\x8B";
    std::string sounds;
    // Sound type 0 takes no numbers, so a lone 0 is a full entry. There must be 60 of them to
    // match WeaponID=60; with fewer the checker would report a stop and not status 0.
    for (int i = 0; i < 60; ++i)
        sounds += "0\n";
    f.weaponsound = sounds;
    const check::Output o = check::RunCheck(f, "--verbose {dir}");
    EXPECT_EQ(0, o.status) << o.text;
    for (const char* line : {"  WeaponID              60  N = 60 weapon types\n",
                             "  attempt  \"ProxySound\"                   ProxySound = 1\n"})
        EXPECT_NE(std::string::npos, o.text.find(line)) << line << "\n" << o.text;
    // Looks for the absence of the words used when a file is missing, in case the folder was
    // opened but a file in it was not.
    EXPECT_EQ(std::string::npos, o.text.find("not found")) << o.text;
}

// The example files as shipped: they load in the simulated host without a
// message and pass the checker without a warning.
TEST(Checker, ExamplesLoadAndPass)
{
    const std::string dir = TQ_EXAMPLES;
    check::Folder ex;
    ex.ini = check::SourceFile(dir + "/tarquell.ini");
    ex.weapons = check::SourceFile(dir + "/weapons.txt");
    ex.weaponsound = check::SourceFile(dir + "/weaponsound.txt");
    // Ends the test at once if the example came out empty, since the runs below would then fail
    // for that one reason in many places.
    ASSERT_FALSE(ex.weapons->empty());

    sim::Scenario sc;
    sc.ini = ex.ini;
    sc.weapons = ex.weapons;
    sc.weaponsound = ex.weaponsound;
    // The example names the log and the reload, both off: the run with them
    // on is the same file with the two values turned on.
    std::string keysOn = *ex.ini;
    // Changes one character for each key, so the length and all other bytes of the settings file
    // stay as they were.
    for (const char* key : {"ReloadTables=", "WriteLog="}) {
        // The newline in front ties the match to the start of a line, so a remark that mentions
        // the key in mid-line is passed over. The key must therefore not stand on the first line
        // of the file.
        const size_t at = keysOn.find(std::string("\n") + key + "0");
        // Must end the test on failure: the next line would otherwise compute an index from npos
        // and write to a wrong place.
        ASSERT_NE(std::string::npos, at) << key;
        // at is the position of the newline, so 1 plus the length of the key leads to the digit.
        // For "WriteLog=", 9 characters long, that is at + 10.
        keysOn[at + 1 + strlen(key)] = '1';
    }
    sc.keysOnIni = keysOn;
    const sim::Report host = sim::RunHost(sc);
    EXPECT_TRUE(host.loadReturned) << host.raw;
    EXPECT_TRUE(host.boxes.empty()) << host.raw;
    // The remarks of the settings file leave every key readable: each
    // feature is written.
    for (const char* label : {"WeaponModel", "ProxyFireType", "ProxyProjectType", "ProxyPhysicType",
                              "ProxyExplodeType", "ProxyCrosshair - Firstperson", "ProxyAimingZoom",
                              "ProxyName", "ProxySound", "WeaponData - Loop"})
        EXPECT_FALSE(host.Under(label).empty()) << label;

    // The same three files as in the host run. The table is asked for because the search for sound
    // types below reads its rows.
    const check::Output o = check::RunCheck(ex, "--table {dir}");
    EXPECT_EQ(0, o.status) << o.text;
    EXPECT_NE(std::string::npos, o.text.find("Result: the plug-in loads these files (0 warnings)."))
        << o.text;
    // Both counts are 47, the default number of weapon types, so the example files have to keep
    // that many records and entries.
    EXPECT_NE(std::string::npos, o.text.find("weapons.txt: 47 of 47 records read")) << o.text;
    EXPECT_NE(std::string::npos, o.text.find("weaponsound.txt: 47 of 47 entries read")) << o.text;
    // Every sound type appears in the examples: the rows of the sound table
    // are "weapon type, sound type, numbers".
    bool seen[7] = {};
    const size_t table = o.text.find("weaponsound.txt, the 47 entries read:");
    // Without the heading the loop below would search from npos, find no rows and blame the sound
    // types instead.
    ASSERT_NE(std::string::npos, table) << o.text;
    // p is the newline before the line to be read. It starts with the one that ends the heading
    // and runs to the end of the output, not just of the table.
    for (size_t p = o.text.find('\n', table); p != std::string::npos;
         p = o.text.find('\n', p + 1)) {
        int weapon, type;
        // Lines that do not begin with two whole numbers give a result other than 2 and are
        // skipped. %d passes over the blanks that align the columns, so a row starting "  12   2"
        // marks type 2. The range test keeps the index inside the seven elements of seen.
        if (sscanf(o.text.c_str() + p + 1, "%d %d", &weapon, &type) == 2 && type >= 0 && type <= 6)
            seen[type] = true;
    }
    // Checked one by one so that a failure names the sound type that the examples no longer show.
    for (int type = 0; type <= 6; ++type)
        EXPECT_TRUE(seen[type]) << "sound type " << type;
}

}  // namespace

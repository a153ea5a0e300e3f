// tarquell-check: reads tarquell.ini, "weapons.txt" and "weaponsound.txt" of a
// game folder with the plug-in's own readers and says what the plug-in will
// do with them, where a file goes wrong, and what loads but is probably not
// what was meant.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "core/guards.h"
#include "tools/check/findings.h"
#include "tools/check/host_check.h"
#include "tools/check/launch.h"
#include "tools/check/places.h"
#include "tools/check/report.h"
#include "tools/check/settings_check.h"
#include "tools/check/sound_check.h"
#include "tools/check/weapons_check.h"

#ifdef _WIN32
#include <conio.h>
#include <windows.h>
#undef near  // of the headers' 16-bit past; a field name here
#endif

namespace {

const char kHelp[] =
    "Usage: tarquell-check [OPTIONS] [FOLDER | FILE | GAME.exe]\n"
    "\n"
    "Checks tarquell.ini, weapons.txt and weaponsound.txt in the game folder FOLDER\n"
    "(default: that of GAME.exe, else the current folder) with the plug-in's own\n"
    "readers, and says where each mistake is and what to change. With tarquell.asi\n"
    "in FOLDER/scripts or FOLDER/plugins, the tables are checked there. A file names\n"
    "its folder; GAME.exe is read as --host.\n"
    "\n"
    "  --table           also print the records and entries as read\n"
    "  --verbose         also print the patch groups attempted and skipped\n"
    "  --host GAME.exe   also check the game's executable against the supported build\n"
    "  --format FORMAT   text (default), json or sarif\n"
    "  --help all        the long help: every finding, the output forms, exit status\n"
    "  --version         print the version\n"
    "\n"
    "Exit status: 0 the plug-in loads the files, 1 it stops (or the game asks about\n"
    "an unknown code), 2 a usage error.\n";

const char kHelpAll[] =
    "Usage: tarquell-check [--table] [--verbose] [--host GAME.exe] [--format FORMAT]\n"
    "                      [FOLDER | FILE | GAME.exe]\n"
    "       tarquell-check --help [all] | --version\n"
    "\n"
    "Checks the files that the Tarquell plug-in reads when the game starts, in FOLDER\n"
    "(the current folder when none is given), with the plug-in's own readers:\n"
    "\n"
    "  tarquell.ini      settings, section [TARQUELL]; the plug-in reads it beside the\n"
    "                    game's executable\n"
    "  weapons.txt       one record per weapon type\n"
    "  weaponsound.txt   one entry per weapon type; read only when ProxySound is on\n"
    "\n"
    "The plug-in reads the two text files from the game's current folder, which a\n"
    "plug-in loader makes the folder of the plug-in while it loads it. So the checker\n"
    "looks for tarquell.asi in FOLDER, FOLDER/scripts and FOLDER/plugins, the order\n"
    "in which loaders load them, and checks the tables in the folder of the first\n"
    "copy found (FOLDER when there is none); tarquell.ini is always read in FOLDER,\n"
    "beside the game's executable. A table that stands in one of the other two\n"
    "folders is an error that says where to move it; a second copy of the plug-in,\n"
    "or of a file where the plug-in does not read it, is a warning. FOLDER/scripts\n"
    "or FOLDER/plugins named with the plug-in in it stands for FOLDER.\n"
    "\n"
    "A file of the folder (tarquell.ini, weapons.txt, weaponsound.txt, tarquell.asi)\n"
    "names the folder; a .exe file is read as --host GAME.exe, and its folder is\n"
    "checked unless another is named. On Windows the checker can be\n"
    "double-clicked (it checks the folder it stands in) or have a folder or file\n"
    "dropped on it; its window then stays open until a key is pressed. Started from\n"
    "a prompt or a script, it never waits.\n"
    "\n"
    "Each finding comes first, sorted by file, line and column, the way compilers\n"
    "print theirs, on standard error (the report after them goes to standard\n"
    "output):\n"
    "\n"
    "  FOLDER/weapons.txt:3:11: error: record 2 (weapon type 2), field 6 (aiming zoom): ...\n"
    "       3 | 1 0 0 0 1 1,5 Carbine\n"
    "         |           ^~~\n"
    "  note: the game shows this message and closes: \"weapons.txt\" format is not correct.\n"
    "  help: write 1.5: decimal numbers take a full stop\n"
    "\n"
    "An error is a fault that stops the plug-in, placed at its cause (a decimal\n"
    "number in a whole-number field, a decimal comma, a digit in a sound label,\n"
    "a byte order mark, a file saved as UTF-16, a folder or unreadable file of that\n"
    "name); the first error that the plug-in meets is the one that the game shows.\n"
    "A breakage further on that a mistake leads to is a note with its own place\n"
    "under that mistake. A warning is what loads\n"
    "but will not behave as written: fields or entries shifted without a message,\n"
    "sound entries labelled with another weapon's name, explosion types above 5 and\n"
    "crosshair types outside 1 to 5, byte fields outside 0 to 255, WeaponID above\n"
    "127 (the game's one-byte bounds), unknown keys and sections, records or entries\n"
    "beyond N (ignored), tables too large to allocate. Then the settings as read.\n"
    "\n"
    "Options:\n"
    "  --table     also print the weapon records and sound entries as read\n"
    "  --verbose   also print the patch groups that the plug-in attempts and skips\n"
    "  --host GAME.exe\n"
    "              also read the game's executable (read only, never run) and say\n"
    "              for each patch group whether the bytes that the plug-in checks\n"
    "              match the supported build: which groups apply, which bring up\n"
    "              the question \"An unknown code found at 0x...\" and at which\n"
    "              address (only groups that the settings switch on count), then\n"
    "              one line: the supported build, a different build (N of M\n"
    "              checks differ), or not a 32-bit Windows executable\n"
    "  --format text|json|sarif\n"
    "              text: the findings and the report, for people (the default);\n"
    "              json: one JSON document on standard output (schemaVersion,\n"
    "              verdict, exitStatus, gameMessage, each finding with file, line,\n"
    "              column, severity, message, notes with their places, help; and\n"
    "              host with --host); sarif: SARIF 2.1.0 for code-scanning tools.\n"
    "              Usage errors stay text on standard error.\n"
    "  --help      print the short help; --help all: this text\n"
    "  --version   print the version\n"
    "\n"
    "Exit status: 0 when the plug-in would load the files (warnings allowed),\n"
    "1 when it would stop with a message, 2 for a usage error (an unknown option,\n"
    "more than one folder, a folder or GAME.exe that does not exist). With --host,\n"
    "also 1 when the game would ask about an unknown code at start-up, or GAME.exe\n"
    "is not a 32-bit Windows executable or cannot be read.\n";

int Usage(const std::string& text)
{
    fprintf(stderr, "tarquell-check: %s\nTry 'tarquell-check --help'.\n", text.c_str());
    return 2;
}

bool IsFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) != S_IFDIR;
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == S_IFDIR;
}

// An absolute path: the Windows settings reader looks for a bare or relative
// name in the Windows folder, not in the current one.
std::string FullPath(const std::string& path)
{
#ifdef _WIN32
    char buf[4096];
    if (_fullpath(buf, path.c_str(), sizeof buf))
        return buf;
#else
    if (char* p = realpath(path.c_str(), nullptr)) {
        std::string s = p;
        free(p);
        return s;
    }
#endif
    return path;
}

enum Format { kText, kJson, kSarif };

// The folder that the program stands in: a double-clicked checker checks it.
std::string OwnFolder(const char* argv0)
{
#ifdef _WIN32
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n > 0 && n < sizeof path)
        return FolderOf(path);
#endif
    return FolderOf(argv0);
}

struct Start {
    bool ownConsole = false;  // the console was made for this process alone
    bool inputIsConsole = false, outputIsConsole = false;
};

// How the program was started: by a double-click or a drop, or from a
// prompt or a script. Outside Windows always the latter.
Start HowStarted()
{
    Start st;
#ifdef _WIN32
    DWORD ids[4];
    const DWORD n = GetConsoleProcessList(ids, 4);
    uint32_t list[4] = {};
    for (DWORD i = 0; i < n && i < 4; ++i)
        list[i] = ids[i];
    st.ownConsole = ConsoleIsOwn(list, n, GetCurrentProcessId());
    DWORD mode;
    st.inputIsConsole = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
    st.outputIsConsole = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
#endif
    return st;
}

void WaitForKey()
{
#ifdef _WIN32
    fflush(stderr);
    printf("\nPress any key to close this window.\n");
    fflush(stdout);
    _getch();
#endif
}

int Check(int argc, char** argv, bool withoutPrompt, Format* formatOut);

}  // namespace

int main(int argc, char** argv)
{
    const Start st = HowStarted();
    // Text to a console of its own: a double-click or a drop, whose window
    // closes with the program.
    const bool withoutPrompt =
        WaitBeforeClosing(st.ownConsole, st.inputIsConsole, st.outputIsConsole, true);
    Format format = kText;
    const int status = Check(argc, argv, withoutPrompt, &format);
    if (WaitBeforeClosing(st.ownConsole, st.inputIsConsole, st.outputIsConsole, format == kText))
        WaitForKey();
    return status;
}

namespace {

int Check(int argc, char** argv, bool withoutPrompt, Format* formatOut)
{
    bool table = false, verbose = false;
    Format format = kText;
    Targets t;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0 || strcmp(a, "/?") == 0) {
            const bool all = i + 1 < argc && strcmp(argv[i + 1], "all") == 0;
            fputs(all ? kHelpAll : kHelp, stdout);
            return 0;
        }
        if (strcmp(a, "--help=all") == 0) {
            fputs(kHelpAll, stdout);
            return 0;
        }
        if (strcmp(a, "--version") == 0) {
            printf("tarquell-check %s\n", TQ_VERSION);
            return 0;
        }
        if (strcmp(a, "--table") == 0) {
            table = true;
        } else if (strcmp(a, "--verbose") == 0 || strcmp(a, "-v") == 0) {
            verbose = true;
        } else if (strcmp(a, "--format") == 0 || strncmp(a, "--format=", 9) == 0) {
            std::string f = a[8] == '=' ? a + 9 : i + 1 < argc ? argv[++i] : "";
            if (f == "text")
                format = kText;
            else if (f == "json")
                format = kJson;
            else if (f == "sarif")
                format = kSarif;
            else
                return Usage(f.empty() ? "--format needs text, json or sarif"
                                       : "unknown format " + f + ": give text, json or sarif");
            *formatOut = format;
        } else if (strcmp(a, "--host") == 0 || strncmp(a, "--host=", 7) == 0) {
            if (t.haveHost)
                return Usage("give one game executable at most");
            std::string host;
            if (a[6] == '=')
                host = a + 7;
            else if (i + 1 < argc)
                host = argv[++i];
            if (host.empty())
                return Usage("--host needs the game's executable, as in --host GAME.exe");
            if (!IsFile(host))
                return Usage(IsFolder(host) ? "--host needs the game's executable, not a folder: " + host
                                            : "no such file: " + host);
            t.host = host;
            t.haveHost = true;
        } else if (a[0] == '-' && a[1] != '\0') {
            return Usage(std::string("unknown option ") + a);
        } else {
            const std::string error = AddPath(t, a, KindOfPath(a, IsFolder(a), IsFile(a)));
            if (!error.empty())
                return Usage(error);
        }
    }
    // A double-click: the folder that the program stands in.
    if (!t.haveFolder && withoutPrompt) {
        t.folder = OwnFolder(argv[0]);
        t.haveFolder = true;
    }
    // The game's executable names the game folder when no folder is named.
    if (!t.haveFolder && t.haveHost) {
        t.folder = FolderOf(t.host);
        t.haveFolder = true;
    }
    const std::string named = t.haveFolder ? t.folder : "";
    if (!IsFolder(t.haveFolder ? named : "."))
        return Usage("no such folder: " + named);
    const bool text = format == kText;

    // The game folder, and the folder of the plug-in whose tables are read.
    const Places places = FindPlugin(named, FullPath(t.haveFolder ? named : "."));
    const std::string folder = places.gameGiven;
    const std::string full = places.gameFull;
    const std::string weaponsIn = TableFolder(places, "weapons.txt");
    const std::string soundIn = TableFolder(places, "weaponsound.txt");
    const std::string weaponsFull = weaponsIn.empty() ? full : InFolder(full, weaponsIn.c_str());
    const std::string soundFull = soundIn.empty() ? full : InFolder(full, soundIn.c_str());

    if (text)
        printf("tarquell-check %s: %s\n%s\n", TQ_VERSION, full.c_str(), PlacesLine(places).c_str());
    Settings s = LoadSettings(full);
    s.records = CountWeaponRecords(weaponsFull);

    // In the order in which the plug-in meets them.
    Findings out;
    out.folder = folder;
    CheckProfile(s, out);
    CheckWeaponModel(s, out);
    CheckWeaponID(s, out);
    WeaponRows weapons;
    SoundTables sounds;
    std::string read;
    if (!s.nUsable) {
        read = "weapons.txt, weaponsound.txt: not checked (no usable WeaponID)\n";
    } else {
        // A table in another folder than the plug-in's is not found there; it
        // is checked where it stands, to be moved as it is.
        if (weaponsIn != places.tables)
            AddFinding(out, MisplacedTable(places, out, "weapons.txt", weaponsIn, "\"weapons.txt\" not found."));
        CheckWeaponFile(weaponsFull, s, out, &weapons);
        MoveFindings(out, "weapons.txt", weaponsIn);
        read += "weapons.txt: " + std::to_string(weapons.rows) + " of " + std::to_string(s.n) +
                " records read" + (weaponsIn != places.tables ? " (where it stands now)" : "") + "\n";
        if (s.value[kProxySound]) {
            if (soundIn != places.tables)
                AddFinding(out, MisplacedTable(places, out, "weaponsound.txt", soundIn,
                                               "\"weaponsound.txt\" not found."));
            CheckSoundFile(soundFull, s, weapons, out, &sounds);
            MoveFindings(out, "weaponsound.txt", soundIn);
            read += "weaponsound.txt: " + std::to_string(sounds.rows) + " of " +
                    std::to_string(s.n) + " entries read" +
                    (soundIn != places.tables ? " (where it stands now)" : "") + "\n";
        } else {
            read += "weaponsound.txt: not read (ProxySound is off)\n";
        }
    }
    CheckWeaponData(s, out);
    CheckPlaces(places, out);
    SortFindings(out);

    HostReport hr;
    Outcome o;
    o.folder = full;
    o.findings = &out;
    bool hostFails = false;
    if (t.haveHost) {
        o.haveHost = true;
        o.hostPath = FullPath(t.host);
        hr = CheckHost(o.hostPath, s);
        hostFails = !hr.unreadable.empty() || !hr.problem.empty() || hr.prompts > 0;
        o.hostVerdict = HostVerdict(hr);
        o.hostChecks = hr.checks;
        o.hostDiffer = hr.differ;
        for (const Guard* g : hr.asked) {
            char address[16];
            snprintf(address, sizeof address, "0x%08X", static_cast<unsigned>(g->check));
            o.prompts.push_back({g->label, address, PromptHelp(s, *g)});
        }
    }
    const Finding* first = FirstError(out);
    o.exitStatus = first || hostFails ? 1 : 0;
    o.verdict = first ? "stops" : hr.prompts > 0 ? "asks" : hostFails ? "bad-host" : "loads";
    if (first)
        o.gameMessage = first->message;
    if (format == kJson) {
        WriteJson(o, stdout);
        return o.exitStatus;
    }
    if (format == kSarif) {
        WriteSarif(o, stdout);
        return o.exitStatus;
    }

    // Findings are diagnostics, on standard error as a compiler's are; the
    // report stays on standard output, in order with them.
    fflush(stdout);
    PrintFindings(out, stderr);
    fflush(stderr);
    PrintSettings(s, verbose);
    printf("\n%s", read.c_str());
    if (table && weapons.rows > 0)
        PrintWeaponTable(weapons);
    if (table && sounds.rows > 0)
        PrintSoundTable(sounds);

    if (t.haveHost) {
        printf("\nGame executable: %s\n", o.hostPath.c_str());
        // The plug-in reads tarquell.ini beside the executable that loads it.
        const std::string beside = FullPath(FolderOf(o.hostPath));
        if (beside != full)
            printf("note: the plug-in reads the settings beside it (in %s), not in %s\n",
                   beside.c_str(), full.c_str());
        printf("%s", hr.text.c_str());
        for (const HostPrompt& p : o.prompts)
            printf("help: \"%s\": %s\n", p.label.c_str(), p.help.c_str());
        if (first)
            printf("The plug-in stops at the first error above: the groups after it are not reached.\n");
        printf("\nGame executable: %s\n", o.hostVerdict.c_str());
    }

    printf("\n");
    if (first) {
        printf("Result: the plug-in stops with: %s (%d error%s, %d warning%s)\n",
               first->message.c_str(), out.errors, out.errors == 1 ? "" : "s", out.warnings,
               out.warnings == 1 ? "" : "s");
        return 1;
    }
    std::string but;
    if (hr.prompts > 0)
        but = ", but the game asks about " + std::to_string(hr.prompts) + " unknown code" +
              (hr.prompts == 1 ? "" : "s") + " at start-up";
    else if (!hr.problem.empty())
        but = ", but the game's executable is not a 32-bit Windows executable";
    else if (!hr.unreadable.empty())
        but = ", but the game's executable cannot be read";
    printf("Result: the plug-in loads these files (%d warning%s)%s.\n", out.warnings,
           out.warnings == 1 ? "" : "s", but.c_str());
    return o.exitStatus;
}

}  // namespace

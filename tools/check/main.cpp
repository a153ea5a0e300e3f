// tarquell-check: reads tarquell.ini, "weapons.txt" and "weaponsound.txt" of a
// game folder with the plug-in's own readers and says what the plug-in will
// do with them, where a file goes wrong, and what loads but is probably not
// what was meant.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/guards.h"
#include "tools/check/findings.h"
#include "tools/check/fixes.h"
#include "tools/check/help.h"
#include "tools/check/host_check.h"
#include "tools/check/launch.h"
#include "tools/check/places.h"
#include "tools/check/report.h"
#include "tools/check/settings_check.h"
#include "tools/check/sound_check.h"
#include "tools/check/weapons_check.h"
#include "tools/check/widepath.h"

#ifdef _WIN32
#include <conio.h>
#include <windows.h>
#undef near  // of the headers' 16-bit past; a field name here
#endif

namespace {

int Usage(const std::string& text)
{
    fprintf(stderr, "tarquell-check: %s\nTry 'tarquell-check --help'.\n", text.c_str());
    return 2;
}


// An absolute path: the Windows settings reader looks for a bare or relative
// name in the Windows folder, not in the current one.
std::string FullPath(const std::string& path)
{
#ifdef _WIN32
    wchar_t buf[4096];
    if (_wfullpath(buf, WidePath(path).c_str(), sizeof buf / sizeof buf[0]))
        return Utf8Path(buf);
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
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n > 0 && n < MAX_PATH)
        return FolderOf(Utf8Path(path));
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

// The value of option name in argv[i]: "NAME=VALUE", or NAME and the next
// argument (i moves past it; "" when there is none). Null when argv[i] is not
// that option.
const char* OptionValue(const char* name, int argc, char** argv, int& i)
{
    const size_t n = strlen(name);
    const char* a = argv[i];
    if (strncmp(a, name, n) != 0 || (a[n] != '\0' && a[n] != '='))
        return nullptr;
    return a[n] == '=' ? a + n + 1 : i + 1 < argc ? argv[++i] : "";
}

}  // namespace

int main(int argc, char** argv)
{
    const Start st = HowStarted();
    // Text to a console of its own: a double-click or a drop, whose window
    // closes with the program.
    const bool withoutPrompt =
        WaitBeforeClosing(st.ownConsole, st.inputIsConsole, st.outputIsConsole, true);
    Format format = kText;
#ifdef _WIN32
    // Paths are UTF-8 inside the program: the arguments as typed, in any
    // alphabet, not as the ANSI code page can hold them.
    std::vector<std::string> args = Utf8Arguments();
    std::vector<char*> utf8;
    for (std::string& a : args)
        utf8.push_back(&a[0]);
    utf8.push_back(nullptr);
    if (static_cast<int>(args.size()) == argc)
        argv = utf8.data();
#endif
    const int status = Check(argc, argv, withoutPrompt, &format);
    if (WaitBeforeClosing(st.ownConsole, st.inputIsConsole, st.outputIsConsole, format == kText))
        WaitForKey();
    return status;
}

namespace {

// One check of the folder, in the order in which the plug-in meets the files.
struct Checked {
    Settings s;
    Findings out;
    WeaponRows weapons;
    SoundTables sounds;
    std::string read;  // the lines that say what was read
};

Checked RunChecks(const Places& places)
{
    Checked c;
    const std::string weaponsIn = TableFolder(places, "weapons.txt");
    const std::string soundIn = TableFolder(places, "weaponsound.txt");
    const std::string weaponsFull = FolderPath(places, weaponsIn), soundFull = FolderPath(places, soundIn);
    Settings& s = c.s;
    Findings& out = c.out;
    s = LoadSettings(places.gameFull);
    s.records = CountWeaponRecords(weaponsFull);
    // A table in another folder than the plug-in's is not found there; it is
    // checked where it stands, to be moved as it is.
    const auto table = [&](const char* name, const std::string& in, const char* things,
                           const std::function<int()>& checkFile) {
        if (in != places.tables)
            AddFinding(out, MisplacedTable(places, out, name, in));
        const int rows = checkFile();
        MoveFindings(out, name, in);
        c.read += std::string(name) + ": " + std::to_string(rows) + " of " + std::to_string(s.n) + " " +
                  things + " read" + (in != places.tables ? " (where it stands now)" : "") + "\n";
    };

    out.folder = places.gameGiven;
    CheckProfile(s, out);
    CheckWeaponModel(s, out);
    CheckWeaponID(s, out);
    if (!s.nUsable) {
        c.read = "weapons.txt, weaponsound.txt: not checked (no usable WeaponID)\n";
    } else {
        table("weapons.txt", weaponsIn, "records", [&]() {
            CheckWeaponFile(weaponsFull, soundFull, s, out, &c.weapons);
            return c.weapons.rows;
        });
        if (s.value[kProxySound])
            table("weaponsound.txt", soundIn, "entries", [&]() {
                CheckSoundFile(soundFull, s, c.weapons, out, &c.sounds);
                return c.sounds.rows;
            });
        else
            c.read += "weaponsound.txt: not read (ProxySound is off)\n";
    }
    CheckWeaponData(s, out);
    CheckPlaces(places, out);
    SortFindings(out);
    return c;
}

int Check(int argc, char** argv, bool withoutPrompt, Format* formatOut)
{
    bool table = false, diff = false, fix = false, verbose = false;
    Format format = kText;
    Targets t;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0 || strcmp(a, "/?") == 0 ||
            strcmp(a, "--help=all") == 0) {
            const bool all = strchr(a, '=') || (i + 1 < argc && strcmp(argv[i + 1], "all") == 0);
            fputs(all ? kHelpAll : kHelp, stdout);
            return 0;
        }
        if (strcmp(a, "--version") == 0) {
            printf("tarquell-check %s\n", TQ_VERSION);
            return 0;
        }
        if (strcmp(a, "--table") == 0) {
            table = true;
        } else if (strcmp(a, "--diff") == 0) {
            diff = true;
        } else if (strcmp(a, "--fix") == 0) {
            fix = true;
        } else if (strcmp(a, "--verbose") == 0 || strcmp(a, "-v") == 0) {
            verbose = true;
        } else if (const char* f = OptionValue("--format", argc, argv, i)) {
            const std::string names[] = {"text", "json", "sarif"};  // as Format
            const int k = static_cast<int>(std::find(names, names + 3, f) - names);
            if (k == 3)
                return Usage(*f ? "unknown format " + std::string(f) + ": give text, json or sarif"
                                : "--format needs text, json or sarif");
            format = *formatOut = static_cast<Format>(k);
        } else if (const char* given = OptionValue("--host", argc, argv, i)) {
            if (t.haveHost)
                return Usage("give one game executable at most");
            const std::string host = given;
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

    // The game folder, and the folder of the plug-in whose tables are read.
    const Places places = FindPlugin(named, FullPath(t.haveFolder ? named : "."));
    const std::string full = places.gameFull;

    if (format == kText && !diff)
        printf("tarquell-check %s: %s\n%s\n", TQ_VERSION, full.c_str(), PlacesLine(places).c_str());
    // Every edit offered is tried first on a check of the files as edited.
    const auto check = [&]() { return RunChecks(places).out; };
    Checked c = RunChecks(places);
    TryFixes(c.out, check);
    if (fix) {
        // Each safe edit applied, then the files checked as they now are.
        fflush(stdout);
        const bool written = ApplyFixes(c.out, stdout);
        if (SafeEdits(c.out).empty())
            printf("tarquell-check: nothing to fix: no safe edit\n");
        fflush(stdout);
        c = RunChecks(places);
        TryFixes(c.out, check);
        if (!written && format == kText)
            printf("\n");
    }
    Settings& s = c.s;
    Findings& out = c.out;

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
    if (diff) {
        // The findings as always; on standard output the safe edits, as a patch.
        fflush(stdout);
        PrintFindings(out, stderr);
        fflush(stderr);
        for (const auto& p : SafeEdits(out))
            fputs(UnifiedDiff(FileOfPath(full, p.first), *BytesRead(p.first), p.second).c_str(), stdout);
        return o.exitStatus;
    }
    if (format != kText) {
        (format == kJson ? WriteJson : WriteSarif)(o, stdout);
        return o.exitStatus;
    }

    // Findings are diagnostics, on standard error as a compiler's are; the
    // report stays on standard output, in order with them.
    fflush(stdout);
    PrintFindings(out, stderr);
    fflush(stderr);
    PrintSettings(s, verbose);
    printf("\n%s", c.read.c_str());
    if (table && c.weapons.rows > 0)
        PrintWeaponTable(c.weapons);
    if (table && c.sounds.rows > 0)
        PrintSoundTable(c.sounds);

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

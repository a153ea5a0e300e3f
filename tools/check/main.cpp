// tarquell-check: reads tarquell.ini, "weapons.txt" and "weaponsound.txt" of a
// game folder with the plug-in's own readers and says what the plug-in will
// do with them, where a file goes wrong, and what loads but is probably not
// what was meant.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "tools/check/findings.h"
#include "tools/check/host_check.h"
#include "tools/check/settings_check.h"
#include "tools/check/sound_check.h"
#include "tools/check/weapons_check.h"

namespace {

const char kHelp[] =
    "Usage: tarquell-check [--table] [--verbose] [--host GAME.exe] [FOLDER]\n"
    "       tarquell-check --help | --version\n"
    "\n"
    "Checks the files that the Tarquell plug-in reads when the game starts, in FOLDER\n"
    "(the current folder when none is given), with the plug-in's own readers:\n"
    "\n"
    "  tarquell.ini      settings, section [TARQUELL]; the plug-in reads it beside the\n"
    "                    game's executable\n"
    "  weapons.txt       one record per weapon type\n"
    "  weaponsound.txt   one entry per weapon type; read only when ProxySound is on\n"
    "\n"
    "The plug-in reads the two text files from the game's current folder, which is\n"
    "normally the game folder too.\n"
    "\n"
    "Each finding comes first, the way compilers print theirs:\n"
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
    "name); the first error is the one that the game shows. A warning is what loads\n"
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
    "  --help      print this text\n"
    "  --version   print the version\n"
    "\n"
    "Exit status: 0 when the plug-in would load the files (warnings allowed),\n"
    "1 when it would stop with a message, 2 for a usage error (an unknown option,\n"
    "more than one folder, a folder or GAME.exe that does not exist). With --host,\n"
    "also 1 when the game would ask about an unknown code at start-up, or GAME.exe\n"
    "is not a 32-bit Windows executable or cannot be read.\n";

int Usage(const char* text)
{
    fprintf(stderr, "tarquell-check: %s\nTry 'tarquell-check --help'.\n", text);
    return 2;
}

bool IsFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) != S_IFDIR;
}

// The folder part of a path ("." when there is none).
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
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

}  // namespace

int main(int argc, char** argv)
{
    bool table = false, verbose = false;
    std::string folder, host;
    bool haveFolder = false, haveHost = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0 || strcmp(a, "/?") == 0) {
            fputs(kHelp, stdout);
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
        } else if (strcmp(a, "--host") == 0 || strncmp(a, "--host=", 7) == 0) {
            if (haveHost)
                return Usage("give one game executable at most");
            if (a[6] == '=')
                host = a + 7;
            else if (i + 1 < argc)
                host = argv[++i];
            if (host.empty())
                return Usage("--host needs the game's executable, as in --host GAME.exe");
            haveHost = true;
        } else if (a[0] == '-' && a[1] != '\0') {
            return Usage((std::string("unknown option ") + a).c_str());
        } else if (haveFolder) {
            return Usage("give one folder at most");
        } else {
            folder = a;
            haveFolder = true;
        }
    }
    if (!IsFolder(haveFolder ? folder : "."))
        return Usage(("no such folder: " + folder).c_str());
    if (haveHost && !IsFile(host))
        return Usage((IsFolder(host) ? "--host needs the game's executable, not a folder: " + host
                                     : "no such file: " + host).c_str());
    const std::string full = FullPath(haveFolder ? folder : ".");

    printf("tarquell-check %s: %s\n\n", TQ_VERSION, full.c_str());
    const Settings s = LoadSettings(full);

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
        CheckWeaponFile(full, s, out, &weapons);
        read += "weapons.txt: " + std::to_string(weapons.rows) + " of " + std::to_string(s.n) +
                " records read\n";
        if (s.value[kProxySound]) {
            CheckSoundFile(full, s, weapons, out, &sounds);
            read += "weaponsound.txt: " + std::to_string(sounds.rows) + " of " +
                    std::to_string(s.n) + " entries read\n";
        } else {
            read += "weaponsound.txt: not read (ProxySound is off)\n";
        }
    }
    CheckWeaponData(s, out);

    PrintFindings(out);
    PrintSettings(s, verbose);
    printf("\n%s", read.c_str());
    if (table && weapons.rows > 0)
        PrintWeaponTable(weapons);
    if (table && sounds.rows > 0)
        PrintSoundTable(sounds);

    HostReport hr;
    bool hostFails = false;
    if (haveHost) {
        const std::string exe = FullPath(host);
        hr = CheckHost(exe, s);
        printf("\nGame executable: %s\n", exe.c_str());
        // The plug-in reads tarquell.ini beside the executable that loads it.
        const std::string beside = FullPath(FolderOf(exe));
        if (beside != full)
            printf("note: the plug-in reads the settings beside it (in %s), not in %s\n",
                   beside.c_str(), full.c_str());
        printf("%s", hr.text.c_str());
        if (FirstError(out))
            printf("The plug-in stops at the first error above: the groups after it are not reached.\n");
        printf("\nGame executable: %s\n", HostVerdict(hr).c_str());
        hostFails = !hr.unreadable.empty() || !hr.problem.empty() || hr.prompts > 0;
    }

    printf("\n");
    if (const Finding* first = FirstError(out)) {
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
    return hostFails ? 1 : 0;
}

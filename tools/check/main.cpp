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
#include "tools/check/settings_check.h"
#include "tools/check/sound_check.h"
#include "tools/check/weapons_check.h"

namespace {

const char kHelp[] =
    "Usage: tarquell-check [--table] [FOLDER]\n"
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
    "It prints:\n"
    "  - every settings key with the value that the plug-in reads, the weapon type\n"
    "    count N (WeaponID, or 47 when it is not given) and the patch groups that\n"
    "    the plug-in will attempt and those it will skip;\n"
    "  - for each fault that stops the plug-in, its own message, exactly as the game\n"
    "    shows it, and the place: file:line:column, the record or entry (weapon\n"
    "    type), the field, what was expected and what was found, and the line\n"
    "    with a caret under the place. The first error is the one the game shows;\n"
    "  - warnings for what loads but will probably not do what was meant: unknown\n"
    "    or repeated keys, values that are not plain decimal numbers, explosion\n"
    "    types above 5 and crosshair types outside 1 to 5 (the hooks do not tell\n"
    "    them apart), byte fields outside 0 to 255, records or entries beyond N\n"
    "    (ignored), records or entries that are not one to a line (a field too\n"
    "    many or too few shifts every later one), tables too large to allocate.\n"
    "\n"
    "Options:\n"
    "  --table     also print the weapon records and sound entries as read\n"
    "  --help      print this text\n"
    "  --version   print the version\n"
    "\n"
    "Exit status: 0 when the plug-in would load the files (warnings allowed),\n"
    "1 when it would stop with a message, 2 for a usage error (an unknown option,\n"
    "more than one folder, a folder that does not exist).\n";

int Usage(const char* text)
{
    fprintf(stderr, "tarquell-check: %s\nTry 'tarquell-check --help'.\n", text);
    return 2;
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
    std::string folder;
    bool haveFolder = false;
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

    printf("\n");
    if (const Finding* first = FirstError(out)) {
        printf("Result: the plug-in stops with: %s (%d error%s, %d warning%s)\n",
               first->message.c_str(), out.errors, out.errors == 1 ? "" : "s", out.warnings,
               out.warnings == 1 ? "" : "s");
        return 1;
    }
    printf("Result: the plug-in loads these files (%d warning%s).\n", out.warnings,
           out.warnings == 1 ? "" : "s");
    return 0;
}

/*
 * Sorts command-line paths into a folder and a game executable, and decides whether the console
 * window must be held open. KindOfPath classifies a path from its name and two flags, then AddPath
 * merges it into Targets, using FolderOf for files.
 */
#include "tools/check/launch.h"

#include "tools/check/textfile.h"

namespace {

bool EndsWith(const std::string& s, const char* end)
{
    const std::string e = end;
    // The size test comes first, as the subtraction would wrap around for a shorter name.
    return s.size() >= e.size() && SameName(s.substr(s.size() - e.size()), e);
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A folder without the separators at its end, for comparing.
std::string Trimmed(std::string folder)
{
    // Stops at one character so that "/" stays the root.
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

}  // namespace

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos)
        return ".";
    // "C:\game.exe": the drive's root, "C:\".
    if (slash == 2 && path[1] == ':')
        return path.substr(0, 3);
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

PathKind KindOfPath(const std::string& path, bool isFolder, bool isFile)
{
    // Tested before the name, so a folder called "x.exe" is still a folder.
    if (isFolder)
        return kPathFolder;
    if (!isFile)
        return kPathMissing;
    const std::string name = BaseName(path);
    if (EndsWith(name, ".exe"))
        return kPathGame;
    if (EndsWith(name, ".ini") || EndsWith(name, ".txt") || EndsWith(name, ".asi"))
        return kPathDataFile;
    return kPathOtherFile;
}

// Each error returns before t is changed.
std::string AddPath(Targets& t, const std::string& path, PathKind kind)
{
    switch (kind) {
    case kPathMissing:
        return "no such folder: " + path;
    case kPathOtherFile:
        return "not a folder, a file of the plug-in (tarquell.ini, weapons.txt, weaponsound.txt, "
               "tarquell.asi) "
               "or a game executable: " + path;
    case kPathGame:
        if (t.haveHost)
            return "give one game executable at most";
        t.host = path;
        t.haveHost = true;
        // A folder taken from the executable is provisional: a folder or data file named later
        // replaces it, while one named earlier is kept.
        if (!t.haveFolder) {
            t.folder = FolderOf(path);
            t.haveFolder = true;
            t.folderFromHost = true;
        }
        return "";
    case kPathFolder:
    case kPathDataFile:
        break;
    }
    const std::string folder = kind == kPathFolder ? path : FolderOf(path);
    // Two data files of one folder fit together, as do "mods" and "mods/".
    if (t.haveFolder && !t.folderFromHost && Trimmed(t.folder) != Trimmed(folder))
        return "give one folder at most";
    if (!t.haveFolder || t.folderFromHost) {
        t.folder = folder;
        t.haveFolder = true;
        t.folderFromHost = false;
    }
    return "";
}

bool ConsoleIsOwn(const uint32_t* ids, size_t count, uint32_t self)
{
    // The count is tested first, so ids is not read when the list is empty.
    return count == 1 && ids[0] == self;
}

bool WaitBeforeClosing(bool ownConsole, bool inputIsConsole, bool outputIsConsole, bool textFormat)
{
    return ownConsole && inputIsConsole && outputIsConsole && textFormat;
}

#include "tools/check/places.h"

#include <sys/stat.h>

#include <algorithm>

#include "tools/check/launch.h"
#include "tools/check/rules.h"
#include "tools/check/textfile.h"
#include "tools/check/widepath.h"

namespace {

const char kPlugin[] = "tarquell.asi";
const char* const kSubfolders[] = {"scripts", "plugins"};


// The name in folder that is name in any letter case (Windows does not tell
// case apart), or "" when there is none.
std::string NameIn(const std::string& folder, const char* name, bool wantFolder)
{
    const std::string exact = InFolder(folder, name);
    if (wantFolder ? IsFolder(exact) : IsFile(exact))
        return name;
    for (const std::string& n : NamesIn(folder)) {
        const std::string path = InFolder(folder, n.c_str());
        if (SameName(n, name) && (wantFolder ? IsFolder(path) : IsFile(path)))
            return n;
    }
    return "";
}

std::string Trimmed(std::string folder)
{
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether name a comes before name b in a folder's listing on Windows: byte
// by byte, the letters a to z taken as capitals (so "_extra" comes after
// "Zeta"); names that differ in letter case alone, by their bytes.
bool NameBefore(const std::string& a, const std::string& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        x = x >= 'a' && x <= 'z' ? static_cast<unsigned char>(x - 32) : x;
        y = y >= 'a' && y <= 'z' ? static_cast<unsigned char>(y - 32) : y;
        if (x != y)
            return x < y;
    }
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The folders one level inside folder, in name order.
std::vector<std::string> FoldersInside(const std::string& folder)
{
    std::vector<std::string> v;
    for (const std::string& n : NamesIn(folder))
        if (IsFolder(InFolder(folder, n.c_str())))
            v.push_back(n);
    std::sort(v.begin(), v.end(), NameBefore);
    return v;
}

// The folders that loaders load from, in the order of loading, as named in
// the game folder: "" the game folder itself, then each folder inside
// scripts and scripts itself, then the same for plugins (a folder that is
// not there is left out).
std::vector<std::string> Folders(const std::string& gameFull)
{
    std::vector<std::string> v = {""};
    for (const char* sub : kSubfolders) {
        const std::string n = NameIn(gameFull, sub, true);
        if (n.empty())
            continue;
        for (const std::string& inner : FoldersInside(InFolder(gameFull, n.c_str())))
            v.push_back(InFolder(n, inner.c_str()));
        v.push_back(n);
    }
    return v;
}

bool IsSubfolder(const std::string& name)
{
    for (const char* s : kSubfolders)
        if (SameName(name, s))
            return true;
    return false;
}

bool HoldsPlugin(const std::string& folder) { return !NameIn(folder, kPlugin, false).empty(); }

// The path given, levels folders up ("" or "." or a bare name taken up: the
// full path of the game folder instead).
std::string Up(std::string given, int levels, const std::string& gameFull)
{
    for (int i = 0; i < levels; ++i) {
        given = Trimmed(given);
        if (given.empty() || given == "." || BaseName(given) == given)
            return gameFull;
        given = FolderOf(given);
    }
    return given;
}

// A folder below the game folder as a sentence names it.
std::string FolderWords(const std::string& folder)
{
    return folder.empty() ? "the game folder" : folder;
}

// A folder below the game folder as findings print it.
std::string FolderPlace(const Findings& out, const std::string& folder)
{
    if (folder.empty())
        return out.folder.empty() ? "the game folder (this folder)" : out.folder;
    return PlaceOfFile(out, folder);
}

// The plug-in as a sentence names it.
std::string PluginWords(const Places& p)
{
    return p.tables.empty() ? "the plug-in beside the game's executable" : "the plug-in in " + p.tables;
}

bool Holds(const Places& p, const std::string& folder, const char* name)
{
    return !NameIn(FolderPath(p, folder), name, false).empty();
}

}  // namespace

bool IsFile(const std::string& path)
{
    struct stat st;
    return StatPath(path, &st) == 0 && (st.st_mode & S_IFMT) != S_IFDIR;
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return StatPath(path, &st) == 0 && (st.st_mode & S_IFMT) == S_IFDIR;
}

Places FindPlugin(const std::string& given, const std::string& full)
{
    Places p;
    p.gameFull = full;
    p.gameGiven = given;
    // The plug-in's own folder named: scripts or plugins (with the plug-in in
    // it or in a folder inside it), or a folder inside one of them (with the
    // plug-in in it). The game folder is the one above scripts or plugins.
    const std::string trimmed = Trimmed(full);
    const std::string above = FolderOf(trimmed);
    int levels = 0;
    if (IsSubfolder(BaseName(trimmed))) {
        bool holds = HoldsPlugin(full);
        for (const std::string& inner : FoldersInside(full))
            holds = holds || HoldsPlugin(InFolder(full, inner.c_str()));
        levels = holds ? 1 : 0;
    }
    if (!levels && IsSubfolder(BaseName(above)) && HoldsPlugin(full))
        levels = 2;
    if (levels) {
        p.up = true;
        p.gameFull = levels == 1 ? above : FolderOf(above);
        p.gameGiven = Up(given, levels, p.gameFull);
    }
    for (const std::string& folder : Folders(p.gameFull))
        if (HoldsPlugin(FolderPath(p, folder)))
            p.copies.push_back(folder);
    if (!p.copies.empty())
        p.tables = p.copies[0];
    return p;
}

std::string TableFolder(const Places& p, const char* name)
{
    if (p.copies.empty() || Holds(p, p.tables, name))
        return p.tables;
    for (const std::string& folder : Folders(p.gameFull))
        if (folder != p.tables && Holds(p, folder, name))
            return folder;
    return p.tables;
}

std::string FolderPath(const Places& p, const std::string& folder)
{
    return folder.empty() ? p.gameFull : InFolder(p.gameFull, folder.c_str());
}

std::string FileBelow(const std::string& folder, const char* name)
{
    return folder.empty() ? std::string(name) : InFolder(folder, name);
}

void MoveFindings(Findings& out, const char* name, const std::string& folder)
{
    if (folder.empty())
        return;
    const std::string to = FileBelow(folder, name);
    for (Finding& f : out.list) {
        if (f.file == name)
            f.file = to;
        for (Note& n : f.notes)
            if (n.file == name)
                n.file = to;
        for (Fix& x : f.fixes)
            for (Edit& e : x.edits)
                if (e.file == name)
                    e.file = to;
    }
}

Finding MisplacedTable(const Places& p, const Findings& out, const char* name, const std::string& from)
{
    Finding f = NewFinding(kError, FileBelow(from, name).c_str(),
                           std::string(name) + " is in " + FolderWords(from) + ", but " + PluginWords(p) +
                               " reads it from " + FolderWords(p.tables), kRulePlaces);
    f.message = "\"" + std::string(name) + "\" not found.";  // the plug-in's own
    f.notes.push_back("a plug-in loader makes the folder of the plug-in the current folder while it "
                      "loads it, and the plug-in opens the tables there; tarquell.ini alone is read "
                      "beside the game's executable");
    f.helps.push_back("move " + std::string(name) + " into " + FolderPlace(out, p.tables));
    return f;
}

void CheckPlaces(const Places& p, Findings& out)
{
    if (p.copies.empty())
        return;
    const std::string first = FileBelow(p.copies[0], kPlugin);
    for (size_t i = 1; i < p.copies.size(); ++i) {
        Finding f = NewFinding(kWarning, FileBelow(p.copies[i], kPlugin).c_str(),
                               "another copy of the plug-in: a plug-in loader loads every copy "
                               "that it finds; the first one works, and this one shows a message "
                               "at start and does nothing", kRulePlaces);
        f.notes.push_back(PlaceOfFile(out, first) + " is loaded first; the tables are checked "
                          "where it reads them, in " + FolderWords(p.tables));
        f.helps.push_back("keep one tarquell.asi: remove this one, or " + PlaceOfFile(out, first));
        AddFinding(out, f);
    }
    // Settings beside a plug-in in scripts or plugins.
    if (!p.tables.empty() && Holds(p, p.tables, "tarquell.ini")) {
        const bool beside = Holds(p, "", "tarquell.ini");
        Finding f = NewFinding(kWarning, FileBelow(p.tables, "tarquell.ini").c_str(),
                               std::string("not read: the plug-in reads tarquell.ini beside the game's ") +
                                   "executable" + (beside ? "" : ", where there is none"), kRulePlaces);
        f.helps.push_back(beside ? "remove this copy, or move it over " + PlaceOfFile(out, "tarquell.ini") +
                                       " if it holds the settings you mean"
                                 : "move it into " + FolderPlace(out, ""));
        AddFinding(out, f);
    }
    // A second copy of a table, where the plug-in does not read it.
    for (const char* name : {"weapons.txt", "weaponsound.txt"}) {
        if (!Holds(p, p.tables, name))
            continue;
        for (const std::string& folder : Folders(p.gameFull)) {
            if (folder == p.tables || !Holds(p, folder, name))
                continue;
            Finding f = NewFinding(kWarning, FileBelow(folder, name).c_str(),
                                   "not read: " + PluginWords(p) + " reads " +
                                       PlaceOfFile(out, FileBelow(p.tables, name)), kRulePlaces);
            f.helps.push_back("remove this copy, so that no edit goes to a file that the plug-in "
                              "does not read");
            AddFinding(out, f);
        }
    }
}

std::string PlacesLine(const Places& p)
{
    if (p.copies.empty())
        return "Plug-in: no tarquell.asi in this folder, scripts, plugins or a folder inside them; "
               "the tables are checked here, where a plug-in beside the game's executable reads them\n";
    std::string s = "Plug-in: " + InFolder(FolderPath(p, p.copies[0]), kPlugin) + " reads tarquell.ini in " +
                    p.gameFull + ", weapons.txt and weaponsound.txt in " + FolderPath(p, p.tables) + "\n";
    for (size_t i = 1; i < p.copies.size(); ++i)
        s += "Plug-in: another copy, " + InFolder(FolderPath(p, p.copies[i]), kPlugin) + "\n";
    return s;
}

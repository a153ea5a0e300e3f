#include "tools/check/settings_check.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/guards.h"
#include "tools/check/rules.h"
#include "tools/check/textplace.h"
#include "tools/check/widepath.h"

#ifdef _WIN32
#include <windows.h>
#undef near  // of the headers' 16-bit past; a field name here
#endif

namespace {

struct KeyInfo {
    const char* name;
    bool count;  // count key (default -1) or switch key (default 0)
};

const KeyInfo kKeys[kKeyCount] = {
    {"WeaponModel", true},       {"WeaponID", true},         {"ProxyFireType", false},
    {"ProxyProjectType", false}, {"ProxyPhysicType", false}, {"ProxyExplodeType", false},
    {"ProxyCrosshair", false},   {"ProxyAimingZoom", false}, {"ProxySound", false},
    {"WeaponData", true},        {"ReloadTables", false},    {"WriteLog", false},
};

const int32_t kDefaultWeaponTypes = 47;
const int32_t kMinWeaponData = 69;
// The game reads its pickup and name bounds as signed bytes.
const int32_t kByteBound = 127;
const uint32_t kModelRecord = 40;         // bytes of a weapon model record
const uint32_t kInfoRecord = 112;         // bytes of a weapon info record
const uint64_t kLargeTable = 256u << 20;  // warned about
const uint64_t kHugeTable = 1u << 30;     // refused

const char kIni[] = "tarquell.ini";

#ifdef _WIN32
const char kReaderMakes[] = "the game's settings reader makes ";
#else
const char kReaderMakes[] = "the game's settings reader decides; this native check makes ";
#endif

bool Given(const Settings& s, SettingKey k)
{
    return kKeys[k].count ? s.value[k] != -1 : s.value[k] != 0;
}

// The place of an entry of tarquell.ini, with its line underlined from col.
void PlaceAt(const Settings& s, int line, int column, Finding& f, size_t width = 0)
{
    f.file = kIni;
    f.line = line;
    f.column = column;
    if (line >= 1 && static_cast<size_t>(line) <= s.profile.lines.size())
        f.excerpt = ExcerptOf(s.profile.lines[line - 1], line, column, width);
}

// An edit of tarquell.ini: bytes from to to of line (from 1; bytes of
// lines[line - 1]) replaced by text. False when the file cannot take one
// (UTF-16, which the edits do not write).
bool IniEdit(const Settings& s, int line, size_t from, size_t to, const std::string& text, Edit* e)
{
    const Profile& p = s.profile;
    const std::string* bytes = BytesRead(p.path);
    if (!bytes || p.lineAt.size() != p.lines.size() || line < 1)
        return false;
    e->file = kIni;
    e->path = p.path;
    if (static_cast<size_t>(line) > p.lines.size()) {
        // After the last line: a line end first when the file lacks one.
        e->begin = e->end = bytes->size();
        e->text = !bytes->empty() && bytes->back() != '\n' ? p.lineEnd + text : text;
        e->startLine = e->endLine = static_cast<int>(p.lines.size()) + (bytes->empty() ? 1 : 0);
        e->startColumn = e->endColumn = 1;
        if (!bytes->empty() && bytes->back() != '\n')
            e->startColumn = e->endColumn = static_cast<int>(p.lines.back().size()) + 1;
        else
            e->startLine = e->endLine = static_cast<int>(p.lines.size()) + 1;
        return true;
    }
    e->begin = p.lineAt[line - 1] + from;
    e->end = p.lineAt[line - 1] + to;
    e->old = bytes->substr(e->begin, e->end - e->begin);
    e->text = text;
    e->startLine = e->endLine = line;
    e->startColumn = static_cast<int>(from) + 1;
    e->endColumn = static_cast<int>(to) + 1;
    if (to > p.lines[line - 1].size()) {  // through the line end
        e->endLine = line + 1;
        e->endColumn = 1;
    }
    return true;
}

// A whole line inserted before line (from 1; past the last: at the end).
bool IniInsertLine(const Settings& s, int line, const std::string& text, Edit* e)
{
    if (!IniEdit(s, line, 0, 0, text + s.profile.lineEnd, e))
        return false;
    e->old.clear();
    return true;
}

// The refusal of a count, placed at the entry that gives it.
void Refuse(const Settings& s, SettingKey k, const char* message, const std::string& text,
            const std::string& help, Findings& out)
{
    Finding f = NewFinding(kError, kIni, text);
    f.rule = kRuleSettingsCount;
    f.message = message;
    if (const ProfileEntry* e = FindEntry(s.profile, kKeys[k].name))
        PlaceAt(s, e->line, e->column, f);
    f.helps.push_back(help);
    AddFinding(out, f);
}

// True for the first guarded row of its label: one line per patch group.
bool FirstOfGroup(const Guard& g)
{
    for (const Guard* p = kGuards; p != &g; ++p)
        if (p->label && strcmp(p->label, g.label) == 0)
            return false;
    return true;
}

int KnownKey(const std::string& key)
{
    for (int k = 0; k < kKeyCount; ++k)
        if (SameName(key, kKeys[k].name))
            return k;
    return -1;
}

void Warn(const Settings& s, const ProfileEntry& e, const std::string& text,
          const std::string& note, Findings& out)
{
    Finding f = NewFinding(kWarning, kIni, text);
    PlaceAt(s, e.line, 1, f, e.key.size());
    if (!note.empty())
        f.notes.push_back(note);
    AddFinding(out, f);
}

std::string Mib(uint64_t bytes)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%.0f MiB", static_cast<double>(bytes) / (1 << 20));
    return buf;
}

// What to write for a count key whose value is not a plain decimal number,
// from the value itself: hexadecimal in decimal, the number before trailing
// text, else the records of weapons.txt (for WeaponID).
std::string CountAdvice(const Settings& s, int k, const std::string& value)
{
    const std::string key = kKeys[k].name;
    size_t i = value[0] == '-' || value[0] == '+' ? 1 : 0;
    if (value.size() > i + 2 && value[i] == '0' && (value[i + 1] == 'x' || value[i + 1] == 'X')) {
        const long long v = strtoll(value.c_str() + i + 2, nullptr, 16);
        return "write " + key + "=" + (value[0] == '-' ? "-" : "") + std::to_string(v) +
               ", the same number in decimal";
    }
    size_t d = i;
    while (d < value.size() && value[d] >= '0' && value[d] <= '9')
        ++d;
    if (d > i && d - i <= 9)
        return "write " + key + "=" + value.substr(0, d) + " without the text after it";
    if (k == kWeaponID && s.records >= 1)
        return "write WeaponID=" + std::to_string(s.records) + ", the records in weapons.txt";
    return "write a whole number, such as " + key + "=" + (k == kWeaponData ? "90" : "60");
}

}  // namespace

Settings LoadSettings(const std::string& folder)
{
    Settings s;
    s.profile = LoadProfile(InFolder(folder, kIni));
    if (s.profile.state == kFileMissing) {
        // Another letter case is the same file to Windows.
        const TextFile other = LoadText(folder, kIni);
        if (other.state != kFileMissing)
            s.profile = LoadProfile(other.path);
        s.profile.near = other.near;
    }
#ifdef _WIN32
    // An edit under trial: the system's settings reader reads a copy of it.
    if (const std::string* trial = ContentSet(s.profile.path)) {
        wchar_t dir[MAX_PATH], name[MAX_PATH];
        if (GetTempPathW(MAX_PATH, dir) && GetTempFileNameW(dir, L"tqc", 0, name)) {
            s.profile.readPath = Utf8Path(name);
            if (FILE* f = OpenPath(s.profile.readPath, "wb")) {
                fwrite(trial->data(), 1, trial->size(), f);
                fclose(f);
            }
        }
    }
#endif
    for (int k = 0; k < kKeyCount; ++k)
        s.value[k] = ReadProfileInt(s.profile, kKeys[k].name, kKeys[k].count ? -1 : 0);
#ifdef _WIN32
    if (!s.profile.readPath.empty())
        RemovePath(s.profile.readPath);
    s.profile.readPath.clear();
#endif
    s.n = s.value[kWeaponID] == -1 ? kDefaultWeaponTypes : s.value[kWeaponID];
    s.nUsable = s.n >= 1;
    return s;
}

void CheckProfile(const Settings& s, Findings& out)
{
    const Profile& p = s.profile;
    const char* const kDefaults =
        "every key has its default: 47 weapon types, every switch off, the game's own weapon "
        "model and weapon info tables";
    if (!p.found()) {
        Finding f = NewFinding(kWarning, kIni, "");
        f.rule = kRuleSettingsFile;
        if (p.state == kFileFolder) {
            f.text = "tarquell.ini is a folder, not a file";
            f.notes.push_back(std::string("the settings reader finds no file: ") + kDefaults);
        } else if (p.state == kFileUnreadable) {
            f.text = "tarquell.ini cannot be read: " + p.reason;
            f.notes.push_back(std::string("the settings reader gets nothing from it: ") +
                              kDefaults);
        } else {
            // The plug-in then uses every default, as documented: nothing wrong.
            f.severity = kNote;
            f.text = "no tarquell.ini in this folder: " + std::string(kDefaults);
            for (const std::string& n : p.near)
                f.helps.push_back("\"" + n + "\" is here: rename it to \"tarquell.ini\"" +
                                  (n.size() > 12 ? " (Windows may hide its last extension)" : ""));
        }
        AddFinding(out, f);
        return;
    }
    if (p.encoding == kUtf16NoBom) {
        Finding f = NewFinding(kWarning, kIni, "tarquell.ini is saved as UTF-16 without a byte order mark");
        f.rule = kRuleSettingsFile;
        f.notes.push_back(std::string("the settings reader reads it byte by byte and finds no "
                                      "section in it: ") + kDefaults);
        f.helps.push_back("save it as plain text (ANSI), or as UTF-16 with a byte order mark");
        AddFinding(out, f);
        return;
    }
    if (p.encoding == kUtf16LeBom || p.encoding == kUtf16BeBom) {
        Finding f = NewFinding(kNote, kIni, std::string("tarquell.ini is saved as ") +
                                                EncodingName(p.encoding) +
                                                "; the settings reader reads it as such");
        f.rule = kRuleSettingsFile;
        AddFinding(out, f);
    }
    bool bomWarned = false;
    if (p.encoding == kUtf8Bom && !p.lines.empty()) {
        const std::string first = p.lines[0];
        const size_t b = first.find_first_not_of(" \t");
        if (b != std::string::npos && first[b] != ';') {
            Finding f = NewFinding(kWarning, kIni,
                                   "tarquell.ini begins with a UTF-8 byte order mark, and line 1 "
                                   "holds settings");
            PlaceAt(s, 1, static_cast<int>(b + 1), f);
            f.notes.push_back("the settings reader of Windows takes the mark as part of line 1, "
                              "so that line is not read as written");
            Edit e;
            if (IniEdit(s, 1, 0, 0, "", &e)) {
                // The mark precedes line 1 as lines shows it.
                e.begin = 0;
                e.end = 3;
                e.old = "\xEF\xBB\xBF";
                Fix fix;
                fix.edits.push_back(e);
                fix.applicability = kSafe;
                fix.why = "so that line 1 reads as written";
                f.fixes.push_back(fix);
            }
            f.helps.push_back("or begin the file with a remark line (; ...)");
            // WeaponID written but not read: the count errors that follow fold into this.
            for (const std::string& l : p.lines) {
                const size_t b = l.find_first_not_of(" \t");
                if (b != std::string::npos && SameName(l.substr(b, 8), "WeaponID") &&
                    l.find('=') != std::string::npos && s.value[kWeaponID] == -1)
                    f.tag = "WeaponID";
            }
            AddFinding(out, f);
            bomWarned = true;
        }
    }

    // The settings reader reads section TARQUELL only. Without one, the
    // first section that holds keys of the plug-in (or looks meant) is taken
    // for it, misnamed; else the keys above every header stand for it.
    const ProfileSection* named = nullptr;
    const ProfileSection* meant = nullptr;
    for (const ProfileSection& sec : p.sections)
        if (SameName(sec.name, "TARQUELL") && !named)
            named = &sec;
    auto keysIn = [&](const std::string& section) {
        int keys = 0;
        for (const ProfileEntry& e : p.entries)
            keys += e.section == section && KnownKey(e.key) >= 0;
        return keys;
    };
    for (const ProfileSection& sec : p.sections)
        if (!named && !meant && (keysIn(sec.name) > 0 || Distance(sec.name, "TARQUELL") <= 2))
            meant = &sec;
    const ProfileEntry* firstAbove = nullptr;
    for (const ProfileEntry& e : p.entries)
        if (e.section.empty() && KnownKey(e.key) >= 0 && !firstAbove)
            firstAbove = &e;
    for (const ProfileSection& sec : p.sections) {
        if (&sec == named || SameName(sec.name, "TARQUELL"))
            continue;
        const int keys = keysIn(sec.name);
        const bool isMeant = &sec == meant;
        if (keys == 0 && !isMeant)
            continue;
        Finding f = NewFinding(kWarning, kIni,
                               isMeant ? "section [" + sec.name + "]: did you mean [TARQUELL]?"
                                       : "section [" + sec.name + "] is not read");
        PlaceAt(s, sec.line, sec.column, f, sec.name.size());
        f.notes.push_back("only section [TARQUELL] is read: the " + std::to_string(keys) +
                          (keys == 1 ? " key" : " keys") + " of the plug-in in [" + sec.name +
                          "] have no effect");
        if (isMeant) {
            Edit e;
            const size_t at = static_cast<size_t>(sec.column - 1);
            if (IniEdit(s, sec.line, at, at + sec.name.size(), "TARQUELL", &e)) {
                Fix fix;
                fix.edits.push_back(e);
                // A slip of the pen is mended as written; another name is a choice.
                fix.applicability = Distance(sec.name, "TARQUELL") <= 2 ? kSafe : kNeedsChoice;
                f.fixes.push_back(fix);
            } else {
                f.helps.push_back("write the header as [TARQUELL]");
            }
            if (keysIn(sec.name) > 0 && FindEntry(p, "WeaponID") == nullptr)
                f.tag = "WeaponID";
        }
        AddFinding(out, f);
    }
    // Keys above every header: one finding each, or one for all of them when
    // no [TARQUELL] follows (the header left out).
    for (const ProfileEntry& e : p.entries) {
        if (!e.section.empty() || KnownKey(e.key) < 0 || (!named && !meant && &e != firstAbove) ||
            bomWarned)
            continue;
        const ProfileSection* header = named ? named : meant;
        const int k = KnownKey(e.key);
        const std::string line = p.lines[e.line - 1];
        const size_t b = line.find_first_not_of(" \t");
        Finding f = NewFinding(kWarning, kIni,
                               header ? std::string(kKeys[k].name) + " stands above [" + header->name +
                                            "], outside any section: the settings reader does not "
                                            "read it"
                                     : std::string("no section [TARQUELL]: the keys from line ") +
                                           std::to_string(e.line) +
                                           " on stand outside any section, and the settings "
                                           "reader does not read them");
        PlaceAt(s, e.line, static_cast<int>(b + 1), f, header ? line.size() - b : 1);
        Edit del, ins;
        Fix fix;
        if (named && IniEdit(s, e.line, 0, line.size() + 1, "", &del) &&
            IniInsertLine(s, named->line + 1, line.substr(b), &ins)) {
            del.endLine = e.line + 1;
            del.endColumn = 1;
            // The line and its line end.
            const std::string* bytes = BytesRead(p.path);
            del.end = static_cast<size_t>(e.line) < p.lineAt.size() ? p.lineAt[e.line] : bytes->size();
            del.old = bytes->substr(del.begin, del.end - del.begin);
            fix.edits = {del, ins};
            fix.applicability = kNeedsChoice;
            fix.why = "move it into the section";
        } else if (!named && IniInsertLine(s, e.line, "[TARQUELL]", &ins)) {
            fix.edits = {ins};
            fix.applicability = kSafe;
            fix.why = "the header of the plug-in's section";
        }
        if (!fix.edits.empty())
            f.fixes.push_back(fix);
        else
            f.helps.push_back(header ? "move the line below [" + header->name + "]"
                                     : "write the settings below a line [TARQUELL]");
        if ((!named || k == kWeaponID) && s.value[kWeaponID] == -1 && FindEntry(p, "WeaponID") == nullptr)
            f.tag = "WeaponID";
        AddFinding(out, f);
    }
    const bool section = named || meant || (firstAbove && !named);
    for (const ProfileEntry& e : p.entries) {
        const int k = KnownKey(e.key);
        if (!SameName(e.section, "TARQUELL"))
            continue;
        if (k < 0) {
            Finding f = NewFinding(kWarning, kIni, "unknown key \"" + e.key + "\"");
            PlaceAt(s, e.line, static_cast<int>(p.lines[e.line - 1].find_first_not_of(" \t") + 1),
                    f, e.key.size());
            f.notes.push_back("not a key of the plug-in: it has no effect");
            int best = -1;
            size_t bestDistance = 4;
            for (int j = 0; j < kKeyCount; ++j) {
                size_t d = Distance(e.key, kKeys[j].name);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = j;
                }
            }
            if (best >= 0)
                f.helps.push_back(std::string("did you mean ") + kKeys[best].name + "?");
            AddFinding(out, f);
            continue;
        }
        const ProfileEntry* first = FindEntry(p, kKeys[k].name);
        if (first != &e) {
            Warn(s, e, std::string(kKeys[k].name) + " given again",
                 "only the first entry, on line " + std::to_string(first->line) + ", is read", out);
            continue;
        }
        if (!IsPlainInt(e.value)) {
            Finding f = NewFinding(kWarning, kIni,
                                   std::string(kKeys[k].name) + " = \"" + e.value +
                                       "\" is not a plain decimal number");
            PlaceAt(s, e.line, e.column, f);
            f.notes.push_back(std::string(kReaderMakes) + std::to_string(s.value[k]) + " of it" +
                              (kKeys[k].count ? "" : (s.value[k] ? " (on)" : " (off)")));
            f.helps.push_back(kKeys[k].count ? CountAdvice(s, k, e.value)
                                             : "write 1 for on or 0 for off");
            f.tag = std::string(kKeys[k].name) + "-value";
            AddFinding(out, f);
        }
    }
    // Lines without "=": the settings reader passes over them.
    for (const ProfileEntry& e : p.loose) {
        if (!SameName(e.section, "TARQUELL"))
            continue;
        const int k = KnownKey(e.key);
        const std::string line = p.lines[e.line - 1];
        const std::string shown = line.substr(line.find_first_not_of(" \t"));
        Finding f = NewFinding(kWarning, kIni, "\"" + shown + "\" has no \"=\": the settings reader "
                                                "passes over this line");
        PlaceAt(s, e.line, e.column, f, shown.size());
        if (k >= 0) {
            const std::string value = e.value.empty() ? (kKeys[k].count ? "60" : "1") : e.value;
            f.notes.push_back(std::string(kKeys[k].name) + " is not read: it keeps its default, " +
                              (kKeys[k].count ? "-1 (not given)" : "0 (off)"));
            f.helps.push_back(std::string("write ") + kKeys[k].name + "=" + value);
            if (k == kWeaponID && s.value[kWeaponID] == -1) {
                f.tag = "WeaponID";
                f.meant = atoi(value.c_str());
            }
        } else {
            f.helps.push_back("write settings as Key=value, or begin a remark with \";\"");
        }
        AddFinding(out, f);
    }
    if (!section && !bomWarned) {
        // A file without settings leaves every default, as no file does.
        const bool empty = p.sections.empty() && p.entries.empty() && p.loose.empty();
        Finding f = NewFinding(empty ? kNote : kWarning, kIni,
                               std::string(empty ? "tarquell.ini holds no settings: "
                                                 : "no section [TARQUELL]: ") + kDefaults);
        if (empty)
            f.rule = kRuleSettingsFile;
        else
            f.helps.push_back("begin the settings with a line [TARQUELL]");
        AddFinding(out, f);
    }
}

Fix KeyFix(const Settings& s, SettingKey k, int32_t value, Applicability a, const std::string& why)
{
    Fix fix;
    fix.applicability = a;
    fix.why = why;
    const Profile& p = s.profile;
    const std::string written = std::string(kKeys[k].name) + "=" + std::to_string(value);
    Edit e;
    if (const ProfileEntry* entry = FindEntry(p, kKeys[k].name)) {
        const std::string& line = p.lines[entry->line - 1];
        const size_t key = line.find_first_not_of(" \t");
        const size_t end = line.find_last_not_of(" \t\r") + 1;
        if (IniEdit(s, entry->line, key, end, written, &e))
            fix.edits.push_back(e);
        return fix;
    }
    for (const ProfileSection& sec : p.sections)
        if (SameName(sec.name, "TARQUELL")) {
            if (IniInsertLine(s, sec.line + 1, written, &e))
                fix.edits.push_back(e);
            break;
        }
    return fix;
}

void UseCount(const Settings& s, int32_t count, const char* what, Finding& f)
{
    const Fix fix = KeyFix(s, kWeaponID, count, kSafe, what);
    if (!fix.edits.empty())
        f.fixes.push_back(fix);
    else
        f.helps.push_back("to use them, give WeaponID = " + std::to_string(count) + " in tarquell.ini");
}

bool CheckTable(const Settings& s, SettingKey key, uint32_t count, uint32_t size, const char* name,
                Findings& out)
{
    const ProfileEntry* e = FindEntry(s.profile, kKeys[key].name);
    auto place = [&](Finding& f) {
        if (e)
            PlaceAt(s, e->line, e->column, f);
    };
    const uint64_t bytes = static_cast<uint64_t>(count) * size;
    const std::string message = std::string("Not enough memory for the ") + name + " table.";
    const std::string given = std::string(kKeys[key].name) + " = " + std::to_string(s.value[key]);
    if (bytes > 0xFFFFFFFFu || bytes >= kHugeTable) {
        Finding f = NewFinding(kError, kIni, given + ": the " + name + " table is too large");
        f.rule = kRuleSettingsCount;
        f.message = message;
        f.notes.push_back(bytes > 0xFFFFFFFFu
                              ? std::to_string(count) + " elements of " + std::to_string(size) +
                                    " bytes are more than a 32-bit game can address"
                              : "it takes " + Mib(bytes) +
                                    ": a 32-bit game has no free block of that size");
        f.helps.push_back(std::string("give a smaller ") + kKeys[key].name);
        place(f);
        AddFinding(out, f);
        return false;
    }
    if (bytes >= kLargeTable) {
        Finding f = NewFinding(kWarning, kIni,
                               given + ": the " + name + " table takes " + Mib(bytes));
        f.rule = kRuleSettingsCount;
        f.notes.push_back("the game may not have that much memory to spare, and then stops "
                          "with \"" + message + "\"");
        place(f);
        AddFinding(out, f);
    }
    return true;
}

void CheckWeaponModel(const Settings& s, Findings& out)
{
    const int32_t v = s.value[kWeaponModel];
    if (v == -1)
        return;
    if (v < 1) {
        Refuse(s, kWeaponModel, "WeaponModel in \"tarquell.ini\" must be at least 1.",
               "WeaponModel = " + std::to_string(v) + ": a weapon model table needs 1 record or more",
               "give a record count of at least 1, or -1 (or no entry) to keep the game's own "
               "weapon model table",
               out);
        return;
    }
    CheckTable(s, kWeaponModel, static_cast<uint32_t>(v), kModelRecord, "weapon model", out);
}

void CheckWeaponID(const Settings& s, Findings& out)
{
    if (!s.nUsable) {
        Findings one;
        Refuse(s, kWeaponID, "WeaponID in \"tarquell.ini\" must be at least 1.",
               "WeaponID = " + std::to_string(s.n) + ": the game needs 1 weapon type or more",
               s.records >= 1 ? "give WeaponID = " + std::to_string(s.records) +
                                    ", the records in weapons.txt"
                              : "give a weapon type count of at least 1, as many as weapons.txt "
                                "holds records",
               one);
        // A value that is no plain number is the cause, with its own advice.
        if (Finding* cause = Tagged(out, "WeaponID-value")) {
            one.list[0].helps.clear();
            AddOrFold(out, one.list[0], "WeaponID-value");
            (void)cause;
        } else {
            AddFinding(out, one.list[0]);
        }
        return;
    }
    if (s.n <= kByteBound)
        return;
    // Two host bounds take one byte, which the game reads as signed.
    const int bound = static_cast<int8_t>(static_cast<uint8_t>(s.n));
    const int last = static_cast<int8_t>(static_cast<uint8_t>(s.n - 1));
    Finding f = NewFinding(kWarning, kIni,
                           "WeaponID = " + std::to_string(s.n) +
                               " is more than the game's one-byte weapon type bounds hold (" +
                               std::to_string(kByteBound) + ")");
    f.rule = kRuleSettingsCount;
    if (const ProfileEntry* e = FindEntry(s.profile, kKeys[kWeaponID].name))
        PlaceAt(s, e->line, e->column, f);
    f.notes.push_back("the \"PickupLimit\" patch writes the low 8 bits of N into a signed byte: "
                      "the game sees " + std::to_string(bound) + " there, not " +
                      std::to_string(s.n));
    f.notes.push_back("the \"ProxyName\" group writes those of N - 1 the same way: the game "
                      "sees " + std::to_string(last) + ", not " + std::to_string(s.n - 1));
    if (s.records >= 1 && s.records < s.n) {
        // weapons.txt holds fewer: the count errors that follow fold into this.
        f.helps.push_back("give WeaponID = " + std::to_string(s.records) +
                          ", the records in weapons.txt");
        f.tag = "WeaponID";
    } else {
        f.helps.push_back("give WeaponID of at most " + std::to_string(kByteBound));
    }
    AddFinding(out, f);
}

void CheckWeaponTables(const Settings& s, Findings& out)
{
    const uint32_t n = static_cast<uint32_t>(s.n);
    // Steps 4 to 12 and 14, in their order.
    const char* const bytes[] = {"fire type", "projectile type", "physics type", "explosion type",
                                 "crosshair type"};
    for (const char* name : bytes)
        if (!CheckTable(s, kWeaponID, n, 1, name, out))
            return;
    if (CheckTable(s, kWeaponID, n, 4, "aiming zoom", out))
        CheckTable(s, kWeaponID, n, 4, "weapon name", out);
}

void CheckSoundTables(const Settings& s, Findings& out)
{
    const uint32_t n = static_cast<uint32_t>(s.n);
    if (CheckTable(s, kWeaponID, n, 1, "sound type", out) &&
        CheckTable(s, kWeaponID, n, 5 * 4, "sound parameter", out))
        CheckTable(s, kWeaponID, n, 3 * 4, "sound float", out);
}

namespace {

// Weapon types above 46 reach the weapon info table 23 records further on:
// type N - 1 needs record N + 22.
void WarnWeaponInfoReach(const Settings& s, Findings& out)
{
    const int32_t v = s.value[kWeaponData];
    if (s.n <= kDefaultWeaponTypes || (v != -1 && v < kMinWeaponData))
        return;
    const int64_t needed = static_cast<int64_t>(s.n) + 22;
    Finding f = NewFinding(kWarning, kIni, "");
    f.rule = kRuleSettingsCount;
    if (v == -1) {
        f.text = "weapon types 47 to " + std::to_string(s.n - 1) +
                 " have no weapon info records of their own";
        f.notes.push_back("WeaponData is not given, so the game keeps its own weapon info table");
    } else if (v < needed) {
        f.text = "WeaponData = " + std::to_string(v) + ": weapon type " +
                 std::to_string(s.n - 1) + " uses weapon info record " + std::to_string(needed) +
                 ", beyond the table";
        f.notes.push_back("types above 46 are moved by 23 records; the table holds WeaponData + "
                          "1 = " + std::to_string(static_cast<int64_t>(v) + 1) + " records");
    } else {
        return;
    }
    f.helps.push_back("give WeaponData of at least " + std::to_string(needed));
    if (const ProfileEntry* e = FindEntry(s.profile, kKeys[v == -1 ? kWeaponID : kWeaponData].name))
        PlaceAt(s, e->line, e->column, f);
    AddOrFold(out, f, "WeaponID");
}

}  // namespace

void CheckWeaponData(const Settings& s, Findings& out)
{
    WarnWeaponInfoReach(s, out);
    const int32_t v = s.value[kWeaponData];
    if (v == -1)
        return;
    if (v < kMinWeaponData) {
        Refuse(s, kWeaponData, "WeaponData in \"tarquell.ini\" must be at least 69.",
               "WeaponData = " + std::to_string(v) + ": the weapon info table needs at least 69",
               "give a count of at least 69 (the table then holds count + 1 records), or -1 "
               "(or no entry) to keep the game's own weapon info table",
               out);
        return;
    }
    CheckTable(s, kWeaponData, static_cast<uint32_t>(v) + 1, kInfoRecord, "weapon info", out);
}

bool KeyGiven(const Settings& s, const char* key)
{
    if (!key)
        return true;
    const int k = KnownKey(key);
    return k >= 0 && Given(s, static_cast<SettingKey>(k));
}

std::string KeyState(const Settings& s, const char* key)
{
    if (!key)
        return "always";
    const int k = KnownKey(key);
    if (k < 0)
        return key;
    if (!Given(s, static_cast<SettingKey>(k)))
        return kKeys[k].count ? std::string(key) + " not given" : std::string(key) + " is 0";
    return std::string(key) + " = " + std::to_string(s.value[k]);
}

void PrintSettings(const Settings& s, bool groups)
{
    if (s.profile.found())
        printf("Settings: %s\n", s.profile.path.c_str());
    else
        printf("Settings: %s (not read: every key has its default)\n", s.profile.path.c_str());

    for (int k = 0; k < kKeyCount; ++k) {
        const int32_t v = s.value[k];
        std::string what;
        switch (k) {
        case kWeaponModel:
            what = v == -1 ? "not given: the game keeps its own weapon model table"
                           : "a weapon model table of " + std::to_string(v) + " records";
            break;
        case kWeaponID:
            what = v == -1 ? "not given: N = 47 weapon types, \"ProxyName\" skipped"
                           : "N = " + std::to_string(v) + " weapon types";
            break;
        case kWeaponData:
            what = v == -1 ? "not given: the game keeps its own weapon info table"
                           : "a weapon info table of " + std::to_string(v) + " + 1 records";
            break;
        case kReloadTables:
            what = v ? "on: weapons.txt (and weaponsound.txt with ProxySound) read again when "
                       "changed while the game runs"
                     : "off: the tables are read once, at start";
            break;
        case kWriteLog:
            what = v ? "on: the start and every reload written to tarquell.log beside tarquell.ini"
                     : "off: no tarquell.log";
            break;
        default:
            what = v ? "on" : "off";
            break;
        }
        printf("  %-17s %6d  %s\n", kKeys[k].name, v, what.c_str());
    }
    if (!groups)
        return;

    printf("\nPatch groups, in the order in which the plug-in applies them:\n");
    for (const Guard& g : kGuards) {
        if (!g.label || !FirstOfGroup(g))
            continue;
        printf("  %-8s %-30s %s\n", KeyGiven(s, g.key) ? "attempt" : "skip",
               (std::string("\"") + g.label + "\"").c_str(), KeyState(s, g.key).c_str());
    }
    printf(
        "An attempted group is still left out when the game asks about an unknown code\n"
        "at its place and the answer is Yes (another game build).\n");
}

#include "tools/check/settings_check.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>
#include <utility>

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
    bool count;         // count key (default -1) or switch key (default 0)
    const char* unset;  // what the default means
    const char* given;  // what a given value means; %d: the value
};

const KeyInfo kKeys[kKeyCount] = {
    {"WeaponModel", true, "not given: the game keeps its own weapon model table",
     "a weapon model table of %d records"},
    {"WeaponID", true, "not given: N = 47 weapon types, \"ProxyName\" skipped", "N = %d weapon types"},
    {"ProxyFireType", false, "off", "on"},
    {"ProxyProjectType", false, "off", "on"},
    {"ProxyPhysicType", false, "off", "on"},
    {"ProxyExplodeType", false, "off", "on"},
    {"ProxyCrosshair", false, "off", "on"},
    {"ProxyAimingZoom", false, "off", "on"},
    {"ProxySound", false, "off", "on"},
    {"WeaponData", true, "not given: the game keeps its own weapon info table",
     "a weapon info table of %d + 1 records"},
    {"ReloadTables", false, "off: the tables are read once, at start",
     "on: weapons.txt (and weaponsound.txt with ProxySound) read again when changed while the "
     "game runs"},
    {"WriteLog", false, "off: no tarquell.log",
     "on: the start and every reload written to tarquell.log beside tarquell.ini"},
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

// A finding of tarquell.ini at line and column (from 1), width bytes
// underlined; line 0: the file as a whole.
Finding IniFinding(const Settings& s, Severity severity, const std::string& text, int line = 0,
                   int column = 0, size_t width = 0)
{
    Finding f = NewFinding(severity, kIni, text);
    if (line >= 1) {
        f.line = line;
        f.column = column;
        f.excerpt = ExcerptOf(s.profile.lines[line - 1], line, column, width);
    }
    return f;
}

// A count finding, placed at the entry of key k when there is one.
Finding CountFinding(const Settings& s, Severity severity, SettingKey k, const std::string& text)
{
    const ProfileEntry* e = FindEntry(s.profile, kKeys[k].name);
    Finding f = IniFinding(s, severity, text, e ? e->line : 0, e ? e->column : 0);
    f.rule = kRuleSettingsCount;
    return f;
}

// A fix of tarquell.ini: bytes from to to of line (from 1; bytes of
// lines[line - 1]; to npos: through the line end) replaced by text; a line
// past the last: text at the end of the file. No edits when the file cannot
// take one (UTF-16, which the edits do not write).
Fix IniFix(const Settings& s, int line, size_t from, size_t to, const std::string& text,
           Applicability a, const std::string& why)
{
    Fix fix;
    fix.applicability = a;
    fix.why = why;
    const Profile& p = s.profile;
    const std::string* bytes = BytesRead(p.path);
    if (!bytes || p.lineAt.size() != p.lines.size() || line < 1)
        return fix;
    const int lines = static_cast<int>(p.lines.size());
    Edit e;
    e.file = kIni;
    e.path = p.path;
    e.text = text;
    if (line > lines) {
        // After the last line: a line end first when the file lacks one.
        const bool open = !bytes->empty() && bytes->back() != '\n';
        e.begin = e.end = bytes->size();
        e.text = open ? p.lineEnd + text : text;
        e.startLine = e.endLine = open ? lines : lines + 1;
        e.startColumn = e.endColumn = open ? static_cast<int>(p.lines.back().size()) + 1 : 1;
    } else {
        e.begin = p.lineAt[line - 1] + from;
        e.end = to != std::string::npos ? p.lineAt[line - 1] + to
                : line < lines          ? p.lineAt[line]
                                        : bytes->size();
        e.old = bytes->substr(e.begin, e.end - e.begin);
        e.startLine = line;
        e.startColumn = static_cast<int>(from) + 1;
        e.endLine = to != std::string::npos ? line : line + 1;
        e.endColumn = to != std::string::npos ? static_cast<int>(to) + 1 : 1;
    }
    fix.edits.push_back(e);
    return fix;
}

// Offers fix to f, or help in words when the fix has no edits.
void Offer(Finding& f, const Fix& fix, const std::string& help)
{
    if (!fix.edits.empty())
        f.fixes.push_back(fix);
    else if (!help.empty())
        f.helps.push_back(help);
}

// The plug-in's refusal of key k below min, at its entry. A value that is no
// plain number is the cause, with its own advice, and takes it in.
void Refuse(const Settings& s, SettingKey k, int32_t min, const char* needs,
            const std::string& help, Findings& out)
{
    const std::string key = kKeys[k].name, tag = key + "-value";
    Finding f = CountFinding(s, kError, k, key + " = " + std::to_string(s.value[k]) + ": " + needs);
    f.message = key + " in \"tarquell.ini\" must be at least " + std::to_string(min) + ".";
    if (!Tagged(out, tag.c_str()))
        f.helps.push_back(help);
    AddOrFold(out, f, tag.c_str());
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

std::string Mib(uint64_t bytes)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%.0f MiB", static_cast<double>(bytes) / (1 << 20));
    return buf;
}

// What to write for a count key whose value is not a plain decimal number,
// from the value itself when it shows a number that the plug-in takes:
// hexadecimal in decimal, the number before trailing text; else the records
// of weapons.txt (for WeaponID), else an example.
std::string CountAdvice(const Settings& s, int k, const std::string& value)
{
    const std::string key = kKeys[k].name;
    const size_t i = value[0] == '-' || value[0] == '+' ? 1 : 0;
    const bool hex = value.size() > i + 2 && value[i] == '0' && (value[i + 1] == 'x' || value[i + 1] == 'X');
    size_t d = i;
    while (d < value.size() && value[d] >= '0' && value[d] <= '9')
        ++d;
    const long long v = (value[0] == '-' ? -1 : 1) * (hex ? strtoll(value.c_str() + i + 2, nullptr, 16)
                                                          : atoll(value.substr(i, d - i).c_str()));
    const int32_t least = k == kWeaponData ? kMinWeaponData : 1;
    if ((hex || (d > i && d - i <= 9)) && (v == -1 || v >= least))
        return "write " + key + "=" + std::to_string(v) +
               (hex ? ", the same number in decimal" : " without the text after it");
    if (k == kWeaponID && s.records >= 1)
        return "write WeaponID=" + std::to_string(s.records) + ", the records in weapons.txt";
    return "write a whole number, such as " + key + "=" + (k == kWeaponData ? "90" : "60");
}

}  // namespace

Settings LoadSettings(const std::string& folder)
{
    Settings s;
    // Found in any letter case, as Windows finds it.
    s.profile = LoadProfile(LoadText(folder, kIni));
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
    const std::string kDefaults = "every key has its default: 47 weapon types, every switch off, "
                                  "the game's own weapon model and weapon info tables";
    const bool empty = p.sections.empty() && p.entries.empty() && p.loose.empty();
    if (!p.found() || p.encoding == kUtf16NoBom || empty) {
        // No file, or one without settings, is as documented: every default.
        Finding f = IniFinding(s, kWarning, "");
        f.rule = kRuleSettingsFile;
        if (p.state == kFileFolder) {
            f.text = "tarquell.ini is a folder, not a file";
            f.notes.push_back("the settings reader finds no file: " + kDefaults);
        } else if (p.state == kFileUnreadable) {
            f.text = "tarquell.ini cannot be read: " + p.reason;
            f.notes.push_back("the settings reader gets nothing from it: " + kDefaults);
        } else if (p.encoding == kUtf16NoBom) {
            f.text = "tarquell.ini is saved as UTF-16 without a byte order mark";
            f.notes.push_back("the settings reader reads it byte by byte and finds no section in it: " +
                              kDefaults);
            f.helps.push_back("save it as plain text (ANSI), or as UTF-16 with a byte order mark");
        } else {
            f.severity = kNote;
            f.text = (p.found() ? "tarquell.ini holds no settings: " : "no tarquell.ini in this folder: ") +
                     kDefaults;
        }
        for (const std::string& n : p.near)
            f.helps.push_back("\"" + n + "\" is here: rename it to \"tarquell.ini\"" +
                              (n.size() > 12 ? " (Windows may hide its last extension)" : ""));
        AddFinding(out, f);
        return;
    }
    if (p.encoding == kUtf16LeBom || p.encoding == kUtf16BeBom) {
        Finding f = IniFinding(s, kNote, std::string("tarquell.ini is saved as ") + EncodingName(p.encoding) +
                                             "; the settings reader reads it as such");
        f.rule = kRuleSettingsFile;
        AddFinding(out, f);
    }
    const size_t b = p.lines.empty() ? std::string::npos : p.lines[0].find_first_not_of(" \t");
    const bool bomWarned = p.encoding == kUtf8Bom && b != std::string::npos && p.lines[0][b] != ';';
    if (bomWarned) {
        Finding f = IniFinding(s, kWarning, "tarquell.ini begins with a UTF-8 byte order mark, and line 1 "
                                            "holds settings", 1, static_cast<int>(b + 1));
        f.notes.push_back("the settings reader of Windows takes the mark as part of line 1, "
                          "so that line is not read as written");
        Fix fix = IniFix(s, 1, 0, 0, "", kSafe, "so that line 1 reads as written");
        for (Edit& e : fix.edits) {
            // The mark precedes line 1 as lines shows it.
            e.begin = 0;
            e.old = "\xEF\xBB\xBF";
        }
        Offer(f, fix, "");
        f.helps.push_back("or begin the file with a remark line (; ...)");
        // WeaponID written but not read: the count errors that follow fold into this.
        for (const ProfileEntry& e : p.entries)
            if (SameName(e.line == 1 ? e.key.substr(3) : e.key, "WeaponID") && s.value[kWeaponID] == -1)
                f.tag = "WeaponID";
        AddFinding(out, f);
    }

    // The settings reader reads section TARQUELL only. Without one, the
    // first section that holds keys of the plug-in (or looks meant) is taken
    // for it, misnamed; else the keys above every header stand for it.
    auto keysIn = [&](const std::string& section) {
        int keys = 0;
        for (const ProfileEntry& e : p.entries)
            keys += e.section == section && KnownKey(e.key) >= 0;
        return keys;
    };
    const ProfileSection* named = nullptr;
    const ProfileSection* meant = nullptr;
    for (const ProfileSection& sec : p.sections) {
        if (SameName(sec.name, "TARQUELL"))
            named = named ? named : &sec;
        else if (!meant && (keysIn(sec.name) > 0 || Distance(sec.name, "TARQUELL") <= 2))
            meant = &sec;
    }
    const ProfileSection* header = named ? named : meant;
    for (const ProfileSection& sec : p.sections) {
        const int keys = keysIn(sec.name);
        if (SameName(sec.name, "TARQUELL") || (keys == 0 && &sec != header))
            continue;
        Finding f = IniFinding(s, kWarning,
                               &sec == header ? "section [" + sec.name + "]: did you mean [TARQUELL]?"
                                              : "section [" + sec.name + "] is not read",
                               sec.line, sec.column, sec.name.size());
        f.notes.push_back("only section [TARQUELL] is read: the " + std::to_string(keys) +
                          (keys == 1 ? " key" : " keys") + " of the plug-in in [" + sec.name +
                          (keys == 1 ? "] has no effect" : "] have no effect"));
        if (&sec == header) {
            // A slip of the pen is mended as written; another name is a choice.
            const size_t at = static_cast<size_t>(sec.column - 1);
            Offer(f, IniFix(s, sec.line, at, at + sec.name.size(), "TARQUELL",
                            Distance(sec.name, "TARQUELL") <= 2 ? kSafe : kNeedsChoice, ""),
                  "write the header as [TARQUELL]");
            if (keys > 0 && FindEntry(p, "WeaponID") == nullptr)
                f.tag = "WeaponID";
        }
        AddFinding(out, f);
    }
    // Keys above every header: one finding each, or one for all of them when
    // no [TARQUELL] follows (the header left out).
    int above = 0;
    for (const ProfileEntry& e : p.entries) {
        const int k = KnownKey(e.key);
        if (!e.section.empty() || k < 0 || bomWarned || (++above > 1 && !header))
            continue;
        const std::string line = p.lines[e.line - 1];
        const size_t b = line.find_first_not_of(" \t");
        Finding f = IniFinding(s, kWarning,
                               header ? std::string(kKeys[k].name) + " stands above [" + header->name +
                                            "], outside any section: the settings reader does not "
                                            "read it"
                                      : std::string("no section [TARQUELL]: the keys from line ") +
                                            std::to_string(e.line) +
                                            " on stand outside any section, and the settings "
                                            "reader does not read them",
                               e.line, static_cast<int>(b + 1), header ? line.size() - b : 1);
        // The line and its line end moved below the header, or the header written.
        Fix fix = named ? IniFix(s, e.line, 0, std::string::npos, "", kNeedsChoice,
                                 "move it into the section")
                        : IniFix(s, e.line, 0, 0, "[TARQUELL]" + p.lineEnd, kSafe,
                                 "the header of the plug-in's section");
        const std::string moved = line.substr(b) + p.lineEnd;
        if (named)
            for (const Edit& ins : IniFix(s, named->line + 1, 0, 0, moved, kSafe, "").edits)
                fix.edits.push_back(ins);
        Offer(f, fix, header ? "move the line below [" + header->name + "]"
                             : "write the settings below a line [TARQUELL]");
        if ((!named || k == kWeaponID) && s.value[kWeaponID] == -1 && FindEntry(p, "WeaponID") == nullptr)
            f.tag = "WeaponID";
        AddFinding(out, f);
    }
    for (const ProfileEntry& e : p.entries) {
        const int k = KnownKey(e.key);
        if (!SameName(e.section, "TARQUELL"))
            continue;
        if (k < 0) {
            Finding f = IniFinding(s, kWarning, "unknown key \"" + e.key + "\"", e.line,
                                   static_cast<int>(p.lines[e.line - 1].find_first_not_of(" \t") + 1),
                                   e.key.size());
            f.notes.push_back("not a key of the plug-in: it has no effect");
            int best = -1;
            for (int j = 0; j < kKeyCount; ++j)
                if (Distance(e.key, kKeys[j].name) < (best < 0 ? 4 : Distance(e.key, kKeys[best].name)))
                    best = j;
            if (best >= 0)
                f.helps.push_back(std::string("did you mean ") + kKeys[best].name + "?");
            AddFinding(out, f);
            continue;
        }
        const ProfileEntry* first = FindEntry(p, kKeys[k].name);
        if (first != &e) {
            Finding f = IniFinding(s, kWarning, std::string(kKeys[k].name) + " given again", e.line, 1,
                                   e.key.size());
            f.notes.push_back("only the first entry, on line " + std::to_string(first->line) + ", is read");
            AddFinding(out, f);
        } else if (!IsPlainInt(e.value)) {
            Finding f = IniFinding(s, kWarning,
                                   std::string(kKeys[k].name) + " = \"" + e.value +
                                       "\" is not a plain decimal number",
                                   e.line, e.column);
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
        Finding f = IniFinding(s, kWarning, "\"" + shown + "\" has no \"=\": the settings reader "
                                            "passes over this line", e.line, e.column, shown.size());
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
    if (!header && above == 0 && !bomWarned) {
        Finding f = IniFinding(s, kWarning, "no section [TARQUELL]: " + kDefaults);
        f.helps.push_back("begin the settings with a line [TARQUELL]");
        AddFinding(out, f);
    }
}

std::string CountsText(const Settings& s, const char* units, int32_t found)
{
    return "the file holds " + std::to_string(found) + " " + units + "; N = " + std::to_string(s.n) +
           " weapon types" +
           (s.value[kWeaponID] == -1 ? " (the default: WeaponID not given)" : " (WeaponID in tarquell.ini)") +
           " ask for " + std::to_string(s.n);
}

void UseCount(const Settings& s, int32_t count, const char* what, Finding& f)
{
    const Profile& p = s.profile;
    const std::string written = "WeaponID=" + std::to_string(count);
    Fix fix;
    if (const ProfileEntry* e = FindEntry(p, "WeaponID")) {
        // The entry rewritten, or a line after the header.
        const std::string& line = p.lines[e->line - 1];
        fix = IniFix(s, e->line, line.find_first_not_of(" \t"), line.find_last_not_of(" \t\r") + 1,
                     written, kSafe, what);
    } else {
        for (const ProfileSection& sec : p.sections)
            if (SameName(sec.name, "TARQUELL") && fix.edits.empty())
                fix = IniFix(s, sec.line + 1, 0, 0, written + p.lineEnd, kSafe, what);
    }
    Offer(f, fix, "to use them, give WeaponID = " + std::to_string(count) + " in tarquell.ini");
}

namespace {

// "Not enough memory for the <name> table." (and false) when a table of count
// elements of size bytes cannot be had in a 32-bit game: beyond 32 bits, or
// 1 GiB and more; a warning from 256 MiB, which the game may not have to
// spare. The finding is placed at the entry of key, the count that sizes the
// table.
bool CheckTable(const Settings& s, SettingKey key, uint32_t count, uint32_t size, const char* name,
                Findings& out)
{
    const uint64_t bytes = static_cast<uint64_t>(count) * size;
    if (bytes < kLargeTable)
        return true;
    const bool refused = bytes >= kHugeTable;
    const std::string message = std::string("Not enough memory for the ") + name + " table.";
    Finding f = CountFinding(s, refused ? kError : kWarning, key,
                             std::string(kKeys[key].name) + " = " + std::to_string(s.value[key]) +
                                 ": the " + name +
                                 (refused ? " table is too large" : " table takes " + Mib(bytes)));
    if (refused) {
        f.message = message;
        f.notes.push_back(bytes > 0xFFFFFFFFu
                              ? std::to_string(count) + " elements of " + std::to_string(size) +
                                    " bytes are more than a 32-bit game can address"
                              : "it takes " + Mib(bytes) + ": a 32-bit game has no free block of that size");
        f.helps.push_back(std::string("give a smaller ") + kKeys[key].name);
    } else {
        f.notes.push_back("the game may not have that much memory to spare, and then stops with \"" +
                          message + "\"");
    }
    AddFinding(out, f);
    return !refused;
}

// Tables of N rows (name, bytes of a row) in install order, up to the first
// that cannot be had.
void CheckRows(const Settings& s, std::initializer_list<std::pair<const char*, uint32_t>> tables,
               Findings& out)
{
    for (const auto& t : tables)
        if (!CheckTable(s, kWeaponID, static_cast<uint32_t>(s.n), t.second, t.first, out))
            return;
}

}  // namespace

void CheckWeaponModel(const Settings& s, Findings& out)
{
    const int32_t v = s.value[kWeaponModel];
    if (v != -1 && v < 1)
        Refuse(s, kWeaponModel, 1, "a weapon model table needs 1 record or more",
               "give a record count of at least 1, or -1 (or no entry) to keep the game's own "
               "weapon model table",
               out);
    else if (v != -1)
        CheckTable(s, kWeaponModel, static_cast<uint32_t>(v), kModelRecord, "weapon model", out);
}

void CheckWeaponID(const Settings& s, Findings& out)
{
    if (!s.nUsable) {
        Refuse(s, kWeaponID, 1, "the game needs 1 weapon type or more",
               s.records >= 1 ? "give WeaponID = " + std::to_string(s.records) +
                                    ", the records in weapons.txt"
                              : "give a weapon type count of at least 1, as many as weapons.txt "
                                "holds records",
               out);
        return;
    }
    if (s.n <= kByteBound)
        return;
    // Two host bounds take one byte, which the game reads as signed.
    const int bound = static_cast<int8_t>(static_cast<uint8_t>(s.n));
    const int last = static_cast<int8_t>(static_cast<uint8_t>(s.n - 1));
    Finding f = CountFinding(s, kWarning, kWeaponID,
                             "WeaponID = " + std::to_string(s.n) +
                                 " is more than the game's one-byte weapon type bounds hold (" +
                                 std::to_string(kByteBound) + ")");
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
    // Steps 4 to 12 and 14, in their order.
    CheckRows(s, {{"fire type", 1}, {"projectile type", 1}, {"physics type", 1}, {"explosion type", 1},
                  {"crosshair type", 1}, {"aiming zoom", 4}, {"weapon name", 4}}, out);
}

void CheckSoundTables(const Settings& s, Findings& out)
{
    CheckRows(s, {{"sound type", 1}, {"sound parameter", 5 * 4}, {"sound float", 3 * 4}}, out);
}

void CheckWeaponData(const Settings& s, Findings& out)
{
    const int32_t v = s.value[kWeaponData];
    // Weapon types above 46 reach the weapon info table 23 records further
    // on: type N - 1 needs record N + 22.
    const int64_t needed = static_cast<int64_t>(s.n) + 22;
    if (s.n > kDefaultWeaponTypes && (v == -1 || (v >= kMinWeaponData && v < needed))) {
        Finding f = v == -1 ? CountFinding(s, kWarning, kWeaponID,
                                           s.n == 48 ? "weapon type 47 has no weapon info record of its own"
                                                     : "weapon types 47 to " + std::to_string(s.n - 1) +
                                                           " have no weapon info records of their own")
                            : CountFinding(s, kWarning, kWeaponData,
                                           "WeaponData = " + std::to_string(v) + ": weapon type " +
                                               std::to_string(s.n - 1) + " uses weapon info record " +
                                               std::to_string(needed) + ", beyond the table");
        f.notes.push_back(v == -1 ? "WeaponData is not given, so the game keeps its own weapon info table"
                                  : "types above 46 are moved by 23 records; the table holds WeaponData + "
                                    "1 = " + std::to_string(static_cast<int64_t>(v) + 1) + " records");
        f.helps.push_back("give WeaponData of at least " + std::to_string(needed));
        AddOrFold(out, f, "WeaponID");
    }
    if (v != -1 && v < kMinWeaponData)
        Refuse(s, kWeaponData, kMinWeaponData, "the weapon info table needs at least 69",
               "give a count of at least 69 (the table then holds count + 1 records), or -1 "
               "(or no entry) to keep the game's own weapon info table",
               out);
    else if (v != -1)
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
    return std::string(key) + (Given(s, static_cast<SettingKey>(k)) ? " = " + std::to_string(s.value[k])
                               : kKeys[k].count                      ? " not given"
                                                                     : " is 0");
}

void PrintSettings(const Settings& s, bool groups)
{
    printf("Settings: %s%s\n", s.profile.path.c_str(),
           s.profile.found() ? "" : " (not read: every key has its default)");
    for (int k = 0; k < kKeyCount; ++k) {
        printf("  %-17s %6d  ", kKeys[k].name, s.value[k]);
        printf(Given(s, static_cast<SettingKey>(k)) ? kKeys[k].given : kKeys[k].unset, s.value[k]);
        printf("\n");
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

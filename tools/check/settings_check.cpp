#include "tools/check/settings_check.h"

#include <stdio.h>

#include "tools/check/textfile.h"

namespace {

struct KeyInfo {
    const char* name;
    bool count;  // count key (default -1) or switch key (default 0)
};

const KeyInfo kKeys[kKeyCount] = {
    {"WeaponModel", true},       {"WeaponID", true},         {"ProxyFireType", false},
    {"ProxyProjectType", false}, {"ProxyPhysicType", false}, {"ProxyExplodeType", false},
    {"ProxyCrosshair", false},   {"ProxyAimingZoom", false}, {"ProxySound", false},
    {"WeaponData", true},
};

// The patch groups in the order in which the plug-in applies them, with the
// key that switches each on (kKeyCount: attempted at every start).
struct Group {
    const char* label;
    SettingKey key;
};

const Group kGroups[] = {
    {"WeaponModel", kWeaponModel},
    {"ProxyFireType", kProxyFireType},
    {"ProxyProjectType", kProxyProjectType},
    {"ProxyPhysicType", kProxyPhysicType},
    {"ProxyExplodeType", kProxyExplodeType},
    {"ProxyFireType - Shotgun", kProxyFireType},
    {"ProxyCrosshair - Normal", kProxyCrosshair},
    {"ProxyCrosshair - Sniper", kProxyCrosshair},
    {"ProxyCrosshair - Camera", kProxyCrosshair},
    {"ProxyCrosshair - Firstperson", kProxyCrosshair},
    {"ProxyFireType - Rocket", kProxyFireType},
    {"ProxyAimingZoom", kProxyAimingZoom},
    {"PickupLimit", kKeyCount},
    {"ProxyName", kWeaponID},
    {"ProxySound", kProxySound},
    {"WeaponData - Adjust Place", kWeaponData},
    {"WeaponData - Initialize", kWeaponData},
    {"WeaponData - Get Data", kWeaponData},
    {"WeaponData - Dummy", kWeaponData},
    {"WeaponData - Loop", kWeaponData},
};

const int32_t kDefaultWeaponTypes = 47;
const int32_t kMinWeaponData = 69;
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

// The refusal of a count, placed at the entry that gives it.
void Refuse(const Settings& s, SettingKey k, const char* text, const std::string& detail,
            Findings& out)
{
    Finding f = NewFinding(kError, text);
    if (const ProfileEntry* e = FindEntry(s.profile, kKeys[k].name)) {
        f.file = kIni;
        f.line = e->line;
        f.column = e->column;
        f.where = std::string(kKeys[k].name) + " = " + std::to_string(s.value[k]);
    }
    f.detail = detail;
    AddFinding(out, f);
}

// Edit distance of two key names, letter case ignored.
size_t Distance(const std::string& a, const std::string& b)
{
    std::string x, y;
    for (char c : a)
        x += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    for (char c : b)
        y += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    std::vector<size_t> row(y.size() + 1);
    for (size_t j = 0; j <= y.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= x.size(); ++i) {
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= y.size(); ++j) {
            size_t up = row[j];
            size_t best = diag + (x[i - 1] == y[j - 1] ? 0 : 1);
            if (up + 1 < best)
                best = up + 1;
            if (row[j - 1] + 1 < best)
                best = row[j - 1] + 1;
            row[j] = best;
            diag = up;
        }
    }
    return row[y.size()];
}

int KnownKey(const std::string& key)
{
    for (int k = 0; k < kKeyCount; ++k)
        if (SameName(key, kKeys[k].name))
            return k;
    return -1;
}

void Warn(const ProfileEntry& e, const std::string& where, const std::string& text, Findings& out)
{
    Finding f = NewFinding(kWarning, text);
    f.file = kIni;
    f.line = e.line;
    f.column = 1;
    f.where = where;
    AddFinding(out, f);
}

std::string Mib(uint64_t bytes)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%.0f MiB", static_cast<double>(bytes) / (1 << 20));
    return buf;
}

}  // namespace

Settings LoadSettings(const std::string& folder)
{
    Settings s;
    s.profile = LoadProfile(InFolder(folder, kIni));
    for (int k = 0; k < kKeyCount; ++k)
        s.value[k] = ReadProfileInt(s.profile, kKeys[k].name, kKeys[k].count ? -1 : 0);
    s.n = s.value[kWeaponID] == -1 ? kDefaultWeaponTypes : s.value[kWeaponID];
    s.nUsable = s.n >= 1;
    return s;
}

void CheckProfile(const Settings& s, Findings& out)
{
    if (!s.profile.found) {
        Finding f = NewFinding(kWarning,
                               "every key has its default: 47 weapon types, every "
                               "switch off, the game's own weapon model and weapon "
                               "info tables");
        f.file = kIni;
        f.where = "not found";
        AddFinding(out, f);
        return;
    }
    bool section = false;
    for (size_t i = 0; i < s.profile.entries.size(); ++i) {
        const ProfileEntry& e = s.profile.entries[i];
        const int k = KnownKey(e.key);
        if (!SameName(e.section, "TARQUELL")) {
            if (k >= 0)
                Warn(e, e.key + " in section [" + e.section + "]",
                     "only section [TARQUELL] is read: this entry has no effect", out);
            continue;
        }
        section = true;
        if (k < 0) {
            std::string text = "not a key of the plug-in: it has no effect";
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
                text += std::string(" (did you mean ") + kKeys[best].name + "?)";
            Warn(e, "unknown key \"" + e.key + "\"", text, out);
            continue;
        }
        const ProfileEntry* first = FindEntry(s.profile, kKeys[k].name);
        if (first != &e) {
            Warn(e, std::string(kKeys[k].name) + " given again",
                 "only the first entry, on line " + std::to_string(first->line) + ", is read", out);
            continue;
        }
        if (!IsPlainInt(e.value))
            Warn(e, std::string(kKeys[k].name) + " = \"" + e.value + "\"",
                 std::string("not a plain decimal number: ") + kReaderMakes +
                     std::to_string(s.value[k]) + " of it" +
                     (kKeys[k].count ? "" : (s.value[k] ? " (on)" : " (off)")),
                 out);
    }
    if (!section) {
        Finding f = NewFinding(kWarning, "every key has its default");
        f.file = kIni;
        f.where = "no section [TARQUELL]";
        AddFinding(out, f);
    }
}

bool CheckTable(const Settings& s, SettingKey key, uint32_t count, uint32_t size, const char* name,
                Findings& out)
{
    const ProfileEntry* e = FindEntry(s.profile, kKeys[key].name);
    auto place = [&](Finding& f) {
        if (!e)
            return;
        f.file = kIni;
        f.line = e->line;
        f.column = e->column;
        f.where =
            std::string(kKeys[key].name) + " = " + std::to_string(s.value[key]) + ", " + f.where;
    };
    const uint64_t bytes = static_cast<uint64_t>(count) * size;
    const std::string text = std::string("Not enough memory for the ") + name + " table.";
    if (bytes > 0xFFFFFFFFu) {
        Finding f = NewFinding(kError, text);
        f.where = "the " + std::string(name) + " table";
        f.detail = std::to_string(count) + " elements of " + std::to_string(size) +
                   " bytes are more than a 32-bit game can address";
        place(f);
        AddFinding(out, f);
        return false;
    }
    if (bytes >= kHugeTable) {
        Finding f = NewFinding(kError, text);
        f.where = "the " + std::string(name) + " table";
        f.detail = "it takes " + Mib(bytes) + ": a 32-bit game has no free block of that size";
        place(f);
        AddFinding(out, f);
        return false;
    }
    if (bytes >= kLargeTable) {
        Finding f = NewFinding(kWarning,
                               "the game may not have that much memory to spare, and "
                               "then stops with \"" +
                                   text + "\"");
        f.where = "the " + std::string(name) + " table takes " + Mib(bytes);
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
               "expected a record count of at least 1, or -1 (or no entry) to keep the "
               "game's own weapon model table",
               out);
        return;
    }
    CheckTable(s, kWeaponModel, static_cast<uint32_t>(v), kModelRecord, "weapon model", out);
}

void CheckWeaponID(const Settings& s, Findings& out)
{
    if (!s.nUsable)
        Refuse(s, kWeaponID, "WeaponID in \"tarquell.ini\" must be at least 1.",
               "expected a weapon type count of at least 1, or -1 (or no entry) for the "
               "default of 47",
               out);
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
    std::string text;
    if (v == -1)
        text = "weapon types 47 to " + std::to_string(s.n - 1) +
               " have no weapon info records of their own: WeaponData is not given, so the "
               "game keeps its own table; give WeaponData of at least " +
               std::to_string(needed);
    else if (v < needed)
        text = "weapon type " + std::to_string(s.n - 1) + " uses weapon info record " +
               std::to_string(needed) +
               " (types above 46 are moved by 23 records), beyond "
               "the table of WeaponData + 1 = " +
               std::to_string(static_cast<int64_t>(v) + 1) +
               " records; give WeaponData of at least " + std::to_string(needed);
    if (text.empty())
        return;
    const ProfileEntry* e = FindEntry(s.profile, kKeys[v == -1 ? kWeaponID : kWeaponData].name);
    Finding f = NewFinding(kWarning, text);
    f.file = kIni;
    if (e) {
        f.line = e->line;
        f.column = 1;
        f.where = e->key + " = " + e->value;
    }
    AddFinding(out, f);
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
               "expected a count of at least 69 (the table then holds count + 1 records), "
               "or -1 (or no entry) to keep the game's own weapon info table",
               out);
        return;
    }
    CheckTable(s, kWeaponData, static_cast<uint32_t>(v) + 1, kInfoRecord, "weapon info", out);
}

void PrintSettings(const Settings& s)
{
    if (s.profile.found)
        printf("Settings: %s\n", s.profile.path.c_str());
    else
        printf("Settings: %s (not found: every key has its default)\n", s.profile.path.c_str());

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
        default:
            what = v ? "on" : "off";
            break;
        }
        printf("  %-17s %6d  %s\n", kKeys[k].name, v, what.c_str());
    }

    printf("\nPatch groups, in the order in which the plug-in applies them:\n");
    for (const Group& g : kGroups) {
        const char* verdict = "attempt";
        std::string why = "always";
        if (g.key != kKeyCount) {
            const KeyInfo& key = kKeys[g.key];
            if (!Given(s, g.key)) {
                verdict = "skip";
                why = key.count ? std::string(key.name) + " not given"
                                : std::string(key.name) + " is 0";
            } else {
                why = std::string(key.name) + " = " + std::to_string(s.value[g.key]);
            }
        }
        printf("  %-8s %-30s %s\n", verdict, (std::string("\"") + g.label + "\"").c_str(),
               why.c_str());
    }
    printf(
        "An attempted group is still left out when the game asks about an unknown code\n"
        "at its place and the answer is Yes (another game build).\n");
}

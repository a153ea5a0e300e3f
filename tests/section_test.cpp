// The settings lookup (core/section.h) on hand-made copies of the section, as
// a section reader might return them: lines as written, with blanks around
// names and values, comment lines, lines without "=", quotes, repeated keys,
// keys in any letter case, signs and trailing text. Built natively and for
// Windows; under Windows (Wine) every copy is also written as the section of
// a settings file, and every answer that the lookup gives itself is checked
// against GetPrivateProfileIntA on that file.
#include <stdint.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/section.h"

#ifdef _WIN32
#include <stdio.h>
#include <windows.h>
#endif

namespace {

const char* const kKeys[] = {"WeaponModel",      "WeaponID",        "ProxyFireType",
                             "ProxyProjectType", "ProxyPhysicType", "ProxyExplodeType",
                             "ProxyCrosshair",   "ProxyAimingZoom", "ProxySound",
                             "WeaponData",       "Missing"};

struct Case {
    std::vector<std::string> entries;  // the section copy, entry by entry
    const char* key;
    SectionAnswer answer;
    int32_t value;  // with kSectionValue
};

const Case kCases[] = {
    // Plain entries, in any letter case.
    {{"WeaponID=60"}, "WeaponID", kSectionValue, 60},
    {{"weaponid=60"}, "WeaponID", kSectionValue, 60},
    {{"WEAPONID=60", "ProxySound=1"}, "ProxySound", kSectionValue, 1},
    {{"WeaponID=-5"}, "WeaponID", kSectionValue, -5},
    {{"WeaponID=0"}, "WeaponID", kSectionValue, 0},
    {{"WeaponID=999999999"}, "WeaponID", kSectionValue, 999999999},
    {{"WeaponID=-999999999"}, "WeaponID", kSectionValue, -999999999},
    {{"WeaponID=60"}, "ProxySound", kSectionAbsent, 0},
    {{}, "WeaponID", kSectionAbsent, 0},
    // Blanks around the name or the value: the platform's own rule.
    {{"WeaponID = 60"}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID =60"}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID= 60"}, "WeaponID", kSectionAsk, 0},
    {{" WeaponID=60"}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID=60 "}, "WeaponID", kSectionAsk, 0},
    {{"\tWeaponID\t=\t60\t"}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID=60\r"}, "WeaponID", kSectionAsk, 0},
    {{"\xA0WeaponID=60"}, "WeaponID", kSectionAsk, 0},
    // Comment lines name no key, whatever they hold.
    {{";WeaponID=5"}, "WeaponID", kSectionAbsent, 0},
    {{"  ; WeaponID = 5"}, "WeaponID", kSectionAbsent, 0},
    {{"; WeaponID=5", "WeaponID=60", "; WeaponID=7"}, "WeaponID", kSectionValue, 60},
    {{"; M\xFC" "ller's settings", "WeaponID=60"}, "WeaponID", kSectionValue, 60},
    {{"#WeaponID=5"}, "WeaponID", kSectionAsk, 0},
    // Lines without "=".
    {{"WeaponID"}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID", "WeaponID=60"}, "WeaponID", kSectionAsk, 0},
    {{"some words", "WeaponID=60"}, "WeaponID", kSectionValue, 60},
    {{"some words"}, "WeaponID", kSectionAbsent, 0},
    // Quotes.
    {{"WeaponID=\"60\""}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID='60'"}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID=\"60"}, "WeaponID", kSectionAsk, 0},
    // A key given twice, in any case or spacing.
    {{"WeaponID=60", "WeaponID=70"}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID=60", "weaponid=60"}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID=60", " WeaponID = 70"}, "WeaponID", kSectionAsk, 0},
    // Values that are no plain decimal number.
    {{"WeaponID=+5"}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID=-"}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID=-0"}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID=010"}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID=0x10"}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID=0b101"}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID=12abc"}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID=abc"}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID="}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID==1"}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID=60 ; sixty"}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID=1e3"}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID=1000000000"}, "WeaponID", kSectionAsk, 0},
    {{"WeaponID=4294967295"}, "WeaponID", kSectionAsk, 0},
    // Names that hold the key's name, or might in another case rule.
    {{"WeaponIDs=5"}, "WeaponID", kSectionAsk, 0},
    {{"MyWeaponID=5"}, "WeaponID", kSectionAsk, 0},
    {{"Name=M\xFC" "ller", "WeaponID=60"}, "WeaponID", kSectionAsk, 0},
    {{"Name=M\xFC" "ller"}, "ProxySound", kSectionAsk, 0},
    {{"Weapon ID=57"}, "WeaponID", kSectionAbsent, 0},
    {{"=5"}, "WeaponID", kSectionAbsent, 0},
    {{"ProxyFireType=1", "ProxyCrosshair=1"}, "ProxyCrosshair", kSectionValue, 1},
};

std::string Describe(const Case& c)
{
    std::string s = "key " + std::string(c.key) + " in [";
    for (const std::string& e : c.entries)
        s += e + "|";
    return s + "]";
}

std::string Section(const std::vector<std::string>& entries)
{
    std::string s;
    for (const std::string& e : entries)
        s += e + '\0';
    return s + '\0';
}

TEST(Section, EveryCaseAnswersAsItsTableSays)
{
    for (const Case& c : kCases) {
        const std::string section = Section(c.entries);
        int32_t value = 12345;
        const SectionAnswer a = LookupSection(section.c_str(), c.key, &value);
        EXPECT_EQ(c.answer, a) << Describe(c);
        EXPECT_EQ(c.answer == kSectionValue ? c.value : 12345, value) << Describe(c);
    }
}

TEST(Section, AKeyIsFoundWhereverItsEntryStands)
{
    std::vector<std::string> entries = {"; settings", "WeaponModel=200", "WeaponID=60",
                                        "ProxyFireType=1", "ProxySound=-1", "WeaponData=82"};
    const std::string section = Section(entries);
    const struct {
        const char* key;
        SectionAnswer answer;
        int32_t value;
    } expect[] = {{"WeaponModel", kSectionValue, 200}, {"WeaponID", kSectionValue, 60},
                  {"ProxyFireType", kSectionValue, 1}, {"ProxySound", kSectionValue, -1},
                  {"WeaponData", kSectionValue, 82},   {"ProxyCrosshair", kSectionAbsent, 0}};
    for (const auto& e : expect) {
        int32_t value = 0;
        EXPECT_EQ(e.answer, LookupSection(section.c_str(), e.key, &value)) << e.key;
        if (e.answer == kSectionValue) {
            EXPECT_EQ(e.value, value) << e.key;
        }
    }
}

#ifdef _WIN32
// Each copy as the section of a file, lines as written: where the lookup
// answers itself, the platform's profile reader gives that answer, for every
// key and with both defaults.
TEST(Section, TheLookupAnswersOnlyAsTheProfileReaderReads)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    int file = 0;
    int answered = 0;
    for (const Case& c : kCases) {
        std::string text = "[TARQUELL]\r\n";
        for (const std::string& e : c.entries)
            text += e + "\r\n";
        const std::string path = std::string(dir) + "tq_section_" +
                                 std::to_string(GetCurrentProcessId()) + "_" +
                                 std::to_string(++file) + ".ini";
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);

        const std::string section = Section(c.entries);
        for (const char* key : kKeys) {
            int32_t value = 0;
            const SectionAnswer a = LookupSection(section.c_str(), key, &value);
            if (a == kSectionAsk)
                continue;
            ++answered;
            for (int32_t def : {-1, 0}) {
                const int32_t platform =
                    static_cast<int32_t>(GetPrivateProfileIntA("TARQUELL", key, def, path.c_str()));
                EXPECT_EQ(platform, a == kSectionValue ? value : def)
                    << "key " << key << ", default " << def << ", " << Describe(c);
            }
        }
        DeleteFileA(path.c_str());
    }
    EXPECT_GT(answered, 400);
}
#endif

}  // namespace

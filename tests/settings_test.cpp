// The settings reader against the platform's own profile reader: for each
// settings file, every key must read exactly as GetPrivateProfileIntA reads
// it by an ANSI path, with both defaults. The reader takes wide paths and
// reads the section wide: each file is written as it stands (ANSI bytes) and
// again as UTF-16 text of the same characters, and once more in a folder
// whose name the ANSI code page cannot hold.
#include <stdio.h>
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "core/settings.h"
#include "tests/simdriver.h"

namespace {

const char* const kKeys[] = {"WeaponModel",      "WeaponID",       "ProxyFireType",
                             "ProxyProjectType", "ProxyPhysicType", "ProxyExplodeType",
                             "ProxyCrosshair",   "ProxyAimingZoom", "ProxySound",
                             "WeaponData",       "Missing"};

// The text as the ANSI code page reads it.
std::wstring Wide(const std::string& s) { return sim::Wide(s, CP_ACP); }

// The ways a settings file is stored: ANSI bytes, or UTF-16 behind its mark.
enum Form { kAnsi, kUtf16 };

std::string Stored(const std::string& text, Form form)
{
    if (form == kAnsi)
        return text;
    const std::wstring w = Wide(text);
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : w) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
}

std::string WritePath(int i, const std::string& bytes)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    std::string path = std::string(dir) + "tq_settings_" + std::to_string(GetCurrentProcessId()) +
                       "_" + std::to_string(i) + ".ini";
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
}

// Each key as the platform reads it from the ANSI path, and as ReadSetting
// reads it by a wide path: the same file, and a copy of it under a folder
// in Cyrillic and Chinese, a character outside every code page among them.
void ExpectSameReads(const std::string& path, const std::string& bytes, const char* const* keys,
                     size_t count, const std::string& what)
{
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    const std::wstring folder = std::wstring(dir) + L"tq_\u0418\u0433\u0440\u0430_\u6E38\u620F_\U0002000B_" +
                                std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring outside = folder + L"\\tarquell.ini";
    HANDLE h = CreateFileW(outside.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    const std::wstring here = Wide(path);
    for (size_t k = 0; k < count; ++k)
        for (int32_t def : {-1, 0}) {
            const int32_t platform =
                static_cast<int32_t>(GetPrivateProfileIntA("TARQUELL", keys[k], def, path.c_str()));
            EXPECT_EQ(platform, ReadSetting(here.c_str(), keys[k], def))
                << "key " << keys[k] << ", default " << def << ", " << what;
            EXPECT_EQ(platform, ReadSetting(outside.c_str(), keys[k], def))
                << "key " << keys[k] << ", default " << def << ", folder outside the code page, "
                << what;
        }
    DeleteFileW(outside.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST(Settings, EveryKeyReadsAsTheProfileReaderReadsIt)
{
    const char* values[] = {
        "60", " 60 ", "+5", "-5", "0x10", "0X10", "0b101", "0o17", "12abc", "abc", "",
        "\"50\"", "'50'", "\"50", "4294967295", "99999999999", "-2147483648", "2147483648",
        "0010", "1e3", " - 5", "\t7", "000000000000000000000000000000000005", "7 ; note",
    };
    int file = 0;
    const char* const weaponID[] = {"WeaponID"};
    for (const char* v : values)
        for (Form form : {kAnsi, kUtf16}) {
            const std::string text =
                "[TARQUELL]\r\nWeaponID=" + std::string(v) + "\r\nProxySound=1\r\n";
            const std::string bytes = Stored(text, form);
            const std::string path = WritePath(++file, bytes);
            ExpectSameReads(path, bytes, weaponID, 1,
                            std::string(form == kAnsi ? "ANSI" : "UTF-16") + " value [" + v + "]");
            DeleteFileA(path.c_str());
        }

    const char* layouts[] = {
        "",
        "[TARQUELL]\r\n",
        "[tarquell]\r\nweaponid=70\r\nPROXYSOUND=2\r\n",
        "[TARQUELL]\nWeaponID = 61\n  ProxyFireType\t=\t3  \n",
        "[TARQUELL]\r\nWeaponID=60\r\nWeaponID=70\r\n",
        "[TARQUELL]\r\nWeaponID=60\r\n[OTHER]\r\nWeaponData=90\r\n[TARQUELL]\r\nWeaponData=80\r\n",
        "[OTHER]\r\nWeaponID=9\r\n",
        "WeaponID=9\r\n[TARQUELL]\r\nProxySound=4\r\n",
        "[TARQUELL]\r\n;WeaponID=60\r\n#ProxySound=1\r\nWeaponID\r\nProxyCrosshair=\r\n",
        "\xEF\xBB\xBF[TARQUELL]\r\nWeaponID=55\r\n",
        "[ TARQUELL ]\r\nWeaponID=56\r\n",
        "[TARQUELL]\r\nWeapon ID=57\r\nProxyFireType==1\r\n",
        // Blanks around "=", comment lines and quoted values, together.
        "[TARQUELL]\r\n; the weapon types\r\n  WeaponID  =  60  \r\nProxyFireType = \"1\"\r\n"
        "\t; ProxySound=1\r\nProxyCrosshair\t=\t'2'\r\nWeaponData= 82 ; records\r\n",
        "[TARQUELL]\r\nWeaponID=60\r\n weaponid = 70\r\nProxySound\r\nProxySound=1\r\n",
        "[TARQUELL]\r\n\xA0WeaponID\xA0=\xA0" "61\r\nName=M\xFC" "ller\r\nProxySound=+3\r\n",
        "[TARQUELL]\r\nWeaponIDs=5\r\nWeaponModel=010\r\nWeaponData=-0\r\nProxySound=-7\r\n",
    };
    for (const char* text : layouts)
        for (Form form : {kAnsi, kUtf16}) {
            const std::string bytes = Stored(text, form);
            const std::string path = WritePath(++file, bytes);
            ExpectSameReads(path, bytes, kKeys, sizeof kKeys / sizeof kKeys[0],
                            std::string(form == kAnsi ? "ANSI" : "UTF-16") + " [" + text + "]");
            DeleteFileA(path.c_str());
        }

    // No file at all.
    for (const char* key : kKeys)
        EXPECT_EQ(-1, ReadSetting(L"Z:\\no\\such\\tarquell.ini", key, -1));
}

}  // namespace

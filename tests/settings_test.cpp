// The settings reader against the platform's own profile reader: for each
// settings file, every key must read exactly as GetPrivateProfileIntA reads
// it, with both defaults.
#include <stdio.h>
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "core/settings.h"

namespace {

const char* const kKeys[] = {"WeaponModel",      "WeaponID",       "ProxyFireType",
                             "ProxyProjectType", "ProxyPhysicType", "ProxyExplodeType",
                             "ProxyCrosshair",   "ProxyAimingZoom", "ProxySound",
                             "WeaponData",       "Missing"};

std::string WritePath(int i, const std::string& text)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    std::string path = std::string(dir) + "tq_settings_" + std::to_string(GetCurrentProcessId()) +
                       "_" + std::to_string(i) + ".ini";
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    return path;
}

TEST(Settings, EveryKeyReadsAsTheProfileReaderReadsIt)
{
    const char* values[] = {
        "60", " 60 ", "+5", "-5", "0x10", "0X10", "0b101", "0o17", "12abc", "abc", "",
        "\"50\"", "'50'", "\"50", "4294967295", "99999999999", "-2147483648", "2147483648",
        "0010", "1e3", " - 5", "\t7", "000000000000000000000000000000000005", "7 ; note",
    };
    int file = 0;
    for (const char* v : values) {
        std::string text = "[TARQUELL]\r\nWeaponID=" + std::string(v) + "\r\nProxySound=1\r\n";
        std::string path = WritePath(++file, text);
        for (int32_t def : {-1, 0})
            EXPECT_EQ(static_cast<int32_t>(GetPrivateProfileIntA("TARQUELL", "WeaponID", def,
                                                                 path.c_str())),
                      ReadSetting(path.c_str(), "WeaponID", def))
                << "value [" << v << "]";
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
    for (const char* text : layouts) {
        std::string path = WritePath(++file, text);
        for (const char* key : kKeys)
            for (int32_t def : {-1, 0})
                EXPECT_EQ(static_cast<int32_t>(
                              GetPrivateProfileIntA("TARQUELL", key, def, path.c_str())),
                          ReadSetting(path.c_str(), key, def))
                    << "key " << key << " in [" << text << "]";
        DeleteFileA(path.c_str());
    }

    // No file at all.
    for (const char* key : kKeys)
        EXPECT_EQ(-1, ReadSetting("Z:\\no\\such\\tarquell.ini", key, -1));
}

}  // namespace

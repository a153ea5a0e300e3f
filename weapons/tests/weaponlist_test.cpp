// The weapon list reader in-process: which records load, what is stored, and
// what it reports (and where) when a file does not load.
#include <stdio.h>
#include <string.h>
#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "weapons/weaponlist.h"

namespace {

struct Loaded {
    WeaponListResult r;
    std::vector<uint8_t> fire, project, physic, explode, crosshair;
    std::vector<float> zoom;
    std::vector<std::string> names;  // "(none)" where nothing was stored
};

// Writes text byte for byte and reads it back the way the plug-in opens it
// (mode "r").
std::string WriteTemp(const std::string& text)
{
    static int counter;
    std::string path = "weaponlist_" + std::to_string(getpid()) + "_" +
                       std::to_string(++counter) + ".txt";
    FILE* f = fopen(path.c_str(), "wb");
    EXPECT_NE(nullptr, f);
    if (f) {
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    return path;
}

Loaded Load(const std::string& text, int32_t n)
{
    Loaded l;
    l.fire.assign(n, 0xEE);
    l.project.assign(n, 0xEE);
    l.physic.assign(n, 0xEE);
    l.explode.assign(n, 0xEE);
    l.crosshair.assign(n, 0xEE);
    l.zoom.assign(n, -99.0f);
    std::vector<char*> names(n, nullptr);
    const WeaponTables t = {l.fire.data(),      l.project.data(), l.physic.data(), l.explode.data(),
                            l.crosshair.data(), l.zoom.data(),    names.data()};
    std::string path = WriteTemp(text);
    FILE* f = fopen(path.c_str(), "r");
    EXPECT_NE(nullptr, f);
    l.r = ReadWeaponList(f, n, t);
    fclose(f);
    remove(path.c_str());
    for (char* p : names) {
        l.names.push_back(p ? p : "(none)");
        free(p);
    }
    return l;
}

std::string Records(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "1 2 3 4 5 1.0 W" + std::to_string(i) + (i + 1 < n ? "\n" : "");
    return s;
}

TEST(WeaponList, OutcomeAndPlace)
{
    const std::string name1023(1023, 'n'), name1024(1024, 'n');
    struct Case {
        const char* what;
        std::string text;
        int32_t n;
        WeaponListStatus status;
        int32_t record, field, line, column;
    } cases[] = {
        {"exactly N, final line break", Records(3) + "\n", 3, kListRead, 3, 0, 3, 17},
        {"exactly N, no final line break", Records(3), 3, kListRead, 3, 0, 3, 17},
        {"exactly N, CRLF", "1 2 3 4 5 1 A\r\n1 2 3 4 5 1 B\r\n", 2, kListRead, 2, 0, 2, 14},
        {"fewer, last name ends the file", Records(2), 3, kListEnded, 2, 0, 2, 17},
        {"fewer, final line break", Records(2) + "\n", 3, kListFormat, 2, 1, 3, 1},
        {"fewer, final blanks", Records(2) + "  ", 3, kListFormat, 2, 1, 2, 19},
        {"empty file", "", 1, kListFormat, 0, 1, 1, 1},
        {"only white space", " \n\t\n", 1, kListFormat, 0, 1, 3, 1},
        {"ends inside a record", "1 2 3", 1, kListFormat, 0, 4, 1, 6},
        {"more than N, the rest malformed", Records(2) + "\nnot a record at all", 2, kListRead, 2, 0, 2, 17},
        {"a word in an integer field", "1 x 3 4 5 1.0 A\n", 1, kListFormat, 0, 2, 1, 3},
        {"a decimal point in the fire type", "1 2 3 4 5 1 A\n1.5 2 3 4 5 1 B\n", 2, kListFormat, 1, 2, 2, 2},
        {"a word as zoom", "1 2 3 4 5 zoom A\n", 1, kListFormat, 0, 6, 1, 11},
        {"name of 1023", "1 2 3 4 5 1 " + name1023, 1, kListRead, 1, 0, 1, 1036},
        {"name of 1024", "1 2 3 4 5 1 " + name1024 + "\n", 1, kListFormat, 0, 7, 1, 13},
        {"name of 1024, later record", Records(1) + "\n1 2 3 4 5 1 " + name1024, 2, kListFormat, 1, 7, 2, 13},
        {"blank in a name, a word follows", "1 2 3 4 5 1 Ak Forty\n1 2 3 4 5 1 B\n", 2, kListFormat, 1, 1, 1, 16},
        {"blank in the last name", "1 2 3 4 5 1 Ak Forty\n", 1, kListRead, 1, 0, 1, 15},
    };
    for (const Case& c : cases) {
        Loaded l = Load(c.text, c.n);
        EXPECT_EQ(c.status, l.r.status) << c.what;
        EXPECT_EQ(c.record, l.r.record) << c.what;
        EXPECT_EQ(c.field, l.r.field) << c.what;
        EXPECT_EQ(c.line, l.r.line) << c.what;
        EXPECT_EQ(c.column, l.r.column) << c.what;
        // Records before the fault are stored, the faulty one and later ones are not.
        for (int32_t i = 0; i < c.n; ++i)
            EXPECT_EQ(i < l.r.record, l.names[i] != "(none)") << c.what << " record " << i;
    }
}

TEST(WeaponList, StoredValues)
{
    // Record 0: bytes from out-of-range values; record 1 spread over lines;
    // records 2 and 3 on one line; then a fourth record that N leaves unread.
    const std::string name1023 = "N" + std::string(1021, 'x') + "Z";
    const std::string text =
        "256 300 -1 +255 -256 1 Wrapped\n"
        "\n  7\n8\t9\n\n10 11\n  -2.5e1\n\tSpread-Name_1\n"
        "0 0 0 0 0 .5 " + name1023 + "  12 13 14 15 16 70 Last\n"
        "99 99 99 99 99 99 Unread\n";
    Loaded l = Load(text, 4);
    ASSERT_EQ(kListRead, l.r.status);

    const std::vector<uint8_t> fire = {0, 7, 0, 12}, project = {44, 8, 0, 13},
                               physic = {255, 9, 0, 14}, explode = {255, 10, 0, 15},
                               crosshair = {0, 11, 0, 16};
    EXPECT_EQ(fire, l.fire);
    EXPECT_EQ(project, l.project);
    EXPECT_EQ(physic, l.physic);
    EXPECT_EQ(explode, l.explode);
    EXPECT_EQ(crosshair, l.crosshair);
    const std::vector<float> zoom = {1.0f, -25.0f, 0.5f, 70.0f};
    EXPECT_EQ(zoom, l.zoom);
    const std::vector<std::string> names = {"Wrapped", "Spread-Name_1", name1023, "Last"};
    EXPECT_EQ(names, l.names);
}

TEST(WeaponList, NumbersAsTheLibraryScansThem)
{
    // On plain decimal numbers the reader agrees field by field with one
    // fscanf of the whole record pattern.
    const char* records[] = {
        "007 -0 +12 2147483647 -2147483648 1.5 A",
        "255 256 -1 -255 -256 .5e+2 B",
        "1 2 3 4 5 +1.E-1 Signed",
        "1 2 3 4 5 -0 NegativeZero",
        "1 2 3 4 5 1e-50 Tiny",
        "1 2 3 4 5 3.4028235e38 Largest",
        "1 2 3 4 5 0.1 Tenth",
        "1 2 3 4 5 16777217 Rounded",
    };
    std::string text;
    for (const char* r : records)
        text += std::string(r) + "\n";
    const int32_t n = static_cast<int32_t>(sizeof records / sizeof records[0]);
    Loaded l = Load(text, n);
    EXPECT_EQ(kListRead, l.r.status);

    std::string path = WriteTemp(text);
    FILE* f = fopen(path.c_str(), "r");
    ASSERT_NE(nullptr, f);
    int32_t scanned = 0;
    for (; scanned < n; ++scanned) {
        int v[5];
        float z;
        char name[1024];
        if (fscanf(f, "%d %d %d %d %d %f %1023s", &v[0], &v[1], &v[2], &v[3], &v[4], &z, name) != 7)
            break;
        SCOPED_TRACE(records[scanned]);
        EXPECT_EQ(static_cast<uint8_t>(v[0]), l.fire[scanned]);
        EXPECT_EQ(static_cast<uint8_t>(v[1]), l.project[scanned]);
        EXPECT_EQ(static_cast<uint8_t>(v[2]), l.physic[scanned]);
        EXPECT_EQ(static_cast<uint8_t>(v[3]), l.explode[scanned]);
        EXPECT_EQ(static_cast<uint8_t>(v[4]), l.crosshair[scanned]);
        EXPECT_EQ(0, memcmp(&z, &l.zoom[scanned], 4));
        EXPECT_EQ(std::string(name), l.names[scanned]);
    }
    fclose(f);
    remove(path.c_str());
    EXPECT_EQ(n, scanned);
}

TEST(WeaponList, NumbersOnlyInDecimal)
{
    // Forms that some C libraries' scanners take but the file does not:
    // hexadecimal, "inf" and "nan", an exponent without digits, integers
    // beyond the 32-bit range, a zoom beyond the float range, a number of
    // more than kNumberMax characters. Each refuses its record at the field.
    const std::string longZoom = "1." + std::string(kNumberMax, '0');
    struct Case {
        std::string text;
        int32_t field, column;
    } cases[] = {
        {"1 2 3 4 5 1e E", 6, 11},
        {"1 2 3 4 5 1e+ E", 6, 11},
        {"1 2 3 4 5 1E-x E", 6, 11},
        {"1 2 3 4 5 inf E", 6, 11},
        {"1 2 3 4 5 -nan E", 6, 11},
        {"0x10 2 3 4 5 6 E", 2, 2},  // the integer is the 0, then "x10" is no integer
        {"2147483648 2 3 4 5 1 E", 1, 1},
        {"1 -2147483649 3 4 5 1 E", 2, 3},
        {"1 2 99999999999 4 5 1 E", 3, 5},
        {"1 2 3 4294967552 5 1 E", 4, 7},
        {"1 2 3 4 5 1e39 E", 6, 11},
        {"1 2 3 4 5 -3.5e38 E", 6, 11},
        {"1 2 3 4 5 " + longZoom + " E", 6, 11},
    };
    for (const Case& c : cases) {
        Loaded l = Load(c.text + "\n", 1);
        EXPECT_EQ(kListFormat, l.r.status) << c.text;
        EXPECT_EQ(0, l.r.record) << c.text;
        EXPECT_EQ(c.field, l.r.field) << c.text;
        EXPECT_EQ(1, l.r.line) << c.text;
        EXPECT_EQ(c.column, l.r.column) << c.text;
    }
    // A zoom of kNumberMax characters is taken.
    EXPECT_EQ(kListRead, Load("1 2 3 4 5 " + longZoom.substr(0, kNumberMax) + " E", 1).r.status);
    // A hexadecimal zoom is its leading 0; the rest is the name.
    Loaded l = Load("1 2 3 4 5 0x1p3 Hex\n", 1);
    ASSERT_EQ(kListRead, l.r.status);
    EXPECT_EQ(0.0f, l.zoom[0]);
    EXPECT_EQ("x1p3", l.names[0]);
}

TEST(WeaponList, ChunkBoundaries)
{
    // Two records, the first spread over two lines, behind blanks that move
    // every byte of them (as read, and as stored with CR LF) across the end
    // of the first chunk; the file ends with the second name, at the end of
    // the chunk in one of the cases.
    const std::string records = "12 34\r\n5 6 7 -2.5e1 Name\r\n1 2 3 4 5 1 Z";
    for (size_t pad = kTextChunk - records.size() - 2; pad <= kTextChunk + 1; ++pad) {
        const std::string text = std::string(pad, ' ') + records;
        SCOPED_TRACE(pad);
        Loaded l = Load(text, 2);
        ASSERT_EQ(kListRead, l.r.status);
        EXPECT_EQ(3, l.r.line);
        EXPECT_EQ(14, l.r.column);
        EXPECT_EQ((std::vector<uint8_t>{12, 1}), l.fire);
        EXPECT_EQ((std::vector<uint8_t>{34, 2}), l.project);
        EXPECT_EQ((std::vector<uint8_t>{5, 3}), l.physic);
        EXPECT_EQ((std::vector<uint8_t>{6, 4}), l.explode);
        EXPECT_EQ((std::vector<uint8_t>{7, 5}), l.crosshair);
        EXPECT_EQ((std::vector<float>{-25.0f, 1.0f}), l.zoom);
        EXPECT_EQ((std::vector<std::string>{"Name", "Z"}), l.names);
        // The last name ended the file.
        l = Load(text, 3);
        EXPECT_EQ(kListEnded, l.r.status);
        EXPECT_EQ(2, l.r.record);
        EXPECT_EQ(3, l.r.line);
        EXPECT_EQ(14, l.r.column);
    }

    // Names of 1023 and 1024 characters across the end of the chunk.
    const std::string head = std::string(kTextChunk - 600, ' ') + "1 2 3 4 5 1 ";
    const std::string name1023(1023, 'n');
    Loaded l = Load(head + name1023 + "\n", 1);
    ASSERT_EQ(kListRead, l.r.status);
    EXPECT_EQ(name1023, l.names[0]);
    l = Load(head + name1023 + "n\n", 1);
    EXPECT_EQ(kListFormat, l.r.status);
    EXPECT_EQ(7, l.r.field);
    EXPECT_EQ(static_cast<int32_t>(head.size()) + 1, l.r.column);

    // Many chunks.
    const int32_t n = 20000;
    l = Load(Records(n), n);
    ASSERT_EQ(kListRead, l.r.status);
    EXPECT_EQ(n, l.r.line);
    for (int32_t i = 0; i < n; i += 997)
        EXPECT_EQ("W" + std::to_string(i), l.names[i]);
    EXPECT_EQ("W" + std::to_string(n - 1), l.names[n - 1]);
}

TEST(WeaponList, EndOfFileByte)
{
    // A stream opened as text ends at a Ctrl-Z byte on Windows: the name
    // before it ends the file, and what follows it is never seen.
#ifdef _WIN32
    Loaded l = Load("1 2 3 4 5 1 A\x1A\n1 2 3 4 5 1 B\n", 2);
    EXPECT_EQ(kListEnded, l.r.status);
    EXPECT_EQ(1, l.r.record);
    EXPECT_EQ(14, l.r.column);
    l = Load("1 2 3 4 5 1 A\n\x1A" "1 2 3 4 5 1 B\n", 2);
    EXPECT_EQ(kListFormat, l.r.status);
    EXPECT_EQ(1, l.r.record);
    EXPECT_EQ(1, l.r.field);
    EXPECT_EQ(2, l.r.line);
#endif
}

}  // namespace

// The weapon sound file reader in-process, on files opened in text mode as
// the plug-in opens them.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>
#include <string.h>

#include <string>
#include <vector>

#include "sound/soundfile.h"

namespace {

struct Tables {
    SoundError error;
    std::vector<uint8_t> type;
    std::vector<int32_t> param;  // 5 a row
    std::vector<float> flt;      // 3 a row
};

Tables Read(const std::string& text, int32_t n)
{
    static int counter;
    // Test cases run as parallel processes in one directory: the process id
    // keeps their files apart.
    char path[64];
    snprintf(path, sizeof path, "tq_sound_%d_%d.txt", static_cast<int>(getpid()), ++counter);
    FILE* w = fopen(path, "wb");
    fwrite(text.data(), 1, text.size(), w);
    fclose(w);

    Tables t;
    t.type.assign(n, 0);
    t.param.assign(5 * n, 0);
    t.flt.assign(3 * n, 0.0f);
    FILE* f = fopen(path, "r");
    t.error = ReadSoundFile(f, n, t.type.data(), t.param.data(), t.flt.data());
    fclose(f);
    remove(path);
    return t;
}

uint32_t Bits(float f)
{
    uint32_t u;
    memcpy(&u, &f, 4);
    return u;
}

// Every type with each of its fields distinct, and what it fills.
const char kAllTypes[] =
    "0\n"
    "1\t0.5\t1.25\t-3\t11\t12\t13\t14\t-15\n"
    "2\t1.0\t0.8\t23\t24\n"
    "3\t2.5\t0.125\t31\t-32\n"
    "4\t0.7\n"
    "5\n"
    "6\t35\n";

void ExpectAllTypes(const Tables& t)
{
    ASSERT_EQ(kSoundOk, t.error.kind);
    EXPECT_EQ((std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6}), t.type);
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0, 0,  11, 12, 13, 14, -15,  23, 24, 0, 0, 0,
                                    31, -32, 0, 0, 0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,
                                    35, 0, 0, 0, 0}),
              t.param);
    EXPECT_EQ((std::vector<float>{0, 0, 0,  0.5f, 1.25f, -3.0f,  1.0f, 0.8f, 0,  2.5f, 0.125f, 0,
                                  0.7f, 0, 0,  0, 0, 0,  0, 0, 0}),
              t.flt);
}

TEST(SoundFile, EveryTypeFillsItsFieldsAndNothingElse) { ExpectAllTypes(Read(kAllTypes, 7)); }

TEST(SoundFile, LineEndsBlanksAndLeadingTextDoNotMatter)
{
    std::string crlf;
    for (const char* p = kAllTypes; *p; ++p)
        crlf += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
    ExpectAllTypes(Read(crlf, 7));

    // Numbers separated by blanks and line ends instead of tabs, none right
    // after the digit, labels, a byte order mark, blank lines and odd bytes
    // ahead of the entries, no line end after the last one.
    ExpectAllTypes(Read("\xEF\xBB\xBF" "Fist: 0\n\n\n"
                        "Pistol (one)\t1 0.5\n1.25 -3 11\r\n12\t\t13 14 -15\n"
                        "  \t\r\n"
                        "Shotgun: 2 1.0 0.8 23 24 "
                        "\x01\x7F\x80\xFF!#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ 3 2.5 0.125 31 -32\n"
                        "rocket;4.7\n"  // the number follows the digit directly
                        "five 5 six6 35",
                        7));
}

TEST(SoundFile, LastEntryMayEndAtItsDigit)
{
    for (const char* text : {"0", "5", "6 1\n0", "6 1\r\n5"}) {
        int32_t n = text[1] ? 2 : 1;
        EXPECT_EQ(kSoundOk, Read(text, n).error.kind) << text;
    }
}

TEST(SoundFile, NumberForms)
{
    // Accepted float texts with the value read.
    struct Case {
        const char* text;
        float value;
    } floats[] = {
        {"2", 2.0f},     {"-1", -1.0f},   {"+.5", 0.5f},    {"7.", 7.0f},
        {"1e3", 1000.0f}, {"2.5E-1", 0.25f}, {"-0.0", -0.0f}, {"0.1", 0.1f},
        {"1e-50", 0.0f}, {"00012.5", 12.5f},
    };
    for (const Case& c : floats) {
        Tables t = Read(std::string("4 ") + c.text + "\n", 1);
        ASSERT_EQ(kSoundOk, t.error.kind) << c.text;
        EXPECT_EQ(Bits(c.value), Bits(t.flt[0])) << c.text;
    }
    // "12" is type 1 whose first float is 2.0.
    Tables t = Read("12\t3\t4\t5\t6\t7\t8\t9\n", 1);
    ASSERT_EQ(kSoundOk, t.error.kind);
    EXPECT_EQ(1, t.type[0]);
    EXPECT_EQ((std::vector<float>{2, 3, 4}), t.flt);
    EXPECT_EQ((std::vector<int32_t>{5, 6, 7, 8, 9}), t.param);
    // A hexadecimal text is its leading 0; the rest is left for the digit
    // search of the next entry.
    t = Read("4 0x1F\n", 2);
    EXPECT_EQ(0.0f, t.flt[0]);
    EXPECT_EQ(1, t.type[1]);
    EXPECT_EQ(kSoundNotNumber, t.error.kind);  // "F" where type 1 needs a float
}

TEST(SoundFile, IntegerLimits)
{
    Tables t = Read("6 2147483647 6 -2147483648 6 +7 6 -0\n", 4);
    ASSERT_EQ(kSoundOk, t.error.kind);
    EXPECT_EQ(2147483647, t.param[0]);
    EXPECT_EQ(-2147483647 - 1, t.param[5]);
    EXPECT_EQ(7, t.param[10]);
    EXPECT_EQ(0, t.param[15]);
}

TEST(SoundFile, SurplusAndShiftedNumbers)
{
    // Whatever follows the last entry is not read, not even a bad type digit.
    EXPECT_EQ(kSoundOk, Read("5\n5\n9 x\n", 2).error.kind);
    // One number too many: its first digit is the next entry's type digit.
    Tables t = Read("6 1 45\n5\n", 3);
    ASSERT_EQ(kSoundOk, t.error.kind);
    EXPECT_EQ((std::vector<uint8_t>{6, 4, 5}), t.type);
    EXPECT_EQ(1, t.param[0]);
    EXPECT_EQ(5.0f, t.flt[3]);
    // An int written with a point: the fraction's digit is the next type.
    t = Read("6 1.5\n", 2);
    ASSERT_EQ(kSoundOk, t.error.kind);
    EXPECT_EQ((std::vector<uint8_t>{6, 5}), t.type);
    EXPECT_EQ(1, t.param[0]);
}

TEST(SoundFile, Errors)
{
    struct Case {
        const char* text;
        int32_t n;
        SoundErrorKind kind;
        int32_t entry, field, line, column;
    } cases[] = {
        // The file ends ahead of an entry.
        {"", 1, kSoundMissingEntry, 0, 0, 1, 1},
        {"0\n5\n", 3, kSoundMissingEntry, 2, 0, 3, 1},
        {"0\r\n5", 3, kSoundMissingEntry, 2, 0, 2, 2},
        {"label only\n", 1, kSoundMissingEntry, 0, 0, 2, 1},
        // An entry's last number reaches the end of the file: no entry after it.
        {"6 35", 2, kSoundMissingEntry, 1, 0, 1, 5},
        // Digits that are no sound type.
        {"0\n7\n", 2, kSoundBadType, 1, 0, 2, 1},
        {"0 x8", 2, kSoundBadType, 1, 0, 1, 4},
        {"9", 1, kSoundBadType, 0, 0, 1, 1},
        // The file ends inside an entry.
        {"4", 1, kSoundEndInEntry, 0, 1, 1, 2},
        {"0\n4\n\n", 2, kSoundEndInEntry, 1, 1, 4, 1},
        {"2 1.0 0.8 23", 1, kSoundEndInEntry, 0, 4, 1, 13},
        // Text where a number is due; the place is where that text begins.
        {"1 0.5 1.0 0.0 11 12\n x 0 0", 1, kSoundNotNumber, 0, 6, 2, 2},
        {"6 -", 1, kSoundNotNumber, 0, 1, 1, 3},
        {"4 .", 1, kSoundNotNumber, 0, 1, 1, 3},
        {"4 1e", 1, kSoundNotNumber, 0, 1, 1, 3},
        {"4 1e+x", 1, kSoundNotNumber, 0, 1, 1, 3},
        {"4 inf", 1, kSoundNotNumber, 0, 1, 1, 3},
        {"4 nan", 1, kSoundNotNumber, 0, 1, 1, 3},
        // Numbers that do not fit their fields.
        {"6 2147483648", 1, kSoundBadNumber, 0, 1, 1, 3},
        {"6 -2147483649", 1, kSoundBadNumber, 0, 1, 1, 3},
        {"6 99999999999999999999999", 1, kSoundBadNumber, 0, 1, 1, 3},
        {"4 1e39", 1, kSoundBadNumber, 0, 1, 1, 3},
        {"4 -3.5e38", 1, kSoundBadNumber, 0, 1, 1, 3},
    };
    for (const Case& c : cases) {
        SoundError e = Read(c.text, c.n).error;
        EXPECT_EQ(c.kind, e.kind) << c.text;
        if (c.kind == kSoundOk)
            continue;
        EXPECT_EQ(c.entry, e.entry) << c.text;
        EXPECT_EQ(c.field, e.field) << c.text;
        EXPECT_EQ(c.line, e.line) << c.text;
        EXPECT_EQ(c.column, e.column) << c.text;
    }

    std::string longNumber = "4 1." + std::string(kSoundNumberMax, '0');
    EXPECT_EQ(kSoundBadNumber, Read(longNumber, 1).error.kind);
    EXPECT_EQ(kSoundOk, Read(longNumber.substr(0, kSoundNumberMax + 2), 1).error.kind);
}

TEST(SoundFile, ChunkBoundaries)
{
    // Two entries behind blanks that move every byte of them (as read, and as
    // stored with CR LF) across the end of the first chunk; the file ends
    // with the last number, at the end of the chunk in one of the cases.
    const std::string entries = "Pistol 1 0.5\r\n1.25 -3 11 12\r\n13 14 -15\r\nFlare 6 35";
    for (size_t pad = kTextChunk - entries.size() - 2; pad <= kTextChunk + 1; ++pad) {
        const std::string text = std::string(pad, ' ') + entries;
        SCOPED_TRACE(pad);
        Tables t = Read(text, 2);
        ASSERT_EQ(kSoundOk, t.error.kind);
        EXPECT_EQ(4, t.error.line);
        EXPECT_EQ(11, t.error.column);
        EXPECT_EQ((std::vector<uint8_t>{1, 6}), t.type);
        EXPECT_EQ((std::vector<int32_t>{11, 12, 13, 14, -15, 35, 0, 0, 0, 0}), t.param);
        EXPECT_EQ((std::vector<float>{0.5f, 1.25f, -3.0f, 0, 0, 0}), t.flt);
        // The last number ran into the end of the file.
        t = Read(text, 3);
        EXPECT_EQ(kSoundMissingEntry, t.error.kind);
        EXPECT_EQ(2, t.error.entry);
        EXPECT_EQ(4, t.error.line);
        EXPECT_EQ(11, t.error.column);
    }
}

TEST(SoundFile, EndOfFileByte)
{
    // A stream opened as text ends at a Ctrl-Z byte on Windows.
#ifdef _WIN32
    SoundError e = Read("6 35\x1A 5\n", 2).error;
    EXPECT_EQ(kSoundMissingEntry, e.kind);
    EXPECT_EQ(1, e.entry);
    EXPECT_EQ(5, e.column);
    e = Read("4\x1A" "1.5\n", 1).error;
    EXPECT_EQ(kSoundEndInEntry, e.kind);
    EXPECT_EQ(2, e.column);
#endif
}

}  // namespace

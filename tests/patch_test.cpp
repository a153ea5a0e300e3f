// The primitives against memory of this process: protection is restored, a
// span that cannot be made writable is never written, an unmapped byte is a
// mismatch, a splice lands on its hook whichever side of the site it lies.
#include <string.h>
#include <windows.h>

#include <gtest/gtest.h>

#include "core/patch.h"

namespace {

struct Page {
    uint8_t* p;
    explicit Page(DWORD protect = PAGE_READONLY)
    {
        p = static_cast<uint8_t*>(VirtualAlloc(nullptr, 0x3000, MEM_RESERVE, PAGE_NOACCESS));
        VirtualAlloc(p, 0x2000, MEM_COMMIT, PAGE_READWRITE);  // third page stays reserved
        memset(p, 0xCC, 0x2000);
        DWORD old;
        VirtualProtect(p, 0x2000, protect, &old);
    }
    ~Page() { VirtualFree(p, 0, MEM_RELEASE); }
    uint32_t at(uint32_t off) const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)) + off; }
};

DWORD ProtectionOf(const void* p)
{
    MEMORY_BASIC_INFORMATION mbi;
    VirtualQuery(p, &mbi, sizeof mbi);
    return mbi.Protect;
}

TEST(Primitives, WritesAndRestoresProtection)
{
    Page page(PAGE_READONLY);
    const uint32_t v = 0x11223344;
    EXPECT_TRUE(WriteCode(page.at(0x10), &v, 4));
    EXPECT_EQ(0, memcmp(page.p + 0x10, "\x44\x33\x22\x11", 4));
    EXPECT_EQ(0xCC, page.p[0x14]);
    EXPECT_EQ(static_cast<DWORD>(PAGE_READONLY), ProtectionOf(page.p));

    EXPECT_TRUE(NopCode(page.at(0x20), 6));
    EXPECT_EQ(0, memcmp(page.p + 0x20, "\x90\x90\x90\x90\x90\x90", 6));
    EXPECT_EQ(0xCC, page.p[0x1F]);
    EXPECT_EQ(0xCC, page.p[0x26]);
    EXPECT_EQ(static_cast<DWORD>(PAGE_READONLY), ProtectionOf(page.p));

    EXPECT_TRUE(IsCodeByte(page.at(0x20), 0x90));
    EXPECT_FALSE(IsCodeByte(page.at(0x20), 0x91));
    EXPECT_EQ(static_cast<DWORD>(PAGE_READONLY), ProtectionOf(page.p));
}

TEST(Primitives, OneByteFromACountWritesItsLowBits)
{
    Page page;
    const int32_t iLimit = 300;
    WriteCode(page.at(0), &iLimit, 1);
    EXPECT_EQ(0x2C, page.p[0]);
    EXPECT_EQ(0xCC, page.p[1]);
}

TEST(Primitives, UnmappedMemoryIsNeitherReadNorWritten)
{
    Page page;
    const uint32_t v = 0;
    // The third page is reserved, not committed: no protection can be set.
    EXPECT_FALSE(IsCodeByte(page.at(0x2000), 0x00));
    EXPECT_FALSE(WriteCode(page.at(0x2000), &v, 4));
    EXPECT_FALSE(NopCode(page.at(0x2000), 2));
    // A span that runs into it is refused as a whole: the mapped part stays.
    EXPECT_FALSE(WriteCode(page.at(0x1FFE), &v, 4));
    EXPECT_EQ(0xCC, page.p[0x1FFE]);
    EXPECT_EQ(0xCC, page.p[0x1FFF]);
    // A quiet check of such a byte is a silent mismatch.
    EXPECT_FALSE(CheckCode(page.at(0x2000), 0x00, "Test", true));
}

TEST(Primitives, SpliceRefusedAcrossUnmappedMemoryLeavesTheSiteAlone)
{
    Page page;
    static const uint8_t hook[1] = {0xC3};
    WriteJump(page.at(0x1FFD), hook);
    EXPECT_EQ(0xCC, page.p[0x1FFD]);
    EXPECT_EQ(0xCC, page.p[0x1FFF]);
}

TEST(Primitives, SpliceReachesHooksAboveAndBelowTheSite)
{
    Page page;
    for (uint32_t hookOff : {0x800u, 0x100u}) {  // above, then below the site at 0x400
        WriteJump(page.at(0x400), page.p + hookOff);
        int32_t disp;
        memcpy(&disp, page.p + 0x401, 4);
        EXPECT_EQ(0xE9, page.p[0x400]);
        EXPECT_EQ(static_cast<int32_t>(hookOff) - 0x405, disp);
        EXPECT_EQ(0xCC, page.p[0x405]);
    }
}

TEST(Primitives, RowAppliesItsActionsOnlyWhenTheCheckPasses)
{
    Page page;
    static const uint8_t cZero = 0;
    const PatchRow pass = {page.at(0x30), 0xCC, false, "Test",
                           {{kWrite, page.at(0x40), 1, &cZero}, {kNop, page.at(0x41), 2, nullptr}}};
    EXPECT_TRUE(ApplyRow(pass));
    EXPECT_EQ(0x00, page.p[0x40]);
    EXPECT_EQ(0x90, page.p[0x41]);
    EXPECT_EQ(0x90, page.p[0x42]);
    EXPECT_EQ(0xCC, page.p[0x43]);

    const PatchRow quietMiss = {page.at(0x30), 0x55, true, "Test",
                                {{kWrite, page.at(0x50), 1, &cZero}}};
    EXPECT_FALSE(ApplyRow(quietMiss));
    EXPECT_EQ(0xCC, page.p[0x50]);

    const PatchRow unguarded = {0, 0, false, nullptr, {{kWrite, page.at(0x60), 1, &cZero}}};
    EXPECT_TRUE(ApplyRow(unguarded));
    EXPECT_EQ(0x00, page.p[0x60]);
}

}  // namespace

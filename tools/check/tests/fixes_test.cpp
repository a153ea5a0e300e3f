// --fix writes a file only when it still holds the bytes that the check
// read: an edit made in between (by the modder's editor, say) is never
// overwritten, and no backup is made of it.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "tools/check/fixes.h"
#include "tools/check/textfile.h"

namespace {

// The file's bytes, through the checker's own reader.
std::string Slurp(const std::string& path)
{
    std::string bytes, reason;
    ReadBytes(path, &bytes, &reason);
    return bytes;
}

void Put(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

}  // namespace

TEST(Fix, WritesOnlyAFileThatStillHoldsWhatWasRead)
{
    const std::string before = "1 0 0 0 1 1,5 Pistol\r\n";
    const struct {
        const char* what;
        const char* between;  // written after the read; null: nothing
        bool ok;
        std::string after;    // the file at the end
    } cases[] = {
        {"untouched", nullptr, true, "1 0 0 0 1 1.5 Pistol\r\n"},
        {"edited since", "1 0 0 0 1 2,5 Pistol\r\n", false, "1 0 0 0 1 2,5 Pistol\r\n"},
        {"emptied since", "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        char tmpl[] = "/tmp/tq-fix-XXXXXX";
        const std::string dir = mkdtemp(tmpl);
        const std::string path = dir + "/weapons.txt";
        Put(path, before);
        const TextFile tf = LoadText(dir, "weapons.txt");
        ASSERT_TRUE(tf.found());
        Findings in;
        Finding f = NewFinding(kError, "weapons.txt", "\"1,5\" has a decimal comma");
        Fix fix = EditFix(tf, "weapons.txt", tf.text.find(','), tf.text.find(',') + 1, ".", kSafe);
        fix.verified = true;
        f.fixes.push_back(fix);
        in.list.push_back(f);
        if (c.between)
            Put(path, c.between);

        char* text = nullptr;
        size_t size = 0;
        FILE* report = open_memstream(&text, &size);
        const bool ok = ApplyFixes(in, report);
        fclose(report);
        const std::string said(text, size);
        free(text);

        EXPECT_EQ(ok, c.ok) << said;
        EXPECT_EQ(Slurp(path), c.after);
        EXPECT_EQ(access((path + ".bak").c_str(), F_OK) == 0, c.ok);
        if (c.ok)
            EXPECT_EQ(Slurp(path + ".bak"), before);
        else
            EXPECT_NE(said.find("changed since it was read: not fixed"), std::string::npos) << said;
        system(("rm -rf '" + dir + "'").c_str());
    }
}

/*
 * Makes a folder under the temporary path, writes the given files there, starts the checker with
 * out.txt in the same folder as its output, and reads that file back. The process id and a counter
 * in the folder's name keep runs apart. The folder is removed before each return.
 */
#include "tools/check/tests/checkdriver.h"

#include <stdio.h>
#include <windows.h>

#include <vector>

#include <gtest/gtest.h>

#include "tests/simdriver.h"

namespace check {
namespace {

void Write(const std::string& path, const std::optional<std::string>& text)
{
    if (text)
        sim::WriteFile(path, *text);
}

void Remove(const std::string& dir, const std::vector<std::string>& names)
{
    for (const std::string& n : names)
        DeleteFileW(sim::Wide(dir + "\\" + n).c_str());
    RemoveDirectoryW(sim::Wide(dir).c_str());
}

int g_counter = 0;

}  // namespace

std::string SourceFile(const std::string& hostPath) { return sim::ReadFile(sim::WinPath(hostPath)); }

Output RunCheck(const Folder& folder, const std::string& args)
{
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    const std::string dir = std::string(tmp) + "tqc_" + std::to_string(GetCurrentProcessId()) +
                            "_" + std::to_string(++g_counter) + folder.name;
    const std::vector<std::string> names = {"tarquell.ini", "weapons.txt", "weaponsound.txt",
                                            "out.txt"};
    // A process id can come round again, so a folder of that name may be left from an earlier run;
    // RemoveDirectoryW takes only an empty folder, hence the files go first.
    Remove(dir, names);
    CreateDirectoryW(sim::Wide(dir).c_str(), nullptr);
    Write(dir + "\\tarquell.ini", folder.ini);
    Write(dir + "\\weapons.txt", folder.weapons);
    Write(dir + "\\weaponsound.txt", folder.weaponsound);

    std::string cmd = "\"" + sim::WinPath(TQ_CHECK_EXE) + "\" ";
    for (size_t i = 0; i < args.size(); ++i) {
        if (args.compare(i, 5, "{dir}") == 0) {
            cmd += "\"" + dir + "\"";
            // "{dir}" is five characters: four are skipped here and the loop's ++i takes the
            // fifth.
            i += 4;
        } else {
            cmd += args[i];
        }
    }

    Output o;
    const std::string outPath = dir + "\\out.txt";
    o.status = sim::RunProgram(cmd, dir, outPath, "the checker");
    if (o.status == -1) {
        Remove(dir, names);
        return o;
    }

    for (char c : sim::ReadFile(outPath))
        if (c != '\r')
            o.text += c;
    Remove(dir, names);
    return o;
}

}  // namespace check

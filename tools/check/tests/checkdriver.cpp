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
        DeleteFileA((dir + "\\" + n).c_str());
    RemoveDirectoryA(dir.c_str());
}

int g_counter = 0;

}  // namespace

std::string SourceFile(const std::string& hostPath) { return sim::ReadFile(sim::WinPath(hostPath)); }

Output RunCheck(const Folder& folder, const std::string& args)
{
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    const std::string dir = std::string(tmp) + "tqc_" + std::to_string(GetCurrentProcessId()) +
                            "_" + std::to_string(++g_counter);
    const std::vector<std::string> names = {"tarquell.ini", "weapons.txt", "weaponsound.txt",
                                            "out.txt"};
    Remove(dir, names);
    CreateDirectoryA(dir.c_str(), nullptr);
    Write(dir + "\\tarquell.ini", folder.ini);
    Write(dir + "\\weapons.txt", folder.weapons);
    Write(dir + "\\weaponsound.txt", folder.weaponsound);

    std::string cmd = "\"" + sim::WinPath(TQ_CHECK_EXE) + "\" ";
    for (size_t i = 0; i < args.size(); ++i) {
        if (args.compare(i, 5, "{dir}") == 0) {
            cmd += "\"" + dir + "\"";
            i += 4;
        } else {
            cmd += args[i];
        }
    }

    Output o;
    const std::string outPath = dir + "\\out.txt";
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE out = CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    si.hStdError = out;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    std::vector<char> cmdBuf(cmd.begin(), cmd.end());
    cmdBuf.push_back('\0');
    if (!CreateProcessA(nullptr, cmdBuf.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(),
                        &si, &pi)) {
        ADD_FAILURE() << "cannot start the checker, error " << GetLastError();
        CloseHandle(out);
        Remove(dir, names);
        return o;
    }
    CloseHandle(out);
    if (WaitForSingleObject(pi.hProcess, 120000) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 99);
        ADD_FAILURE() << "the checker did not finish";
    }
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    o.status = static_cast<int>(code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);

    for (char c : sim::ReadFile(outPath))
        if (c != '\r')
            o.text += c;
    Remove(dir, names);
    return o;
}

}  // namespace check

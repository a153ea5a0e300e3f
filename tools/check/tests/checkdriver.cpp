#include "tools/check/tests/checkdriver.h"

#include <stdio.h>
#include <windows.h>

#include <vector>

#include <gtest/gtest.h>

namespace check {
namespace {

// Build-tree paths come as host paths; Wine maps the host root to drive Z:.
std::string WinPath(const std::string& p)
{
    if (p.empty() || p[0] != '/')
        return p;
    std::string w = "Z:" + p;
    for (char& c : w)
        if (c == '/')
            c = '\\';
    return w;
}

std::string ReadAll(const std::string& path, const char* mode)
{
    std::string s;
    FILE* f = fopen(path.c_str(), mode);
    if (!f)
        return s;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

void Write(const std::string& path, const std::optional<std::string>& text)
{
    if (!text)
        return;
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f) << path;
    fwrite(text->data(), 1, text->size(), f);
    fclose(f);
}

void Remove(const std::string& dir, const std::vector<std::string>& names)
{
    for (const std::string& n : names)
        DeleteFileA((dir + "\\" + n).c_str());
    RemoveDirectoryA(dir.c_str());
}

int g_counter = 0;

}  // namespace

std::string SourceFile(const std::string& hostPath) { return ReadAll(WinPath(hostPath), "rb"); }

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

    std::string cmd = "\"" + WinPath(TQ_CHECK_EXE) + "\" ";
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

    for (char c : ReadAll(outPath, "rb"))
        if (c != '\r')
            o.text += c;
    Remove(dir, names);
    return o;
}

}  // namespace check

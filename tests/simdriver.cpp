#include "tests/simdriver.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <sstream>

#include <gtest/gtest.h>

namespace sim {
namespace {

uint32_t Num(const std::string& s) { return static_cast<uint32_t>(strtoul(s.c_str(), nullptr, 0)); }

std::vector<uint32_t> NumList(const std::string& s)
{
    std::vector<uint32_t> v;
    std::istringstream in(s);
    std::string w;
    while (in >> w)
        v.push_back(Num(w));
    return v;
}

std::string Unescape(const std::string& s)
{
    std::string o;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char c = s[++i];
            o += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            o += s[i];
        }
    }
    return o;
}

// Value of key=... in a line ("key=value" up to the next blank).
std::string Field(const std::string& line, const std::string& key)
{
    size_t p = line.find(" " + key + "=");
    if (p == std::string::npos)
        return "";
    p += key.size() + 2;
    size_t e = line.find(' ', p);
    return line.substr(p, e == std::string::npos ? std::string::npos : e - p);
}

// Text between the brackets after key=[.
std::string Bracket(const std::string& line, const std::string& key)
{
    size_t p = line.find(key + "=[");
    if (p == std::string::npos)
        return "";
    p += key.size() + 2;
    return line.substr(p, line.find(']', p) - p);
}

// Quoted value after key=" (with backslash escapes).
std::string Quoted(const std::string& line, const std::string& key)
{
    size_t p = line.find(key + "=\"");
    if (p == std::string::npos)
        return "";
    p += key.size() + 2;
    std::string raw;
    for (size_t i = p; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            raw += line[i];
            raw += line[++i];
        } else if (line[i] == '"') {
            break;
        } else {
            raw += line[i];
        }
    }
    return Unescape(raw);
}

std::vector<uint8_t> Bytes(const std::string& s)
{
    std::vector<uint8_t> v;
    std::istringstream in(s);
    std::string w;
    while (in >> w)
        v.push_back(static_cast<uint8_t>(strtoul(w.c_str(), nullptr, 16)));
    return v;
}

void Parse(Report& r)
{
    std::istringstream in(r.raw);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("msgbox ", 0) == 0) {
            MsgBox b;
            b.owner = Field(line, "owner") != "none";
            b.caption = Quoted(line, "caption");
            b.style = Num(Field(line, "style"));
            b.answer = Field(line, "answer");
            b.text = Quoted(line, "text");
            r.boxes.push_back(b);
        } else if (line.rfind("change ", 0) == 0) {
            Change c;
            std::istringstream l(line.substr(7));
            std::string addr;
            l >> addr;
            c.addr = Num(addr);
            size_t lb = line.find('['), rb = line.find(']');
            c.label = line.substr(lb + 1, rb - lb - 1);
            size_t arrow = line.find(" -> ");
            c.before = Bytes(line.substr(rb + 1, arrow - rb - 1));
            std::string rest = line.substr(arrow + 4);
            size_t j = rest.find("jump=");
            if (j != std::string::npos) {
                c.jump = rest.substr(j + 5);
                rest = rest.substr(0, j);
            }
            c.after = Bytes(rest);
            r.changes.push_back(c);
        } else if (line.rfind("load: returned", 0) == 0) {
            r.loadReturned = true;
        } else if (line.rfind("exit: ExitProcess(", 0) == 0) {
            r.exitDuringLoad = true;
            r.exitCode = Num(line.substr(18));
        } else if (line.rfind("run ", 0) == 0) {
            Run run;
            run.site = Num(line.substr(4));
            r.runs.push_back(run);
        } else if (line.rfind("  call ", 0) == 0 && !r.runs.empty()) {
            Call c;
            c.addr = Num(line.substr(7));
            c.ecx = Num(Field(line, "ecx"));
            c.ret = Num(Field(line, "ret"));
            c.args = NumList(Bracket(line, "args"));
            r.runs.back().calls.push_back(c);
        } else if (line.rfind("  resume=", 0) == 0 && !r.runs.empty()) {
            Run& run = r.runs.back();
            std::string l = " " + line.substr(2);
            run.resume = Num(Field(l, "resume"));
            run.eax = Num(Field(l, "eax"));
            run.ebx = Num(Field(l, "ebx"));
            run.ecx = Num(Field(l, "ecx"));
            run.edx = Num(Field(l, "edx"));
            run.esi = Num(Field(l, "esi"));
            run.edi = Num(Field(l, "edi"));
            run.ebp = Num(Field(l, "ebp"));
            run.espDelta = atoi(Field(l, "espdelta").c_str());
            run.steps = Num(Field(l, "steps"));
            run.top = NumList(Bracket(l, "top"));
        } else if (line.rfind("  fault ", 0) == 0 && !r.runs.empty()) {
            r.runs.back().fault = true;
            r.runs.back().faultCode = Num(Field(" " + line.substr(2), "code"));
        } else if (line.rfind("dumpptr ", 0) == 0) {
            r.dumpPointers.push_back(Num(line.substr(line.find("-> ") + 3)));
        } else if (line.rfind("dump ", 0) == 0) {
            size_t colon = line.find(':');
            r.dumps.emplace_back(Num(line.substr(5, colon - 5)), Bytes(line.substr(colon + 1)));
        } else if (line.rfind("string ", 0) == 0) {
            size_t q1 = line.find('"'), q2 = line.rfind('"');
            r.strings.push_back(q2 > q1 ? Unescape(line.substr(q1 + 1, q2 - q1 - 1)) : "");
        }
    }
}

int g_counter = 0;

}  // namespace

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

void WriteFile(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        ADD_FAILURE() << "cannot write " << path;
        return;
    }
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

std::string ReadFile(const std::string& path)
{
    std::string s;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return s;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

void RemoveTree(const std::string& dir)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            if (name == "." || name == "..")
                continue;
            std::string p = dir + "\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(p);
            else {
                SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(p.c_str());
            }
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(dir.c_str());
}

int RunProgram(const std::string& cmd, const std::string& cwd, const std::string& outPath,
               const char* what, unsigned timeoutMs)
{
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
    if (!CreateProcessA(nullptr, cmdBuf.data(), nullptr, nullptr, TRUE, 0, nullptr, cwd.c_str(),
                        &si, &pi)) {
        ADD_FAILURE() << "cannot start " << what << ", error " << GetLastError();
        CloseHandle(out);
        return -1;
    }
    CloseHandle(out);
    if (WaitForSingleObject(pi.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 99);
        ADD_FAILURE() << what << " did not finish";
    }
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return static_cast<int>(code);
}

const char kPromptFormat[] =
    "An unknown code found at 0x%08X (%s).\nDo you want to continue without this Function?";

std::string Prompt(uint32_t address, const std::string& label)
{
    char buf[1024];
    snprintf(buf, sizeof buf, kPromptFormat, address, label.c_str());
    return buf;
}

std::string PlainWeapons(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "0 0 0 0 0 1.0 Weapon" + std::to_string(i) + "\n";
    return s;
}

std::string Ini(const std::string& lines) { return "[TARQUELL]\r\n" + lines + "\r\n"; }

std::optional<std::vector<uint8_t>> Report::Written(uint32_t addr, uint32_t len) const
{
    std::vector<uint8_t> out(len);
    std::vector<bool> seen(len, false);
    for (const Change& c : changes)
        for (size_t i = 0; i < c.after.size(); ++i) {
            uint32_t a = c.addr + static_cast<uint32_t>(i);
            if (a >= addr && a < addr + len) {
                out[a - addr] = c.after[i];
                seen[a - addr] = true;
            }
        }
    for (bool b : seen)
        if (!b)
            return std::nullopt;
    return out;
}

std::optional<uint32_t> Report::WrittenDword(uint32_t addr) const
{
    auto b = Written(addr, 4);
    if (!b)
        return std::nullopt;
    return static_cast<uint32_t>((*b)[0] | ((*b)[1] << 8) | ((*b)[2] << 16) |
                                 (static_cast<uint32_t>((*b)[3]) << 24));
}

bool Report::Touched(uint32_t addr, uint32_t len) const
{
    for (const Change& c : changes)
        if (c.addr < addr + len && addr < c.addr + c.after.size())
            return true;
    return false;
}

std::vector<Change> Report::Under(const std::string& label) const
{
    std::vector<Change> v;
    for (const Change& c : changes)
        if (c.label == label)
            v.push_back(c);
    return v;
}

Report RunHost(const Scenario& sc)
{
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    std::string dir = std::string(tmp) + "tq_" + std::to_string(GetCurrentProcessId()) + "_" +
                      std::to_string(++g_counter);
    RemoveTree(dir);
    CreateDirectoryA(dir.c_str(), nullptr);
    std::string data = dir;
    if (!sc.dataDir.empty()) {
        data = dir + "\\" + sc.dataDir;
        CreateDirectoryA(data.c_str(), nullptr);
    }

    const std::string exe = dir + "\\simhost.exe";
    CopyFileA(WinPath(TQ_SIMHOST_EXE).c_str(), exe.c_str(), FALSE);
    std::string plugin = dir + "\\tarquell.asi";
    const std::vector<std::string> pluginDirs =
        sc.pluginDirs.empty() ? std::vector<std::string>{""} : sc.pluginDirs;
    for (size_t i = 0; i < pluginDirs.size(); ++i) {
        std::string folder = dir;
        if (!pluginDirs[i].empty()) {
            folder += "\\" + pluginDirs[i];
            CreateDirectoryA(folder.c_str(), nullptr);
        }
        CopyFileA(WinPath(TQ_PLUGIN).c_str(), (folder + "\\tarquell.asi").c_str(), FALSE);
        if (i == 0)
            plugin = folder + "\\tarquell.asi";
    }
    if (!sc.loader.empty())
        CopyFileA(WinPath(TQ_SIMPROXY).c_str(), (dir + "\\simproxy.dll").c_str(), FALSE);
    if (sc.ini)
        WriteFile(dir + "\\tarquell.ini", *sc.ini);
    if (sc.weapons)
        WriteFile(data + "\\weapons.txt", *sc.weapons);
    if (sc.weaponsound)
        WriteFile(data + "\\weaponsound.txt", *sc.weaponsound);
    WriteFile(dir + "\\script.txt",
              sc.before + (sc.loader.empty() ? "\nload " + plugin : "\nloader " + sc.loader) + "\n" +
                  sc.after + "\n");

    std::vector<HANDLE> locks;
    for (const std::string& name : sc.locked)
        locks.push_back(CreateFileA((data + "\\" + name).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));

    Report r;
    const std::string outPath = dir + "\\report.txt";
    r.processExit = RunProgram("\"" + exe + "\" \"" + dir + "\\script.txt\"",
                               sc.loader.empty() ? data : dir, outPath,
                               "the simulated host", sc.timeoutMs);

    for (HANDLE h : locks)
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);

    r.raw = ReadFile(outPath);
    Parse(r);
    for (const std::string& folder : {dir, data}) {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        do {
            const std::string name = fd.cFileName;
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "simhost.exe" ||
                name == "tarquell.asi" || name == "script.txt" || name == "report.txt" ||
                name == "simproxy.dll")
                continue;
            r.files[name] = ReadFile(folder + "\\" + name);
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    if (r.raw.find("simhost: error") != std::string::npos)
        ADD_FAILURE() << "simulated host: " << r.raw;
    if (!getenv("TQ_KEEP"))
        RemoveTree(dir);
    return r;
}

}  // namespace sim

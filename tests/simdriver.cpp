#include "tests/simdriver.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <algorithm>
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
            b.wide = Field(line, "wide") == "yes";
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

std::wstring Wide(const std::string& text, unsigned codePage)
{
    std::wstring w(text.size() + 1, L'\0');
    const int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &w[0],
                                      static_cast<int>(w.size()));
    w.resize(n > 0 ? n : 0);
    return w;
}

std::string Utf8(const std::wstring& w)
{
    std::string s(w.size() * 3 + 1, '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &s[0],
                                      static_cast<int>(s.size()), nullptr, nullptr);
    s.resize(n > 0 ? n : 0);
    return s;
}

void WriteFile(const std::string& path, const std::string& text)
{
    FILE* f = _wfopen(Wide(path).c_str(), L"wb");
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
    FILE* f = _wfopen(Wide(path).c_str(), L"rb");
    if (!f)
        return s;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

namespace {

// Wide, so that a folder in any alphabet goes too.
void RemoveTreeW(const std::wstring& dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring p = dir + L"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTreeW(p);
            else {
                SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(p.c_str());
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

}  // namespace

void RemoveTree(const std::string& dir) { RemoveTreeW(Wide(dir)); }

int RunProgram(const std::string& cmd, const std::string& cwd, const std::string& outPath,
               const char* what, unsigned timeoutMs)
{
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE out = CreateFileW(Wide(outPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    si.hStdError = out;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    std::wstring cmdBuf = Wide(cmd);
    if (!CreateProcessW(nullptr, &cmdBuf[0], nullptr, nullptr, TRUE, 0, nullptr,
                        Wide(cwd).c_str(), &si, &pi)) {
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

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> v;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        v.push_back(line);
    }
    return v;
}

namespace {

// Makes the folder rel ("scripts\\sub") below base, with every folder on the
// way; returns its path.
std::string MakeFolders(const std::string& base, const std::string& rel)
{
    std::string path = base;
    for (size_t at = 0; at <= rel.size();) {
        const size_t end = std::min(rel.find('\\', at), rel.size());
        path += "\\" + rel.substr(at, end - at);
        CreateDirectoryW(Wide(path).c_str(), nullptr);
        at = end + 1;
    }
    return path;
}

// One run of the scenario; *folder gets the game folder's path, which the
// report names in its load line.
Report RunOnce(const Scenario& sc, std::string* folder)
{
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    std::string dir = std::string(tmp) + "tq_" + std::to_string(GetCurrentProcessId()) + "_" +
                      std::to_string(++g_counter) + sc.folderName;
    RemoveTree(dir);
    CreateDirectoryW(Wide(dir).c_str(), nullptr);
    *folder = dir;
    const std::string data = sc.dataDir.empty() ? dir : MakeFolders(dir, sc.dataDir);

    const std::string exe = dir + "\\simhost.exe";
    CopyFileW(Wide(WinPath(TQ_SIMHOST_EXE)).c_str(), Wide(exe).c_str(), FALSE);
    std::string plugin = dir + "\\tarquell.asi";
    const std::vector<std::string> pluginDirs =
        sc.pluginDirs.empty() ? std::vector<std::string>{""} : sc.pluginDirs;
    for (size_t i = 0; i < pluginDirs.size(); ++i) {
        const std::string folder = pluginDirs[i].empty() ? dir : MakeFolders(dir, pluginDirs[i]);
        CopyFileW(Wide(WinPath(TQ_PLUGIN)).c_str(), Wide(folder + "\\tarquell.asi").c_str(), FALSE);
        if (i == 0)
            plugin = folder + "\\tarquell.asi";
    }
    if (!sc.loader.empty())
        CopyFileW(Wide(WinPath(TQ_SIMPROXY)).c_str(), Wide(dir + "\\simproxy.dll").c_str(), FALSE);
    for (const std::string& sub : sc.foreignDirs) {
        const std::string folder = sub.empty() ? dir : MakeFolders(dir, sub);
        CopyFileW(Wide(WinPath(TQ_SIMFOREIGN)).c_str(), Wide(folder + "\\simforeign.dll").c_str(), FALSE);
    }
    if (sc.ini)
        WriteFile(dir + "\\tarquell.ini", *sc.ini);
    if (sc.weapons)
        WriteFile(data + "\\weapons.txt", *sc.weapons);
    if (sc.weaponsound)
        WriteFile(data + "\\weaponsound.txt", *sc.weaponsound);
    // The simulated host reads its command line and script in the ANSI code
    // page: a game folder outside it is named by paths relative to the
    // current directory, which is the game folder then.
    const bool relative = !sc.folderName.empty();
    if (relative && (!sc.dataDir.empty() || !sc.pluginDirs.empty() || !sc.loader.empty()))
        ADD_FAILURE() << "a folder name of its own needs the plug-in and the tables in the game folder";
    WriteFile(dir + "\\script.txt",
              sc.before +
                  (sc.loader.empty() ? "\nload " + (relative ? ".\\tarquell.asi" : plugin)
                                     : "\nloader " + sc.loader) +
                  "\n" + sc.after + "\n");

    std::vector<HANDLE> locks;
    for (const std::string& name : sc.locked)
        locks.push_back(CreateFileW(Wide(data + "\\" + name).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));

    Report r;
    const std::string outPath = dir + "\\report.txt";
    // The host's ANSI code page is pinned where a folder name of its own is
    // given: Wine takes it from the locale of the process's environment.
    if (relative)
        SetEnvironmentVariableA("LC_ALL", "C.UTF-8");
    r.processExit = RunProgram("\"" + exe + "\" " +
                                   (relative ? "script.txt" : "\"" + dir + "\\script.txt\""),
                               sc.loader.empty() ? data : dir, outPath,
                               "the simulated host", sc.timeoutMs);
    if (relative)
        SetEnvironmentVariableA("LC_ALL", nullptr);

    for (HANDLE h : locks)
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);

    r.raw = ReadFile(outPath);
    Parse(r);
    for (const std::string& folder : {dir, data}) {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW(Wide(folder + "\\*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        do {
            const std::string name = Utf8(fd.cFileName);
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "simhost.exe" ||
                name == "tarquell.asi" || name == "script.txt" || name == "report.txt" ||
                name == "simproxy.dll" || name == "simforeign.dll")
                continue;
            r.files[name] = ReadFile(folder + "\\" + name);
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    if (r.raw.find("simhost: error") != std::string::npos)
        ADD_FAILURE() << "simulated host: " << r.raw;
    if (!getenv("TQ_KEEP"))
        RemoveTree(dir);
    return r;
}

// ---- the same scenario with WriteLog and ReloadTables on

const char kLiveKeys[][13] = {"WriteLog", "ReloadTables"};

// How the settings file's text is stored: bytes, or UTF-16 behind its mark.
struct Encoding {
    size_t unit = 1;         // bytes per character
    bool bigEndian = false;  // for UTF-16
    size_t start = 0;        // bytes of the byte order mark
};

Encoding EncodingOf(const std::string& b)
{
    Encoding e;
    if (b.size() >= 2 && static_cast<uint8_t>(b[0]) == 0xFF && static_cast<uint8_t>(b[1]) == 0xFE)
        e = {2, false, 2};
    else if (b.size() >= 2 && static_cast<uint8_t>(b[0]) == 0xFE && static_cast<uint8_t>(b[1]) == 0xFF)
        e = {2, true, 2};
    return e;
}

// The text one byte a character (characters above 0x7F as 0x80), so that
// position i is byte start + i * unit of the file.
std::string Narrow(const std::string& b, const Encoding& e)
{
    if (e.unit == 1)
        return b;
    std::string s;
    for (size_t i = e.start; i + 1 < b.size(); i += 2) {
        const unsigned c = e.bigEndian ? (static_cast<uint8_t>(b[i]) << 8) | static_cast<uint8_t>(b[i + 1])
                                       : static_cast<uint8_t>(b[i]) | (static_cast<uint8_t>(b[i + 1]) << 8);
        s += c < 0x80 ? static_cast<char>(c) : '\x80';
    }
    return s;
}

std::string Encode(const std::string& ascii, const Encoding& e)
{
    if (e.unit == 1)
        return ascii;
    std::string s;
    for (char c : ascii) {
        s += e.bigEndian ? '\0' : c;
        s += e.bigEndian ? c : '\0';
    }
    return s;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Whether the settings file mentions either key anywhere (in any letter
// case, remarks included): such a scenario is about the keys themselves.
bool NamesLiveKeys(const std::optional<std::string>& ini)
{
    if (!ini)
        return false;
    const std::string text = Lower(Narrow(*ini, EncodingOf(*ini)));
    for (const char* key : kLiveKeys)
        if (text.find(Lower(key)) != std::string::npos)
            return true;
    return false;
}

// Position just after the first line that is the header [TARQUELL] (blanks
// around the name and before the bracket allowed, any letter case), and the
// line break that line ends with ("" when it ends the file); npos if none.
size_t AfterHeader(const std::string& text, std::string* lineBreak)
{
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(at, (end == std::string::npos ? text.size() : end) - at);
        const bool cr = !line.empty() && line.back() == '\r';
        if (cr)
            line.pop_back();
        size_t p = line.find_first_not_of(" \t");
        if (p != std::string::npos && line[p] == '[') {
            const size_t close = line.find(']', p);
            std::string name = close == std::string::npos ? "" : line.substr(p + 1, close - p - 1);
            name.erase(0, name.find_first_not_of(" \t"));
            name.erase(name.find_last_not_of(" \t") + 1);
            if (Lower(name) == "tarquell") {
                *lineBreak = end == std::string::npos ? "" : cr ? "\r\n" : "\n";
                return next;
            }
        }
        at = next;
    }
    return std::string::npos;
}


// The report's lines with the run's own folder and the modules' addresses
// named alike; with live keys,
// every thread count after a load that returned is taken one lower (the
// watcher), so that a difference of anything but exactly one remains.
std::vector<std::string> Normalised(const Report& r, const std::string& folder, bool keysOn)
{
    std::vector<std::string> v = Lines(r.raw);
    bool loaded = false;
    // A message box's text shows it with its backslashes escaped.
    std::string escaped;
    for (char c : folder)
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    for (std::string& line : v) {
        for (size_t p; (p = line.find(folder)) != std::string::npos;)
            line.replace(p, folder.size(), "FOLDER");
        for (size_t p; (p = line.find(escaped)) != std::string::npos;)
            line.replace(p, escaped.size(), "FOLDER");
        if (line.rfind("load: returned", 0) == 0) {
            loaded = true;
            // Where the system maps a module is its choice: a later copy
            // lands where the first one's threads and tables leave room.
            const size_t at = line.find("module=0x");
            if (at != std::string::npos)
                line.replace(at + 7, 10, "ADDRESS");
        }
        if (keysOn && loaded && line.rfind("threads: ", 0) == 0) {
            const long n = atol(line.c_str() + 9);
            if (n > 0)
                line = "threads: " + std::to_string(n - 1);
        }
    }
    return v;
}

// The module's tables lie where the heap puts them, and that can differ
// from one run to the next with the very same files and settings (seen with
// the name table after a prompt). So an operand that the plug-in points at one of its
// tables may hold another address in the second run, provided that every
// operand of that label moves by the same amount (the same table, the same
// places in it). A "dumpptr" line, and the "dump" line after it, may then
// show the new address for the same operand, with the same bytes there.
// Such lines of b are set to a's; whatever else differs stays.
void AcceptMovedTables(const std::vector<std::string>& a, std::vector<std::string>& b)
{
    if (a.size() != b.size())
        return;
    // "change ADDR +4 [label] OLD -> NEW" with no jump: label and the two
    // dwords written, else false.
    auto operand = [](const std::string& line, std::string* head, uint32_t* value) {
        const size_t arrow = line.find(" -> ");
        if (line.rfind("change ", 0) != 0 || arrow == std::string::npos ||
            line.find(" +4 [") == std::string::npos || line.find("jump=") != std::string::npos)
            return false;
        const std::vector<uint8_t> bytes = Bytes(line.substr(arrow + 4));
        if (bytes.size() != 4)
            return false;
        *head = line.substr(0, arrow);
        *value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
        return true;
    };
    std::map<std::string, uint32_t> shift;   // label -> amount moved
    std::map<uint32_t, uint32_t> moved;      // operand address -> amount moved
    std::vector<size_t> candidates;
    for (size_t i = 0; i < a.size(); ++i) {
        std::string ha, hb;
        uint32_t va = 0, vb = 0;
        if (a[i] == b[i] || !operand(a[i], &ha, &va) || !operand(b[i], &hb, &vb) || ha != hb)
            continue;
        const std::string label = ha.substr(ha.find('['), ha.find(']') - ha.find('[') + 1);
        auto it = shift.emplace(label, vb - va).first;
        if (it->second != vb - va) {
            it->second = 0;  // two amounts under one label: none is accepted
            continue;
        }
        candidates.push_back(i);
    }
    for (size_t i : candidates) {
        const std::string label = a[i].substr(a[i].find('['), a[i].find(']') - a[i].find('[') + 1);
        if (shift[label] == 0)
            continue;
        moved[Num(a[i].substr(7))] = shift[label];
        b[i] = a[i];
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i] || a[i].rfind("dumpptr ", 0) != 0 || b[i].rfind("dumpptr ", 0) != 0)
            continue;
        const size_t pa = a[i].find(" -> "), pb = b[i].find(" -> ");
        if (pa == std::string::npos || a[i].substr(0, pa) != b[i].substr(0, pb))
            continue;
        auto it = moved.find(Num(a[i].substr(8)));
        if (it == moved.end() || Num(b[i].substr(pb + 4)) - Num(a[i].substr(pa + 4)) != it->second)
            continue;
        b[i] = a[i];
        // The bytes dumped there, under their address.
        if (i + 1 < a.size() && a[i + 1].rfind("dump ", 0) == 0 && b[i + 1].rfind("dump ", 0) == 0) {
            const size_t ca = a[i + 1].find(':'), cb = b[i + 1].find(':');
            if (ca != std::string::npos && cb != std::string::npos &&
                a[i + 1].substr(ca) == b[i + 1].substr(cb) &&
                Num(b[i + 1].substr(5)) - Num(a[i + 1].substr(5)) == it->second)
                b[i + 1] = a[i + 1];
        }
    }
}

// A line diff of two reports ("-" first run only, "+" second run only), with
// a line of context around each change, at most limit lines.
std::string Diff(const std::vector<std::string>& a, const std::vector<std::string>& b,
                 size_t limit = 60)
{
    const size_t n = a.size(), m = b.size();
    std::vector<std::vector<uint32_t>> l(n + 1, std::vector<uint32_t>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            l[i][j] = a[i] == b[j] ? l[i + 1][j + 1] + 1 : std::max(l[i + 1][j], l[i][j + 1]);
    struct Op {
        char kind;
        std::string text;
    };
    std::vector<Op> ops;
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            ops.push_back({' ', a[i++]});
            ++j;
        } else if (j < m && (i == n || l[i][j + 1] >= l[i + 1][j])) {
            ops.push_back({'+', b[j++]});
        } else {
            ops.push_back({'-', a[i++]});
        }
    }
    std::string out;
    size_t shown = 0;
    bool gap = false;
    for (size_t k = 0; k < ops.size() && shown < limit; ++k) {
        const bool shownLine = ops[k].kind != ' ' || (k > 0 && ops[k - 1].kind != ' ') ||
                          (k + 1 < ops.size() && ops[k + 1].kind != ' ');
        if (!shownLine) {
            gap = true;
            continue;
        }
        if (gap && !out.empty())
            out += "  ...\n";
        gap = false;
        out += ops[k].kind;
        out += ' ';
        out += ops[k].text + "\n";
        ++shown;
    }
    if (shown == limit)
        out += "  (more differences not shown)\n";
    return out;
}

// The last line of a log, passing over the notes of a later copy, which the
// owner's watcher writes at a look of its own, whenever that comes.
std::string LastLine(const std::string& text)
{
    const std::vector<std::string> v = Lines(text);
    for (size_t i = v.size(); i-- > 0;)
        if (!v[i].empty() && v[i].rfind("second copy ", 0) != 0)
            return v[i];
    return "";
}

// The second run of a scenario, with ini written as its settings file, must
// show the first run's report but for the log and the watcher thread.
void ExpectSameWithKeysOn(const Scenario& sc, const Report& plain, const std::string& plainFolder,
                          const std::string& ini, const Report& keys, const std::string& keysFolder)
{
    const std::string what =
        "the same scenario with WriteLog=1 and ReloadTables=1 added to its settings";
    std::string settings = sc.ini ? *sc.ini : std::string("(no settings file)");
    if (!sc.before.empty())
        settings += "\nbefore the load: " + sc.before.substr(0, 400);

    const std::vector<std::string> a = Normalised(plain, plainFolder, false);
    std::vector<std::string> b = Normalised(keys, keysFolder, true);
    AcceptMovedTables(a, b);
    if (a != b)
        ADD_FAILURE() << what << " gives another report (\"-\" without the keys, \"+\" with "
                      << "them; thread counts after the load taken one lower):\n"
                      << Diff(a, b) << "settings: " << settings;
    if (plain.processExit != keys.processExit)
        ADD_FAILURE() << what << " exits with " << keys.processExit << " instead of "
                      << plain.processExit << "\nsettings: " << settings;

    // The files: the settings as written (the plug-in never changes them),
    // and the log, which the second run alone has.
    std::map<std::string, std::string> files = keys.files;
    auto log = files.find("tarquell.log");
    if (log == files.end()) {
        ADD_FAILURE() << what << " writes no tarquell.log\nsettings: " << settings << "\n"
                      << keys.raw;
    } else {
        // Proof that both keys were read: each setting is logged when read
        // (ReloadTables only at the end of a start that got there).
        const std::string& text = log->second;
        if (text.find("setting WriteLog=1") == std::string::npos ||
            (keys.loadReturned && text.find("setting ReloadTables=1") == std::string::npos))
            ADD_FAILURE() << what << ": the log does not show both keys read\n" << text;
        const std::string last = LastLine(text);
        if (keys.loadReturned ? last != "start: done" : last.rfind("stop: ", 0) != 0)
            ADD_FAILURE() << what << ": the log ends in \"" << last << "\"\n" << text;
        files.erase(log);
    }
    auto written = files.find("tarquell.ini");
    if (written == files.end() || written->second != ini) {
        ADD_FAILURE() << what << ": tarquell.ini is not as written";
    } else if (sc.ini) {
        written->second = *sc.ini;
    } else {
        files.erase(written);
    }
    std::vector<std::string> fa, fb;
    for (const auto& f : plain.files)
        fa.push_back(f.first + ": " + std::to_string(f.second.size()) + " bytes" +
                     (files.count(f.first) && files.at(f.first) != f.second ? " (other bytes)" : ""));
    for (const auto& f : files)
        fb.push_back(f.first + ": " + std::to_string(f.second.size()) + " bytes" +
                     (plain.files.count(f.first) && plain.files.at(f.first) != f.second ? " (other bytes)" : ""));
    if (plain.files != files)
        ADD_FAILURE() << what << " leaves other files:\n" << Diff(fa, fb);
}
}  // namespace

std::string WithKeysOn(const std::optional<std::string>& ini)
{
    const std::string section = "[TARQUELL]\r\nWriteLog=1\r\nReloadTables=1\r\n";
    if (!ini)
        return section;
    const Encoding e = EncodingOf(*ini);
    const std::string text = Narrow(*ini, e);
    std::string lineBreak;
    const size_t at = AfterHeader(text, &lineBreak);
    if (at == std::string::npos) {
        // A section of its own, on a line of its own.
        const bool open = !text.empty() && text.back() != '\n';
        return *ini + Encode((open ? "\r\n" : "") + section, e);
    }
    const std::string br = lineBreak.empty() ? "\r\n" : lineBreak;
    const std::string keys = (lineBreak.empty() ? br : "") + "WriteLog=1" + br + "ReloadTables=1" + br;
    const size_t byte = e.start + at * e.unit;
    return ini->substr(0, byte) + Encode(keys, e) + ini->substr(byte);
}

Report RunHost(const Scenario& sc)
{
    std::string folder;
    Report r = RunOnce(sc, &folder);
    if (!sc.pairKeys || (!sc.keysOnIni && NamesLiveKeys(sc.ini)))
        return r;
    Scenario keys = sc;
    keys.ini = sc.keysOnIni ? *sc.keysOnIni : WithKeysOn(sc.ini);
    std::string keysFolder;
    const Report k = RunOnce(keys, &keysFolder);
    ExpectSameWithKeysOn(sc, r, folder, *keys.ini, k, keysFolder);
    return r;
}

}  // namespace sim

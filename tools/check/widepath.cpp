/*
 * Carries UTF-8 paths to the C runtime and brings names back. Under _WIN32 a path becomes a
 * temporary UTF-16 string that lives until the runtime call returns, and names from a folder or
 * the command line come back through Utf8Path, so callers handle UTF-8 alone. The other branch
 * passes the bytes on unchanged. The functions share no state and need no order of calls.
 */
#include "tools/check/widepath.h"

#include <dirent.h>
#include <fcntl.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>

// msvcrt's own split of the wide command line (the C runtime's rules, as
// main's arguments have), without another system DLL.
struct WideStartInfo {
    int newMode;
};
extern "C" int __cdecl __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int glob,
                                      WideStartInfo* info);

// One call is enough because UTF-16 never needs more units than UTF-8 has bytes: two bytes of "é"
// give one unit, a four-byte character gives two. The length is passed, so n counts no terminator.
// Empty or failed input gives an empty string.
std::wstring WidePath(const std::string& utf8)
{
    std::wstring w(utf8.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &w[0],
                                      static_cast<int>(w.size()));
    w.resize(n > 0 ? n : 0);
    return w;
}

std::string Utf8Path(const wchar_t* wide)
{
    // The length -1 makes n count the terminator: "abc" gives 4, and the last resize brings it to
    // 3. An empty string gives 1 and a failure 0.
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return std::string();
    std::string s(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, &s[0], n, nullptr, nullptr);
    s.resize(n - 1);
    return s;
}

std::vector<std::string> Utf8Arguments()
{
    std::vector<std::string> args;
    int count = 0;
    wchar_t** argv = nullptr;
    wchar_t** env = nullptr;
    WideStartInfo info = {0};
    // The 0 before info leaves wildcards unexpanded. The runtime owns argv, so it is not freed
    // here.
    __wgetmainargs(&count, &argv, &env, 0, &info);
    if (argv)
        for (int i = 0; i < count; ++i)
            args.push_back(Utf8Path(argv[i]));
    return args;
}

FILE* OpenPath(const std::string& path, const char* mode)
{
    return _wfopen(WidePath(path).c_str(), WidePath(mode).c_str());
}

int OpenNewPath(const std::string& path, int flags)
{
    // Nothing is added to flags: creating, refusing an existing file and binary mode are the
    // caller's to ask for.
    return _wopen(WidePath(path).c_str(), flags, 0666);
}

int RemovePath(const std::string& path) { return _wremove(WidePath(path).c_str()); }

int StatPath(const std::string& path, struct stat* st)
{
    struct _stat w;
    const int r = _wstat(WidePath(path).c_str(), &w);
    // Only these three fields are carried over and the rest read as zero; on failure st is left
    // untouched.
    if (r == 0) {
        memset(st, 0, sizeof *st);
        st->st_mode = w.st_mode;
        st->st_size = w.st_size;
        st->st_mtime = w.st_mtime;
    }
    return r;
}

// A folder that cannot be opened gives the same empty list as an empty one, and the names are not
// sorted.
std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (_WDIR* d = _wopendir(WidePath(folder).c_str())) {
        while (struct _wdirent* e = _wreaddir(d))
            if (wcscmp(e->d_name, L".") != 0 && wcscmp(e->d_name, L"..") != 0)
                names.push_back(Utf8Path(e->d_name));
        _wclosedir(d);
    }
    return names;
}

#else

FILE* OpenPath(const std::string& path, const char* mode) { return fopen(path.c_str(), mode); }

int OpenNewPath(const std::string& path, int flags) { return open(path.c_str(), flags, 0666); }

int RemovePath(const std::string& path) { return remove(path.c_str()); }

int StatPath(const std::string& path, struct stat* st) { return stat(path.c_str(), st); }

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        // The entry may be overwritten by the next readdir, so its name is copied at once.
        while (struct dirent* e = readdir(d))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

#endif

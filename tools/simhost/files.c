/* Files, waits and threads: a data file rewritten, saved the ways editors
 * save, held open or deleted while the plug-in watches its folder; a wait for
 * a text in the plug-in's log; the threads of this process counted, and one
 * started and joined. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
#include <tlhelp32.h>

#include "parts.h"

/* Works in place: each escape turns two characters into one, so o never overtakes s. Pairs are
   taken from the left, so two backslashes and an n give a backslash and an n. A backslash before
   another character, or at the end, stays. */
static void unescape(char* s)
{
    char* o = s;
    for (; *s; ++s) {
        if (*s == '\\' && (s[1] == 'n' || s[1] == 't' || s[1] == '\\')) {
            ++s;
            *o++ = *s == 'n' ? '\n' : *s == 't' ? '\t' : '\\';
        } else {
            *o++ = *s;
        }
    }
    *o = 0;
}

void write_file(char* args)
{
    char name[MAX_PATH];
    char* text;
    FILE* f;
    int n;
    /* %n is not counted in sscanf's result, so one conversion is success; n is where the text
       begins. */
    if (sscanf(args, "%259s%n", name, &n) != 1) die("write NAME TEXT");
    text = args + n;
    /* The real line end is cut before unescaping; the other way round, a \n written at the end of
       the text would be cut too. */
    text = rest_of_line(text);
    unescape(text);
    /* Binary mode keeps each line feed one byte, so the file has the size reported below. */
    f = fopen(name, "wb");
    if (!f) die("write: cannot open the file");
    fwrite(text, 1, strlen(text), f);
    fclose(f);
    out("write: %s %u bytes\n", name, (unsigned)strlen(text));
}

#define MAX_HELD 8
/* Handles that "save held" leaves open, the first g_heldCount in use, until release_held closes
   them. */
static HANDLE g_held[MAX_HELD];
static unsigned g_heldCount;

/* Writes from the handle's present position and does not cut what an older, longer file has beyond
   it. A short write ends the run. */
static void put_all(HANDLE h, const char* text)
{
    DWORD done = 0;
    if (!WriteFile(h, text, (DWORD)strlen(text), &done, NULL) || done != strlen(text))
        die("save: cannot write");
}

/* save HOW NAME TEXT */
void save_file(char* args)
{
    /* The 8 spare characters take ".new": 259 + 4 and the terminator make 264 of 268. */
    char how[16], name[MAX_PATH], temp[MAX_PATH + 8];
    char* text;
    HANDLE h;
    FILETIME written;
    int n;
    if (sscanf(args, "%15s %259s%n", how, name, &n) != 2) die("save HOW NAME TEXT");
    text = rest_of_line(args + n);
    unescape(text);
    if (!strcmp(how, "place")) {
        /* The file is emptied and refilled under its own name with full sharing, so a reader may
           meet it empty or half written. */
        h = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h == INVALID_HANDLE_VALUE) die("save place: cannot open the file");
        put_all(h, text);
        CloseHandle(h);
    } else if (!strcmp(how, "rename")) {
        snprintf(temp, sizeof temp, "%s.new", name);
        h = CreateFileA(temp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h == INVALID_HANDLE_VALUE) die("save rename: cannot make the new file");
        put_all(h, text);
        /* This handle shares nothing, so it must be closed before the rename can succeed. */
        CloseHandle(h);
        {
            /* As editors do: a rename over a file that another program has
             * open this moment fails, and is tried again. */
            int tries = 0;
            /* The hundredth failure ends the run, after 99 waits of 20 ms, about two seconds. */
            while (!MoveFileExA(temp, name, MOVEFILE_REPLACE_EXISTING))
                if (++tries == 100) die("save rename: cannot rename");
                else Sleep(20);
        }
    } else if (!strcmp(how, "keeptime")) {
        /* OPEN_EXISTING keeps the old contents and fails on a missing file, which would have no
           time to keep. The write time is read before the text changes it. */
        h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h == INVALID_HANDLE_VALUE || !GetFileTime(h, NULL, NULL, &written))
            die("save keeptime: cannot open the file");
        put_all(h, text);
        /* Without this, 4 new bytes over 10 old ones would leave 6 old bytes at the end. */
        SetEndOfFile(h);
        if (!SetFileTime(h, NULL, NULL, &written)) die("save keeptime: cannot set the time back");
        CloseHandle(h);
    } else if (!strcmp(how, "held")) {
        int tries = 0;
        /* Checked before the file is opened, so a full table leaves the file as it was. */
        if (g_heldCount == MAX_HELD) die("save held: too many");
        /* The plug-in's watcher may be reading the file this moment. */
        while ((h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, NULL)) == INVALID_HANDLE_VALUE &&
               ++tries < 100)
            Sleep(20);
        if (h == INVALID_HANDLE_VALUE) die("save held: cannot open the file");
        put_all(h, text);
        SetEndOfFile(h);
        /* The handle stays open with no sharing, so other opens of the file fail until
           release_held. */
        g_held[g_heldCount++] = h;
    } else {
        die("save: HOW is place, rename, keeptime or held");
    }
    out("save: %s %s %u bytes\n", how, name, (unsigned)strlen(text));
}

void release_held(void)
{
    unsigned i, n = g_heldCount;
    for (i = 0; i < g_heldCount; ++i) CloseHandle(g_held[i]);
    g_heldCount = 0;
    out("release: %u handles\n", n);
}

/* delete NAME */
void delete_file(char* args)
{
    char name[MAX_PATH];
    if (sscanf(args, "%259s", name) != 1) die("delete NAME");
    /* Fails for a file in g_held, so release_held must come first. */
    if (!DeleteFileA(name)) die("delete: cannot delete the file");
    out("delete: %s\n", name);
}

/* Counts the matches of text that do not overlap, "aa" in "aaaa" being 2, reading the log afresh
   at each call. A log that cannot be opened counts as 0. */
static unsigned log_holds(const char* text)
{
    static char* buf; /* not static storage: the image must end below the host range */
    wchar_t path[MAX_PATH];
    wchar_t* slash;
    size_t n;
    FILE* f;
    /* Wide: the game folder may hold characters outside the code page. */
    GetModuleFileNameW(NULL, path, MAX_PATH);
    slash = wcsrchr(path, L'\\');
    if (!slash || slash + 13 > path + MAX_PATH) return 0;
    wcscpy(slash + 1, L"tarquell.log");
    if (!buf) buf = (char*)malloc(1 << 20);
    if (!buf) die("out of memory");
    f = _wfopen(path, L"rb");
    if (!f) return 0;
    n = fread(buf, 1, (1 << 20) - 1, f);
    fclose(f);
    buf[n] = 0;
    {
        unsigned count = 0;
        const char* p = buf;
        /* An empty text would match without moving p and loop forever, so it counts as 0. */
        while (*text && (p = strstr(p, text)) != NULL) {
            ++count;
            p += strlen(text);
        }
        return count;
    }
}

/* COUNT is the total in the whole log, earlier lines included. The log is looked at before the
   clock, so MS of 0 still gives one look. A timeout is reported and the script goes on. */
void wait_log(char* args)
{
    char w[32], c[32];
    int n;
    DWORD ms, count, start = GetTickCount();
    char* text;
    if (sscanf(args, "%31s %31s%n", w, c, &n) != 2) die("waitlog MS COUNT TEXT");
    ms = parse_num(w);
    count = parse_num(c);
    text = rest_of_line(args + n);
    for (;;) {
        if (log_holds(text) >= count) { out("waitlog: found \"%s\"\n", text); return; }
        /* The unsigned difference holds when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
           ms. */
        if (GetTickCount() - start >= ms) { out("waitlog: timeout \"%s\"\n", text); return; }
        Sleep(20);
    }
}

unsigned count_threads(void)
{
    unsigned n = 0;
    THREADENTRY32 te;
    /* A thread snapshot covers the whole system whatever process is given, hence the owner test
       below. The calling thread is counted as well. */
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE) die("cannot list the threads");
    te.dwSize = sizeof te;
    if (Thread32First(snap, &te))
        do
            if (te.th32OwnerProcessID == GetCurrentProcessId()) ++n;
        while (Thread32Next(snap, &te));
    CloseHandle(snap);
    return n;
}

static DWORD WINAPI idle_thread(LPVOID arg)
{
    (void)arg;
    return 0;
}

/* thread: a thread started and joined, for the plug-in's thread attach and detach */
void join_thread(void)
{
    HANDLE t = CreateThread(NULL, 0, idle_thread, NULL, 0, NULL);
    if (!t) die("cannot start a thread");
    /* Waiting to the end means the detach calls have been made before the report line. */
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    out("thread: joined\n");
}

/* Simulated host: owns the host address range as its own memory, lays the
 * supported build's bytes there, loads the plug-in through the real loader
 * and reports what the plug-in did.
 *
 *   simhost.exe [script]        (no script: "load tarquell.asi")
 *
 * Script statements, one per line ('#' starts a comment):
 *   answer yes|no ...        answers for Yes/No message boxes, in order
 *                            (Yes once the list is used up)
 *   poke ADDR BYTE ...       lay bytes before the load (another host build)
 *   corrupt                  lay a wrong byte at every check address
 *   load PATH                load the plug-in (PATH in UTF-8) and report
 *   loader call|proxy        load the plug-in the way plug-in loaders do: every
 *                            tarquell.asi of this program's folder, then of each
 *                            folder inside scripts (in name order, a to z taken
 *                            as capitals) and of scripts itself, then the same
 *                            for plugins (each a load as above), the current
 *                            directory set to the folder of each during its load
 *                            and the one found before restored once all are
 *                            loaded; call: from the script,
 *                            after the start and outside the system loader's lock;
 *                            proxy: from the DllMain of simproxy.dll, which this
 *                            program loads by name and which calls SimLoadPlugins
 *   mem32 ADDR VALUE ...     write dwords after the load (hook fixtures)
 *   mem8 ADDR BYTE ...       write bytes after the load
 *   dump ADDR LEN            print LEN bytes at ADDR
 *   dumpptr ADDR LEN         print LEN bytes at the address held in the dword at ADDR
 *   dumpstr ADDR COUNT       the dword at ADDR addresses COUNT string pointers: print them
 *   thread                   start and join a thread (thread attach and detach)
 *   unload                   FreeLibrary the plug-in (process detach)
 *   recheck                  count host bytes that differ from just after the load
 *   write NAME TEXT          rewrite the file NAME (current directory) in place with
 *                            TEXT, the rest of the line (\n \t \\ escapes)
 *   save HOW NAME TEXT       save TEXT as NAME the way an editor may: HOW is
 *                              place     in place (as write)
 *                              rename    into NAME.new, then renamed over NAME
 *                              keeptime  in place, then its last-write time set
 *                                        back to what it was before
 *                              held      through a handle that shares nothing and
 *                                        stays open until release
 *   release                  close the handles of "save held"
 *   delete NAME              delete the file NAME
 *   onprompt STATEMENT       run STATEMENT when the next Yes/No message box comes
 *                            up, before it is answered
 *   failsuspend on|off       SuspendThread fails (access denied) for every caller
 *   failnotify first|next    FindFirstChangeNotificationW gives no handle, or
 *                            FindNextChangeNotification cannot renew one
 *   park                     a thread that stands, suspended, at the first
 *                            instruction of the hook that the sound splice leads to
 *   unpark                   end that thread
 *   sleep MS                 wait MS milliseconds
 *   waitlog MS COUNT TEXT    wait up to MS milliseconds until tarquell.log beside
 *                            this program holds TEXT (the rest of the line) COUNT
 *                            times or more
 *   threads                  count the threads of this process
 *   stress WEAPON INDEX      start a thread that passes through the aiming zoom
 *                            splice with WEAPON and the sound splice with INDEX
 *                            at full speed, again and again (no trace), noting
 *                            every distinct zoom and sound call; the resume
 *                            address of the zoom splice holds a ret and every
 *                            host sound routine a recording stub meanwhile
 *   stressend                stop and join that thread and report what it saw
 *   foreign PATH SITE FORM   load the DLL PATH (simforeign.dll) and have it write a
 *                            jump at SITE as another plug-in would: FORM is e9,
 *                            e8, eb, ff25, pushret or nomodule (simforeign.c)
 *   exit                     end the process cleanly: every module gets its
 *                            process detach (the report ends here)
 *   run SITE [reg=V ...] [stack=V,V,...]
 *                            set eax..ebp, lay the stack (first value on top),
 *                            jump to SITE and capture the registers when
 *                            control reaches an int3 in the host range
 *
 * Report lines (stdout):
 *   msgbox N: owner=none caption="..." style=0x... answer=yes|no|ok [wide=yes] text="..."
 *                            (wide=yes: MessageBoxW, its texts in UTF-8)
 *   change ADDR +LEN [label] OLD.. -> NEW.. [jump=module+OFF]
 *   load: returned module=ADDR changes=N
 *   loader: call|proxy, under the loader's lock: yes|no
 *   loader: current directory DIR            (before each load)
 *   loader: loaded N, current directory restored to DIR
 *   loader: proxy simproxy.dll not loaded error=E
 *   run SITE: resume=ADDR eax=.. ebx=.. ecx=.. edx=.. esi=.. edi=.. ebp=.. espdelta=D steps=S top=[...]
 *     call ADDR ecx=.. ret=.. args=[...]
 *   recheck: N bytes differ since the load
 *   waitlog: found|timeout "TEXT"
 *   save: HOW NAME N bytes | delete: NAME | release: N handles
 *   failsuspend: on|off | failnotify: first|next | park: at ADDR | unpark: done
 *   threads: N
 *   foreign: FORM at SITE into PATH+0xOFF | foreign: FORM at SITE to no module
 *   exit: clean
 *   stress: passes=N
 *   stress zoom: 0x........ count=N
 *   stress sound: none count=N | stress sound: ADDR args=[...] count=N
 *   exit: ExitProcess(CODE) during load | exit: end of script
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "parts.h"

/* The files, one job each. Calls run one way: this file dispatches to the
 * parts (parts.h), and the dispatcher and every part stand on base.c; a part
 * never calls back into this file (intercept.c runs the statement of
 * onprompt through the pointer that intercept() is handed).
 *   simhost.c      the script: read, each statement dispatched to a part
 *   base.c         the host range's bounds, the report's output and the words
 *                  of a statement (base.h)
 *   hostrange.c    the host range laid, the plug-in loaded, the changes reported
 *   intercept.c    the plug-in's calls into the system (message box, exit,
 *                  SuspendThread, change notification)
 *   runsite.c      spliced sites run with fixture registers (with runsite.asm)
 *   files.c        files, waits and threads (write, save, release, delete,
 *                  waitlog, threads, thread)
 *   hookthreads.c  the parked thread and the stress thread (with stress.asm)
 *   loader.c       the plug-in loader's way (with simproxy.c)
 *   foreign.c      another plug-in's jumps (with simforeign.c), the clean exit
 */

/* ---- the script ---- */

static void statement(char* line)
{
    char verb[32];
    int n;
    char* args;
    char* hash = strchr(line, '#');
    if (hash) *hash = 0;
    if (sscanf(line, "%31s%n", verb, &n) != 1) return;
    args = line + n;

    if (!strcmp(verb, "answer")) {
        char w[16];
        while (sscanf(args, "%15s%n", w, &n) == 1) {
            args += n;
            add_answer(w[0] == 'y' || w[0] == 'Y');
        }
    } else if (!strcmp(verb, "poke") || !strcmp(verb, "mem8") || !strcmp(verb, "mem32")) {
        char w[32];
        DWORD addr;
        int wide = !strcmp(verb, "mem32");
        if (sscanf(args, "%31s%n", w, &n) != 1) die("address expected");
        args += n;
        addr = parse_num(w);
        while (sscanf(args, "%31s%n", w, &n) == 1) {
            DWORD v = parse_num(w);
            args += n;
            if (wide) { memcpy(H(addr), &v, 4); addr += 4; }
            else *H(addr++) = (unsigned char)v;
        }
    } else if (!strcmp(verb, "corrupt")) {
        corrupt_checks();
    } else if (!strcmp(verb, "load")) {
        char path[MAX_PATH];
        if (sscanf(args, "%259s", path) != 1) die("load needs a path");
        load(path);
    } else if (!strcmp(verb, "loader")) {
        char how[16];
        if (sscanf(args, "%15s", how) != 1) die("loader call|proxy");
        loader(how);
    } else if (!strcmp(verb, "dump")) {
        DWORD a, l;
        char w1[32], w2[32];
        if (sscanf(args, "%31s %31s", w1, w2) != 2) die("dump ADDR LEN");
        a = parse_num(w1); l = parse_num(w2);
        dump(a, l, "dump");
    } else if (!strcmp(verb, "dumpptr")) {
        DWORD a, l, p;
        char w1[32], w2[32];
        if (sscanf(args, "%31s %31s", w1, w2) != 2) die("dumpptr ADDR LEN");
        a = parse_num(w1); l = parse_num(w2);
        memcpy(&p, H(a), 4);
        out("dumpptr 0x%08X -> 0x%08X\n", a, p);
        dump(p, l, "dump");
    } else if (!strcmp(verb, "dumpstr")) {
        DWORD a, cnt, i, table;
        char w1[32], w2[32];
        if (sscanf(args, "%31s %31s", w1, w2) != 2) die("dumpstr ADDR COUNT");
        a = parse_num(w1); cnt = parse_num(w2);
        memcpy(&table, H(a), 4);
        for (i = 0; i < cnt; ++i) {
            const char* s = ((const char* const*)(uintptr_t)table)[i];
            out("string %lu: \"", (unsigned long)i);
            print_escaped(s ? s : "(null)");
            out("\"\n");
        }
    } else if (!strcmp(verb, "thread")) {
        join_thread();
    } else if (!strcmp(verb, "unload")) {
        out("unload: %s\n", g_module && FreeLibrary(g_module) ? "done" : "failed");
        g_module = NULL;
    } else if (!strcmp(verb, "recheck")) {
        recheck();
    } else if (!strcmp(verb, "write")) {
        write_file(args);
    } else if (!strcmp(verb, "save")) {
        save_file(args);
    } else if (!strcmp(verb, "release")) {
        release_held();
    } else if (!strcmp(verb, "delete")) {
        delete_file(args);
    } else if (!strcmp(verb, "onprompt")) {
        set_onprompt(rest_of_line(args));
    } else if (!strcmp(verb, "failsuspend")) {
        char w[8];
        if (sscanf(args, "%7s", w) != 1) die("failsuspend on|off");
        fail_suspend(!strcmp(w, "on"));
    } else if (!strcmp(verb, "failnotify")) {
        char w[8];
        if (sscanf(args, "%7s", w) != 1) die("failnotify first|next");
        fail_notify(w);
    } else if (!strcmp(verb, "park")) {
        park();
    } else if (!strcmp(verb, "unpark")) {
        unpark();
    } else if (!strcmp(verb, "sleep")) {
        char w[32];
        if (sscanf(args, "%31s", w) != 1) die("sleep MS");
        Sleep(parse_num(w));
    } else if (!strcmp(verb, "waitlog")) {
        wait_log(args);
    } else if (!strcmp(verb, "threads")) {
        out("threads: %u\n", count_threads());
    } else if (!strcmp(verb, "stress")) {
        stress_start(args);
    } else if (!strcmp(verb, "stressend")) {
        stress_end();
    } else if (!strcmp(verb, "foreign")) {
        foreign(args);
    } else if (!strcmp(verb, "exit")) {
        clean_exit();
    } else if (!strcmp(verb, "run")) {
        run_line(args);
    } else {
        out("simhost: error: unknown statement '%s'\n", verb);
        TerminateProcess(GetCurrentProcess(), 3);
    }
}

int main(int argc, char** argv)
{
    setvbuf(stdout, NULL, _IOFBF, 1 << 16);
    lay_host();
    intercept(statement);
    runsite_init();

    if (argc < 2) {
        char line[] = "load tarquell.asi";
        statement(line);
    } else {
        char line[4096];
        FILE* f = fopen(argv[1], "r");
        if (!f) die("cannot open the script");
        while (fgets(line, sizeof line, f)) statement(line);
        fclose(f);
    }
    out("exit: end of script\n");
    fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 0);
    return 0;
}

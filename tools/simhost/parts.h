/* The entries of the simulated host's parts: what the script (simhost.c)
 * dispatches to, and the few that one part calls of another (loader.c and
 * intercept.c call hostrange.c). No part calls into the script; all of them
 * stand on base.h. */
#ifndef SIMHOST_PARTS_H
#define SIMHOST_PARTS_H

#include <windows.h>

#include "base.h"

/* hostrange.c: the host range, the load and the changes it made */
extern HMODULE g_module;
extern int g_loading;
void lay_host(void);
void report_changes(void);
void load(const char* path);
void recheck(void);
void corrupt_checks(void);
void dump(DWORD addr, unsigned len, const char* prefix);

/* intercept.c: the plug-in's calls into the system; run_statement carries
 * out the statement of onprompt */
void intercept(void (*run_statement)(char* line));
void add_answer(int yes);
void set_onprompt(const char* line);
void fail_suspend(int on);
void fail_notify(const char* which);

/* runsite.c: spliced sites entered with fixture registers */
void runsite_init(void);
void run_line(char* line);

/* files.c: files, waits and threads */
void write_file(char* args);
void save_file(char* args);
void release_held(void);
void delete_file(char* args);
void wait_log(char* args);
unsigned count_threads(void);
void join_thread(void);

/* hookthreads.c: threads inside the hooks */
void park(void);
void unpark(void);
void stress_start(char* args);
void stress_end(void);

/* loader.c: the plug-in loader's way */
void loader(const char* how);

/* foreign.c: another plug-in at the sites, and a clean exit */
void foreign(char* args);
void clean_exit(void);

#endif

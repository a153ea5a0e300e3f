/* What the parts of the simulated host share: the host range's bounds, the
 * report's output, the words of a statement, and the one entry of each part
 * that the script (simhost.c) or another part calls. */
#ifndef SIMHOST_SIMHOST_H
#define SIMHOST_SIMHOST_H

#include <stdint.h>
#include <windows.h>

#define HOST_LO 0x00457000u /* first page of the host range */
#define HOST_HI 0x00B7D000u /* end of the host range (exclusive) */
#define AREA_HI 0x01000000u /* the array must reach this far */

static inline unsigned char* H(unsigned addr) { return (unsigned char*)(uintptr_t)addr; }

/* simhost.c: the report's output and the script */
void out(const char* fmt, ...);
void die(const char* what);
void print_escaped(const char* s);
DWORD parse_num(const char* s);
char* rest_of_line(char* p);
void statement(char* line);

/* hostrange.c: the host range, the load and the changes it made */
extern HMODULE g_module;
extern int g_loading;
void lay_host(void);
void report_changes(void);
void load(const char* path);
void recheck(void);
void corrupt_checks(void);
void dump(DWORD addr, unsigned len, const char* prefix);

/* intercept.c: the plug-in's calls into the system */
void intercept(void);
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

/* The plug-in's install time, measured in this process. */
#ifndef BENCH_LOADTIME_H
#define BENCH_LOADTIME_H

/* Loads warm.dll (not timed), then times LoadLibraryA of empty.dll and of
 * tarquell.asi from the current directory with QueryPerformanceCounter and
 * prints one line:
 *   load empty_us=E plugin_us=P install_us=P-E boxes=B changed=C
 * where C counts the host bytes that the plug-in changed. */
int RunLoadTime(void);

/* Loads tarquell.asi, lets a second pass, sleeps SECONDS and prints the CPU
 * time of the whole process meanwhile:
 *   idle seconds=S cpu_ms=C */
int RunIdleTime(unsigned seconds);

#endif

/* The bench host: a small program whose image owns the host address range,
 * like the simulated host, for timing rather than reporting.
 *
 *   bench.exe hooks [PASSES]   time and count every hook path (tarquell.asi,
 *                              tarquell.ini and the data files in the current
 *                              directory)
 *   bench.exe counts           count the instructions of every hook path only
 *   bench.exe load             time the plug-in's install once
 *   bench.exe files COUNT      write weapons.txt and weaponsound.txt
 *   bench.exe idle SECONDS     process CPU time while idle after the install
 *
 * Run by scripts/bench.sh, which lays out one folder per configuration. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "hookbench.h"
#include "loadtime.h"

int main(int argc, char** argv)
{
    int status = 2;
    if (argc >= 2 && !strcmp(argv[1], "hooks"))
        status = RunHookBench(argc >= 3 && atoi(argv[2]) > 0 ? (unsigned)atoi(argv[2]) : 100, 0);
    else if (argc >= 2 && !strcmp(argv[1], "counts"))
        status = RunHookBench(1, 1);
    else if (argc >= 2 && !strcmp(argv[1], "load"))
        status = RunLoadTime();
    else if (argc >= 3 && !strcmp(argv[1], "idle"))
        status = RunIdleTime((unsigned)atoi(argv[2]));
    else if (argc >= 3 && !strcmp(argv[1], "files"))
        status = WriteBenchFiles((unsigned)atoi(argv[2]));
    else
        printf("usage: bench.exe hooks [PASSES] | counts | load | idle SECONDS | files COUNT\n");
    fflush(stdout);
    /* The plug-in's hooks point into host memory that the bench has changed:
     * leave without running anything else. */
    TerminateProcess(GetCurrentProcess(), status);
    return status;
}

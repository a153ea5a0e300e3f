/* The hook bench: cycles per pass through every spliced hook path beside a
 * bare round trip through a splice of the bench's own. */
#ifndef BENCH_HOOKBENCH_H
#define BENCH_HOOKBENCH_H

/* Loads tarquell.asi from the current directory (whose tarquell.ini turns
 * every feature on and whose data files come from WriteBenchFiles), times
 * each path with passes passes per sample and prints the table. */
int RunHookBench(unsigned passes);

/* Writes "weapons.txt" and "weaponsound.txt" with count records in the
 * layout that the hook fixtures rely on. */
int WriteBenchFiles(unsigned count);

#endif

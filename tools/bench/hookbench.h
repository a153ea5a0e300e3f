/* The hook bench: every hook path entered from a host-like call frame, timed
 * and counted beside the literal hook of the documented design and a bare
 * trip through the same site. */
#ifndef BENCH_HOOKBENCH_H
#define BENCH_HOOKBENCH_H

/* Loads tarquell.asi from the current directory (whose tarquell.ini turns
 * every feature on and whose data files come from WriteBenchFiles), checks
 * every path of the plug-in's hooks and of the literal hooks against its
 * contract, counts the instructions of a pass and, unless countsOnly, times
 * each path with passes passes per sample; prints the table. */
int RunHookBench(unsigned passes, int countsOnly);

/* Writes "weapons.txt" and "weaponsound.txt" with count records in the
 * layout that the hook fixtures rely on. */
int WriteBenchFiles(unsigned count);

/* Allocates and fills the literal hooks' tables with the records that
 * WriteBenchFiles writes. */
int FillLiteralTables(unsigned count);

#endif

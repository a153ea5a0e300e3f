/* The bottom of the simulated host, under the script (simhost.c) and every
 * part: the host range's bounds, the report's output and the words of a
 * statement (base.c). */
#ifndef SIMHOST_BASE_H
#define SIMHOST_BASE_H

#include <stdint.h>
#include <windows.h>

#define HOST_LO 0x00457000u /* first page of the host range */
#define HOST_HI 0x00B7D000u /* end of the host range (exclusive) */
#define AREA_HI 0x01000000u /* the array must reach this far */

static inline unsigned char* H(unsigned addr) { return (unsigned char*)(uintptr_t)addr; }

/* The report's output: printed and flushed at once. */
void out(const char* fmt, ...);
/* Reports the error and ends the process with status 3. */
void die(const char* what);
/* s with line breaks, tabs, quotes and backslashes escaped. */
void print_escaped(const char* s);
/* A number of the script: decimal, 0x hexadecimal or negative. */
DWORD parse_num(const char* s);
/* The rest of the line after one blank, without its line end. */
char* rest_of_line(char* p);

#endif

/* The bottom of the simulated host, which the script (simhost.c) and every
 * part stand on: the report's output and the words of a statement. It calls
 * nothing of theirs. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "base.h"

void out(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vprintf(fmt, ap);
    va_end(ap);
    fflush(stdout);
}

void die(const char* what)
{
    out("simhost: error: %s\n", what);
    fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 3);
}

void print_escaped(const char* s)
{
    for (; *s; ++s) {
        if (*s == '\n') out("\\n");
        else if (*s == '\t') out("\\t");
        else if (*s == '"' || *s == '\\') out("\\%c", *s);
        else out("%c", *s);
    }
}

DWORD parse_num(const char* s)
{
    char* end;
    if (*s == '-') return (DWORD)strtol(s, &end, 0);
    return (DWORD)strtoul(s, &end, 0);
}

/* The rest of the line after one blank, without its line end. */
char* rest_of_line(char* p)
{
    size_t len;
    while (*p == ' ' || *p == '\t') ++p;
    len = strlen(p);
    while (len && (p[len - 1] == '\n' || p[len - 1] == '\r')) p[--len] = 0;
    return p;
}

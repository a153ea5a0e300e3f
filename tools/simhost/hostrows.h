/*
 * Declares the tables that supply check bytes, name the owner of changed bytes and place
 * breakpoints for a run.
 */
#ifndef SIMHOST_HOSTROWS_H
#define SIMHOST_HOSTROWS_H

/* HOST_NONE must stay zero: rows leave their unused spans zeroed, and owner_of skips those. */
enum HostWriteKind { HOST_NONE = 0, HOST_WRITE, HOST_NOP, HOST_JUMP };

struct HostSpan {
    enum HostWriteKind kind;
    unsigned addr;
    unsigned len;
};

struct HostRow {
    unsigned check;      /* 0: written without a check */
    unsigned char expect;
    int quiet;
    const char* label;
    struct HostSpan span[3];
};

struct HostRoutine {
    unsigned addr;
    /* With 3, the simulated return raises esp by 4 + 12 = 16. */
    unsigned nargs;
};

extern const struct HostRow g_hostRows[];
extern const unsigned g_hostRowCount;
extern const unsigned g_resumeAddrs[];
extern const unsigned g_resumeCount;
extern const struct HostRoutine g_routines[];
extern const unsigned g_routineCount;

#endif

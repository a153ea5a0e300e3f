// The weapon list file "weapons.txt": N weapon records, each read as the
// formatted-input pattern "%d %d %d %d %d %f %1024s" with a 1024-byte name
// buffer reads it (fire, projectile, physics, explosion and crosshair type,
// aiming zoom, name), with the number forms of tables/textinput.h: decimal
// only (no hexadecimal, "inf" or "nan"; "1e" is not a number), and a number
// that does not fit (an integer beyond the 32-bit range, a zoom beyond the
// float range, a number longer than kNumberMax characters) refuses the record
// like text that is no number. A name of 1024 or more characters is refused
// too, instead of overrunning the buffer.
//
// This reader uses nothing but the C library, so it also builds natively (for
// fuzzing, and for tools that show modders where a file goes wrong). It never
// shows anything and never ends the process: it tells its caller what went
// wrong and where.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "tables/textinput.h"

// Where the fields of record i go: element i of each table. Every table has
// room for the count of records read. Names are new zero-filled allocations
// of exactly their length plus one, kept by the caller.
struct WeaponTables {
    uint8_t* pFireType;       // field 1, low 8 bits
    uint8_t* pProjectType;    // field 2, low 8 bits
    uint8_t* pPhysicType;     // field 3, low 8 bits
    uint8_t* pExplodeType;    // field 4, low 8 bits
    uint8_t* pCrosshairType;  // field 5, low 8 bits
    float* pAimingZoom;       // field 6
    char** ppName;            // field 7
};

enum WeaponListStatus : uint8_t {
    kListRead = 0,     // every record was read and stored
    kListEnded,        // the end-of-file indicator was set before a record
    kListFormat,       // a record did not yield all seven fields
    kListNoMemory,     // a name could not be allocated
};

// Outcome of a read, with the place of the fault.
struct WeaponListResult {
    WeaponListStatus status;
    int32_t record;  // 0-based record being read (the count read when kListRead)
    int32_t field;   // 1 to 7; 0 when no field is concerned (kListRead, kListEnded)
    int32_t line;    // 1-based line of the field's first character, or of the end of the file
    int32_t column;  // 1-based byte column of the same place
};

// Reads the next count records from the input, started on a file (TextOpen)
// and perhaps partly read, into t, record i into element i. Stops at the
// first fault; records before it are stored, the faulty one is not.
// Interprets nothing after the count-th record (though the stream is read
// ahead) and does not close the file. Record numbers count from 0 at the
// point where the input stands, lines and columns from the input's start.
WeaponListResult ReadWeaponListFrom(TextInput& in, int32_t count, const WeaponTables& t);

// The same from the start of f (open for reading, positioned at the start),
// through an input on the caller's stack: for the tools and tests. The
// plug-in reads through an input in static storage instead.
inline WeaponListResult ReadWeaponList(FILE* f, int32_t count, const WeaponTables& t)
{
    TextInput in;
    TextOpen(in, f);
    return ReadWeaponListFrom(in, count, t);
}

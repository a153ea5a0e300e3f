#include "weapons/weaponlist.h"

#include <stdlib.h>
#include <string.h>

// The numeric fields are converted by the C library's fscanf, one field per
// call ("%d%n", "%f%n"), so that they follow its rules exactly (sign, digits,
// decimal point, exponent, and whatever it does with text that is only partly
// a number, such as "1e"). In the plug-in that is mingw-w64's own scanf, not
// msvcrt's: it also takes "inf", "nan" and hexadecimal floats, and it reads an
// integer beyond the 32-bit range as INT_MAX or INT_MIN (stored as 0xFF or
// 0x00). A native build gets its own C library's rules for those.
//
// White space between fields is skipped here, byte by byte, as the blanks of
// the pattern and the conversions' own leading skip would do; that lets the
// reader count lines and columns. The name is read here too: like "%1024s" it
// takes every byte up to the next white space, but a 1024th byte refuses the
// record instead of overrunning the 1024-byte buffer.

namespace {

struct Cursor {
    FILE* f;
    int32_t line;
    int32_t column;
};

// The white space of the pattern: isspace() of the "C" locale.
bool IsSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void Advance(Cursor& c, int ch)
{
    if (ch == '\n') {
        ++c.line;
        c.column = 1;
    } else {
        ++c.column;
    }
}

// Skips white space; the first other byte stays unread. False when the file
// ends first (which sets the stream's end-of-file indicator).
bool SkipSpace(Cursor& c)
{
    for (;;) {
        int ch = getc(c.f);
        if (ch == EOF)
            return false;
        if (!IsSpace(ch)) {
            ungetc(ch, c.f);
            return true;
        }
        Advance(c, ch);
    }
}

bool ScanInt(Cursor& c, int* value)
{
    int n = 0;
    if (fscanf(c.f, "%d%n", value, &n) != 1)
        return false;
    c.column += n;
    return true;
}

bool ScanFloat(Cursor& c, float* value)
{
    int n = 0;
    if (fscanf(c.f, "%f%n", value, &n) != 1)
        return false;
    c.column += n;
    return true;
}

// A name of 1 to 1023 bytes other than white space; the byte after it (white
// space) stays unread. A 1024th byte of the same run refuses the name.
bool ScanName(Cursor& c, char (&cName)[1024])
{
    size_t len = 0;
    for (;;) {
        int ch = getc(c.f);
        if (ch == EOF)
            break;
        if (IsSpace(ch)) {
            ungetc(ch, c.f);
            break;
        }
        if (len == sizeof cName - 1)
            return false;
        cName[len++] = static_cast<char>(ch);
        Advance(c, ch);
    }
    cName[len] = '\0';
    return len > 0;
}

struct Record {
    int iType[5];
    float fZoom;
    char cName[1024];
};

// Reads the seven fields; on a fault returns the field's number, else 0.
// cAt receives the place where the failing field starts (or the file ends).
int32_t ScanRecord(Cursor& c, Record& r, Cursor& cAt)
{
    for (int32_t field = 1; field <= 7; ++field) {
        bool ok = SkipSpace(c);
        cAt = c;
        if (ok) {
            if (field <= 5)
                ok = ScanInt(c, &r.iType[field - 1]);
            else if (field == 6)
                ok = ScanFloat(c, &r.fZoom);
            else
                ok = ScanName(c, r.cName);
        }
        if (!ok)
            return field;
    }
    return 0;
}

}  // namespace

WeaponListResult ReadWeaponList(FILE* f, int32_t count, const WeaponTables& t)
{
    Cursor c = {f, 1, 1};
    Record r;

    for (int32_t i = 0; i < count; ++i) {
        // Set only by a read that ran into the end: the previous name ended
        // the file, with nothing after it.
        if (feof(f))
            return {kListEnded, i, 0, c.line, c.column};

        Cursor cAt = c;
        if (int32_t field = ScanRecord(c, r, cAt))
            return {kListFormat, i, field, cAt.line, cAt.column};

        size_t len = strlen(r.cName);
        char* pName = static_cast<char*>(calloc(len + 1, 1));
        if (!pName)
            return {kListNoMemory, i, 7, cAt.line, cAt.column};
        memcpy(pName, r.cName, len + 1);

        t.pFireType[i] = static_cast<uint8_t>(r.iType[0]);
        t.pProjectType[i] = static_cast<uint8_t>(r.iType[1]);
        t.pPhysicType[i] = static_cast<uint8_t>(r.iType[2]);
        t.pExplodeType[i] = static_cast<uint8_t>(r.iType[3]);
        t.pCrosshairType[i] = static_cast<uint8_t>(r.iType[4]);
        t.pAimingZoom[i] = r.fZoom;
        t.ppName[i] = pName;
    }
    return {kListRead, count < 0 ? 0 : count, 0, c.line, c.column};
}

#include "weapons/weaponlist.h"

#include <stdlib.h>
#include <string.h>

// White space between fields is skipped as the blanks of the pattern and the
// conversions' own leading skip would skip it; the numbers are scanned by
// tables/textinput.h. The name is read here: like "%1024s" it takes every
// byte up to the next white space, but a 1024th byte refuses the record
// instead of overrunning the 1024-byte buffer.
//
// The input's end flag stands for the stream's end-of-file indicator of a
// byte-by-byte read: every scan that looks at the byte after its text sets it
// when that byte is the end of the file.

namespace {

// A name of 1 to 1023 bytes other than white space into cName, the input's
// word (unterminated); the byte after it (white space) stays unread. Returns
// the length, or 0 when there is no name or a 1024th byte refuses it.
size_t ScanName(TextInput& in, char (&cName)[kTextWord])
{
    size_t len = 0;
    for (;;) {
        // The run within the chunk at hand, then the next chunk.
        const unsigned char* p = in.next;
        const unsigned char* const end = in.end;
        while (p < end && !TextIsSpace(*p))
            ++p;
        const size_t run = static_cast<size_t>(p - in.next);
        if (len + run > sizeof cName - 1)
            return 0;
        memcpy(cName + len, in.next, run);
        len += run;
        in.column += static_cast<int32_t>(run);  // no line break in a name
        in.next = p;
        if (p < end || TextPeek(in) == EOF || TextIsSpace(*in.next))
            break;
    }
    return len;
}

struct Record {
    int32_t iType[5];
    float fZoom;
    size_t nameLen;  // of the name, which is in the input's word
};

// Reads the seven fields; on a fault returns the field's number, else 0.
// line and column receive the place where the failing field starts (or the
// file ends), else where the name starts.
int32_t ScanRecord(TextInput& in, Record& r, int32_t& line, int32_t& column)
{
    for (int32_t field = 1; field <= 7; ++field) {
        const int ch = TextSkipSpace(in);
        line = in.line;
        column = in.column;
        if (ch == EOF)
            return field;
        bool ok;
        if (field <= 5)
            ok = TextScanInt(in, &r.iType[field - 1]) == kNumberOk;
        else if (field == 6)
            ok = TextScanFloat(in, &r.fZoom) == kNumberOk;
        else
            ok = (r.nameLen = ScanName(in, in.word)) > 0;
        if (!ok)
            return field;
    }
    return 0;
}

}  // namespace

WeaponListResult ReadWeaponListFrom(TextInput& in, int32_t count, const WeaponTables& t)
{
    Record r;
    for (int32_t i = 0; i < count; ++i) {
        // Set only by a read that ran into the end: the previous name ended
        // the file, with nothing after it.
        if (in.ended)
            return {kListEnded, i, 0, in.line, in.column};

        int32_t line = in.line, column = in.column;
        if (int32_t field = ScanRecord(in, r, line, column))
            return {kListFormat, i, field, line, column};

        char* pName = static_cast<char*>(calloc(r.nameLen + 1, 1));
        if (!pName)
            return {kListNoMemory, i, 7, line, column};
        memcpy(pName, in.word, r.nameLen);

        t.pFireType[i] = static_cast<uint8_t>(r.iType[0]);
        t.pProjectType[i] = static_cast<uint8_t>(r.iType[1]);
        t.pPhysicType[i] = static_cast<uint8_t>(r.iType[2]);
        t.pExplodeType[i] = static_cast<uint8_t>(r.iType[3]);
        t.pCrosshairType[i] = static_cast<uint8_t>(r.iType[4]);
        t.pAimingZoom[i] = r.fZoom;
        t.ppName[i] = pName;
    }
    return {kListRead, count < 0 ? 0 : count, 0, in.line, in.column};
}

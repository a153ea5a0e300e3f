/*
 * Fills the sound tables row by row: a type digit picks a string of field letters, and each letter
 * takes one number from the input. The first failure ends the reading with earlier rows already
 * filled, and its kind selects the user's message.
 */
#include "sound/soundfile.h"


namespace {

SoundErrorKind KindOf(TextNumber k)
{
    switch (k) {
    case kNumberOk:
        return kSoundOk;
    case kNumberEnd:
        return kSoundEndInEntry;
    case kNumberNot:
        break;
    case kNumberRange:
        return kSoundBadNumber;
    }
    return kSoundNotNumber;
}

}  // namespace

SoundError ReadSoundFileFrom(TextInput& in, int32_t iCount, uint8_t* pType, int32_t* pParam,
                             float* pFloat)
{
    for (int32_t i = 0; i < iCount; ++i) {
        // An earlier number ran into the end of the file.
        if (in.ended)
            return {kSoundMissingEntry, i, 0, in.line, in.column};

        // The type digit: every byte up to it is skipped.
        int ch;
        int32_t line, column;
        do {
            // Noted before TextGet moves on, so that a rejected digit is reported at its own
            // place: column 4 for the 8 in "0 x8".
            line = in.line;
            column = in.column;
            ch = TextGet(in);
            if (ch == EOF)
                return {kSoundMissingEntry, i, 0, in.line, in.column};
        } while (!TextIsDigit(ch));
        const int digit = ch - '0';
        pType[i] = static_cast<uint8_t>(digit);
        const char* fields = kSoundFields[digit];
        if (!fields)
            return {kSoundBadType, i, 0, line, column};

        int32_t* p = pParam + static_cast<size_t>(i) * 5;
        float* f = pFloat + static_cast<size_t>(i) * 3;
        for (int k = 0; fields[k]; ++k) {
            TextSkipSpace(in);
            line = in.line;
            column = in.column;
            // Each pointer advances only for its own letter: "ffdd" in row 2 fills pFloat[6] and
            // [7], then pParam[10] and [11].
            const TextNumber n = fields[k] == 'f' ? TextScanFloat(in, f++) : TextScanInt(in, p++);
            if (n != kNumberOk)
                return {KindOf(n), i, k + 1, line, column};
        }
    }
    return {kSoundOk, iCount, 0, in.line, in.column};
}

const char* SoundErrorText(SoundErrorKind kind)
{
    switch (kind) {
    case kSoundOk:
        return nullptr;
    case kSoundMissingEntry:
        return "number of \"weaponsound.txt\" lines not matched.";
    case kSoundBadType:
    case kSoundNotNumber:
    case kSoundEndInEntry:
    case kSoundBadNumber:
        // These four share one text; only the SoundError itself tells them apart.
        break;
    }
    return "\"weaponsound.txt\" format is not correct.";
}

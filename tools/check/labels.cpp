/*
 * Finds the label ahead of each entry of the sound table. ReadSoundLayout runs the reader entry by
 * entry and notes offsets, and EntryLabels cuts the labels out of the same text with them, so both
 * need the same TextFile.
 */
#include "tools/check/labels.h"

#include <algorithm>
#include <memory>

#include "sound/soundfile.h"
#include "tools/check/textplace.h"

SoundLayout ReadSoundLayout(const TextFile& tf)
{
    SoundLayout l;
    const std::unique_ptr<TextInput> in(new TextInput);  // large: not on the stack
    TextOpenMemory(*in, tf.text.data(), tf.text.size());
    size_t pos = 0;
    for (;;) {
        uint8_t type = 0;
        int32_t param[5] = {};
        float flt[3] = {};
        const SoundError e = ReadSoundFileFrom(*in, 1, &type, param, flt);
        if (e.kind != kSoundOk)
            break;
        // pos still holds the end of the entry before, so the search starts there; it moves on
        // only afterwards.
        l.digitAt.push_back(NextDigit(tf, pos));
        pos = ReaderOffset(tf, e.line, e.column);
        l.endAt.push_back(pos);
    }
    return l;
}

std::vector<EntryLabel> EntryLabels(const TextFile& tf, const SoundLayout& l)
{
    std::vector<EntryLabel> labels;
    for (size_t i = 0; i < l.digitAt.size(); ++i) {
        const size_t end = i ? l.endAt[i - 1] : 0;  // where the entry before ends
        const size_t digit = l.digitAt[i];
        // When two entries share a line, the label starts after the earlier entry, not at the
        // start of the line. For "Pistol 1" at offset 0, digit is 7 and the trimming leaves
        // "Pistol" at 0.
        size_t b = std::max(end, StartOfLine(tf, digit)), stop = digit;
        if (b == 0 && tf.encoding == kUtf8Bom)
            b = 3;  // the byte order mark, which the reader passes over too
        while (b < stop && IsSpace(tf.text[b]))
            ++b;
        while (stop > b && IsSpace(tf.text[stop - 1]))
            --stop;
        labels.push_back({tf.text.substr(b, stop - b), b});
    }
    return labels;
}

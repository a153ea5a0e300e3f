#include "tools/check/labels.h"

#include <algorithm>

#include "sound/soundfile.h"
#include "tools/check/textplace.h"

std::vector<EntryLabel> EntryLabels(const TextFile& tf)
{
    std::vector<EntryLabel> labels;
    TextInput* in = new TextInput;  // large: not on the stack
    TextOpenMemory(*in, tf.text.data(), tf.text.size());
    size_t end = 0;  // where the entry before ends
    for (;;) {
        uint8_t type = 0;
        int32_t param[5] = {};
        float flt[3] = {};
        const SoundError e = ReadSoundFileFrom(*in, 1, &type, param, flt);
        if (e.kind != kSoundOk)
            break;
        const size_t digit = NextDigit(tf, end);
        size_t b = std::max(end, StartOfLine(tf, digit)), stop = digit;
        if (b == 0 && tf.encoding == kUtf8Bom)
            b = 3;  // the byte order mark, which the reader passes over too
        while (b < stop && IsSpace(tf.text[b]))
            ++b;
        while (stop > b && IsSpace(tf.text[stop - 1]))
            --stop;
        labels.push_back({tf.text.substr(b, stop - b), b});
        end = ReaderOffset(tf, e.line, e.column);
    }
    delete in;
    return labels;
}

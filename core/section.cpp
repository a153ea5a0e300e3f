#include "core/section.h"

namespace {

char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsComment(const char* entry)
{
    while (*entry != '\0' && static_cast<unsigned char>(*entry) <= ' ')
        ++entry;
    return *entry == ';';
}

// key at entry, in any letter case; returns the byte after it, or null.
const char* MatchKey(const char* entry, const char* key)
{
    for (; *key != '\0'; ++key, ++entry)
        if (*entry == '\0' || Upper(*entry) != Upper(*key))
            return nullptr;
    return entry;
}

// Whether the entry may name the key for some reader: it holds the key's name
// somewhere, in any letter case, or a byte above 0x7F.
bool MayNameKey(const char* entry, const char* key)
{
    for (const char* p = entry; *p != '\0'; ++p)
        if (static_cast<unsigned char>(*p) > 0x7F || MatchKey(p, key))
            return true;
    return false;
}

// "-"?, then "0" or 1 to 9 digits without a leading zero, and nothing else.
bool PlainNumber(const char* text, int32_t* value)
{
    const bool negative = (*text == '-');
    if (negative)
        ++text;
    int digits = 0;
    int32_t total = 0;
    for (const char* p = text; *p != '\0'; ++p, ++digits) {
        if (*p < '0' || *p > '9' || digits == 9)
            return false;
        total = total * 10 + (*p - '0');
    }
    if (digits == 0 || (text[0] == '0' && (digits > 1 || negative)))
        return false;
    *value = negative ? -total : total;
    return true;
}

}  // namespace

SectionAnswer LookupSection(const char* section, const char* key, int32_t* value)
{
    bool found = false;
    int32_t plain = 0;
    for (const char* entry = section; *entry != '\0';) {
        const char* next = entry;
        while (*next != '\0')
            ++next;
        if (!IsComment(entry) && MayNameKey(entry, key)) {
            const char* rest = MatchKey(entry, key);
            if (found || !rest || *rest != '=' || !PlainNumber(rest + 1, &plain))
                return kSectionAsk;
            found = true;
        }
        entry = next + 1;
    }
    if (!found)
        return kSectionAbsent;
    *value = plain;
    return kSectionValue;
}

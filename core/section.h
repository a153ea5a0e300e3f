// The lookup of a settings key in a copy of section TARQUELL, as the
// platform's section reader returns it: entries "key=value\0key=value\0\0".
//
// The platform's profile reader (GetPrivateProfileIntA) is the rule for every
// key. The lookup answers for it only where no reader of the section, however
// it returns the lines, and no profile reader can read the entry otherwise:
//
//   - the key is absent: no entry (comment lines aside) holds the key's name
//     in any letter case, nor a byte above 0x7F that another case rule might
//     read as one of its letters. The platform then gives the default.
//   - the key has one entry, written "Key=number" with nothing around the
//     name, the sign and the digits: an optional "-", then 1 to 9 decimal
//     digits without a leading zero (or the single digit 0). The platform
//     then gives that number.
//
// Anything else (blanks around the name or the value, quotes, a sign "+",
// other number forms or trailing text, an entry without "=", a name that
// holds the key's name or a byte above 0x7F, a second entry for the key) is
// left to the platform: the caller reads the key with GetPrivateProfileIntA.
// A comment line is an entry whose first byte other than a blank or control
// character is ";"; no profile reader takes it for a key.
//
// Nothing here depends on Windows headers, so the lookup builds and is tested
// natively too.
#pragma once

#include <stdint.h>

enum SectionAnswer : uint8_t {
    kSectionAbsent = 0,  // the platform gives the default
    kSectionValue,       // the platform gives *value
    kSectionAsk,         // ask the platform
};

// Looks key (letters and digits) up in section, a list of zero-terminated
// entries ended by an empty one. *value is set with kSectionValue only.
SectionAnswer LookupSection(const char* section, const char* key, int32_t* value);

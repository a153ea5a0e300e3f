// What another module has put at a host site: the bytes there read without
// touching their protection, decoded as the jump forms that plug-ins splice
// with, and the module that holds the jump's target named for the log.
#pragma once

#include <stdint.h>

#include "core/log.h"

// Copies len bytes at address into out when every page they span is
// committed and readable as it stands. Never changes a protection; false,
// with nothing read, when a page is not readable.
bool ReadHostBytes(uint32_t address, void* out, uint32_t len);

// When the code at site is a jump form (E9 rel32, E8 rel32, EB rel8,
// FF 25 [abs32], 68 imm32 + C3), adds to l " holds a jump into MODULE+0xOFF"
// (a call: "holds a call into"), MODULE being the module's path relative to
// the game folder where it lies inside it, else its full path, in UTF-8; or
// " holds a jump to 0x........, which lies in no module". A jump that lands
// in the site's own module on another jump form is followed (a few hops).
// False, with l unchanged, when the bytes at site are no jump form or cannot
// be read.
bool AddSiteTarget(LogLine& l, uint32_t site);

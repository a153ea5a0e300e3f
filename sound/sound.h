// Weapon sounds: the three per-weapon sound tables, filled from
// "weaponsound.txt" during the install, and the hook that plays a weapon's
// sound through the host sound routine of its sound type.
#pragma once

#include <stdint.h>

extern "C" {

// Row i belongs to weapon type index i; null until the ProxySound block runs.
extern uint8_t* pSoundType;   // N bytes: sound type 0..6
extern int32_t* pSoundParam;  // N rows of P0..P4
extern float* pSoundFloat;    // N rows of F0..F2

// Rows in the tables (N once they are filled, 0 before). SoundHook plays
// nothing for an index at or above it.
extern int32_t iSoundCount;

// Entered by the splice at 0x504F93; see soundhook.asm.
void SoundHook();

}  // extern "C"

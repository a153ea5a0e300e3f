// Per-weapon attribute tables, read by host code (through addresses written
// into it) and by the hooks of hooks.asm (through these globals).
#pragma once

#include <stdint.h>

extern "C" {

// One element per weapon type, N elements each, zero-filled until the weapon
// list has been read.
extern uint8_t* pFireType;
extern uint8_t* pProjectType;
extern uint8_t* pPhysicType;
extern uint8_t* pExplodeType;
extern uint8_t* pCrosshairType;
extern float* pAimingZoom;

// N, the element count of every table above. A hook that is handed a weapon
// type at or above it reads the type as a zero table entry instead of reading
// past the table; AimingZoomHook hands over the zoom 1.0 instead (a weapon
// without zoom), since the host may divide by the zoom.
extern uint32_t iWeaponTypes;

// Hook entry points. Code, entered only by the jump of a splice.
extern const char ExplodeTypeHook[];
extern const char ShotgunFireHook[];
extern const char RocketFireHook[];
extern const char CrosshairNormalHook[];
extern const char CrosshairSniperHook[];
extern const char CrosshairCameraHook[];
extern const char CrosshairFirstPersonHook[];
extern const char AimingZoomHook[];

}  // extern "C"

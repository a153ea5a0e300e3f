// The install steps of the weapon attributes subsystem, in the order of the
// sequence (plugin/install.cpp).
#pragma once

struct InstallState;

void InstallFireTypeGroup(InstallState& s);      // step 4
void InstallProjectTypeGroup(InstallState& s);   // step 5
void InstallPhysicTypeGroup(InstallState& s);    // step 6
void InstallExplodeTypeSplice(InstallState& s);  // step 7
void InstallShotgunSplice(InstallState& s);      // step 8
void InstallCrosshairSplices(InstallState& s);   // step 9
void InstallFirstPersonSplice(InstallState& s);  // step 10
void InstallRocketSplice(InstallState& s);       // step 11
void InstallAimingZoomSplice(InstallState& s);   // step 12
void ReadWeaponListStep(InstallState& s);        // step 14
void InstallNameGroup(InstallState& s);          // step 15

// The install steps of the weapon model and weapon info subsystem, in the
// order of the sequence (plugin/install.cpp).
#pragma once

struct InstallState;

void InstallWeaponModel(InstallState& s);  // step 2
void InstallWeaponData(InstallState& s);   // step 17

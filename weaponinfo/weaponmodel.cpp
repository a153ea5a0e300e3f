#include "core/install.h"

// Step 2: the WeaponModel block.
void InstallWeaponModel(InstallState&) {}

#include "core/install.h"

// Step 17: the WeaponData block.
void InstallWeaponData(InstallState&) {}

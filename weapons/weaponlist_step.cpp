#include <stdio.h>

#include "core/install.h"

// Step 14: read the weapon list and close it.
void ReadWeaponListStep(InstallState& s)
{
    fclose(s.fWeapons);
    s.fWeapons = nullptr;
}

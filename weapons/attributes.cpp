#include "core/install.h"

// Steps 4 to 12 and 15: attribute tables, their redirection groups and splices.
void InstallFireTypeGroup(InstallState&) {}
void InstallProjectTypeGroup(InstallState&) {}
void InstallPhysicTypeGroup(InstallState&) {}
void InstallExplodeTypeSplice(InstallState&) {}
void InstallShotgunSplice(InstallState&) {}
void InstallCrosshairSplices(InstallState&) {}
void InstallFirstPersonSplice(InstallState&) {}
void InstallRocketSplice(InstallState&) {}
void InstallAimingZoomSplice(InstallState&) {}
void InstallNameGroup(InstallState&) {}

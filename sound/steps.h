// The install step of the weapon sound subsystem (plugin/install.cpp).
#pragma once

struct InstallState;

void InstallSoundBlock(InstallState& s);  // step 16

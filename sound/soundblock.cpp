#include "core/install.h"

// Step 16: the ProxySound block.
void InstallSoundBlock(InstallState&) {}

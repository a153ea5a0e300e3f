// One copy per process. Plug-in loaders load every copy of the plug-in that
// they find (one in the game folder, one left in "scripts" after an update),
// and two copies patching one game would leave it running on a mix of both.
// The first copy that gets here owns the process; every later copy, from any
// folder and by any loader, installs nothing, starts no thread, writes no log
// and says so once.
#pragma once

// Called first in DllMain's process attach. True when this copy owns the
// process: it has just taken it, pinned itself (it is never unmapped, so a
// later copy can always reach it) and goes on to install. False when another
// copy owns it: the owner has been told (it notes this copy in its log when
// it writes one), and this copy has shown its message, naming both paths;
// it must then do nothing else.
bool TakeOwnership();

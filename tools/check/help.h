// The checker's help: the short text of --help and the long one of
// --help all, which describes every finding, the output forms and the exit
// status.
#pragma once

extern const char kHelp[];
extern const char kHelpAll[];

// Messages to the user and the fatal exit.
#pragma once

extern const char kCaption[];  // "Tarquell"

// Shows text in a message box (no owner, caption "Tarquell", OK only) and ends
// the process with exit code 0. Does not return.
[[noreturn]] void FatalMessage(const char* text);

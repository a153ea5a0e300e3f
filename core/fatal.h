// Messages to the user and the fatal exit.
#pragma once

extern const char kCaption[];  // "Tarquell"

#include <stddef.h>

// Appends text to the zero-terminated buf of size bytes, cutting it short
// rather than running past the end.
void AppendText(char* buf, size_t size, const char* text);

// Shows text in a message box (no owner, caption "Tarquell", OK only) and ends
// the process with exit code 0. Does not return.
[[noreturn]] void FatalMessage(const char* text);

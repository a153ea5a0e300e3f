/*
 * Builds bounded message text and ends the process, logging the reason before the message box
 * blocks.
 */
#include "core/fatal.h"

#include <string.h>
#include <windows.h>

#include "core/log.h"

const char kCaption[] = "Tarquell";

void AppendText(char* buf, size_t size, const char* text)
{
    size_t used = strlen(buf);
    // The + 1 keeps room for the terminator: size 4 holds three characters.
    while (*text != '\0' && used + 1 < size)
        buf[used++] = *text++;
    buf[used] = '\0';
}

void FatalMessage(const char* text)
{
    LogStop(text);
    MessageBoxA(nullptr, text, kCaption, 0);
    ExitProcess(0);
}

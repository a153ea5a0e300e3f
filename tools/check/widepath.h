// Files and folders by path, the path held in UTF-8. In the Windows build
// every one is opened through the wide-character functions, so that a game
// folder in any alphabet is read; elsewhere these are the C library's own.
#pragma once

#include <stdio.h>
#include <sys/stat.h>

#include <string>
#include <vector>

FILE* OpenPath(const std::string& path, const char* mode);
int StatPath(const std::string& path, struct stat* st);
// A new file at path, opened for writing with open()'s flags; -1 when it
// cannot be made.
int OpenNewPath(const std::string& path, int flags);
// Removes the file at path.
int RemovePath(const std::string& path);
// The names a folder holds, "." and ".." left out.
std::vector<std::string> NamesIn(const std::string& folder);

#ifdef _WIN32
std::wstring WidePath(const std::string& utf8);
std::string Utf8Path(const wchar_t* wide);
// The program's arguments in UTF-8, from the wide command line.
std::vector<std::string> Utf8Arguments();
#endif

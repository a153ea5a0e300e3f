// The pieces of a JSON document: strings quoted and escaped, always valid
// UTF-8. The checker only writes JSON, so a few functions do.
#pragma once

#include <string>

// s as a JSON string with its quotes: ", \ and control characters escaped
// (\n, \t, ..., \u00XX). Text that is not valid UTF-8 (a path in the
// Windows code page, a stray byte of a data file) is converted: from the
// system's code page on Windows, byte by byte as U+FFFD elsewhere.
std::string JsonString(const std::string& s);

// s with every byte of an invalid UTF-8 sequence converted, as JsonString does.
std::string ValidUtf8(const std::string& s);

// A file URI for an absolute path, percent-encoded, ending in "/" when
// folder is true: "file:///C:/Games/The%20Game/".
std::string FileUri(const std::string& path, bool folder);

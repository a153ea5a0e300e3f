// Runs tarquell-check as a program, in a fresh folder that holds the given
// files, and reads back what it printed and its exit status.
#pragma once

#include <optional>
#include <string>

namespace check {

struct Folder {
    std::optional<std::string> ini;          // tarquell.ini; nullopt: none
    std::optional<std::string> weapons;      // "weapons.txt"; nullopt: none
    std::optional<std::string> weaponsound;  // "weaponsound.txt"; nullopt: none
    std::string name;                        // UTF-8 text ending the folder's name
};

struct Output {
    int status = -1;   // exit status
    std::string text;  // standard output and error, line ends as "\n"
};

// Runs the checker in the folder with args; "{dir}" in args stands for the
// folder's path.
Output RunCheck(const Folder& folder, const std::string& args = "{dir}");

// A file of the source tree (a host path), as text.
std::string SourceFile(const std::string& hostPath);

}  // namespace check

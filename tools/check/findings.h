// What the check finds, in the order in which the plug-in meets it.
#pragma once

#include <string>
#include <vector>

enum Severity { kError, kWarning };

struct Finding {
    Severity severity;
    std::string text;  // an error: the plug-in's own message, exactly
    std::string file;  // empty: no place in a file
    int line = 0, column = 0;
    std::string where;   // the place in words: "record 11 (weapon type 11), field 3 (physics type)"
    std::string detail;  // what was expected and what was found, or what follows
    std::string excerpt;  // the line with a caret under the place
};

struct Findings {
    std::vector<Finding> list;
    int errors = 0, warnings = 0;
};

void AddFinding(Findings& out, const Finding& f);

// Prints every finding; the first error is the message that the game shows.
void PrintFindings(const Findings& in);

// A finding with its text and no place yet.
Finding NewFinding(Severity severity, const std::string& text);

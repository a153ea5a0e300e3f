// The player's game executable against the plug-in's guarded checks: each
// check byte read from the file where the loader would map it (read only;
// the file is never run), and what the plug-in will do at each patch group
// with the settings given.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "tools/check/settings_check.h"

struct Guard;

struct HostReport {
    std::string unreadable;  // not empty: the file cannot be read, and why
    std::string problem;     // not empty: not a 32-bit Windows executable, and why
    std::string text;     // the report on the patch groups, one line each
    int checks = 0;       // guarded rows compared
    int differ = 0;       // of those, rows whose byte is not the supported build's
    int prompts = 0;      // rows that bring up the prompt with these settings
    std::vector<const Guard*> asked;  // the first prompting row of each group, in order
};

// Reads the executable at path (which exists and is a file) against every
// guarded row, under the settings s.
HostReport CheckHost(const std::string& path, const Settings& s);

// The one-line verdict: "the supported build", "a different build: N of M
// checks differ" or "not a 32-bit Windows executable" (or that the file
// cannot be read).
std::string HostVerdict(const HostReport& r);

// What to do about the question that the game asks at a group's row: switch
// the group's key off (with what that costs), or use the supported build.
std::string PromptHelp(const Settings& s, const Guard& g);

// The outcome of a check as one machine-readable document, for launchers,
// mod managers and CI: --format json (the checker's own form, described in
// the README) or --format sarif (SARIF 2.1.0, for code-scanning tools).
#pragma once

#include <stdio.h>

#include <string>
#include <vector>

#include "tools/check/findings.h"

// A patch group whose check byte differs in the game executable, so that the
// game asks about it at start-up.
struct HostPrompt {
    std::string label;    // "ProxyCrosshair - Sniper"
    std::string address;  // "0x0058E6F9", the first address asked about
    std::string help;     // what to do about it
};

struct Outcome {
    std::string folder;      // the full path of the folder checked
    const Findings* findings = nullptr;  // sorted
    int exitStatus = 0;
    std::string verdict;      // "loads", "stops", "asks" or "bad-host"
    std::string gameMessage;  // "stops": the message that the game shows
    bool haveHost = false;
    std::string hostPath;     // the full path of the game executable
    std::string hostVerdict;  // "the supported build", ...
    int hostChecks = 0, hostDiffer = 0;
    std::vector<HostPrompt> prompts;
};

// Version of the JSON form: raised when a field changes meaning or goes.
const int kJsonSchemaVersion = 1;

void WriteJson(const Outcome& o, FILE* out);
void WriteSarif(const Outcome& o, FILE* out);

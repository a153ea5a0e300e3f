// The kinds of finding, for tools that group and track findings between
// runs (SARIF's rules): a stable id, a name and what each kind means. A
// finding's kind is set where it is made (Finding::rule), or follows from
// its file.
#pragma once

#include <string>

#include "tools/check/findings.h"

struct Rule {
    const char* id;        // "TQ102": never reused for another kind
    const char* name;      // "WeaponsFormat"
    const char* brief;     // one line
    const char* full;      // what the kind covers
    const char* help;      // what to do about it, in general
    Severity level;        // the usual severity (a finding may differ)
};

extern const Rule kRules[];
extern const int kRuleCount;

// Names of the kinds that are set where the finding is made.
extern const char kRuleSettingsFile[], kRuleSettingsEntry[], kRuleSettingsCount[],
    kRuleWeaponsFile[], kRuleWeaponsFormat[], kRuleWeaponsLayout[], kRuleWeaponsValue[],
    kRuleSoundFile[], kRuleSoundFormat[], kRuleSoundLayout[], kRuleSoundLabel[], kRulePlaces[],
    kRuleHostPrompt[];

// The index in kRules of f's kind.
int RuleIndex(const Finding& f);
int RuleIndex(const char* name);

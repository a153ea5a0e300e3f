#include "tools/check/findings.h"

#include <stdio.h>

void AddFinding(Findings& out, const Finding& f)
{
    out.list.push_back(f);
    if (f.severity == kError)
        ++out.errors;
    else
        ++out.warnings;
}

namespace {

void PrintPlace(const Finding& f)
{
    if (f.file.empty())
        return;
    if (f.line > 0)
        printf("%s:%d:%d: ", f.file.c_str(), f.line, f.column);
    else
        printf("%s: ", f.file.c_str());
}

}  // namespace

void PrintFindings(const Findings& in)
{
    bool first = true;
    for (const Finding& f : in.list) {
        printf("\n");
        if (f.severity == kError) {
            printf("error: %s\n", f.text.c_str());
            if (first)
                printf("  (the message that the game shows before it closes)\n");
            first = false;
            if (!f.file.empty() || !f.where.empty()) {
                printf("  at ");
                PrintPlace(f);
                printf("%s\n", f.where.c_str());
            }
        } else {
            printf("warning: ");
            PrintPlace(f);
            printf("%s\n", f.where.empty() ? f.text.c_str() : f.where.c_str());
            if (!f.where.empty())
                printf("  %s\n", f.text.c_str());
        }
        if (!f.detail.empty())
            printf("  %s\n", f.detail.c_str());
        if (!f.excerpt.empty())
            printf("%s", f.excerpt.c_str());
    }
}

Finding NewFinding(Severity severity, const std::string& text)
{
    Finding f;
    f.severity = severity;
    f.text = text;
    return f;
}

#include "tools/check/findings.h"

#include <stdio.h>

#include "tools/check/textfile.h"

void AddFinding(Findings& out, const Finding& f)
{
    out.list.push_back(f);
    if (f.severity == kError)
        ++out.errors;
    else if (f.severity == kWarning)
        ++out.warnings;
}

Finding NewFinding(Severity severity, const char* file, const std::string& text)
{
    Finding f;
    f.severity = severity;
    f.file = file ? file : "";
    f.text = text;
    return f;
}

const Finding* FirstError(const Findings& in)
{
    for (const Finding& f : in.list)
        if (f.severity == kError)
            return &f;
    return nullptr;
}

void PrintFindings(const Findings& in)
{
    const Finding* first = FirstError(in);
    for (const Finding& f : in.list) {
        std::string place = "tarquell-check";
        if (!f.file.empty()) {
            place = in.folder.empty() ? f.file : InFolder(in.folder, f.file.c_str());
            if (f.line > 0)
                place += ":" + std::to_string(f.line) + ":" + std::to_string(f.column);
        }
        const char* kind = f.severity == kError ? "error" : f.severity == kWarning ? "warning" : "note";
        printf("%s: %s: %s\n", place.c_str(), kind, f.text.c_str());
        printf("%s", f.excerpt.c_str());
        if (!f.message.empty())
            printf("note: %s: %s\n",
                   &f == first ? "the game shows this message and closes"
                               : "with the errors before it mended, the game shows this message",
                   f.message.c_str());
        for (const std::string& n : f.notes)
            printf("note: %s\n", n.c_str());
        for (const std::string& h : f.helps)
            printf("help: %s\n", h.c_str());
        printf("\n");
    }
}

Finding UnopenedFile(const TextFile& tf, const char* name, const char* message)
{
    Finding f = NewFinding(kError, name, "");
    f.message = message;
    const std::string n = name;
    switch (tf.state) {
    case kFileFolder:
        f.text = n + " is a folder, not a file";
        f.helps.push_back("remove or rename the folder, and put the file " + n + " in its place");
        break;
    case kFileUnreadable:
        f.text = n + " cannot be read: " + tf.reason;
        f.notes.push_back("the game cannot open it either, and says it is not found");
        f.helps.push_back("give the game's user the right to read it, or close the program that "
                          "holds it open");
        break;
    default:
        f.text = "no file " + n + " in this folder";
        for (const std::string& near : tf.near)
            f.helps.push_back("\"" + near + "\" is here: rename it to \"" + n + "\"" +
                              (near.size() > n.size() + 1 && SameName(near.substr(0, n.size()), n)
                                   ? " (Windows hides known extensions, so it may show as \"" +
                                         near.substr(0, near.rfind('.')) + "\")"
                                   : ""));
        break;
    }
    return f;
}

std::string SameIn(const char* one, const char* many, const std::vector<int32_t>& ids)
{
    std::string note = std::string("the same in ") + (ids.size() > 1 ? many : one) + " ";
    for (size_t k = 0; k < ids.size() && k < 9; ++k)
        note += (k ? ", " : "") + std::to_string(ids[k]);
    if (ids.size() > 9)
        note += " and " + std::to_string(ids.size() - 9) + " more";
    return note;
}

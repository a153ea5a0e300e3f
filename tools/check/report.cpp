#include "tools/check/report.h"

#include "tools/check/json.h"
#include "tools/check/rules.h"

namespace {

const char* SeverityName(Severity s)
{
    return s == kError ? "error" : s == kWarning ? "warning" : "note";
}

std::string Strings(const std::vector<std::string>& list)
{
    std::string o = "[";
    for (size_t i = 0; i < list.size(); ++i)
        o += (i ? ", " : "") + JsonString(list[i]);
    return o + "]";
}

// A point of a file as JSON: {"line": 3, "column": 11}.
std::string Point(int line, int column)
{
    return "{\"line\": " + std::to_string(line) + ", \"column\": " + std::to_string(column) + "}";
}

// The helps of a finding as shown: its words, then its edits.
std::vector<std::string> Helps(const Finding& f)
{
    std::vector<std::string> helps;
    for (const Fix& x : f.fixes)
        helps.push_back(FixHelp(x) + " [" + ApplicabilityText(x) + "]");
    helps.insert(helps.end(), f.helps.begin(), f.helps.end());
    return helps;
}

std::string Place(const std::string& file, int line, int column)
{
    std::string o = "\"file\": " + (file.empty() ? std::string("null") : JsonString(file));
    o += ", \"line\": " + std::to_string(line) + ", \"column\": " + std::to_string(column);
    return o;
}

}  // namespace

void WriteJson(const Outcome& o, FILE* out)
{
    const Findings& in = *o.findings;
    const Finding* first = FirstError(in);
    std::string s = "{\n";
    s += "  \"schemaVersion\": " + std::to_string(kJsonSchemaVersion) + ",\n";
    s += "  \"tool\": {\"name\": \"tarquell-check\", \"version\": " + JsonString(TQ_VERSION) + "},\n";
    s += "  \"folder\": " + JsonString(o.folder) + ",\n";
    s += "  \"columnKind\": \"utf16CodeUnits\",\n";
    s += "  \"verdict\": " + JsonString(o.verdict) + ",\n";
    s += "  \"exitStatus\": " + std::to_string(o.exitStatus) + ",\n";
    s += "  \"gameMessage\": " + (o.gameMessage.empty() ? std::string("null") : JsonString(o.gameMessage)) + ",\n";
    s += "  \"errors\": " + std::to_string(in.errors) + ",\n";
    s += "  \"warnings\": " + std::to_string(in.warnings) + ",\n";
    s += "  \"findings\": [";
    for (size_t i = 0; i < in.list.size(); ++i) {
        const Finding& f = in.list[i];
        s += i ? ",\n" : "\n";
        s += "    {" + Place(f.file, f.line, f.column) + ",\n";
        s += "     \"rule\": " + JsonString(kRules[RuleIndex(f)].id) + ",\n";
        s += "     \"severity\": " + JsonString(SeverityName(f.severity)) + ",\n";
        s += "     \"message\": " + JsonString(f.text) + ",\n";
        s += "     \"gameMessage\": " + (f.message.empty() ? std::string("null") : JsonString(f.message)) + ",\n";
        s += "     \"shownByGame\": " + std::string(&f == first ? "true" : "false") + ",\n";
        s += "     \"notes\": [";
        for (size_t k = 0; k < f.notes.size(); ++k) {
            const Note& n = f.notes[k];
            // A note of no place of its own stands at its finding's.
            const bool own = !n.file.empty();
            s += (k ? ", " : "") + std::string("{") +
                 Place(own ? n.file : f.file, own ? n.line : f.line, own ? n.column : f.column) +
                 ", \"message\": " + JsonString(n.text) + "}";
        }
        s += "],\n";
        s += "     \"help\": " + Strings(Helps(f)) + ",\n";
        s += "     \"fixes\": [";
        for (size_t k = 0; k < f.fixes.size(); ++k) {
            const Fix& x = f.fixes[k];
            s += std::string(k ? ",\n               " : "") + "{\"applicability\": " +
                 JsonString(x.applicability == kSafe ? "safe" : "needs-a-choice") +
                 ", \"verified\": " + (x.verified ? "true" : "false") +
                 ", \"help\": " + JsonString(FixHelp(x)) + ", \"edits\": [";
            for (size_t e = 0; e < x.edits.size(); ++e) {
                const Edit& d = x.edits[e];
                s += std::string(e ? ", " : "") + "{\"file\": " + JsonString(d.file) +
                     ", \"start\": " + Point(d.startLine, d.startColumn) +
                     ", \"end\": " + Point(d.endLine, d.endColumn) +
                     ", \"newText\": " + JsonString(d.text) + "}";
            }
            s += "]}";
        }
        s += "]}";
    }
    s += in.list.empty() ? "],\n" : "\n  ],\n";
    if (!o.haveHost) {
        s += "  \"host\": null\n";
    } else {
        s += "  \"host\": {\"path\": " + JsonString(o.hostPath) + ", \"verdict\": " +
             JsonString(o.hostVerdict) + ", \"checks\": " + std::to_string(o.hostChecks) +
             ", \"differ\": " + std::to_string(o.hostDiffer) + ",\n           \"prompts\": [";
        for (size_t k = 0; k < o.prompts.size(); ++k)
            s += (k ? ",\n             " : "") + std::string("{\"label\": ") + JsonString(o.prompts[k].label) +
                 ", \"address\": " + JsonString(o.prompts[k].address) +
                 ", \"help\": " + JsonString(o.prompts[k].help) + "}";
        s += "]}\n";
    }
    s += "}\n";
    fputs(s.c_str(), out);
}

namespace {

// A file of the folder checked as a URI relative to its base: percent-encoded.
std::string RelativeUri(const std::string& file) { return FileUri("/" + file, false).substr(8); }

// A SARIF region: where a line is known; the end (exclusive) when given.
std::string Region(int line, int column, int endLine = 0, int endColumn = 0)
{
    std::string o = "\"region\": {\"startLine\": " + std::to_string(line) +
                    ", \"startColumn\": " + std::to_string(column > 0 ? column : 1);
    if (endLine > 0)
        o += ", \"endLine\": " + std::to_string(endLine) + ", \"endColumn\": " + std::to_string(endColumn);
    return o + "}";
}

// A SARIF location of a file relative to base; a region only where there is a line.
std::string SarifLocation(const std::string& file, int line, int column, const char* base = "FOLDER")
{
    std::string o = "{\"physicalLocation\": {\"artifactLocation\": {\"uri\": " +
                    JsonString(RelativeUri(file)) + ", \"uriBaseId\": \"" + base + "\"}";
    // The file as a whole: shown at its start, an empty region (a binary
    // file, the game's executable, as its first byte).
    if (line > 0)
        o += ", " + Region(line, column);
    else if (std::string(base) == "HOST")
        o += ", \"region\": {\"byteOffset\": 0, \"byteLength\": 0}";
    else
        o += ", " + Region(1, 1, 1, 1);
    return o + "}}";
}

std::string Message(const std::string& text) { return "{\"text\": " + JsonString(text) + "}"; }

// The folder of a path and its last part.
void SplitPath(const std::string& path, std::string* folder, std::string* name)
{
    const size_t slash = path.find_last_of("/\\");
    *folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SarifRules()
{
    std::string o = "[";
    for (int i = 0; i < kRuleCount; ++i) {
        const Rule& r = kRules[i];
        o += std::string(i ? ",\n        " : "\n        ") + "{\"id\": " + JsonString(r.id) +
             ", \"name\": " + JsonString(r.name) + ", \"shortDescription\": " + Message(r.brief) +
             ", \"fullDescription\": " + Message(r.full) + ", \"help\": " + Message(r.help) +
             ", \"defaultConfiguration\": {\"level\": " + JsonString(SeverityName(r.level)) + "}}";
    }
    return o + "]";
}

// The safe, verified edits of a finding as SARIF fixes.
std::string SarifFixes(const Finding& f)
{
    std::string o;
    for (const Fix& x : f.fixes) {
        if (!x.verified || x.applicability != kSafe)
            continue;
        std::string changes;
        for (const Edit& e : x.edits)
            changes += std::string(changes.empty() ? "" : ", ") + "{\"artifactLocation\": {\"uri\": " +
                       JsonString(RelativeUri(e.file)) + ", \"uriBaseId\": \"FOLDER\"}, \"replacements\": [{\"deletedRegion\": {" +
                       Region(e.startLine, e.startColumn, e.endLine, e.endColumn).substr(11) +
                       ", \"insertedContent\": " + Message(e.text) + "}]}";
        o += std::string(o.empty() ? "" : ", ") + "{\"description\": " + Message(FixHelp(x)) +
             ", \"artifactChanges\": [" + changes + "]}";
    }
    return o;
}

}  // namespace

void WriteSarif(const Outcome& o, FILE* out)
{
    const Findings& in = *o.findings;
    const Finding* first = FirstError(in);
    std::string hostFolder, hostName;
    SplitPath(o.hostPath, &hostFolder, &hostName);
    std::string s = "{\n";
    s += "  \"$schema\": \"https://docs.oasis-open.org/sarif/sarif/v2.1.0/errata01/os/schemas/sarif-schema-2.1.0.json\",\n";
    s += "  \"version\": \"2.1.0\",\n";
    s += "  \"runs\": [{\n";
    s += "    \"tool\": {\"driver\": {\"name\": \"tarquell-check\", \"version\": " + JsonString(TQ_VERSION) +
         ", \"rules\": " + SarifRules() + "}},\n";
    s += "    \"originalUriBaseIds\": {\"FOLDER\": {\"uri\": " + JsonString(FileUri(o.folder, true)) + "}";
    if (o.haveHost)
        s += ", \"HOST\": {\"uri\": " + JsonString(FileUri(hostFolder, true)) + "}";
    s += "},\n";
    s += "    \"columnKind\": \"utf16CodeUnits\",\n";
    s += "    \"invocations\": [{\"executionSuccessful\": true, \"exitCode\": " + std::to_string(o.exitStatus) + "}],\n";
    s += "    \"results\": [";
    bool any = false;
    for (const Finding& f : in.list) {
        // The text with what a reader of plain output sees under it.
        std::string text = f.text;
        if (!f.message.empty())
            text += std::string("\nnote: ") + (&f == first ? "the game shows this message and closes: "
                                                           : "with the errors that the game meets before it mended, it shows this message: ") + f.message;
        for (const Note& n : f.notes)
            if (n.file.empty())
                text += "\nnote: " + n.text;
        for (const std::string& h : Helps(f))
            text += "\nhelp: " + h;
        const int rule = RuleIndex(f);
        s += any ? ",\n" : "\n";
        any = true;
        s += "      {\"ruleId\": " + JsonString(kRules[rule].id) + ", \"ruleIndex\": " + std::to_string(rule) +
             ", \"level\": " + JsonString(SeverityName(f.severity)) + ",\n";
        s += "       \"message\": " + Message(text) + ",\n";
        s += "       \"locations\": [";
        if (!f.file.empty())
            s += SarifLocation(f.file, f.line, f.column);
        s += "]";
        std::string related;
        int id = 0;
        for (const Note& n : f.notes) {
            if (n.file.empty())
                continue;
            std::string loc = SarifLocation(n.file, n.line, n.column);
            loc.insert(1, "\"id\": " + std::to_string(++id) + ", \"message\": " + Message(n.text) + ", ");
            related += (related.empty() ? "" : ", ") + loc;
        }
        if (!related.empty())
            s += ",\n       \"relatedLocations\": [" + related + "]";
        const std::string fixes = SarifFixes(f);
        if (!fixes.empty())
            s += ",\n       \"fixes\": [" + fixes + "]";
        s += ",\n       \"properties\": {\"gameMessage\": " + (f.message.empty() ? std::string("null") : JsonString(f.message)) +
             ", \"help\": " + Strings(Helps(f)) + "}}";
    }
    const int hostRule = RuleIndex(kRuleHostPrompt);
    for (const HostPrompt& p : o.prompts) {
        s += any ? ",\n" : "\n";
        any = true;
        s += "      {\"ruleId\": " + JsonString(kRules[hostRule].id) + ", \"ruleIndex\": " + std::to_string(hostRule) +
             ", \"level\": \"error\",\n";
        s += "       \"message\": " + Message("the game asks \"An unknown code found at " + p.address + " (" + p.label + ").\" at start-up\nhelp: " + p.help) + ",\n";
        s += "       \"locations\": [" + SarifLocation(hostName, 0, 0, "HOST") + "],\n";
        s += "       \"properties\": {\"help\": " + Strings({p.help}) + "}}";
    }
    s += any ? "\n    ]\n" : "]\n";
    s += "  }]\n}\n";
    fputs(s.c_str(), out);
}

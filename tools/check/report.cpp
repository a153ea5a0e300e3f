/*
 * Prints one Outcome for other programs, as a JSON layout of the tool's own or as a SARIF 2.1.0
 * log. Both writers go through the same findings, assemble the document in one string from small
 * helpers that return JSON fragments, and hand it to fputs at the end. Some fragments lack their
 * outer braces or leave an array open, so the caller must complete them. The outcome is only read,
 * and its findings pointer must not be null.
 */
#include "tools/check/report.h"

#include "tools/check/json.h"
#include "tools/check/launch.h"
#include "tools/check/rules.h"

namespace {

// The items of list, each as item writes it, between separators.
template <class T, class F>
std::string Join(const std::vector<T>& list, const char* sep, F item)
{
    // The separator goes before each item but the first, so an empty list gives "". item must
    // return a std::string, since sep is a plain pointer and could not be added to another one.
    std::string o;
    for (size_t i = 0; i < list.size(); ++i)
        o += (i ? sep : "") + item(list[i]);
    return o;
}

std::string Strings(const std::vector<std::string>& list) { return "[" + Join(list, ", ", JsonString) + "]"; }

// An empty string stands for "none" here, which readers of the JSON see as null rather than as "".
std::string OrNull(const std::string& s) { return s.empty() ? std::string("null") : JsonString(s); }

// A point of a file as JSON: {"line": 3, "column": 11}.
std::string Point(int line, int column)
{
    return "{\"line\": " + std::to_string(line) + ", \"column\": " + std::to_string(column) + "}";
}

// Members without braces, so that callers can put more of them into the same object.
std::string Place(const std::string& file, int line, int column)
{
    return "\"file\": " + OrNull(file) + ", \"line\": " + std::to_string(line) +
           ", \"column\": " + std::to_string(column);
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
    s += "  \"gameMessage\": " + OrNull(o.gameMessage) + ",\n";
    s += "  \"errors\": " + std::to_string(in.errors) + ",\n";
    s += "  \"warnings\": " + std::to_string(in.warnings) + ",\n";
    s += "  \"findings\": [" + Join(in.list, ",", [&](const Finding& f) {
        // A note of no place of its own stands at its finding's.
        const auto note = [&](const Note& n) {
            // File, line and column are chosen together, so a note's own line is not paired with
            // its finding's file.
            const bool own = !n.file.empty();
            return "{" + Place(own ? n.file : f.file, own ? n.line : f.line, own ? n.column : f.column) +
                   ", \"message\": " + JsonString(n.text) + "}";
        };
        const auto edit = [](const Edit& d) {
            return "{\"file\": " + JsonString(d.file) + ", \"start\": " + Point(d.startLine, d.startColumn) +
                   ", \"end\": " + Point(d.endLine, d.endColumn) + ", \"newText\": " + JsonString(d.text) +
                   "}";
        };
        // All fixes are listed here, with flags to tell them apart; the SARIF output carries only
        // those both safe and verified.
        const auto fix = [&](const Fix& x) {
            return "{\"applicability\": " + JsonString(x.applicability == kSafe ? "safe" : "needs-a-choice") +
                   ", \"verified\": " + (x.verified ? "true" : "false") + ", \"help\": " +
                   JsonString(FixHelp(x)) + ", \"edits\": [" + Join(x.edits, ", ", edit) + "]}";
        };
        // shownByGame compares addresses, not contents, so f must stay a reference to the element
        // in in.list: a copy would never equal first. Two findings with the same text are still
        // told apart.
        return "\n    {" + Place(f.file, f.line, f.column) + ",\n" +
               "     \"rule\": " + JsonString(kRules[RuleIndex(f)].id) + ",\n" +
               "     \"severity\": " + JsonString(SeverityName(f.severity)) + ",\n" +
               "     \"message\": " + JsonString(f.text) + ",\n" +
               "     \"gameMessage\": " + OrNull(f.message) + ",\n" +
               "     \"shownByGame\": " + (&f == first ? "true" : "false") + ",\n" +
               "     \"notes\": [" + Join(f.notes, ", ", note) + "],\n" +
               "     \"help\": " + Strings(Helps(f)) + ",\n" +
               "     \"fixes\": [" + Join(f.fixes, ",\n               ", fix) + "]}";
    });
    // Each finding begins with its own line break, so only a list with items needs one before the
    // bracket; an empty list prints as "[]".
    s += in.list.empty() ? "],\n" : "\n  ],\n";
    // Without a host the member is still written, as null, and the host's other fields and the
    // prompts are left out.
    if (!o.haveHost) {
        s += "  \"host\": null\n";
    } else {
        s += "  \"host\": {\"path\": " + JsonString(o.hostPath) + ", \"verdict\": " +
             JsonString(o.hostVerdict) + ", \"checks\": " + std::to_string(o.hostChecks) +
             ", \"differ\": " + std::to_string(o.hostDiffer) + ",\n           \"prompts\": [" +
             Join(o.prompts, ",\n             ", [](const HostPrompt& p) {
                 return "{\"label\": " + JsonString(p.label) + ", \"address\": " + JsonString(p.address) +
                        ", \"help\": " + JsonString(p.help) + "}";
             }) + "]}\n";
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
    // SARIF columns begin at 1, so a column of 0, which means unknown here, becomes 1.
    std::string o = "{\"startLine\": " + std::to_string(line) +
                    ", \"startColumn\": " + std::to_string(column > 0 ? column : 1);
    if (endLine > 0)
        o += ", \"endLine\": " + std::to_string(endLine) + ", \"endColumn\": " + std::to_string(endColumn);
    return o + "}";
}

// base goes in unescaped and must be a name that WriteSarif defines under originalUriBaseIds,
// "FOLDER" or "HOST"; otherwise a reader cannot resolve the relative URI.
std::string Artifact(const std::string& file, const char* base)
{
    return "\"artifactLocation\": {\"uri\": " + JsonString(RelativeUri(file)) + ", \"uriBaseId\": \"" +
           base + "\"}";
}

// A SARIF location of a file relative to base: the file as a whole shown at
// its start, an empty region (a binary file, the game's executable, as its
// first byte).
std::string SarifLocation(const std::string& file, int line, int column, const char* base = "FOLDER")
{
    const bool binary = line <= 0 && std::string(base) == "HOST";
    return "{\"physicalLocation\": {" + Artifact(file, base) + ", \"region\": " +
           (binary ? "{\"byteOffset\": 0, \"byteLength\": 0}"
                   : line > 0 ? Region(line, column) : Region(1, 1, 1, 1)) + "}}";
}

// SARIF messages, rule descriptions and inserted content are all objects with a "text" member, so
// this serves for each of them.
std::string Message(const std::string& text) { return "{\"text\": " + JsonString(text) + "}"; }

std::string SarifRule(const Rule& r)
{
    return "\n        {\"id\": " + JsonString(r.id) + ", \"name\": " + JsonString(r.name) +
           ", \"shortDescription\": " + Message(r.brief) + ", \"fullDescription\": " + Message(r.full) +
           ", \"help\": " + Message(r.help) + ", \"defaultConfiguration\": {\"level\": " +
           JsonString(SeverityName(r.level)) + "}}";
}

// The safe, verified edits of a finding as SARIF fixes.
std::string SarifFixes(const Finding& f)
{
    // Viewers can offer SARIF fixes for direct application, so one that needs a choice or was not
    // verified is held back. With none left the result is "", and the caller omits "fixes".
    std::vector<Fix> safe;
    for (const Fix& x : f.fixes)
        if (x.verified && x.applicability == kSafe)
            safe.push_back(x);
    return Join(safe, ", ", [](const Fix& x) {
        return "{\"description\": " + Message(FixHelp(x)) + ", \"artifactChanges\": [" +
               Join(x.edits, ", ", [](const Edit& e) {
                   // Each edit becomes a change of its own with one replacement, even when several
                   // edits concern the same file.
                   return "{" + Artifact(e.file, "FOLDER") + ", \"replacements\": [{\"deletedRegion\": " +
                          Region(e.startLine, e.startColumn, e.endLine, e.endColumn) +
                          ", \"insertedContent\": " + Message(e.text) + "}]}";
               }) + "]}";
    });
}

}  // namespace

void WriteSarif(const Outcome& o, FILE* out)
{
    const Findings& in = *o.findings;
    const Finding* first = FirstError(in);
    std::string s = "{\n";
    s += "  \"$schema\": \"https://docs.oasis-open.org/sarif/sarif/v2.1.0/errata01/os/schemas/"
         "sarif-schema-2.1.0.json\",\n";
    s += "  \"version\": \"2.1.0\",\n";
    s += "  \"runs\": [{\n";
    // The rules must be written in the order of kRules, because each result's ruleIndex is a
    // position in this array.
    s += "    \"tool\": {\"driver\": {\"name\": \"tarquell-check\", \"version\": " + JsonString(TQ_VERSION) +
         ", \"rules\": [" + Join(std::vector<Rule>(kRules, kRules + kRuleCount), ",", SarifRule) + "]}},\n";
    s += "    \"originalUriBaseIds\": {\"FOLDER\": {\"uri\": " + JsonString(FileUri(o.folder, true)) + "}";
    // Locations of prompts refer to HOST, so an outcome with prompts needs haveHost set, or their
    // base would be undefined.
    if (o.haveHost)
        s += ", \"HOST\": {\"uri\": " + JsonString(FileUri(FolderOf(o.hostPath), true)) + "}";
    s += "},\n";
    s += "    \"columnKind\": \"utf16CodeUnits\",\n";
    // executionSuccessful does not follow exitStatus: errors found in the checked files are
    // results, not a failure of the run.
    s += "    \"invocations\": [{\"executionSuccessful\": true, \"exitCode\": " +
         std::to_string(o.exitStatus) + "}],\n";
    // A result: its rule, level and message, then what follows from "locations".
    const auto result = [](int r, Severity level, const std::string& text) {
        // The "locations" array is left open; both users below add a location, or none, and then
        // the closing bracket.
        return "\n      {\"ruleId\": " + JsonString(kRules[r].id) + ", \"ruleIndex\": " + std::to_string(r) +
               ", \"level\": " + JsonString(SeverityName(level)) + ",\n       \"message\": " + Message(text) +
               ",\n       \"locations\": [";
    };
    std::vector<std::string> results;
    for (const Finding& f : in.list) {
        // The text with what a reader of plain output sees under it; the
        // notes of another place as related locations.
        std::string text = f.text, related;
        if (!f.message.empty())
            text += "\nnote: " + MessageNote(f, first);
        // Numbers only the notes that become related locations, from 1 within each finding: if the
        // first note has no file and the second has one, the second gets id 1.
        int id = 0;
        // A related location is a location with an id and a message added. substr(1) drops the
        // opening brace that SarifLocation returns, so its members join the object already begun,
        // and its last brace closes that object.
        for (const Note& n : f.notes)
            if (n.file.empty())
                text += "\nnote: " + n.text;
            else
                related += std::string(related.empty() ? "" : ", ") + "{\"id\": " + std::to_string(++id) +
                           ", \"message\": " + Message(n.text) + ", " +
                           SarifLocation(n.file, n.line, n.column).substr(1);
        for (const std::string& h : Helps(f))
            text += "\nhelp: " + h;
        std::string r = result(RuleIndex(f), f.severity, text);
        // A finding without a file keeps an empty "locations" array.
        if (!f.file.empty())
            r += SarifLocation(f.file, f.line, f.column);
        r += "]";
        if (!related.empty())
            r += ",\n       \"relatedLocations\": [" + related + "]";
        const std::string fixes = SarifFixes(f);
        if (!fixes.empty())
            r += ",\n       \"fixes\": [" + fixes + "]";
        // The game's message and the helps are already part of text; here they stand separately,
        // so that a program need not take the text apart.
        results.push_back(r + ",\n       \"properties\": {\"gameMessage\": " + OrNull(f.message) +
                          ", \"help\": " + Strings(Helps(f)) + "}}");
    }
    // The name is relative to the HOST base, which is the executable's folder. For a path without
    // a slash, npos + 1 is 0 and the whole path is taken.
    const std::string hostName = o.hostPath.substr(o.hostPath.find_last_of("/\\") + 1);
    for (const HostPrompt& p : o.prompts)
        results.push_back(result(RuleIndex(kRuleHostPrompt), kError, "the game asks \"An unknown code found "
                                 "at " + p.address + " (" + p.label + ").\" at start-up\nhelp: " + p.help) +
                          SarifLocation(hostName, 0, 0, "HOST") + "],\n       \"properties\": {\"help\": " +
                          Strings({p.help}) + "}}");
    // The results are finished JSON objects, so the item function passes them on unchanged;
    // JsonString here would turn them into quoted strings.
    s += "    \"results\": [" + Join(results, ",", [](const std::string& r) { return r; });
    s += results.empty() ? "]\n" : "\n    ]\n";
    s += "  }]\n}\n";
    fputs(s.c_str(), out);
}

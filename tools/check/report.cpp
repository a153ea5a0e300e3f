#include "tools/check/report.h"

#include "tools/check/json.h"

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
        s += "     \"severity\": " + JsonString(SeverityName(f.severity)) + ",\n";
        s += "     \"message\": " + JsonString(f.text) + ",\n";
        s += "     \"gameMessage\": " + (f.message.empty() ? std::string("null") : JsonString(f.message)) + ",\n";
        s += "     \"shownByGame\": " + std::string(&f == first ? "true" : "false") + ",\n";
        s += "     \"notes\": [";
        for (size_t k = 0; k < f.notes.size(); ++k) {
            const Note& n = f.notes[k];
            s += (k ? ", " : "") + std::string("{") + Place(n.file, n.line, n.column) +
                 ", \"message\": " + JsonString(n.text) + "}";
        }
        s += "],\n";
        s += "     \"help\": " + Strings(f.helps) + "}";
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

// A SARIF location in the folder checked; a region only where there is a line.
std::string SarifLocation(const std::string& file, int line, int column)
{
    std::string o = "{\"physicalLocation\": {\"artifactLocation\": {\"uri\": " +
                    JsonString(FileUri(file, false).substr(8)) + ", \"uriBaseId\": \"FOLDER\"}";
    if (line > 0)
        o += ", \"region\": {\"startLine\": " + std::to_string(line) +
             ", \"startColumn\": " + std::to_string(column > 0 ? column : 1) + "}";
    return o + "}}";
}

}  // namespace

void WriteSarif(const Outcome& o, FILE* out)
{
    const Findings& in = *o.findings;
    const Finding* first = FirstError(in);
    std::string s = "{\n";
    s += "  \"$schema\": \"https://docs.oasis-open.org/sarif/sarif/v2.1.0/errata01/os/schemas/sarif-schema-2.1.0.json\",\n";
    s += "  \"version\": \"2.1.0\",\n";
    s += "  \"runs\": [{\n";
    s += "    \"tool\": {\"driver\": {\"name\": \"tarquell-check\", \"version\": " + JsonString(TQ_VERSION) + "}},\n";
    s += "    \"originalUriBaseIds\": {\"FOLDER\": {\"uri\": " + JsonString(FileUri(o.folder, true)) + "}},\n";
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
        for (const std::string& h : f.helps)
            text += "\nhelp: " + h;
        s += any ? ",\n" : "\n";
        any = true;
        s += "      {\"level\": " + JsonString(SeverityName(f.severity)) + ",\n";
        s += "       \"message\": {\"text\": " + JsonString(text) + "},\n";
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
            loc.insert(1, "\"id\": " + std::to_string(++id) + ", \"message\": {\"text\": " + JsonString(n.text) + "}, ");
            related += (related.empty() ? "" : ", ") + loc;
        }
        if (!related.empty())
            s += ",\n       \"relatedLocations\": [" + related + "]";
        s += ",\n       \"properties\": {\"gameMessage\": " + (f.message.empty() ? std::string("null") : JsonString(f.message)) +
             ", \"help\": " + Strings(f.helps) + "}}";
    }
    for (const HostPrompt& p : o.prompts) {
        s += any ? ",\n" : "\n";
        any = true;
        s += "      {\"level\": \"error\",\n";
        s += "       \"message\": {\"text\": " + JsonString("the game asks \"An unknown code found at " + p.address + " (" + p.label + ").\" at start-up\nhelp: " + p.help) + "},\n";
        s += "       \"locations\": [{\"physicalLocation\": {\"artifactLocation\": {\"uri\": " + JsonString(FileUri(o.hostPath, false)) + "}}}],\n";
        s += "       \"properties\": {\"help\": " + Strings({p.help}) + "}}";
    }
    s += any ? "\n    ]\n" : "]\n";
    s += "  }]\n}\n";
    fputs(s.c_str(), out);
}

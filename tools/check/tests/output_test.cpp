// The machine-readable outputs, parsed by a strict JSON reader of the test's
// own and held against their schemas: the checker's JSON form (schema
// version 1) and the required structure of SARIF 2.1.0; and the decisions of
// how the checker was started, with faked console process lists.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/check/json.h"
#include "tools/check/launch.h"

namespace {

// ------------------------------------------------------- a strict reader

struct Value {
    enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
    bool b = false;
    double number = 0;
    std::string text;
    std::vector<Value> items;
    std::map<std::string, Value> fields;
    // Null means that the object has no such key; a key given as JSON null yields a Value of kind
    // kNull instead. The tests rely on the difference: "gameMessage" must be present even where it
    // is null.
    const Value* operator[](const char* key) const
    {
        auto it = fields.find(key);
        return it == fields.end() ? nullptr : &it->second;
    }
};

// Recursive descent over s, with p as the one cursor that all methods move. s is a const string,
// so reading s[p] at p == s.size() gives '\0' and matches none of the expected characters: the
// checks without a bounds test fail cleanly at the end of the text.
struct Reader {
    const std::string& s;
    size_t p = 0;
    std::string error;

    // JSON allows just these four as white space; isspace would also let through vertical tab and
    // form feed.
    void Space() { while (p < s.size() && (s[p] == ' ' || s[p] == '\n' || s[p] == '\r' || s[p] == '\t')) ++p; }
    // Keeps the first reason only, since that is the one nearest the cause, and returns false so
    // that callers can write "return Fail(...)".
    bool Fail(const std::string& why) { if (error.empty()) error = why + " at byte " + std::to_string(p); return false; }

    // Reads a quoted string from the opening quote to just past the closing one and appends the
    // decoded text to out, which callers pass in empty.
    bool String(std::string* out)
    {
        if (s[p] != '"')
            return Fail("expected a string");
        ++p;
        while (p < s.size() && s[p] != '"') {
            const unsigned char c = static_cast<unsigned char>(s[p]);
            if (c < 0x20)
                return Fail("raw control character in a string");
            if (c == '\\') {
                ++p;
                if (p >= s.size())
                    return Fail("cut short");
                const char e = s[p];
                if (e == 'u') {
                    // p stands on the 'u', so the digits are at p + 1 to p + 4. The character
                    // itself is not decoded: a '?' takes its place, and p += 5 steps over the 'u'
                    // and its four digits.
                    for (int k = 1; k <= 4; ++k)
                        if (p + k >= s.size() || !isxdigit(static_cast<unsigned char>(s[p + k])))
                            return Fail("bad \\u escape");
                    *out += '?';
                    p += 5;
                    continue;
                }
                if (std::string("\"\\/bfnrt").find(e) == std::string::npos)
                    return Fail("bad escape");
                *out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                ++p;
                continue;
            }
            *out += s[p++];
        }
        if (p >= s.size())
            return Fail("unterminated string");
        ++p;
        // ValidUtf8 gives back valid text unchanged and puts replacements for stray bytes, so any
        // difference means that the checker printed bytes that are not UTF-8.
        if (ValidUtf8(*out) != *out)
            return Fail("string not valid UTF-8");
        return true;
    }

    // Reads one value of any kind into v, calling itself for members and items. It stops right
    // after the value; what may follow is for the caller to judge, which is how "01" or "nullx" is
    // refused: the value ends early and the next character is no comma, bracket or end.
    bool Parse(Value* v)
    {
        Space();
        if (p >= s.size())
            return Fail("cut short");
        const char c = s[p];
        if (c == '{') {
            v->kind = Value::kObject;
            ++p;
            Space();
            // The empty object is settled before the loop. Inside the loop a key is required after
            // each comma, so {"a":1,} fails in String at the '}'.
            if (s[p] == '}') { ++p; return true; }
            for (;;) {
                Space();
                std::string key;
                if (!String(&key))
                    return false;
                // A std::map would quietly merge two members of the same name, so a repeated key
                // has to be caught before fields[key] is touched.
                if (v->fields.count(key))
                    return Fail("key given twice: " + key);
                Space();
                if (s[p] != ':')
                    return Fail("expected ':'");
                ++p;
                if (!Parse(&v->fields[key]))
                    return false;
                Space();
                if (s[p] == ',') { ++p; continue; }
                if (s[p] == '}') { ++p; return true; }
                return Fail("expected ',' or '}'");
            }
        }
        if (c == '[') {
            v->kind = Value::kArray;
            ++p;
            Space();
            if (s[p] == ']') { ++p; return true; }
            for (;;) {
                // The item is made first and filled in place. Nested calls add only to vectors
                // inside it, not to this one, so the pointer to back() stays valid during the
                // call.
                v->items.emplace_back();
                if (!Parse(&v->items.back()))
                    return false;
                Space();
                if (s[p] == ',') { ++p; continue; }
                if (s[p] == ']') { ++p; return true; }
                return Fail("expected ',' or ']'");
            }
        }
        if (c == '"') {
            v->kind = Value::kString;
            return String(&v->text);
        }
        for (const char* word : {"true", "false", "null"})
            if (s.compare(p, strlen(word), word) == 0) {
                v->kind = word[0] == 'n' ? Value::kNull : Value::kBool;
                v->b = word[0] == 't';
                p += strlen(word);
                return true;
            }
        // Takes whole numbers only: an optional minus, then a single 0 or digits that start with 1
        // to 9. For "1.5" the value ends at the '.', and the caller then reports the '.' as
        // unexpected.
        const size_t b = p;
        if (s[p] == '-') ++p;
        if (p < s.size() && s[p] == '0') ++p;
        else if (p < s.size() && s[p] >= '1' && s[p] <= '9') while (p < s.size() && isdigit(static_cast<unsigned char>(s[p]))) ++p;
        else return Fail("unexpected character");
        v->kind = Value::kNumber;
        v->number = atof(s.substr(b, p - b).c_str());
        return true;
    }
};

// Accepts exactly one value with nothing but white space after it, so a stray message printed
// behind the document fails the test. On failure v may be partly filled.
bool ParseJson(const std::string& text, Value* v, std::string* error)
{
    Reader r{text, 0, ""};
    if (!r.Parse(v)) {
        *error = r.error;
        return false;
    }
    r.Space();
    if (r.p != text.size()) {
        *error = "text after the document";
        return false;
    }
    return true;
}

// ------------------------------------------------------- running the checker

struct Ran {
    int status;
    std::string out;
};

// Set once for the suite by Output::SetUpTestSuite and used by Write and the tests; Write and the
// checker's runs need it to be set first.
std::string g_dir;

void Write(const std::string& name, const std::string& text)
{
    FILE* f = fopen((g_dir + "/" + name).c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// Runs the checker through the shell, so paths in args must come quoted. Standard error is
// dropped, which leaves r.out as standard output alone: the text that has to parse as one
// document. The status stays -1 when the checker did not end by a normal exit.
Ran Check(const std::string& args)
{
    const std::string cmd = std::string(TQ_CHECK_EXE) + " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    Ran r{-1, ""};
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// The folders of the test: one whose files load, one that stops with a
// follow-on folded into its cause, one whose text holds bytes that are no
// UTF-8 and characters that JSON escapes.
struct Case {
    const char* name;
    const char* ini;
    const char* weapons;
    int status;
    const char* verdict;
};
// In "stops" the ini line has no '=', and that one mistake is to account for everything reported.
// In "bytes" the lone 0xFC and 0xFF are not UTF-8, while 0x01, the tab, the quotes and the
// backslash must be escaped in JSON.
const Case kCases[] = {
    {"loads", "[TARQUELL]\nWeaponID=3\n", "1 0 0 0 1 1.0 Pistol\n1 0 0 0 1 1.0 Shotgun\n1 0 0 0 0 1.0 Carbine\n", 0, "loads"},
    {"stops", "[TARQUELL]\nWeaponID 3\n", "1 0 0 0 1 1.0 Pistol\n1 0 0 0 1 1.0 Shotgun\n1 0 0 0 1 1.0 Carbine\n", 1, "stops"},
    {"bytes", "[TARQUELL]\nWeaponID=2\n", "1 0 0 0 1 1.0 M\xFC\x01ller\"\\\n1 0 \xFFx 0 1 1.0 \t\"q\"\n", 1, "stops"},
};

// One folder serves the whole suite. Use overwrites the same two files for each case, so a test
// must call it before Check or it sees the files of the case before.
class Output : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char tmpl[] = "/tmp/tqout_XXXXXX";
        g_dir = mkdtemp(tmpl);
    }
    static void TearDownTestSuite() { system(("rm -rf '" + g_dir + "'").c_str()); }
    void Use(const Case& c)
    {
        Write("tarquell.ini", c.ini);
        Write("weapons.txt", c.weapons);
    }
};

// ASSERT_NE leaves only this helper, not the test that called it. The kinds are compared with
// EXPECT_EQ, so a wrong kind is reported and the test goes on.
void ExpectType(const Value* v, Value::Kind kind, const std::string& what)
{
    ASSERT_NE(nullptr, v) << what << " missing";
    EXPECT_EQ(kind, v->kind) << what;
}

// A place: file (a string or null), line and column (numbers, 0 for none).
void ExpectPlace(const Value& v, const std::string& what)
{
    ASSERT_NE(nullptr, v["file"]) << what;
    EXPECT_TRUE(v["file"]->kind == Value::kString || v["file"]->kind == Value::kNull) << what;
    ExpectType(v["line"], Value::kNumber, what + ".line");
    ExpectType(v["column"], Value::kNumber, what + ".column");
    if (v["file"]->kind == Value::kString && v["line"]->number > 0) {
        EXPECT_GE(v["column"]->number, 1) << what;
    }
}

TEST_F(Output, JsonFollowsItsSchema)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Use(c);
        const Ran r = Check("--format json '" + g_dir + "'");
        Value doc;
        std::string error;
        ASSERT_TRUE(ParseJson(r.out, &doc, &error)) << error << "\n" << r.out;
        EXPECT_EQ(c.status, r.status);
        ExpectType(doc["schemaVersion"], Value::kNumber, "schemaVersion");
        EXPECT_EQ(1, doc["schemaVersion"]->number);
        ExpectType(doc["tool"], Value::kObject, "tool");
        ExpectType(doc["folder"], Value::kString, "folder");
        ExpectType(doc["verdict"], Value::kString, "verdict");
        EXPECT_EQ(c.verdict, doc["verdict"]->text);
        ExpectType(doc["exitStatus"], Value::kNumber, "exitStatus");
        EXPECT_EQ(c.status, doc["exitStatus"]->number);
        ASSERT_NE(nullptr, doc["gameMessage"]);
        // The game shows a message exactly when the files stop it: a string with exit status 1,
        // null with 0.
        EXPECT_EQ(c.status ? Value::kString : Value::kNull, doc["gameMessage"]->kind);
        ExpectType(doc["findings"], Value::kArray, "findings");
        ASSERT_NE(nullptr, doc["host"]);
        int errors = 0, shown = 0;
        std::string last;
        for (const Value& f : doc["findings"]->items) {
            ExpectPlace(f, "finding");
            ExpectType(f["severity"], Value::kString, "severity");
            const std::string sev = f["severity"]->text;
            EXPECT_TRUE(sev == "error" || sev == "warning" || sev == "note") << sev;
            errors += sev == "error";
            ExpectType(f["message"], Value::kString, "message");
            ASSERT_NE(nullptr, f["gameMessage"]);
            ExpectType(f["shownByGame"], Value::kBool, "shownByGame");
            shown += f["shownByGame"]->b;
            ExpectType(f["notes"], Value::kArray, "notes");
            for (const Value& n : f["notes"]->items) {
                ExpectPlace(n, "note");
                ExpectType(n["message"], Value::kString, "note.message");
            }
            ExpectType(f["help"], Value::kArray, "help");
            for (const Value& h : f["help"]->items)
                EXPECT_EQ(Value::kString, h.kind);
            // Sorted by file, then line and column.
            char key[64];
            snprintf(key, sizeof key, "%08d:%08d",
                     static_cast<int>(f["line"]->number), static_cast<int>(f["column"]->number));
            // Without a file the key begins with '|', which in ASCII comes after the letters, so
            // findings that name no file are expected behind those for tarquell.ini and
            // weapons.txt. EXPECT_LE lets two findings share a place.
            const std::string k = (f["file"]->kind == Value::kString ? f["file"]->text : "") + "|" + key;
            EXPECT_LE(last, k);
            last = k;
        }
        EXPECT_EQ(errors, doc["errors"]->number);
        // However many errors there are, just one of them is marked as the message that the game
        // shows, and none when the files load.
        EXPECT_EQ(c.status ? 1 : 0, shown);
    }
    // A follow-on error folded into its cause, as a note with its own place.
    Use(kCases[1]);
    const Ran r = Check("--format json '" + g_dir + "'");
    Value doc;
    std::string error;
    ASSERT_TRUE(ParseJson(r.out, &doc, &error)) << error;
    ASSERT_EQ(1u, doc["findings"]->items.size()) << r.out;
    const Value& f = doc["findings"]->items[0];
    EXPECT_EQ("tarquell.ini", f["file"]->text);
    EXPECT_EQ(2, f["line"]->number);
    bool placed = false;
    for (const Value& n : f["notes"]->items)
        placed = placed || (n["file"]->kind == Value::kString && n["file"]->text == "weapons.txt" &&
                            n["line"]->number == 4);
    EXPECT_TRUE(placed) << r.out;
}

// The structure that SARIF 2.1.0 requires (the published schema is not
// shipped in any package of the build machines, so its required properties
// are checked here one by one).
TEST_F(Output, SarifHasTheRequiredStructure)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Use(c);
        const Ran r = Check("--format sarif '" + g_dir + "'");
        Value doc;
        std::string error;
        ASSERT_TRUE(ParseJson(r.out, &doc, &error)) << error << "\n" << r.out;
        EXPECT_EQ(c.status, r.status);
        ExpectType(doc["version"], Value::kString, "version");
        EXPECT_EQ("2.1.0", doc["version"]->text);
        ExpectType(doc["runs"], Value::kArray, "runs");
        ASSERT_EQ(1u, doc["runs"]->items.size());
        const Value& run = doc["runs"]->items[0];
        ExpectType(run["tool"], Value::kObject, "tool");
        ExpectType((*run["tool"])["driver"], Value::kObject, "tool.driver");
        ExpectType((*(*run["tool"])["driver"])["name"], Value::kString, "tool.driver.name");
        ExpectType(run["invocations"], Value::kArray, "invocations");
        for (const Value& inv : run["invocations"]->items) {
            ExpectType(inv["executionSuccessful"], Value::kBool, "executionSuccessful");
            EXPECT_EQ(c.status, inv["exitCode"]->number);
        }
        const Value* base = run["originalUriBaseIds"];
        ExpectType(base, Value::kObject, "originalUriBaseIds");
        // A relative URI is resolved against this base, and without the final '/' the last path
        // segment, the folder itself, would be dropped. Hence the two checks that follow: a file
        // URI at the front, a slash at the end.
        const std::string uri = (*(*base)["FOLDER"])["uri"]->text;
        EXPECT_EQ(0u, uri.find("file:///")) << uri;
        EXPECT_EQ('/', uri.back());
        ExpectType(run["results"], Value::kArray, "results");
        int errors = 0;
        for (const Value& res : run["results"]->items) {
            ExpectType(res["message"], Value::kObject, "message");
            ExpectType((*res["message"])["text"], Value::kString, "message.text");
            const std::string level = res["level"]->text;
            EXPECT_TRUE(level == "none" || level == "note" || level == "warning" || level == "error");
            errors += level == "error";
            // Shared by locations and relatedLocations. A region may be left out, for a finding
            // about a file as a whole, but when present its line and column count from 1, so the
            // JSON form's 0 for "none" must not turn up here.
            auto location = [](const Value& loc) {
                const Value* phys = loc["physicalLocation"];
                ASSERT_NE(nullptr, phys);
                const Value* art = (*phys)["artifactLocation"];
                ASSERT_NE(nullptr, art);
                ExpectType((*art)["uri"], Value::kString, "artifactLocation.uri");
                EXPECT_EQ(std::string::npos, (*art)["uri"]->text.find(' '));
                if (const Value* region = (*phys)["region"]) {
                    EXPECT_GE((*region)["startLine"]->number, 1);
                    EXPECT_GE((*region)["startColumn"]->number, 1);
                }
            };
            ExpectType(res["locations"], Value::kArray, "locations");
            for (const Value& loc : res["locations"]->items)
                location(loc);
            if (const Value* related = res["relatedLocations"])
                for (const Value& loc : related->items) {
                    location(loc);
                    ExpectType(loc["message"], Value::kObject, "relatedLocations.message");
                    EXPECT_GE(loc["id"]->number, 0);
                }
        }
        // Only whether there is an error is compared, not how many: a case that stops needs at
        // least one result of level "error", and a case that loads must have none.
        EXPECT_EQ(c.status ? 1 : 0, errors > 0 ? 1 : 0);
    }
}

TEST(Json, StringsAreEscapedAndValidUtf8)
{
    struct Row {
        std::string in, out;
    } rows[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\t\r\x01\x7F", "\"\\n\\t\\r\\u0001\\u007F\""},
        {"M\xC3\xBCller", "\"M\xC3\xBCller\""},       // UTF-8 kept
        {"M\xFCller", "\"M\xEF\xBF\xBDller\""},       // a stray byte replaced
        {"\xE2\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a sequence cut short
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},          // an overlong form
        {"\xF0\x9F\x98\x80\b\f", "\"\xF0\x9F\x98\x80\\b\\f\""},  // four bytes kept
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.out, JsonString(r.in)) << r.in;
    // Backslashes become slashes, the drive letter gets a third slash before it, the space turns
    // into %20, and the true argument asks for the closing slash of a folder. In the next row a
    // bare '#' would begin a fragment, so it becomes %23.
    EXPECT_EQ("file:///C:/Games/The%20Game/", FileUri("C:\\Games\\The Game", true));
    EXPECT_EQ("file:///tmp/a%23b/x.txt", FileUri("/tmp/a#b/x.txt", false));
}

// ------------------------------------------------------- how it was started

TEST(Launch, WaitsOnlyInAConsoleOfItsOwn)
{
    // The value itself does not matter as long as it differs from the other ids in the rows: 900,
    // 901 and 77.
    const uint32_t self = 4242;
    struct Row {
        std::vector<uint32_t> list;  // the console's processes
        bool in, out, text;
        bool own, wait;
    } rows[] = {
        {{self}, true, true, true, true, true},          // double-click or drop
        {{self, 900}, true, true, true, false, false},   // from cmd.exe or PowerShell
        {{900, self}, true, true, true, false, false},
        {{self, 900, 901}, true, true, true, false, false},  // from a script in a prompt
        {{}, true, true, true, false, false},            // the list could not be had
        {{77}, true, true, true, false, false},          // another process alone
        {{self}, false, true, true, true, false},         // input from a pipe or a file
        {{self}, true, false, true, true, false},         // output to a pipe or a file
        {{self}, true, true, false, true, false},         // --format json or sarif
    };
    // The console is the checker's own only when the list holds its id and no other; an empty list
    // counts as not its own. Waiting then needs all of own, in, out and text, so each of the last
    // three rows turns off one of them and expects no wait.
    for (const Row& r : rows) {
        const bool own = ConsoleIsOwn(r.list.data(), r.list.size(), self);
        EXPECT_EQ(r.own, own) << r.list.size();
        EXPECT_EQ(r.wait, WaitBeforeClosing(own, r.in, r.out, r.text)) << r.list.size();
    }
}

TEST(Launch, DroppedPathsNameTheFolderAndTheGame)
{
    // A data file or a game stands for the folder it lies in, but a folder or data file given
    // beside a game decides the folder, in either order. "C:\\game.exe" keeps the backslash in
    // "C:\\", because "C:" alone means the current folder of that drive. The same folder with and
    // without a closing backslash counts as one.
    struct Row {
        std::vector<std::pair<std::string, PathKind>> paths;
        std::string folder, host, error;
    } rows[] = {
        {{{"C:\\Game", kPathFolder}}, "C:\\Game", "", ""},
        {{{"C:\\Game\\weapons.txt", kPathDataFile}}, "C:\\Game", "", ""},
        {{{"C:\\Game\\TARQUELL.INI", kPathDataFile}}, "C:\\Game", "", ""},
        {{{"C:\\Game\\scripts\\tarquell.asi", kPathDataFile}}, "C:\\Game\\scripts", "", ""},
        {{{"C:\\Game\\game.exe", kPathGame}}, "C:\\Game", "C:\\Game\\game.exe", ""},
        {{{"C:\\game.exe", kPathGame}}, "C:\\", "C:\\game.exe", ""},
        {{{"C:\\Game\\game.exe", kPathGame}, {"D:\\Mod", kPathFolder}}, "D:\\Mod", "C:\\Game\\game.exe", ""},
        {{{"D:\\Mod\\weaponsound.txt", kPathDataFile}, {"C:\\Game\\game.exe", kPathGame}}, "D:\\Mod", "C:\\Game\\game.exe", ""},
        {{{"C:\\Game\\weapons.txt", kPathDataFile}, {"C:\\Game\\tarquell.ini", kPathDataFile}}, "C:\\Game", "", ""},
        {{{"C:\\Game", kPathFolder}, {"C:\\Game\\", kPathFolder}}, "C:\\Game", "", ""},
        {{{"C:\\Game", kPathFolder}, {"D:\\Mod", kPathFolder}}, "", "", "give one folder at most"},
        {{{"a.exe", kPathGame}, {"b.exe", kPathGame}}, "", "", "give one game executable at most"},
        {{{"C:\\Game\\readme.doc", kPathOtherFile}}, "", "", "not a folder"},
        {{{"C:\\Nowhere", kPathMissing}}, "", "", "no such folder"},
    };
    for (const Row& r : rows) {
        Targets t;
        std::string error;
        // Paths are added in order to the same Targets until one is refused, so the error kept is
        // the first.
        for (const auto& p : r.paths)
            if (error.empty())
                error = AddPath(t, p.first, p.second);
        SCOPED_TRACE(r.paths[0].first);
        // Only the start of the message is compared, which leaves room for the path behind it. The
        // targets are not looked at after an error.
        if (!r.error.empty()) {
            EXPECT_EQ(0u, error.find(r.error)) << error;
            continue;
        }
        EXPECT_EQ("", error);
        EXPECT_EQ(r.folder, t.folder);
        EXPECT_EQ(r.host, t.host);
    }
    // Names match in any letter case, and a doubled ending such as "weapons.txt.txt" still counts
    // as a data file, while "weapons" with no ending does not. The last row shows that a folder
    // stays a folder even when its name ends in ".exe".
    EXPECT_EQ(kPathGame, KindOfPath("x/GAME.EXE", false, true));
    EXPECT_EQ(kPathDataFile, KindOfPath("x/weapons.txt.txt", false, true));
    EXPECT_EQ(kPathDataFile, KindOfPath("x/plugins/TARQUELL.ASI", false, true));
    EXPECT_EQ(kPathOtherFile, KindOfPath("x/weapons", false, true));
    EXPECT_EQ(kPathFolder, KindOfPath("x/game.exe", true, false));
}

}  // namespace

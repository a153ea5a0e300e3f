// Settings in combination: a covering set of settings files in which every
// two keys meet at every pair of their levels, each file loaded in the
// simulated host with well-formed tables for its N and held against the
// outcome that the guide's rules give for it. No combination may fault.
#include <gtest/gtest.h>
#include <stdio.h>

#include <set>
#include <sstream>
#include <tuple>

#include "tests/simdriver.h"

using sim::Report;
using sim::RunHost;
using sim::Scenario;

namespace {

// ------------------------------------------------------------ the keys

const int kAbsent = -1;  // a level: no entry for the key

struct Key {
    const char* name;
    std::vector<int> levels;  // kAbsent: left out
};

// Counts: left out, a small value, a large one; WeaponData also just below
// its least value, the one count that is refused between the two. Switches:
// 0 and 1, written out.
const std::vector<Key> kKeys = {
    {"WeaponModel", {kAbsent, 1, 5000}},
    {"WeaponID", {kAbsent, 3, 300}},
    {"WeaponData", {kAbsent, 68, 69, 400}},
    {"ProxyFireType", {0, 1}},
    {"ProxyProjectType", {0, 1}},
    {"ProxyPhysicType", {0, 1}},
    {"ProxyExplodeType", {0, 1}},
    {"ProxyCrosshair", {0, 1}},
    {"ProxyAimingZoom", {0, 1}},
    {"ProxySound", {0, 1}},
    {"ReloadTables", {0, 1}},
    {"WriteLog", {0, 1}},
};

enum KeyIndex { kModel, kID, kData, kFire, kProject, kPhysic, kExplode, kCrosshair, kZoom, kSound,
                kReload, kLog };

using Row = std::vector<size_t>;  // a level index per key

// Every pair of keys at every pair of their levels, as (key a, level a,
// key b, level b) with a < b.
struct Pair {
    size_t a, la, b, lb;
    bool operator<(const Pair& o) const
    {
        return std::tie(a, la, b, lb) < std::tie(o.a, o.la, o.b, o.lb);
    }
    bool operator==(const Pair& o) const
    {
        return std::tie(a, la, b, lb) == std::tie(o.a, o.la, o.b, o.lb);
    }
};

std::set<Pair> AllPairs()
{
    std::set<Pair> s;
    for (size_t a = 0; a < kKeys.size(); ++a)
        for (size_t b = a + 1; b < kKeys.size(); ++b)
            for (size_t la = 0; la < kKeys[a].levels.size(); ++la)
                for (size_t lb = 0; lb < kKeys[b].levels.size(); ++lb)
                    s.insert({a, la, b, lb});
    return s;
}

// A greedy covering set, the same at every run: each row starts from the
// first pair not yet covered and gives every other key, in key order, the
// level that covers the most new pairs with the keys already set (ties: the
// one that leaves the most uncovered pairs to the keys still open, then the
// lowest level).
std::vector<Row> CoveringRows()
{
    std::set<Pair> open = AllPairs();
    std::vector<Row> rows;
    const size_t unset = static_cast<size_t>(-1);
    while (!open.empty()) {
        Row row(kKeys.size(), unset);
        const Pair seed = *open.begin();
        row[seed.a] = seed.la;
        row[seed.b] = seed.lb;
        for (size_t k = 0; k < kKeys.size(); ++k) {
            if (row[k] != unset)
                continue;
            size_t best = 0, bestNew = 0, bestLater = 0;
            for (size_t l = 0; l < kKeys[k].levels.size(); ++l) {
                size_t fresh = 0, later = 0;
                for (size_t o = 0; o < kKeys.size(); ++o) {
                    if (o == k)
                        continue;
                    for (size_t lo = 0; lo < kKeys[o].levels.size(); ++lo) {
                        if (row[o] != unset && row[o] != lo)
                            continue;
                        const Pair p = o < k ? Pair{o, lo, k, l} : Pair{k, l, o, lo};
                        if (open.count(p))
                            ++(row[o] != unset ? fresh : later);
                    }
                }
                if (l == 0 || fresh > bestNew || (fresh == bestNew && later > bestLater)) {
                    best = l;
                    bestNew = fresh;
                    bestLater = later;
                }
            }
            row[k] = best;
        }
        for (size_t a = 0; a < kKeys.size(); ++a)
            for (size_t b = a + 1; b < kKeys.size(); ++b)
                open.erase({a, row[a], b, row[b]});
        rows.push_back(row);
    }
    return rows;
}

const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = CoveringRows();
    return rows;
}

int Value(const Row& row, size_t key) { return kKeys[key].levels[row[key]]; }

std::string SettingsOf(const Row& row)
{
    std::string lines;
    for (size_t k = 0; k < kKeys.size(); ++k)
        if (Value(row, k) != kAbsent)
            lines += std::string(kKeys[k].name) + "=" + std::to_string(Value(row, k)) + "\r\n";
    return sim::Ini(lines);
}

std::string Describe(const Row& row)
{
    std::string s;
    for (size_t k = 0; k < kKeys.size(); ++k)
        s += std::string(k ? " " : "") + kKeys[k].name + "=" +
             (Value(row, k) == kAbsent ? std::string("absent") : std::to_string(Value(row, k)));
    return s;
}

// Every pair of levels of every two keys is in some row, and every row is
// a distinct settings file.
TEST(PairwiseSettings, RowsCoverEveryPairOfLevels)
{
    const std::vector<Row>& rows = Rows();
    std::set<Pair> covered;
    std::set<Row> distinct(rows.begin(), rows.end());
    for (const Row& row : rows) {
        ASSERT_EQ(kKeys.size(), row.size());
        for (size_t a = 0; a < kKeys.size(); ++a) {
            ASSERT_LT(row[a], kKeys[a].levels.size());
            for (size_t b = a + 1; b < kKeys.size(); ++b)
                covered.insert({a, row[a], b, row[b]});
        }
    }
    EXPECT_EQ(AllPairs(), covered);
    EXPECT_EQ(rows.size(), distinct.size());
    printf("pairwise settings: %zu rows cover %zu pairs of levels\n", rows.size(),
           AllPairs().size());
}

// ------------------------------------------------------------ the oracle

// What the guide says a start with these settings does.
struct Outcome {
    int n;                          // weapon types
    std::string message;            // the one message box; "" when it loads
    std::set<std::string> applied;  // labels of the host's rows that change
};

Outcome Expected(const Row& row)
{
    Outcome o;
    const int id = Value(row, kID), data = Value(row, kData);
    o.n = id == kAbsent ? 47 : id;
    auto on = [&](size_t k) { return Value(row, k) != 0 && Value(row, k) != kAbsent; };
    // Nothing in the sweep is refused before the last block: every earlier
    // group is applied whatever that block makes of its count.
    o.applied.insert("PickupLimit");
    if (on(kModel))
        o.applied.insert("WeaponModel");
    if (id != kAbsent)
        o.applied.insert("ProxyName");
    if (on(kFire))
        o.applied.insert({"ProxyFireType", "ProxyFireType - Shotgun", "ProxyFireType - Rocket"});
    if (on(kProject))
        o.applied.insert("ProxyProjectType");
    if (on(kPhysic))
        o.applied.insert("ProxyPhysicType");
    if (on(kExplode))
        o.applied.insert("ProxyExplodeType");
    if (on(kCrosshair))
        o.applied.insert({"ProxyCrosshair - Normal", "ProxyCrosshair - Sniper",
                          "ProxyCrosshair - Camera", "ProxyCrosshair - Firstperson"});
    if (on(kZoom))
        o.applied.insert("ProxyAimingZoom");
    if (on(kSound))
        o.applied.insert("ProxySound");
    // WeaponData takes any count from 69 up (a count below N + 22 with N
    // above 47 loads too: the checker warns about it, the plug-in does not
    // refuse it).
    if (data != kAbsent && data < 69)
        o.message = "WeaponData in \"tarquell.ini\" must be at least 69.";
    else if (data != kAbsent)
        o.applied.insert({"WeaponData - Adjust Place", "WeaponData - Initialize",
                          "WeaponData - Get Data", "WeaponData - Dummy", "WeaponData - Loop",
                          "WeaponData - unguarded"});
    return o;
}

// N well-formed entries, the sound types in turn, each with its numbers and
// a label (without a digit: that would start an entry).
std::string Sounds(int n)
{
    static const char* const kEntry[] = {"0", "1 0.5 1.0 0.0 11 12 0 0 0", "2 1.0 0.8 23 24",
                                         "3 1.0 0.8 31 32", "4 0.4", "5", "6 35"};
    std::string s;
    for (int i = 0; i < n; ++i)
        s += std::string("Weapon ") + kEntry[i % 7] + "\n";
    return s;
}

std::vector<unsigned> ThreadCounts(const std::string& raw)
{
    std::vector<unsigned> v;
    std::istringstream in(raw);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("threads: ", 0) == 0)
            v.push_back(static_cast<unsigned>(atoi(line.c_str() + 9)));
    return v;
}

std::string LastLine(const std::string& text)
{
    std::istringstream in(text);
    std::string line, last;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            last = line;
    }
    return last;
}

void ExpectOutcome(const Row& row)
{
    const Outcome o = Expected(row);
    Scenario sc;
    sc.ini = SettingsOf(row);
    sc.weapons = sim::PlainWeapons(o.n);
    sc.weaponsound = Sounds(o.n);
    sc.before = "threads";
    sc.after = "threads";
    sc.pairKeys = false;  // the sweep sets both keys itself
    const Report r = RunHost(sc);

    EXPECT_EQ(0, r.processExit) << r.raw;
    for (const sim::Run& run : r.runs)
        EXPECT_FALSE(run.fault) << r.raw;
    if (o.message.empty()) {
        EXPECT_TRUE(r.loadReturned) << r.raw;
        EXPECT_TRUE(r.boxes.empty()) << r.raw;
    } else {
        EXPECT_TRUE(r.exitDuringLoad) << r.raw;
        EXPECT_EQ(0u, r.exitCode);
        ASSERT_EQ(1u, r.boxes.size()) << r.raw;
        EXPECT_EQ(o.message, r.boxes[0].text);
        EXPECT_EQ(0u, r.boxes[0].style);
    }

    std::set<std::string> applied;
    for (const sim::Change& c : r.changes)
        applied.insert(c.label);
    EXPECT_EQ(o.applied, applied) << r.raw;
    EXPECT_EQ(std::vector<uint8_t>{static_cast<uint8_t>(o.n)}, r.Written(0x457A3D, 1));
    if (Value(row, kID) != kAbsent && o.n > 1)
        EXPECT_EQ(std::vector<uint8_t>{static_cast<uint8_t>(o.n - 1)}, r.Written(0x743D38, 1));

    // The log: written exactly when asked for, N in it, and its last line the
    // start's end or the message that stopped it.
    const auto log = r.files.find("tarquell.log");
    if (Value(row, kLog) == 0) {
        EXPECT_TRUE(log == r.files.end());
    } else if (log == r.files.end()) {
        ADD_FAILURE() << "no tarquell.log";
    } else {
        EXPECT_NE(std::string::npos,
                  log->second.find("weapon types N=" + std::to_string(o.n) + "\r\n"))
            << log->second;
        EXPECT_EQ(o.message.empty() ? std::string("start: done") : "stop: " + o.message,
                  LastLine(log->second));
    }

    // The watcher: one thread more after the load, only with ReloadTables.
    const std::vector<unsigned> threads = ThreadCounts(r.raw);
    ASSERT_EQ(o.message.empty() ? 2u : 1u, threads.size()) << r.raw;
    if (o.message.empty())
        EXPECT_EQ(threads[0] + (Value(row, kReload) ? 1u : 0u), threads[1]) << r.raw;
}

// One process per row: the rows are dealt to a few shards, each its own
// test, so that no one test runs for minutes where Wine processes start
// slowly.
constexpr size_t kShards = 4;

class PairwiseShard : public testing::TestWithParam<size_t> {};

TEST_P(PairwiseShard, EachRowEndsAsTheGuideSays)
{
    const std::vector<Row>& rows = Rows();
    for (size_t i = GetParam(); i < rows.size(); i += kShards) {
        SCOPED_TRACE("row " + std::to_string(i) + ": " + Describe(rows[i]));
        ExpectOutcome(rows[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(PairwiseSettings, PairwiseShard, testing::Range<size_t>(0, kShards));

}  // namespace

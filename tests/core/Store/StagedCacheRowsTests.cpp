#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Caches/CacheScanEvent.hpp"
#include "core/Caches/DefinitionCacheGrouper.hpp"
#include "core/Caches/OfferedCacheRows.hpp"
#include "core/Composition/Composition.hpp"
#include "core/Safety/DeletionGate.hpp"
#include "core/Store/CacheRowMerging.hpp"
#include "core/Store/ScanCoalesceBuffers.hpp"
#include "core/Store/StagedCacheRows.hpp"
#include "support/ChangedCacheRows.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;

namespace {

using Claimed = std::unordered_set<std::string>;

// One flush of a scan; `touchShown` changes the shown rows beforehand, as a
// hydration or a selection would.
struct Flush {
    std::vector<CacheItem> found;
    CacheSizeUpdates sizes;
    Claimed claimed;
    std::function<void(std::vector<CacheItem>&)> touchShown;
};

// Every flush regrouping all rows found so far, the way the flush is defined:
// found rows appended, sizes applied, grouped, de-duplicated, filtered, shown
// rows derived (keeping a shown verdict whose level differs), claimed paths
// withdrawn.
struct FullRebuild {
    std::vector<CacheItem> staged;
    std::vector<CacheItem> shown;

    void flush(const Flush& step, const DeletionGate& gate) {
        auto rows = staged;
        rows.insert(rows.end(), step.found.begin(), step.found.end());
        rows = CacheRowMerging::applyCacheSizeUpdates(rows, step.sizes);
        rows = CacheRowMerging::dedupeCacheItemsByPath(DefinitionCacheGrouper::group(rows));
        staged = DeletionSafetyPolicy::filterCacheItems(rows, gate);
        std::unordered_map<std::string, const CacheItem*> previous;
        for (const auto& row : shown) {
            previous.emplace(row.id(), &row);
        }
        std::vector<CacheItem> published;
        for (const auto& row : staged) {
            auto sized = row.keepingLocations([](const auto& l) { return l.sizeBytes > 0; });
            if (!sized) {
                continue;
            }
            auto before = previous.find(sized->id());
            if (before != previous.end() &&
                before->second->safetyInfo.level != sized->safetyInfo.level) {
                sized->safetyInfo = before->second->safetyInfo;
                sized->appName = before->second->appName;
            }
            if (canSurfaceInScanResults(sized->safetyInfo.level)) {
                published.push_back(std::move(*sized));
            }
        }
        shown = std::move(published);
        if (!step.claimed.empty()) {
            auto keep = [&](const CacheLocation& l) { return step.claimed.count(l.path) == 0; };
            staged = keepingLocations(staged, keep);
            shown = keepingLocations(shown, keep);
        }
    }
};

class StagedCacheRowsTest : public ::testing::Test {
  protected:
    std::string at(const std::string& name) const {
        return home.path() + "/Library/Caches/" + name;
    }

    CacheItem row(std::optional<std::string> key, const std::string& name, std::int64_t size = 0,
                  SafetyLevel level = SafetyLevel::safe) const {
        SafetyInfo safety;
        safety.level = level;
        safety.headline = name;
        return CacheItem(std::move(key), CacheLocation{at(name), size, {}, name}, name, false,
                         safety, ReinstallSafetyStatus::notApplicable, GitWorktreeStatus::clean);
    }
    CacheSizeUpdates sized(const std::vector<std::pair<std::string, std::int64_t>>& sizes) const {
        CacheSizeUpdates updates;
        for (const auto& [name, bytes] : sizes) {
            updates[at(name)] = {bytes, {}};
        }
        return updates;
    }

    // Runs the scan both ways and compares staged and shown rows after each flush.
    void expectSameAsFullRebuild(const std::vector<Flush>& scan) const {
        StagedCacheRows incremental;
        CacheRowList shown;
        bool shownUnchanged = true;
        Claimed lastClaimed;
        FullRebuild full;
        for (std::size_t index = 0; index < scan.size(); ++index) {
            const auto& step = scan[index];
            if (step.touchShown) {
                auto touched = shown.items();
                step.touchShown(touched);
                shown = CacheRowList(std::move(touched));
                step.touchShown(full.shown);
                shownUnchanged = false;
            }
            const auto before = shown.items();
            const auto flushed = incremental.flush(step.found, step.sizes, gate, step.claimed,
                                                   shown, shownUnchanged);
            if (flushed.changedIDs) {
                expectOnlyNamedRowsChanged(before, shown.items(), *flushed.changedIDs, index);
            } else {
                // Only a flush that redoes every row may leave its changes unnamed.
                EXPECT_TRUE(!shownUnchanged || step.claimed != lastClaimed || index == 0)
                    << "flush " << index;
            }
            lastClaimed = step.claimed;
            shownUnchanged = true;
            full.flush(step, gate);
            ASSERT_EQ(incremental.rows(), full.staged) << "staged rows after flush " << index;
            ASSERT_EQ(shown, full.shown) << "shown rows after flush " << index;
        }
    }

    // Every shown row that came, left or differs from the one shown under its
    // id before is named.
    static void expectOnlyNamedRowsChanged(const std::vector<CacheItem>& before,
                                           const std::vector<CacheItem>& after,
                                           const std::vector<std::string>& named,
                                           std::size_t index) {
        const std::unordered_set<std::string> listed(named.begin(), named.end());
        for (const auto& id : vorlo::testing::changedCacheRowIDs(before, after)) {
            EXPECT_TRUE(listed.contains(id)) << id << " changed unnamed in flush " << index;
        }
    }

    TempDir home;
    ScopedEnv homeEnv{"HOME", home.path()};
    DeletionGate gate{Composition::liveSafetyRules()};
};

TEST_F(StagedCacheRowsTest, GivesTheRowsOfAFullRebuildOnATableOfScans) {
    auto renamed = [](std::vector<CacheItem>& shown) {
        for (auto& row : shown) {
            row.safetyInfo.headline += " (hydrated)";
        }
    };
    auto medium = [](std::vector<CacheItem>& shown) {
        for (auto& row : shown) {
            row.safetyInfo.level = SafetyLevel::medium;
        }
    };
    const std::vector<std::pair<std::string, std::vector<Flush>>> scans = {
        {"found, then sized a few at a time",
         {{{row({}, "a"), row({}, "b"), row({}, "c"), row({}, "d")}, {}},
          {{}, sized({{"b", 300}})},
          {{row({}, "e")}, sized({{"a", 100}, {"c", 300}})},
          {{}, sized({{"d", 500}, {"e", 100}})}}},
        {"found already sized, equal sizes keep their arrival",
         {{{row({}, "a", 10), row("k", "b", 10), row({}, "c", 10)}, {}},
          {{row("k", "d", 5), row({}, "e", 10), row("j", "f", 10)}, {}},
          {{}, sized({{"a", 10}})}}},
        {"a key's members in several flushes, resized",
         {{{row("k", "a"), row({}, "x")}, sized({{"a", 50}})},
          {{row("k", "b")}, sized({{"x", 70}})},
          {{row("k", "c", 0, SafetyLevel::medium)}, sized({{"b", 40}, {"c", 5}})},
          {{}, sized({{"a", 1}})}}},
        {"a size below 1 removes the folder, then the row",
         {{{row("k", "a", 10), row("k", "b", 20), row({}, "c", 30)}, {}},
          {{}, sized({{"a", 0}, {"c", -1}})},
          {{}, sized({{"b", 0}})}}},
        {"a folder found twice: the larger row keeps it, the other moves down next flush",
         {{{row({}, "p", 10), row("k", "q", 50), row({}, "r", 20)}, {}},
          {{row("k", "p", 0), row("j", "r", 0)}, sized({{"r", 5}})},
          {{row({}, "s", 1)}, {}},
          {{row({}, "p", 0)}, sized({{"p", 90}})}}},
        {"folders the gate refuses never show",
         {{{row({}, "../../Documents/mine", 10), row({}, "a", 5)}, {}},
          {{row("k", "b", 1), row("k", "../../Documents/theirs", 100)}, {}}}},
        {"a level that does not surface, and a shown verdict kept when the level changes",
         {{{row("k", "a", 10), row({}, "u", 10, SafetyLevel::unknown)}, {}},
          {{row("k", "b", 10, SafetyLevel::medium)}, {}},
          {{}, sized({{"a", 30}})}}},
        {"folders another tab claims",
         {{{row({}, "a", 10), row("k", "b", 20), row("k", "c", 30)}, {}},
          {{row({}, "d", 40)}, {}, {at("c")}},
          {{row({}, "e", 5)}, sized({{"a", 50}}), {at("c")}},
          {{row({}, "f", 5)}, {}, {at("c"), at("a")}},
          {{row("k", "g", 1)}, sized({{"d", 1}}), {at("f"), at("a"), at("g")}}}},
        {"shown rows changed between flushes",
         {{{row({}, "a", 10), row("k", "b", 20)}, {}},
          {{row({}, "c", 30)}, {}, {}, renamed},
          {{row("k", "d", 5)}, sized({{"a", 40}}), {}, medium},
          {{}, sized({{"c", 1}})}}},
    };
    for (const auto& [name, scan] : scans) {
        SCOPED_TRACE(name);
        expectSameAsFullRebuild(scan);
    }
}

// Many rows over many flushes: keys shared across flushes, folders found by
// several rows, sizes that grow, shrink and remove, verdicts that do and do not
// surface, a claimed set that changes, shown rows changed now and then.
TEST_F(StagedCacheRowsTest, GivesTheRowsOfAFullRebuildOnGeneratedScans) {
    for (unsigned seed : {1U, 2U, 3U, 4U, 5U}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        const SafetyLevel levels[] = {SafetyLevel::safe, SafetyLevel::medium, SafetyLevel::unknown};
        std::vector<Flush> scan;
        Claimed claimed;
        for (int flush = 0; flush < 40; ++flush) {
            Flush step;
            for (int n = pick(12); n > 0; --n) {
                std::optional<std::string> key;
                if (pick(2) == 0) {
                    key = "key" + std::to_string(pick(15));
                }
                step.found.push_back(row(key, "f" + std::to_string(pick(120)),
                                         pick(3) == 0 ? pick(5) * 10 : 0, levels[pick(3)]));
            }
            for (int n = pick(10); n > 0; --n) {
                step.sizes[at("f" + std::to_string(pick(120)))] = {pick(6) * 10 - 5, {}};
            }
            if (pick(8) == 0) {
                claimed.insert(at("f" + std::to_string(pick(120))));
            }
            step.claimed = claimed;
            if (pick(10) == 0) {
                step.touchShown = [](std::vector<CacheItem>& shown) {
                    if (!shown.empty()) {
                        shown.front().appName += "!";
                    }
                };
            }
            scan.push_back(std::move(step));
        }
        expectSameAsFullRebuild(scan);
    }
}

// Room made ahead of a flush is room the flush does not outgrow: growing the
// lists and tables is a step of its own, one a call, and the flush after it
// moves neither list to new memory.
TEST_F(StagedCacheRowsTest, AFlushFitsTheRoomMadeForIt) {
    StagedCacheRows staged;
    CacheRowList shown;
    constexpr std::size_t kComing = 300;
    int next = 0;
    for (int round = 0; round < 30; ++round) {
        int steps = 0;
        while (staged.makeRoomFor(kComing, shown)) {
            ASSERT_LE(++steps, 6) << "round " << round;
        }
        std::vector<CacheItem> found;
        for (std::size_t count = 0; count < kComing; ++count) {
            // Every other round's rows have sizes, so the shown list grows too.
            found.push_back(row({}, "f" + std::to_string(next++), round % 2 == 0 ? 0 : 10));
        }
        const auto* rowsBefore = staged.rows().handles().data();
        const auto* shownBefore = shown.handles().data();
        staged.flush(std::move(found), {}, gate, {}, shown, true);
        EXPECT_EQ(staged.rows().handles().data(), rowsBefore) << "round " << round;
        EXPECT_EQ(shown.handles().data(), shownBefore) << "round " << round;
    }
    EXPECT_EQ(staged.rows().size(), 30 * kComing);
    EXPECT_EQ(shown.size(), 15 * kComing);
}

TEST_F(StagedCacheRowsTest, AFlushNamesOnlyTheRowsItChanged) {
    StagedCacheRows staged;
    CacheRowList shown;
    staged.flush({row({}, "a", 10), row({}, "b", 20), row({}, "c", 30), row({}, "d")}, {}, gate, {},
                 shown, true);
    ASSERT_EQ(shown.size(), 3u);
    const auto idOf = [&](const std::string& name) {
        auto found = std::find_if(shown.begin(), shown.end(),
                                  [&](const CacheItem& r) { return r.path() == at(name); });
        return found == shown.end() ? std::string() : found->id();
    };
    const std::string b = idOf("b");

    auto flushed = staged.flush({}, sized({{"b", 40}, {"d", 5}}), gate, {}, shown, true);
    ASSERT_TRUE(flushed.changedIDs.has_value());
    std::set<std::string> named(flushed.changedIDs->begin(), flushed.changedIDs->end());
    EXPECT_EQ(named, (std::set<std::string>{b, idOf("d")}));

    const std::string a = idOf("a");
    flushed = staged.flush({}, sized({{"a", 0}}), gate, {}, shown, true);
    ASSERT_TRUE(flushed.changedIDs.has_value());
    EXPECT_EQ(*flushed.changedIDs, std::vector<std::string>{a});
    EXPECT_EQ(idOf("a"), "");
}

// A flush leaves every row it did not change as the same row, shared by the
// staged and the shown list, wherever the order moves it.
TEST_F(StagedCacheRowsTest, AFlushSharesTheRowsItDidNotChange) {
    StagedCacheRows staged;
    CacheRowList shown;
    staged.flush({row({}, "a", 10), row({}, "b", 20), row({}, "c", 30), row({}, "d", 40)}, {}, gate,
                 {}, shown, true);
    ASSERT_EQ(shown.size(), 4u);
    std::map<std::string, const CacheItem*> before;
    for (std::size_t index = 0; index < shown.size(); ++index) {
        EXPECT_EQ(shown.handles()[index], staged.rows().handles()[index]) << index;
        before[shown[index].path()] = shown.handles()[index].get();
    }
    // "c" grows past "d", "e" comes first: "a", "b" and "d" are untouched.
    staged.flush({row({}, "e", 50)}, sized({{"c", 45}}), gate, {}, shown, true);
    ASSERT_EQ(shown.size(), 5u);
    std::vector<std::string> order;
    for (std::size_t index = 0; index < shown.size(); ++index) {
        order.push_back(shown[index].path());
        EXPECT_EQ(shown.handles()[index], staged.rows().handles()[index]) << index;
    }
    EXPECT_EQ(order, (std::vector<std::string>{at("e"), at("c"), at("d"), at("b"), at("a")}));
    for (const auto* name : {"a", "b", "d"}) {
        const auto* now = &*std::find_if(shown.begin(), shown.end(),
                                         [&](const CacheItem& r) { return r.path() == at(name); });
        EXPECT_EQ(now, before.at(at(name))) << name << " was copied";
    }
}

TEST_F(StagedCacheRowsTest, WithdrawingClaimedFoldersTrimsStagedAndShownRows) {
    StagedCacheRows staged;
    CacheRowList shown;
    staged.flush({row("k", "a", 10), row("k", "b", 20), row({}, "c", 5), row({}, "d")}, {}, gate,
                 {}, shown, true);
    staged.withdrawClaimed({at("b"), at("c")}, shown, true);
    ASSERT_EQ(staged.rows().size(), 2U);
    EXPECT_EQ(staged.rows()[0].paths(), std::vector<std::string>{at("a")});
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].paths(), std::vector<std::string>{at("a")});
    // The next flush places the trimmed row by its new size.
    staged.flush({row({}, "e", 15)}, {}, gate, {at("b"), at("c")}, shown, true);
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[0].path(), at("e"));
    EXPECT_EQ(shown[1].path(), at("a"));
}

// A folder is judged once a scan: a row re-sized or regrouped keeps the answer
// its folder got, while the gate itself, which every removal asks, answers
// afresh; the next scan judges the folder again.
TEST_F(StagedCacheRowsTest, AFolderKeepsItsAnswerForTheScanWhileTheGateAnswersAfresh) {
    StagedCacheRows staged;
    CacheRowList shown;
    staged.flush({row({}, "a"), row("k", "b"), row({}, "c")}, {}, gate, {}, shown, true);
    // "a" becomes a link into the user's documents after it was found.
    std::filesystem::create_directories(home.path() + "/Documents/mine");
    std::filesystem::create_directories(home.path() + "/Library/Caches");
    std::filesystem::create_directory_symlink(home.path() + "/Documents/mine", at("a"));
    gate.forgetMemo();
    ASSERT_FALSE(gate.isOfferedForCleanup(at("a")));

    staged.flush({row("k", "d")}, sized({{"a", 30}, {"b", 20}, {"d", 10}}), gate, {}, shown, true);
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[0].path(), at("a"));
    EXPECT_EQ(shown[1].paths(), (std::vector<std::string>{at("b"), at("d")}));
    staged.flush({}, sized({{"a", 5}}), gate, {}, shown, true);
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[1].path(), at("a"));

    staged.replace({});
    shown = {};
    staged.flush({row({}, "a", 30), row({}, "c", 10)}, {}, gate, {}, shown, true);
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].path(), at("c"));
}

// A folder the scan judged on its own thread keeps that answer: the flush
// does not ask the gate about it again.
TEST_F(StagedCacheRowsTest, AFolderTheScanJudgedIsNotAskedAboutAgain) {
    StagedCacheRows staged;
    CacheRowList shown;
    ASSERT_TRUE(gate.isOfferedForCleanup(at("a")));
    staged.adoptVerdicts({{at("a"), false}, {at("b"), true}});
    staged.adoptVerdicts({{at("b"), false}});  // the first answer holds
    staged.flush({row({}, "a", 30), row({}, "b", 20), row({}, "c", 10)}, {}, gate, {}, shown, true);
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[0].path(), at("b"));
    EXPECT_EQ(shown[1].path(), at("c"));
}

// The offers a scan's thread makes for what it found are the ones the main
// actor would get, folder by folder, links and odd paths included.
TEST_F(StagedCacheRowsTest, OffersMadeOnTheScansThreadEqualTheMainActors) {
    namespace fs = std::filesystem;
    fs::create_directories(home.path() + "/Documents/mine");
    fs::create_directories(home.path() + "/Library/Caches/plain");
    fs::create_directories(home.path() + "/Elsewhere/inner");
    fs::create_directory_symlink(home.path() + "/Documents/mine", at("intoDocuments"));
    fs::create_directory_symlink(home.path() + "/Documents", at("documentsFolder"));
    fs::create_directory_symlink(home.path() + "/Elsewhere", at("elsewhere"));
    fs::create_symlink(at("loop"), at("loop"));
    const std::vector<std::string> paths = {
        at("plain"),
        at("missing"),
        at("intoDocuments"),
        at("documentsFolder") + "/mine",
        at("elsewhere") + "/inner",
        at("loop") + "/x",
        at("../../Documents/mine"),
        home.path() + "/Documents",
        home.path() + "/Library",
        "relative/Library/Caches/x",
        "/",
    };
    std::vector<CacheLocation> locations;
    for (const auto& path : paths) {
        locations.push_back({path, 0, {}, path});
    }
    const CacheItem item(std::string("k"), locations, "Mixed", false, SafetyInfo{},
                         ReinstallSafetyStatus::notApplicable, GitWorktreeStatus::clean);

    gate.forgetMemo();
    std::optional<CacheScanEvent> judged;
    std::thread([&] { judged = CacheScanEvent::judgedFound(item, gate); }).join();
    gate.forgetMemo();
    ASSERT_TRUE(judged && judged->asFound() != nullptr);
    const auto& offered = judged->asFound()->offered;
    ASSERT_EQ(offered.size(), item.locations().size());
    std::set<bool> answers;
    for (std::size_t index = 0; index < offered.size(); ++index) {
        const auto& path = item.locations()[index].path;
        EXPECT_EQ(offered[index], gate.isOfferedForCleanup(path)) << path;
        answers.insert(offered[index]);
    }
    EXPECT_EQ(answers, (std::set<bool>{false, true}));
}

// A burst is taken in bounded parts: found rows first in arrival order, with
// the offers made for their folders, and sizes only once no found row waits
// (a size may be for a folder found with it).
TEST(CacheScanCoalesceBuffersTest, ABoundedSnapshotTakesFoundRowsBeforeSizes) {
    auto item = [](const std::string& name) {
        return CacheItem({}, CacheLocation{"/h/" + name, 0, {}, name}, name, false, SafetyInfo{},
                         ReinstallSafetyStatus::notApplicable, GitWorktreeStatus::clean);
    };
    CacheScanCoalesceBuffers buffer;
    for (const auto* name : {"a", "b", "c", "d", "e"}) {
        // The scan judged every folder but "d"; "c" is not offered.
        buffer.ingestFound(item(name), std::string(name) == "d"
                                           ? std::vector<bool>{}
                                           : std::vector<bool>{std::string(name) != "c"});
    }
    for (const auto* name : {"e", "a", "c"}) {
        buffer.ingestSize(std::string("/h/") + name, 10, {});
    }
    // Each snapshot carries the offers for its own found rows only.
    const std::vector<std::pair<std::size_t, std::vector<std::string>>> parts = {
        {2, {"/h/a", "/h/b", "offered /h/a", "offered /h/b"}},
        {2, {"/h/c", "/h/d", "refused /h/c"}},
        {3, {"/h/e", "size /h/a", "size /h/c", "offered /h/e"}},
        {3, {"size /h/e"}},
    };
    for (const auto& [limit, expected] : parts) {
        auto [found, sizes, offered] = buffer.takeSnapshot(limit);
        std::vector<std::string> taken;
        for (const auto& row : found) {
            taken.push_back(row.path());
        }
        for (const auto& entry : sizes) {
            taken.push_back("size " + entry.first);
        }
        const std::map<std::string, bool> offers(offered.begin(), offered.end());
        for (const auto& [path, isOffered] : offers) {
            taken.push_back((isOffered ? "offered " : "refused ") + path);
        }
        EXPECT_EQ(taken, expected);
    }
    EXPECT_EQ(buffer.eventCount(), 0U);
}

}  // namespace

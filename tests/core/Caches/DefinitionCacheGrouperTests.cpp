/*
 * Checks how rows that share a key are folded into one row whose locations, size, selection,
 * statuses and verdict are derived from the members. The tests build rows in memory, pass them to
 * group() and compare ids, paths or whole verdicts. The fixture points the resource bundle at a
 * temporary folder with a one-record explanation database, and XDG_DATA_HOME at a second one for
 * the user's overrides. Both are found through process-wide state, so an override file has to be
 * in place, and the store reset, before the group() call that should see it.
 */
#include <gtest/gtest.h>

#include "core/Caches/DefinitionCacheGrouper.hpp"
#include "core/Safety/ExplanationDatabase.hpp"
#include "core/Safety/UserOverridesStore.hpp"
#include "core/Utilities/AppSupportFolder.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "support/TempDir.hpp"

using vorlo::CacheItem;
using vorlo::CacheLocation;
using vorlo::GitWorktreeStatus;
using vorlo::ReinstallSafetyStatus;
using vorlo::SafetyInfo;
using vorlo::SafetyLevel;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;
namespace grouper = vorlo::DefinitionCacheGrouper;
using Strings = std::vector<std::string>;

namespace {

class DefinitionCacheGrouperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // "logs" is the one key with a record. Rows keyed "k" find none, which makes their merged
        // verdict come from a member instead.
        resources.writeFile("explanations.json", R"([
          {"key": "logs", "display_name": "Application Logs", "tag": "safe", "explanation": "Apps write logs here."}
        ])");
        vorlo::Bundle::setResourcesDirectoryForTesting(resources.path());
    }
    // The directory setting is global and the fixture's members are destroyed after TearDown, so
    // it is cleared here before the folder it names goes away.
    void TearDown() override { vorlo::Bundle::setResourcesDirectoryForTesting(std::nullopt); }

    // Marks paths with the user's own verdict ("safe", "medium", "unknown").
    void overrides(const std::vector<std::pair<std::string, std::string>>& tags) const {
        // The text is longer than one character once an entry has been added, which puts a comma
        // before every entry but the first. Paths and tags go in unescaped, so they must not
        // contain quotes or backslashes.
        std::string json = "{";
        for (const auto& [path, tag] : tags) {
            json += (json.size() > 1 ? "," : "") + std::string("\"") + path +
                    "\": {\"overrideTag\": \"" + tag +
                    "\", \"overrideDate\": \"2026-01-01T00:00:00Z\", \"originalTag\": \"safe\"}";
        }
        // writeFile() wants a path relative to the temporary folder, so the folder and its slash
        // are cut off: with data at /tmp/x, "/tmp/x/app" loses 7 characters and leaves "app". This
        // relies on dataEnv having placed url() below data.
        data.writeFile(
            vorlo::AppSupportFolder::url().substr(data.path().size() + 1) + "/user_overrides.json",
            json + "}");
        // Lets a second call within one test take effect: the new file replaces the earlier
        // overrides instead of adding to them.
        vorlo::UserOverridesStore::resetForTesting();
    }

    TempDir resources;
    TempDir data;
    // Reads data.path() while being constructed, so it must stay declared after data.
    ScopedEnv dataEnv{"XDG_DATA_HOME", data.path()};
};

// Every text is built from the headline, so comparing a whole SafetyInfo shows which member's
// verdict was taken.
SafetyInfo verdict(SafetyLevel level, const std::string& headline) {
    return {level, headline, headline + " explained", "steps of " + headline,
            "reinstall " + headline};
}

CacheItem row(std::optional<std::string> key, const std::string& path, std::int64_t size,
              SafetyInfo safety = verdict(SafetyLevel::safe, "Row"),
              ReinstallSafetyStatus reinstall = ReinstallSafetyStatus::notApplicable,
              GitWorktreeStatus git = GitWorktreeStatus::clean) {
    // Copied out first because the order of the constructor's arguments is unspecified, and safety
    // may already be moved from when the title is read.
    std::string title = safety.headline;
    return CacheItem(std::move(key), CacheLocation{path, size, {}, "Name"}, std::move(title), false,
                     std::move(safety), reinstall, git);
}

Strings ids(const std::vector<CacheItem>& rows) {
    Strings result;
    for (const auto& r : rows) {
        result.push_back(r.id());
    }
    return result;
}

}  // namespace

TEST_F(DefinitionCacheGrouperTest, RowsWithoutKeyPassThroughAndEverythingSortsBySize) {
    EXPECT_TRUE(grouper::group({}).empty());
    const auto small = row(std::nullopt, "/a", 1);
    const auto large = row(std::nullopt, "/b", 9);
    const auto tie = row(std::nullopt, "/c", 1);
    const auto keyed = row("k", "/d", 1);
    const auto grouped = grouper::group({small, keyed, large, tie});
    // Size 9 leads. Among the three rows of size 1 the unkeyed ones come first in input order, and
    // the keyed one last although it was given second.
    EXPECT_EQ(ids(grouped), (Strings{"path:/b", "path:/a", "path:/c", "def:k"}));
    EXPECT_EQ(grouped[1], small);
    EXPECT_EQ(grouped[3], keyed);  // one member, one location: unchanged
}

TEST_F(DefinitionCacheGrouperTest, MembersOfOneKeyBecomeOneRow) {
    auto first = row("k", "/small", 10, verdict(SafetyLevel::safe, "First"),
                     ReinstallSafetyStatus::reinstallable, GitWorktreeStatus::clean);
    auto second = row("k", "/big", 30, verdict(SafetyLevel::safe, "Second"),
                      ReinstallSafetyStatus::missingLockfile, GitWorktreeStatus::unknown);
    second.isSelected = true;
    // Its path standardizes to "/small", so the 99 is dropped and the total stays 10 + 30 = 40.
    const auto again = row("k", "/small/../small", 99);  // the same folder, reported again
    const auto grouped = grouper::group({first, second, again});
    ASSERT_EQ(grouped.size(), 1u);
    const auto& merged = grouped[0];
    EXPECT_EQ(merged.id(), "def:k");
    // Locations are ordered by size, largest first, not by input order.
    EXPECT_EQ(merged.standardizedPaths(), (Strings{"/big", "/small"}));
    EXPECT_EQ(merged.locations()[1].path, "/small");  // the first report wins
    EXPECT_EQ(merged.sizeBytes(), 40);
    // One selected member is enough to select the merged row.
    EXPECT_TRUE(merged.isSelected);
    EXPECT_EQ(merged.reinstallSafety, ReinstallSafetyStatus::missingLockfile);
    EXPECT_EQ(merged.gitStatus, GitWorktreeStatus::unknown);  // unknown outranks clean
    EXPECT_EQ(merged.appName, "First");  // no record: the first verdict of the strictest level
    EXPECT_EQ(merged.safetyInfo, first.safetyInfo);

    // Medium is stricter than safe, so this verdict wins although its row comes second and is the
    // smaller one.
    const auto dirty = row("k", "/other", 1, verdict(SafetyLevel::medium, "Dirty"),
                           ReinstallSafetyStatus::notApplicable, GitWorktreeStatus::dirty);
    const auto withDirty = grouper::group({first, dirty})[0];
    EXPECT_EQ(withDirty.gitStatus, GitWorktreeStatus::dirty);
    EXPECT_EQ(withDirty.safetyInfo.level, SafetyLevel::medium);
    EXPECT_EQ(withDirty.appName, "Dirty");
    // Grouping its own output again changes nothing.
    const auto once = grouper::group({first, second, again, dirty, row(std::nullopt, "/z", 5)});
    EXPECT_EQ(grouper::group(once), once);
}

TEST_F(DefinitionCacheGrouperTest, DatabaseVerdictWhenEveryMemberAgreesWithIt) {
    const auto a = row("logs", "/logs/a", 1, verdict(SafetyLevel::safe, "Zoom logs"));
    const auto b = row("logs", "/logs/b", 2, verdict(SafetyLevel::safe, "Adobe logs"));
    const auto merged = grouper::group({a, b})[0];
    const auto record = vorlo::ExplanationDatabase::record("logs");
    // Has to stop the test, since the record is dereferenced next.
    ASSERT_TRUE(record) << "the bundled explanation database has a \"logs\" record";
    const auto database = vorlo::ExplanationDatabase::safetyInfo(*record);
    EXPECT_EQ(merged.safetyInfo, database);
    EXPECT_EQ(merged.appName, "Application Logs");
    EXPECT_EQ(merged.safetyInfo.explanation, "Apps write logs here.");

    // A lone row with a key and two locations is rebuilt the same way.
    const CacheItem lone("logs", {{"/x", 1, {}, "n"}, {"/y", 2, {}, "n"}}, "Own", false,
                         verdict(SafetyLevel::safe, "Own"), ReinstallSafetyStatus::notApplicable,
                         GitWorktreeStatus::clean);
    // Unlike a keyed row with a single location, this one does not pass through: its own name
    // gives way to the record's and its locations are sorted by size.
    const auto rebuilt = grouper::group({lone})[0];
    EXPECT_EQ(rebuilt.appName, "Application Logs");
    EXPECT_EQ(rebuilt.standardizedPaths(), (Strings{"/y", "/x"}));
}

TEST_F(DefinitionCacheGrouperTest, UserOverridesShapeTheMergedVerdict) {
    const auto a = row("logs", "/logs/a", 1, verdict(SafetyLevel::safe, "A"));
    const auto b = row("logs", "/logs/b", 2, verdict(SafetyLevel::safe, "B"));

    // An override that makes one folder Not Sure makes the whole row Not Sure,
    // with the override's explanation under the database's headline.
    overrides({{"/logs/b", "unknown"}});
    // Both rows still carry a safe verdict, so the unknown level can only come from group()
    // looking up the override by path.
    auto merged = grouper::group({a, b})[0];
    EXPECT_EQ(merged.safetyInfo.level, SafetyLevel::unknown);
    EXPECT_EQ(merged.appName, "Application Logs");
    EXPECT_EQ(merged.safetyInfo.explanation, "You marked this as Not Sure.");
    EXPECT_EQ(grouper::group(grouper::group({a, b})), grouper::group({a, b}));

    // The first folder overridden to the database's own level: the override's
    // texts (no steps, no reinstall command) under the database's headline.
    overrides({{"/logs/a", "safe"}});
    merged = grouper::group({a, b})[0];
    // The level equals the record's, yet the record's explanation is not used: one overridden
    // member is enough to bring in the override's texts.
    EXPECT_EQ(merged.safetyInfo,
              (SafetyInfo{SafetyLevel::safe, "Application Logs",
                          "You marked this as Safe to Clean.", "", std::nullopt}));
}

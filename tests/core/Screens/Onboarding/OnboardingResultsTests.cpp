/*
 * Checks how cleanable paths become what the results step shows: categories with byte totals, a
 * snapshot, and findings with icons. The tests feed rows to the store through a scan and then look
 * up candidates or findings against those rows. The row found for a path decides category and
 * icon; a path without a row falls back to a default. Sizes in the category tests are the
 * candidates' own, not the scanned ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include "core/Screens/Onboarding/OnboardingResults.hpp"

#include "core/Screens/Lists/BrandIconService.hpp"
#include "core/Store/CleaningFixture.hpp"

namespace vorlo {
namespace {

using Category = OnboardingResultsCategory::Kind;
using Source = OnboardingIconSource;

DeletionCandidate candidate(const std::string& path, std::int64_t size,
                            const std::string& title = "item") {
    DeletionCandidate c;
    c.title = title;
    c.path = path;
    c.sizeBytes = size;
    return c;
}

// Keeps the order of its input, so comparing the result checks the sorting as well as the sums.
std::vector<std::pair<Category, std::int64_t>> breakdown(
    const std::vector<OnboardingResultsCategory>& categories) {
    std::vector<std::pair<Category, std::int64_t>> out;
    for (const auto& category : categories) {
        out.emplace_back(category.kind, category.bytes);
    }
    return out;
}

// App Caches rows whose folders sit directly in the home folder, so each
// row's bundle identifier is the folder's name.
class OnboardingResultsTest : public testing::CleaningFixture {
  protected:
    void SetUp() override {
        CleaningFixture::SetUp();
        makeStore();
    }
    void rowsOf(std::vector<CacheItem> caches, std::vector<DevTool> tools = {},
                std::vector<ProjectGroup> projects = {}) {
        // Each folder is created on disk before the scan, so the rows point at paths that exist.
        // Caches are added to the rows already there, each at 4096 bytes, while tools and projects
        // replace the earlier ones.
        for (const auto& item : caches) {
            for (const auto& location : item.locations()) {
                std::filesystem::create_directories(location.path);
            }
            rows.caches.emplace_back(item, 4096);
        }
        for (const auto& tool : tools) {
            for (const auto& path : tool.paths()) {
                std::filesystem::create_directories(path);
            }
        }
        for (const auto& project : projects) {
            for (const auto& artifact : project.artifacts) {
                std::filesystem::create_directories(artifact.path);
            }
        }
        rows.tools = std::move(tools);
        rows.projects = std::move(projects);
        scanRows(rows);
    }
    // An App Caches row over "Library/Caches/<name>", whose bundle
    // identifier is `name`.
    CacheItem row(const std::string& name, std::optional<std::string> key = std::nullopt) const {
        // The name doubles as bundle identifier, and the key stays empty unless given, so a test
        // can choose whether a category is found by key or by folder name.
        SafetyInfo safety;
        safety.level = SafetyLevel::safe;
        return CacheItem(key, CacheLocation{at("Library/Caches/" + name), 0, {}, name}, name, false,
                         safety, ReinstallSafetyStatus::notApplicable, GitWorktreeStatus::unknown);
    }
    std::string cache(const std::string& name) const { return at("Library/Caches/" + name); }
    Rows rows;
};

TEST_F(OnboardingResultsTest, CandidatesAreSortedIntoCategoriesByTheRowThatListsTheirPath) {
    rowsOf({row("com.example.Notes"), row("chrome-profile", std::string("chrome")),
            row("com.apple.Safari"),                // the catalogue knows this folder as a browser
            row("COM.Google.Chrome.SomethingNew"),  // by prefix, any letter case
            row("logs-keyed", std::string("applogs")),
            row("Logs"),  // the catalogue's "applogs" by folder name: not junk
            row("com.apple.ATS"), row("com.apple.ats")});

    // The amounts are picked so that a total shows who is in it. Browsers are 10 + 100 + 1000 =
    // 1110, junk is 20,000 + 30,000 = 50,000, and apps are 1 + 2 + 4 = 7: Notes, the unkeyed Logs
    // and the lower-case com.apple.ats. Letter case counts for that folder but not for the browser
    // prefix. The npm path has no App Caches row and lands in developer artifacts.
    const auto categories = OnboardingResults::resultsCategories(
        *store, {candidate(cache("com.example.Notes"), 1), candidate(cache("chrome-profile"), 10),
                 candidate(cache("com.apple.Safari") + "/", 100),  // compared standardized
                 candidate(cache("COM.Google.Chrome.SomethingNew"), 1000),
                 candidate(cache("logs-keyed"), 20'000), candidate(cache("Logs"), 2),
                 candidate(cache("com.apple.ATS"), 30'000), candidate(cache("com.apple.ats"), 4),
                 candidate(at(".npm/_cacache"), 500'000)});
    EXPECT_EQ(breakdown(categories),
              (std::vector<std::pair<Category, std::int64_t>>{{Category::devArtifacts, 500'000},
                                                              {Category::systemJunk, 50'000},
                                                              {Category::browserCaches, 1110},
                                                              {Category::appCaches, 7}}));
    EXPECT_EQ(categories[0].title(), "Dev tool artifacts");
    EXPECT_EQ(categories[0].symbol(), "hammer");
}

TEST_F(OnboardingResultsTest, EqualSizesKeepKindOrderAndEmptyCategoriesAreLeftOut) {
    rowsOf({row("com.example.App"), row("com.brave.Browser.nightly")});
    // The browser comes first in the input, so the expected order cannot come from it; the kind
    // order breaks the tie at 500. The path at 0 bytes adds no category.
    const auto categories = OnboardingResults::resultsCategories(
        *store, {candidate(cache("com.brave.Browser.nightly"), 500),
                 candidate(cache("com.example.App"), 500), candidate(at("elsewhere"), 0)});
    EXPECT_EQ(breakdown(categories),
              (std::vector<std::pair<Category, std::int64_t>>{{Category::appCaches, 500},
                                                              {Category::browserCaches, 500}}));

    const auto empty = OnboardingResults::snapshot(*store, {});
    EXPECT_EQ(empty.totalBytes, 0);
    EXPECT_TRUE(empty.categories.empty());
}

TEST_F(OnboardingResultsTest, TheSnapshotOfTheSafeCleanAddsUpToItsCategories) {
    const auto cache = folder("Library/Caches/com.example.Safe", 2);
    const auto npm = folder(".npm/_cacache");
    answerGit({cache, npm}, GitWorktreeStatus::clean);
    rowsOf({cacheRow("Library/Caches/com.example.Safe")}, {tool("npm-cache", {npm})});

    const auto candidates = store->manualSafeCleanupCandidates(true);
    ASSERT_EQ(candidates.size(), 2u);
    const auto snapshot = OnboardingResults::currentSnapshot(*store);
    std::int64_t sum = 0;
    for (const auto& category : snapshot.categories) {
        sum += category.bytes;
    }
    EXPECT_GT(snapshot.totalBytes, 0);
    EXPECT_EQ(sum, snapshot.totalBytes);
    // The shortcut has to match the long way through the same candidates.
    EXPECT_EQ(snapshot, OnboardingResults::snapshot(*store, candidates));
}

TEST_F(OnboardingResultsTest, FindingsTakeTheIconOfTheirRowAndKeepRepeatedPaths) {
    const auto shared = at(".cache/shared");
    const auto modules = at("Code/app/node_modules");
    rowsOf({row("com.example.App")}, {tool("some-tool", {shared}), tool("modules-tool", {modules})},
           {ProjectGroup{"app", at("Code/app"), {}, {artifact("Code/app", SafetyLevel::safe, 1)}}});

    // The two unknown paths differ only in spelling: the trailing /. is removed when the path is
    // standardized, so both findings get the same id. No row lists them, which gives the folder
    // symbol.
    const auto found = OnboardingResults::findings(
        *store, {candidate(cache("com.example.App"), 1500, "App"), candidate(modules, 2, "modules"),
                 candidate(at("unknown") + "/.", 3), candidate(at("unknown"), 4)});
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].icon.kind, Source::Kind::cacheItem);
    EXPECT_EQ(found[0].icon.identity, store->cacheItems().front().id());
    // 1500 bytes come out as 2 KB, so the size is rounded, not cut.
    EXPECT_EQ(found[0].formattedSize, "2 KB");
    EXPECT_EQ(found[0].title, "App");
    // A developer tool's path that is also a project artefact shows the tool.
    EXPECT_EQ(found[1].icon.kind, Source::Kind::devTool);
    EXPECT_EQ(found[2].icon, Source::symbol("folder.fill"));
    EXPECT_EQ(found[2].id, at("unknown"));
    EXPECT_EQ(found[3].id, found[2].id) << "nothing is merged";
}

// A finding draws the icon its own row draws in its list; a row that is gone
// and a plain symbol draw a symbol.
TEST_F(OnboardingResultsTest, AFindingDrawsTheIconOfItsRowAsItsListDrawsIt) {
    rowsOf({row("com.example.Unknown")});
    BrandIconService::Effects effects;
    // With these lookups finding nothing, the icons do not depend on the applications or files of
    // the machine running the test.
    effects.glyphFile = [](const std::string&) { return std::nullopt; };
    effects.applicationFor = [](const std::string&) { return std::nullopt; };
    effects.exists = [](const std::string&) { return false; };
    BrandIconService icons(effects);
    const CacheItem& item = store->cacheItems().front();
    // The expected icon comes from the same service, so this checks the route from finding to row
    // and not which picture is drawn.
    EXPECT_EQ(OnboardingResults::findingIcon(*store, {Source::Kind::cacheItem, item.id()}, icons),
              icons.rowIcon(item));
    // An identity that no row has still draws something: the general symbol of its kind.
    EXPECT_EQ(OnboardingResults::findingIcon(*store, {Source::Kind::cacheItem, "gone"}, icons),
              BrandRowIcon::symbol("internaldrive"));
    EXPECT_EQ(OnboardingResults::findingIcon(*store, {Source::Kind::devTool, "gone"}, icons),
              BrandRowIcon::symbol("hammer"));
    EXPECT_EQ(OnboardingResults::findingIcon(*store, Source::symbol("folder.fill"), icons),
              BrandRowIcon::symbol("folder.fill"));
}

TEST_F(OnboardingResultsTest, ScanFindingsCapTheSafeCandidatesAtTheLimit) {
    std::vector<CacheItem> items;
    std::vector<std::string> paths;
    for (int i = 0; i < 14; ++i) {
        const auto relative = "Library/Caches/com.example.A" + std::to_string(i);
        paths.push_back(folder(relative));
        items.push_back(cacheRow(relative));
    }
    answerGit(paths, GitWorktreeStatus::clean);
    rowsOf(items);
    // More than the limit must be available, or the cap would not be tested: 14 candidates against
    // 12.
    ASSERT_EQ(store->manualSafeCleanupCandidates(true).size(), 14u);
    const auto found = OnboardingResults::scanFindings(*store, 12);
    ASSERT_EQ(found.size(), 12u);
    const auto all = store->manualSafeCleanupCandidates(true);
    for (std::size_t i = 0; i < found.size(); ++i) {
        // Compared with the store's own order, not the order of creation, so the cap has to keep
        // the first 12 and their sequence.
        EXPECT_EQ(found[i].id, all[i].path);
    }
}

}  // namespace
}  // namespace vorlo

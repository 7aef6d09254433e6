/*
 * Pins down the saved form of LastScanSnapshot and the operations on it. Small builders make rows,
 * fullSnapshot puts them into a document, and most tests send that document through encoded and
 * decoded, often editing the JSON in between to see what the reader accepts. Decoding is all or
 * nothing: a malformed known field yields no snapshot, while an unknown key or an unknown
 * reinstallSafety name passes. The remaining tests work in memory on equality, copy and
 * removeRows, or ask isWritable about folders and links on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/LastScan/LastScanSnapshot.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using nlohmann::json;

SavedSafety safety(SafetyLevel level = SafetyLevel::safe) {
    SavedSafety s;
    s.level = level;
    s.headline = "Cache";
    s.explanation = "Rebuilt on demand";
    s.recoverySteps = "None";
    return s;
}

// Gives each path its own location, so a test can watch a row shrink path by path before it
// disappears.
SavedCacheItem cacheRow(std::vector<std::string> paths) {
    SavedCacheItem item;
    for (const auto& path : paths) {
        item.locations.push_back({path, path, 10, 100.5, "x"});
    }
    item.appName = "App";
    item.safety = safety();
    item.reinstallSafety = "notApplicable";
    item.gitStatus = "unknown";
    return item;
}

// The root is stored on the group and again in each artifact, and the artifacts' own paths are
// free to lie elsewhere, which lets a test mark root and artifacts as gone independently.
SavedProjectGroup project(const std::string& root, std::vector<std::string> artifacts) {
    SavedProjectGroup group;
    group.displayName = "p";
    group.rootPath = root;
    group.inferredTypes = {"node"};
    for (const auto& path : artifacts) {
        group.artifacts.push_back(
            {"node_modules", path, root, 5, 1.0, safety(), "reinstallable", "clean", std::nullopt});
    }
    return group;
}

// One row in every section, optional fields both set and left out.
LastScanSnapshot fullSnapshot() {
    LastScanSnapshot snapshot("42");
    // The outer braces fill the optional section, the next pair its savedAt and rows. The folder
    // name has a space and a trailing slash so that the round trip covers both.
    snapshot.appCaches = {{12.25, {cacheRow({"/Users/me/Library/Caches/My App/"})}}};
    SavedDevTool tool{
        "npm", "npm", {"/Users/me/.npm"}, {"/Users/me/.npm"}, 7, {{"/Users/me/.npm", 7}},
        3.5,   true,  safety(),           "reinstallable"};
    snapshot.devTools = {{1.0, {tool}}};
    // The UUID is dereferenced unchecked, so the text has to stay well formed. The empty optional
    // is lastBootedAt, while sizeOnDisk is set to 99; the encoding test relies on the first, the
    // null test on the second.
    SavedSimulatorDevice device{*UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"),
                                "iPhone",
                                "iOS 17.2",
                                true,
                                std::nullopt,
                                99,
                                "/d/E621",
                                safety(SafetyLevel::medium)};
    snapshot.simulators = {{2.0, {device}}};
    SavedSimulatorRuntime runtime{
        "rt",    "com.x", "iOS", "17.2", "21C62", "Disk Image",
        "Ready", 5,       8.0,   2,      "/rt",   safety(SafetyLevel::medium)};
    snapshot.runtimes = {{3.0, {runtime}}};
    snapshot.projects = {{4.0, {project("/p", {"/p/node_modules"})}}};
    // The first empty optional is bundleID, which must leave no key in the JSON; caskToken is set
    // so that the null test has a value to overwrite.
    SavedInstalledApp app{"Foo", "/Applications/Foo.app", std::nullopt, 10, std::nullopt,
                          "foo", "/opt/homebrew",         123};
    snapshot.apps = {{5.0, {app}}};
    SavedLeftover leftover{
        "/Users/me/Library/Foo", 3, "caches", safety(), "bundleID", std::nullopt, 6.0, {"com.foo"}};
    snapshot.leftovers = {{6.0, {leftover}}};
    return snapshot;
}

TEST(LastScanSnapshot, NewSnapshotHoldsOnlyVersionAndBuildAndReadsBack) {
    LastScanSnapshot snapshot("7");
    auto text = snapshot.encoded();
    ASSERT_TRUE(text);
    // Comparing parsed JSON makes key order irrelevant but still rejects extra keys, so absent
    // sections have to be left out and not written as null.
    EXPECT_EQ(json::parse(*text), (json{{"version", 1}, {"appBuild", "7"}}));
    EXPECT_EQ(LastScanSnapshot::decoded(*text), snapshot);
}

TEST(LastScanSnapshot, EverySectionRoundTripsWithCompactTextAndFileURLs) {
    LastScanSnapshot snapshot = fullSnapshot();
    auto text = snapshot.encoded();
    ASSERT_TRUE(text);
    // These look at the raw text, because parsing would hide the difference: one line, plain
    // slashes instead of escaped ones, and paths as file URLs with the space as %20 and the
    // trailing slash kept.
    EXPECT_EQ(text->find('\n'), std::string::npos);
    EXPECT_EQ(text->find("\\/"), std::string::npos);
    EXPECT_NE(text->find("\"file:///Users/me/Library/Caches/My%20App/\""), std::string::npos);
    // Equality with the original shows that the URLs turn back into plain paths on reading.
    EXPECT_EQ(LastScanSnapshot::decoded(*text), snapshot);

    json object = json::parse(*text);
    const json& device = object["simulators"]["rows"][0];
    EXPECT_FALSE(device.contains("lastBootedAt"));
    EXPECT_EQ(device["id"], "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // The date is a bare number with the same value as in memory, which is why a date given as
    // text is refused further down.
    EXPECT_DOUBLE_EQ(object["appCaches"]["savedAt"].get<double>(), 12.25);
    EXPECT_FALSE(object["apps"]["rows"][0].contains("bundleID"));
}

TEST(LastScanSnapshot, PresentEmptySectionStaysApartFromAbsent) {
    LastScanSnapshot snapshot("1");
    // An empty section still carries its savedAt, so "scanned and found nothing" must not collapse
    // into "no section".
    snapshot.devTools = LastScanSnapshot::Section<SavedDevTool>{9.0, {}};
    auto decoded = LastScanSnapshot::decoded(*snapshot.encoded());
    ASSERT_TRUE(decoded);
    ASSERT_TRUE(decoded->devTools);
    EXPECT_TRUE(decoded->devTools->rows.empty());
    EXPECT_FALSE(decoded->appCaches);
    EXPECT_NE(*decoded, LastScanSnapshot("1"));
}

TEST(LastScanSnapshot, NullOptionalsReadAsAbsent) {
    // Both fields hold values in the full snapshot, so the checks below fail if null were skipped
    // in favour of some earlier value. The unknown key must not cause a rejection.
    json object = json::parse(*fullSnapshot().encoded());
    object["simulators"]["rows"][0]["sizeOnDisk"] = nullptr;
    object["apps"]["rows"][0]["caskToken"] = nullptr;
    object["unknownKey"] = 3;
    auto decoded = LastScanSnapshot::decoded(object.dump());
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->simulators->rows[0].sizeOnDisk);
    EXPECT_FALSE(decoded->apps->rows[0].caskToken);
}

// Each damage makes the whole document unreadable; none is salvaged.
TEST(LastScanSnapshot, AnyDecodingFailureRejectsTheWholeDocument) {
    const json good = json::parse(*fullSnapshot().encoded());
    struct Case {
        const char* name;
        std::function<void(json&)> damage;
    };
    // Each entry breaks one rule in one place of an otherwise valid document, and the sections
    // vary so that the strictness is shown across them. Level names are case-sensitive, and a
    // required key may be neither missing nor null.
    const std::vector<Case> cases = {
        {"level in another case",
         [](json& o) { o["appCaches"]["rows"][0]["safety"]["level"] = "Safe"; }},
        {"unknown level", [](json& o) { o["devTools"]["rows"][0]["safety"]["level"] = "risky"; }},
        {"date as text", [](json& o) { o["projects"]["savedAt"] = "2024-01-01T00:00:00Z"; }},
        {"missing required key", [](json& o) { o["runtimes"]["rows"][0].erase("build"); }},
        {"null required key", [](json& o) { o["leftovers"]["rows"][0]["category"] = nullptr; }},
        {"not a URL", [](json& o) { o["simulators"]["rows"][0]["folderURL"] = "no url"; }},
        {"bad UUID", [](json& o) { o["simulators"]["rows"][0]["id"] = "E621"; }},
        {"wrong type", [](json& o) { o["apps"]["rows"][0]["bundleSizeBytes"] = "10"; }},
        {"fractional integer", [](json& o) { o["version"] = 1.5; }},
        {"missing build", [](json& o) { o.erase("appBuild"); }},
        {"rows not an array", [](json& o) { o["devTools"]["rows"] = json::object(); }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, or an earlier damage would still be there and hide a later
        // one that is wrongly accepted.
        json damaged = good;
        c.damage(damaged);
        EXPECT_FALSE(LastScanSnapshot::decoded(damaged.dump())) << c.name;
    }
    // Text cut off in the middle is no JSON at all; the empty array is valid JSON but has the
    // wrong top-level type.
    EXPECT_FALSE(LastScanSnapshot::decoded("{\"version\":1,"));
    EXPECT_FALSE(LastScanSnapshot::decoded("[]"));

    // Unlike the safety level, reinstallSafety is held as a string, so a name nobody knows is kept
    // and does not fail the document.
    json unknownName = good;
    unknownName["appCaches"]["rows"][0]["reinstallSafety"] = "someday";
    EXPECT_TRUE(LastScanSnapshot::decoded(unknownName.dump()));
}

// A large section is decoded in parts side by side: the rows keep their
// order, and damage in any part still rejects the document.
TEST(LastScanSnapshot, ManyRowsKeepTheirOrderAndOneDamagedRowRejectsThemAll) {
    LastScanSnapshot snapshot("1");
    snapshot.appCaches = LastScanSnapshot::Section<SavedCacheItem>{1.0, {}};
    for (int i = 0; i < 10'000; ++i) {
        // The index in the path makes each row distinct, so the equality below notices rows that
        // change places.
        snapshot.appCaches->rows.push_back(
            cacheRow({"/Users/me/Library/Caches/app" + std::to_string(i)}));
    }
    const std::string text = *snapshot.encoded();
    EXPECT_EQ(LastScanSnapshot::decoded(text), snapshot);

    const json good = json::parse(text);
    // Covers both ends of the section and two neighbouring rows inside it. Each document has a
    // single bad row among 10,000, and a result without that row would be as wrong as one that
    // keeps it.
    for (int row : {0, 4095, 4096, 9999}) {
        json damaged = good;
        damaged["appCaches"]["rows"][row]["locations"][0].erase("sizeBytes");
        EXPECT_FALSE(LastScanSnapshot::decoded(damaged.dump())) << "row " << row;
    }
}

TEST(LastScanSnapshot, EqualityFollowsDatesAndIgnoresMapOrder) {
    LastScanSnapshot a = fullSnapshot();
    LastScanSnapshot b = fullSnapshot();
    EXPECT_EQ(a, b);
    // Moves one date from 4.0 to 4.001 with all rows unchanged, so savedAt takes part in equality
    // without rounding to whole seconds.
    b.projects->savedAt += 0.001;
    EXPECT_NE(a, b);

    json object = json::parse(*a.encoded());
    object["devTools"]["rows"][0]["pathSizeBytesByPath"] = json::parse(R"({"/b": 1, "/a": 2})");
    json reordered = object;
    reordered["devTools"]["rows"][0]["pathSizeBytesByPath"] = json::parse(R"({"/a": 2, "/b": 1})");
    EXPECT_EQ(LastScanSnapshot::decoded(object.dump()),
              LastScanSnapshot::decoded(reordered.dump()));
}

TEST(LastScanSnapshot, CopyReplacesOneSectionPresentOrAbsent) {
    LastScanSnapshot target = fullSnapshot();
    LastScanSnapshot source("other");
    // The source has devTools but no apps: copying the first replaces date and rows, copying the
    // second clears the target's section. The target's own build and the sections not named stay.
    source.devTools = LastScanSnapshot::Section<SavedDevTool>{77.0, {}};
    target.copy(LastScanSection::devTools, source);
    target.copy(LastScanSection::apps, source);
    EXPECT_EQ(target.devTools->savedAt, 77.0);
    EXPECT_FALSE(target.apps);
    EXPECT_EQ(target.appBuild, "42");
    EXPECT_TRUE(target.leftovers);
}

TEST(LastScanSnapshot, RemoveRowsFollowsEachSectionsRule) {
    LastScanSnapshot snapshot("1");
    // A cache row loses only the paths that match and goes when none is left, so the first row
    // keeps /a and the second disappears.
    snapshot.appCaches = {{1.0, {cacheRow({"/a", "/gone"}), cacheRow({"/gone"})}}};
    SavedDevTool tool;
    // One matching path out of three drops the whole tool, unlike a cache row.
    tool.paths = {"/t1", "/gone", "/t3"};
    snapshot.devTools = {{2.0, {tool}}};
    // /gone falls with its root, /p stays with /p/a, and /q falls because its only artifact
    // matches.
    snapshot.projects = {{3.0,
                          {project("/gone", {"/gone/node_modules"}),
                           project("/p", {"/p/a", "/gone"}), project("/q", {"/gone"})}}};
    snapshot.runtimes = {{4.0, {}}};
    const LastScanSnapshot before = snapshot;

    // A predicate that matches nothing must leave the snapshot equal to its copy; in particular,
    // the empty runtimes section must survive.
    snapshot.removeRows([](const std::string& path) { return path == "/nothing"; });
    EXPECT_EQ(snapshot, before);

    snapshot.removeRows([](const std::string& path) { return path == "/gone"; });
    ASSERT_EQ(snapshot.appCaches->rows.size(), 1u);
    EXPECT_EQ(snapshot.appCaches->rows[0].locations.size(), 1u);
    EXPECT_EQ(snapshot.appCaches->rows[0].locations[0].path, "/a");
    // The section outlives its last row and keeps its date; an absent section such as apps is not
    // created.
    EXPECT_TRUE(snapshot.devTools->rows.empty());
    EXPECT_EQ(snapshot.devTools->savedAt, 2.0);
    ASSERT_EQ(snapshot.projects->rows.size(), 1u);
    EXPECT_EQ(snapshot.projects->rows[0].rootPath, "/p");
    EXPECT_EQ(snapshot.projects->rows[0].artifacts.size(), 1u);
    EXPECT_TRUE(snapshot.runtimes);
    EXPECT_FALSE(snapshot.apps);
}

TEST(LastScanSnapshot, RowsInProtectedPlacesOrBehindLinksIntoThemAreNotWritable) {
    testing::TempDir home;
    home.makeDir("Library/Containers/com.x");
    home.makeDir("Library/Caches/ok");
    // The link's own path lies in Caches, which is writable, but its target is protected, so a
    // check of the path text alone would let it through.
    std::filesystem::create_symlink(home / "Library/Containers/com.x", home / "Library/Caches/l");
    EXPECT_TRUE(LastScanSnapshot::isWritable(home / "Library/Caches/ok", home.path()));
    EXPECT_FALSE(LastScanSnapshot::isWritable(home / "Library/Containers/com.x", home.path()));
    EXPECT_FALSE(LastScanSnapshot::isWritable(home / "Library/Caches/l", home.path()));
    // A relative path is refused outright, whatever it might point to.
    EXPECT_FALSE(LastScanSnapshot::isWritable("relative/path", home.path()));
}

}  // namespace
}  // namespace vorlo

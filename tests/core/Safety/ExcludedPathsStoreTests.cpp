/*
 * Checks the store of excluded folders and the scan snapshots taken from it. The fixture sends the
 * data folder to a temporary directory, so store calls read and write an excluded_paths.json that
 * the tests can also plant, parse or compare as raw text. The store keeps its entries in memory
 * for the whole process, so a test that wants the file read afresh must reset it first. The later
 * tests cover ScanExclusions, which turns a set of absolute paths into paths relative to a scan
 * root, first on hand-made keys and then on keys taken from the store.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Safety/ScanExclusions.hpp"
#include "core/Utilities/ISO8601Date.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// Accepts only text that parses, because the parsed optional is dereferenced without a check.
std::chrono::system_clock::time_point date(const char* text) {
    return *ISO8601Date::parse(text);
}

class ExcludedPaths : public ::testing::Test {
  protected:
    // The store's state outlives a test, so it is cleared on both sides; otherwise exclusions from
    // one test would show up in the next.
    void SetUp() override { ExcludedPathsStore::resetForTesting(); }
    void TearDown() override { ExcludedPathsStore::resetForTesting(); }

    // Must match the folder the store derives from XDG_DATA_HOME. Several tests spell the same
    // folder out relative to root when they plant a file, so a change here has to be made there
    // too.
    std::string dataFolder() const { return root / "data/local.glimbrook.vavez.orvell.app"; }
    std::string filePath() const { return dataFolder() + "/excluded_paths.json"; }
    // A missing file gives a null value and malformed text a discarded one, neither of them an
    // exception, so comparing the result with an expected object simply fails the test.
    nlohmann::json fileJSON() const {
        auto text = AtomicFile::read(filePath());
        return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    }
    // Finds the files the store sets aside when it rewrites one it could not fully use. With the
    // error_code overload a missing data folder yields an empty list. Directory order is
    // unspecified, so tests index into the result only after asserting that it holds one copy.
    std::vector<std::string> damagedCopies() const {
        std::vector<std::string> result;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dataFolder(), ec)) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test; the rest of the name is left open.
            if (entry.path().filename().string().rfind("excluded_paths.json.damaged-", 0) == 0) {
                result.push_back(entry.path().string());
            }
        }
        return result;
    }

    // Declared before dataHome because the variable's value is built from it. Members are
    // destroyed in reverse, so the environment is restored before the folder goes.
    TempDir root;
    ScopedEnv dataHome{"XDG_DATA_HOME", root / "data"};
};

}  // namespace

TEST_F(ExcludedPaths, WritesOneEntryPerCanonicalPathInTheFileFormat) {
    std::string folder = root.makeDir("home/Library/Caches/com.example.Editor");
    // The trailing slash must not reach the file: the expected key and path below are both the
    // bare folder.
    ASSERT_TRUE(ExcludedPathsStore::write(folder + "/", "Editor", date("2025-01-31T08:15:00Z")));

    EXPECT_EQ(fileJSON(), nlohmann::json::parse(R"({")" + folder + R"(": {
        "dateAdded": "2025-01-31T08:15:00Z", "displayName": "Editor", "path": ")" +
                                                folder + R"("}})"));
    // Writing the same path again keeps one entry, with the later name and date.
    ASSERT_TRUE(ExcludedPathsStore::write(folder, "Editor Cache", date("2025-02-01T09:00:00Z")));
    auto json = fileJSON();
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[folder]["displayName"], "Editor Cache");
    EXPECT_EQ(json[folder]["dateAdded"], "2025-02-01T09:00:00Z");

    // A fresh process reads what was written.
    ExcludedPathsStore::resetForTesting();
    // With the memory cleared by the reset, this answer can come only from the file.
    EXPECT_EQ(ExcludedPathsStore::allExcludedPaths(), std::set<std::string>{folder});
}

// Separates the two queries: isExcluded holds for an entry and everything beneath it, while
// contains holds only for a path that is itself an entry.
TEST_F(ExcludedPaths, ExcludedFoldersCoverTheirContentsOnly) {
    std::string app = root.makeDir("Projects/app");
    root.makeDir("Projects/app/build");
    // Shares the leading text "app" with the excluded folder, so a plain string prefix test would
    // wrongly cover it. Matching has to stop at a path separator.
    root.makeDir("Projects/application");
    ASSERT_TRUE(ExcludedPathsStore::write(app, "app", date("2025-01-31T08:15:00Z")));

    struct Case {
        std::string path;
        bool excluded, contained;
    };
    // Paths are normalised before they are compared. For example, app/./build/ becomes app/build,
    // which is covered by its parent but is no entry, while app/build/../ comes back to app and so
    // satisfies both queries.
    const std::vector<Case> cases = {
        {app, true, true},
        {app + "/build", true, false},
        {app + "/./build/", true, false},
        {app + "/build/../", true, true},
        {root / "Projects/application", false, false},
        {root / "Projects", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExcludedPathsStore::isExcluded(c.path), c.excluded) << c.path;
        EXPECT_EQ(ExcludedPathsStore::contains(c.path), c.contained) << c.path;
    }
}

TEST_F(ExcludedPaths, AFolderExcludedThroughALinkIsExcludedUnderBothPaths) {
    std::string real = root.makeDir("real/Projects/app");
    root.makeDir("real/Projects/app/build");
    // Makes link/app another name for real/Projects/app, the folder held in real.
    fs::create_directory_symlink(root / "real/Projects", root / "link");
    ASSERT_TRUE(ExcludedPathsStore::write(root / "link/app", "app", date("2025-01-31T08:15:00Z")));

    // The entry is stored under the resolved path, not under the one passed in. Queries resolve
    // their argument as well, which is why both spellings match below.
    EXPECT_EQ(ExcludedPathsStore::allExcludedPaths(), std::set<std::string>{real});
    EXPECT_TRUE(ExcludedPathsStore::isExcluded(real));
    EXPECT_TRUE(ExcludedPathsStore::isExcluded(root / "link/app"));
    EXPECT_TRUE(ExcludedPathsStore::isExcluded(root / "link/app/build"));
    EXPECT_TRUE(ExcludedPathsStore::contains(root / "link/app"));

    ASSERT_TRUE(ExcludedPathsStore::remove(real));
    EXPECT_FALSE(ExcludedPathsStore::isExcluded(root / "link/app"));
    // Removing the last entry leaves an empty object in the file; the file itself stays.
    EXPECT_EQ(fileJSON(), nlohmann::json::object());
}

TEST_F(ExcludedPaths, RemovingAPathThatIsNotExcludedLeavesTheFileAlone) {
    // Nothing to remove counts as success, and no file is created for it.
    EXPECT_TRUE(ExcludedPathsStore::remove(root / "nothing"));
    EXPECT_FALSE(fs::exists(filePath()));

    std::string text =
        R"({"/x/a": {"dateAdded": "2025-01-31T08:15:00Z", "displayName": "a", "path": "/x/a"}})";
    root.writeFile("data/local.glimbrook.vavez.orvell.app/excluded_paths.json", text);
    EXPECT_TRUE(ExcludedPathsStore::remove("/x/b"));
    // Compares the raw text, so a rewrite that kept the entry but changed the layout would fail as
    // well.
    EXPECT_EQ(AtomicFile::read(filePath()), text);
}

TEST_F(ExcludedPaths, EntriesAreReKeyedByTheirOwnPathWhenRead) {
    std::string real = root.makeDir("real/cache");
    fs::create_directory_symlink(root / "real", root / "link");
    // Member names that are not the entries' paths, a path through a link, and
    // two entries for one folder: the one added last wins, wherever it stands.
    std::string text = R"({
        "a-stale-name": {"dateAdded": "2025-01-02T00:00:00+01:00", "displayName": "second", "path": ")" +
                       root / "link/cache" + R"("},
        "b-other-name": {"dateAdded": "2025-01-01T00:00:00Z", "displayName": "first", "path": ")" +
                       real + R"("},
        "c": {"dateAdded": "2025-01-03T00:00:00Z", "displayName": "outside", "path": "/x/../y/z/"}
    })";
    root.writeFile("data/local.glimbrook.vavez.orvell.app/excluded_paths.json", text);

    // The first two entries fold into one key because link/cache resolves to real, and /x/../y/z/
    // normalises to /y/z.
    EXPECT_EQ(ExcludedPathsStore::allExcludedPaths(), (std::set<std::string>{real, "/y/z"}));
    EXPECT_TRUE(ExcludedPathsStore::contains(real));
    // The file changes only with the next write.
    EXPECT_EQ(AtomicFile::read(filePath()), text);

    // Any successful write stores the whole set, so the corrected keys and paths reach the file
    // along with the new entry.
    ASSERT_TRUE(ExcludedPathsStore::write("/y/w", "w", date("2025-01-04T00:00:00Z")));
    auto json = fileJSON();
    EXPECT_EQ(json[real]["displayName"], "second");
    EXPECT_EQ(json[real]["path"], real);
    // The winner's date was 2025-01-02T00:00:00+01:00, which is 23:00 on 1 January in UTC. That is
    // later than the other entry's midnight on 1 January, so "second" wins although it stands
    // first in the file.
    EXPECT_EQ(json[real]["dateAdded"], "2025-01-01T23:00:00Z");
    EXPECT_EQ(json["/y/z"]["path"], "/y/z");
    EXPECT_EQ(json.size(), 3u);
    // The entry that lost is kept in the copy set aside.
    auto copies = damagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(AtomicFile::read(copies[0]), text);
}

TEST_F(ExcludedPaths, OneDamagedEntryCostsOnlyThatEntryAndTheFileIsKeptAside) {
    // The second entry has fractional seconds in its date and the third lacks both date and
    // display name. Each is dropped on its own while the first stays in force.
    std::string text = R"({
        "/x/good": {"dateAdded": "2025-01-31T08:15:00Z", "displayName": "good", "path": "/x/good"},
        "/x/bad": {"dateAdded": "2025-01-31T08:15:00.5Z", "displayName": "bad", "path": "/x/bad"},
        "/x/worse": {"path": "/x/worse"}
    })";
    root.writeFile("data/local.glimbrook.vavez.orvell.app/excluded_paths.json", text);

    EXPECT_EQ(ExcludedPathsStore::allExcludedPaths(), std::set<std::string>{"/x/good"});
    EXPECT_TRUE(ExcludedPathsStore::isExcluded("/x/good/inner"));
    EXPECT_FALSE(ExcludedPathsStore::isExcluded("/x/bad"));
    // Reading sets nothing aside; the copy is made only when a write is about to replace the
    // damaged file.
    EXPECT_TRUE(damagedCopies().empty());

    ASSERT_TRUE(ExcludedPathsStore::write("/x/new", "new", date("2025-02-01T00:00:00Z")));
    auto copies = damagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(AtomicFile::read(copies[0]), text);
    auto json = fileJSON();
    EXPECT_EQ(json.size(), 2u);
    EXPECT_TRUE(json.contains("/x/good"));
    EXPECT_TRUE(json.contains("/x/new"));

    // Only the first rewrite moves the original aside.
    ASSERT_TRUE(ExcludedPathsStore::remove("/x/new"));
    EXPECT_EQ(damagedCopies().size(), 1u);
}

TEST_F(ExcludedPaths, PathsHoldingANulAreNeitherReadNorWritten) {
    const std::string documents = root.makeDir("home/Documents");
    // Read only up to the NUL, either entry would exclude all of Documents.
    const std::string text =
        R"({
        "/x/good": {"dateAdded": "2025-01-31T08:15:00Z", "displayName": "good", "path": "/x/good"},
        ")" +
        documents +
        R"(\u0000/a": {"dateAdded": "2025-01-31T08:15:00Z", "displayName": "a", "path": "/x/a"},
        "/x/b": {"dateAdded": "2025-01-31T08:15:00Z", "displayName": "b", "path": ")" +
        documents + R"(\u0000/b"}
    })";
    root.writeFile("data/local.glimbrook.vavez.orvell.app/excluded_paths.json", text);

    EXPECT_EQ(ExcludedPathsStore::allExcludedPaths(), std::set<std::string>{"/x/good"});
    EXPECT_FALSE(ExcludedPathsStore::isExcluded(documents + "/notes.txt"));
    // The explicit length of 3 keeps the NUL in the string. Without it the literal would end at
    // once and the call would exclude Documents itself.
    EXPECT_FALSE(ExcludedPathsStore::write(documents + std::string("\0/c", 3), "c",
                                           date("2025-02-01T00:00:00Z")));
    // A refused path leaves no trace in memory, unlike a write that fails on disk, whose exclusion
    // still holds for the run.
    EXPECT_FALSE(ExcludedPathsStore::isExcluded(documents));
    // The file that held them is kept aside by the next rewrite.
    ASSERT_TRUE(ExcludedPathsStore::write("/x/new", "new", date("2025-02-01T00:00:00Z")));
    EXPECT_EQ(damagedCopies().size(), 1u);
    EXPECT_EQ(fileJSON().size(), 2u);
}

TEST_F(ExcludedPaths, AnUnreadableFileReadsAsNoExclusionsAndIsKeptAside) {
    // The first text is not JSON at all; the other two are valid JSON whose top level is not an
    // object. All three count as unreadable.
    for (const std::string text : {"not json", "[1, 2]", "\"text\""}) {
        ExcludedPathsStore::resetForTesting();
        // Also clears the copy set aside in the previous round, so that exactly one is expected
        // each time.
        fs::remove_all(dataFolder());
        root.writeFile("data/local.glimbrook.vavez.orvell.app/excluded_paths.json", text);
        EXPECT_TRUE(ExcludedPathsStore::allExcludedPaths().empty()) << text;
        EXPECT_FALSE(ExcludedPathsStore::isExcluded("/x")) << text;
        ASSERT_TRUE(ExcludedPathsStore::write("/x/a", "a", date("2025-02-01T00:00:00Z")));
        auto copies = damagedCopies();
        ASSERT_EQ(copies.size(), 1u) << text;
        EXPECT_EQ(AtomicFile::read(copies[0]), text);
        EXPECT_EQ(fileJSON().size(), 1u);
    }
}

TEST_F(ExcludedPaths, AFailedWriteReportsFalseButTheExclusionHoldsForThisRun) {
    // A file where the data folder should be: nothing can be written.
    root.writeFile("data/local.glimbrook.vavez.orvell.app", "in the way");
    EXPECT_FALSE(ExcludedPathsStore::write("/x/a", "a", date("2025-02-01T00:00:00Z")));
    EXPECT_TRUE(ExcludedPathsStore::isExcluded("/x/a/b"));
    // Removal follows the same rule as writing: false reports that the file was not updated, yet
    // the entry is gone from memory.
    EXPECT_FALSE(ExcludedPathsStore::remove("/x/a"));
    EXPECT_FALSE(ExcludedPathsStore::isExcluded("/x/a/b"));
}

TEST(ScanExclusions, ScopesTheKeysToARoot) {
    const ScanExclusions exclusions{{"/a/b", "/a/b/c/d"}};
    struct Case {
        std::string root;
        bool excludesRoot;
        std::set<std::string> relative;
    };
    // A key at or above the root sets excludesRoot, and keys strictly below it are listed relative
    // to it. For "/a/b/c" the key "/a/b" excludes the root and "/a/b/c/d" becomes "d". For "/a/b"
    // the key equal to the root is not listed, which leaves "c/d". A trailing slash on the root
    // changes nothing.
    const std::vector<Case> cases = {
        {"/a/b/c", true, {"d"}},  {"/a", false, {"b", "b/c/d"}}, {"/a/", false, {"b", "b/c/d"}},
        {"/a/b/", true, {"c/d"}}, {"/a/b", true, {"c/d"}},       {"/a/bc", false, {}},
        {"/x", false, {}},
    };
    for (const auto& c : cases) {
        auto scoped = exclusions.scoped(c.root);
        EXPECT_EQ(scoped.excludesRoot, c.excludesRoot) << c.root;
        // Copied into a set so that the comparison does not depend on the order of relativePaths.
        EXPECT_EQ(std::set<std::string>(scoped.relativePaths.begin(), scoped.relativePaths.end()),
                  c.relative)
            << c.root;
        EXPECT_EQ(scoped.isEmpty(), c.relative.empty()) << c.root;
    }
    auto scoped = exclusions.scoped("/a");
    std::string walked = "/a/b/c/d";
    // Dropping the three characters of "/a/" leaves "b/c/d", the form a walk below the root can
    // look up without building a new string. The match is exact: "b/c" lies under the key "b" but
    // is not a key.
    EXPECT_TRUE(scoped.contains(std::string_view(walked).substr(3)));
    EXPECT_FALSE(scoped.contains("b/c"));
}

TEST(ScanExclusions, CoversPathsAsGivenWithoutResolvingLinks) {
    EXPECT_FALSE(ScanExclusions{}.covers("/"));
    EXPECT_FALSE(ScanExclusions{}.covers("/a/b"));

    const ScanExclusions exclusions{{"/a/b"}};
    struct Case {
        std::string path;
        bool covered;
    };
    // "/a/./b" names the same folder as the key yet is not covered, because the text is compared
    // as it stands. Callers must pass paths already in the form of the keys.
    const std::vector<Case> cases = {
        {"/a/b", true}, {"/a/b/c", true}, {"/a/bc", false}, {"/a", false}, {"/a/./b", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exclusions.covers(c.path), c.covered) << c.path;
    }
}

TEST_F(ExcludedPaths, ASnapshotTakesTheStoredExclusionsAndResolvesItsRoot) {
    std::string real = root.makeDir("real/scan/skip");
    root.makeDir("real/scan/skip/inner");
    fs::create_directory_symlink(root / "real", root / "link");
    ASSERT_TRUE(ExcludedPathsStore::write(real, "skip", date("2025-02-01T00:00:00Z")));

    auto snapshot = ScanExclusions::current();
    EXPECT_EQ(snapshot.keys, std::set<std::string>{real});
    // scopedTo resolves the link first, giving real/scan, and only then makes the keys relative.
    // Without that step the key would not lie under the root as spelled, and "skip" would be
    // missed.
    auto scoped = snapshot.scopedTo(root / "link/scan");
    EXPECT_FALSE(scoped.excludesRoot);
    EXPECT_TRUE(scoped.contains("skip"));
    EXPECT_TRUE(snapshot.scopedTo(root / "link/scan/skip/inner").excludesRoot);

    // A snapshot does not follow later changes.
    ASSERT_TRUE(ExcludedPathsStore::remove(real));
    EXPECT_TRUE(snapshot.covers(real));
    EXPECT_TRUE(ScanExclusions::current().keys.empty());
}

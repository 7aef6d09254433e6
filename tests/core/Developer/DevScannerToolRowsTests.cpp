/*
 * Checks how DevScanner builds the rows for developer tools, from labels and folders to verdicts
 * and sizes. A label maps to a definition key, rows that share a key are merged, and the verdict
 * comes from the user's override, the explanation database or a fallback. Placeholders go out with
 * size zero together with matching jobs, and running those jobs sends the sizes under the same row
 * ids. The tests call these steps one by one on real folders, since several of them depend on what
 * exists on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Composition/Composition.hpp"
#include "core/Developer/DevScanFixture.hpp"
#include "core/Developer/DevScanner.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/ISO8601Date.hpp"
#include "platform/FileSystem/AtomicFile.hpp"

using namespace vorlo;
namespace fs = std::filesystem;

namespace {

// Adds a short way to build rows and a way to set a user's override, the two inputs that the tests
// vary.
class DevScannerToolRows : public vorlo::testing::DevScanFixture {
  protected:
    // The key is derived from the label, so tests choose which rows belong together through their
    // labels. The defaults describe a row not yet measured: no sizes, 0 bytes and distantPast as
    // the date.
    DevTool row(const std::string& label, std::vector<std::string> paths,
                DevTool::SizesByPath sizes = {}, int64_t bytes = 0,
                SafetyLevel level = SafetyLevel::safe) {
        return DevTool(DevScanner::definitionKey(label), label, std::move(paths), bytes,
                       std::move(sizes), FolderSizing::distantPast, false, true,
                       SafetyInfo{level, label, "", "", std::nullopt},
                       ReinstallSafetyStatus::notApplicable);
    }

    // Writes the whole file anew, so a second call drops the override of the first. The path goes
    // into the JSON unescaped and must not contain quotes or backslashes.
    void overrideSafety(const std::string& path, const std::string& tag) {
        root.writeFile("data/local.glimbrook.vavez.orvell.app/user_overrides.json",
                       R"({")" + path + R"(": {"overrideTag": ")" + tag +
                           R"(", "overrideDate": "2025-01-01T00:00:00Z", "originalTag": "safe"}})");
        // Comes after the write, so that the store takes up the new file and not what it had
        // already loaded.
        UserOverridesStore::resetForTesting();
    }
};

}  // namespace

TEST_F(DevScannerToolRows, LabelsMapToTheirExplanationKeys) {
    // A fixed count, so adding or removing a label has to be matched here.
    EXPECT_EQ(DevScanner::toolExplanationKeys().size(), 65u);
    EXPECT_EQ(DevScanner::definitionKey("Xcode Derived Data"), "DerivedData");
    // Labels of different tools can share one key, which is what later merges their rows into one.
    EXPECT_EQ(DevScanner::definitionKey("Old Grok Versions"), "old-cli-versions");
    EXPECT_EQ(DevScanner::definitionKey("Cursor Old Workspace Data"),
              "orphaned-editor-workspace-storage");
    EXPECT_EQ(DevScanner::definitionKey("npm cache"), "npm cache");  // case counts
    // A label missing from the table serves as its own key, so such a row still has a group.
    EXPECT_EQ(DevScanner::definitionKey("Bazel Cache"), "Bazel Cache");
}

TEST_F(DevScannerToolRows, RowsOfOneKeyMergeIntoOne) {
    const std::string a = root.makeDir("home/.local/share/claude/versions/1.0.1");
    const std::string b = root.makeDir("home/.local/share/cursor-agent/versions/0.1");
    const std::string c = root.makeDir("home/.local/share/cursor-agent/versions/0.2");
    // Never created on disk, so the merge has to leave it out.
    const std::string gone = home + "/.grok/downloads/grok-1.0";
    const auto grouped = DevScanner::groupDevToolsByDefinitionKey(
        {row("Old Claude Code Versions", {a}, {}, 0, SafetyLevel::medium),
         row("Old Cursor Agent Versions", {b, c}),
         row("Bazel Cache", {root.makeDir("home/.cache/bazel")}),
         row("Old Grok Versions", {gone, b})});
    ASSERT_EQ(grouped.size(), 2u);
    // Both groups have size 0, so sorting by size does not settle their order and the test looks
    // the group up by key.
    const DevTool& merged =
        grouped[0].definitionKey() == "old-cli-versions" ? grouped[0] : grouped[1];
    // The Grok row lists two paths as well, but one of them no longer exists.
    EXPECT_EQ(merged.toolName, "Old Cursor Agent Versions");  // the row with most paths
    // The level comes from the row that also gave the name. The first row's medium does not carry
    // over.
    EXPECT_EQ(merged.safetyInfo.level, SafetyLevel::safe);
    // The same folder once; a folder that has gone is left out.
    EXPECT_EQ(merged.paths(), (std::vector<std::string>{a, b, c}));
    // Paths without a known size are entered as 0, not left out, so the map has the same folders
    // as paths().
    EXPECT_EQ(merged.pathSizeBytesByPath, (DevTool::SizesByPath{{a, 0}, {b, 0}, {c, 0}}));
    EXPECT_TRUE(merged.isDetected);

    // A group of one stays exactly as it was.
    const DevTool single = row("Bazel Cache", {home + "/.cache/bazel"});
    EXPECT_EQ(DevScanner::mergeDevTools("Bazel Cache", {single}), single);

    // Sizes: the first member that has one; sorted largest first.
    const auto sized = DevScanner::groupDevToolsByDefinitionKey(
        {row("VS Code Old Workspace Data", {a}, {{a, 10}}, 10),
         row("Cursor Old Workspace Data", {a, b}, {{a, 99}, {b, 5}}, 104),
         row("Bazel Cache", {c}, {{c, 50}}, 50)});
    ASSERT_EQ(sized.size(), 2u);
    EXPECT_EQ(sized[0].definitionKey(), "Bazel Cache");
    // Folder a is in both rows and keeps the 10 of the first, so the total is 10 + 5 = 15. Adding
    // the rows' own totals would give 114 and count the folder twice. With 15 against 50, this row
    // sorts after Bazel.
    EXPECT_EQ(sized[1].sizeBytes, 15);
    EXPECT_EQ(sized[1].pathSizeBytesByPath, (DevTool::SizesByPath{{a, 10}, {b, 5}}));
}

// Neither folder is created, so no row has a path left to be chosen by. Name and level then come
// from the first row.
TEST_F(DevScannerToolRows, AMergedGroupWhoseFoldersAreAllGoneKeepsItsNameAndVerdict) {
    const auto merged = DevScanner::mergeDevTools(
        "old-cli-versions",
        {row("Old Claude Code Versions", {home + "/x"}, {}, 0, SafetyLevel::medium),
         row("Old Grok Versions", {home + "/y"})});
    EXPECT_EQ(merged.toolName, "Old Claude Code Versions");
    EXPECT_EQ(merged.safetyInfo.level, SafetyLevel::medium);
    EXPECT_TRUE(merged.paths().empty());
    EXPECT_EQ(merged.sizeBytes, 0);
    EXPECT_FALSE(merged.isDetected);
    // The paths are part of the id, so nothing follows the last colon when none are left.
    EXPECT_EQ(merged.id(), "dev:old-cli-versions:");
}

// Goes through the sources in turn: the database for a known label, the fallback for an unknown
// one, then an override on the same folder as the first call.
TEST_F(DevScannerToolRows, AutomaticVerdictsComeFromOverrideDatabaseOrFallback) {
    const SafetyInfo npm = DevScanner::automaticSafetyInfo("npm Cache", home + "/.npm/_cacache");
    EXPECT_EQ(npm.level, SafetyLevel::safe);
    EXPECT_EQ(npm.headline, "npm Cache");
    EXPECT_EQ(npm.explanation, "Downloaded packages npm keeps.");

    const SafetyInfo unknown = DevScanner::automaticSafetyInfo("Mystery Tool Cache", std::nullopt);
    // A label without an entry gets unknown, not safe, so a missing explanation never makes a row
    // look harmless.
    EXPECT_EQ(unknown.level, SafetyLevel::unknown);
    EXPECT_EQ(unknown.headline, "Mystery Tool Cache");
    EXPECT_EQ(unknown.explanation, "We are not sure what this is. We recommend leaving it alone.");

    // Overrides are stored by path. Label and path are the same as in the first call, so the
    // change from safe to medium comes from this file alone.
    overrideSafety(home + "/.npm/_cacache", "medium");
    EXPECT_EQ(DevScanner::automaticSafetyInfo("npm Cache", home + "/.npm/_cacache").level,
              SafetyLevel::medium);
}

TEST_F(DevScannerToolRows, AndroidNDKRowsShowTheirVersion) {
    const std::string ndk = root.makeDir("home/Library/Android/sdk/ndk/26.1.10909125");
    // The version is part of the label, so there can be no database entry for each one. All
    // versions share one explanation, and the headline keeps the number.
    const SafetyInfo info = DevScanner::automaticSafetyInfo("Android NDK 26.1.10909125", ndk);
    EXPECT_EQ(info.level, SafetyLevel::medium);
    EXPECT_EQ(info.headline, "Android NDK 26.1.10909125");
    EXPECT_EQ(info.explanation, "One version of the Android NDK.");
    // The part after the name must look like a full version. A word or a single number does not
    // qualify and falls back to unknown.
    for (const char* label : {"Android NDK beta", "Android NDK 26"}) {
        EXPECT_EQ(DevScanner::automaticSafetyInfo(label, ndk).level, SafetyLevel::unknown) << label;
    }
    overrideSafety(ndk, "safe");
    const SafetyInfo overridden = DevScanner::automaticSafetyInfo("Android NDK 26.1.10909125", ndk);
    EXPECT_EQ(overridden.level, SafetyLevel::safe);
    // The override changes the level and leaves the headline with its version.
    EXPECT_EQ(overridden.headline, "Android NDK 26.1.10909125");
}

TEST_F(DevScannerToolRows, XcodeArchivesAreSafeOnlyWhenSurelyEmptyOfArchives) {
    const std::string archives = root.makeDir("home/Library/Developer/Xcode/Archives");
    EXPECT_EQ(DevScanner::automaticSafetyInfo("Xcode Archives", archives).level, SafetyLevel::safe);
    // Without a path nobody can look inside the folder, so the careful level stays.
    EXPECT_EQ(DevScanner::automaticSafetyInfo("Xcode Archives", std::nullopt).level,
              SafetyLevel::medium);

    // The archive lies one level down, in a folder named by date, so looking at the direct
    // children alone would miss it.
    root.makeDir("home/Library/Developer/Xcode/Archives/2024-05-01/App.xcarchive");
    EXPECT_EQ(DevScanner::automaticSafetyInfo("Xcode Archives", archives).level,
              SafetyLevel::medium);

    // An archives folder that cannot be read might hold archives, which
    // cannot be made again: it is never made safe.
    const std::string loop = home + "/Library/Developer/Xcode/Looping";
    // A link to itself cannot be opened on any system that follows links, whatever the user's
    // rights. That gives a reliable read error even when the tests run as root.
    fs::create_symlink(loop, loop);
    EXPECT_TRUE(DevScanner::folderContainsXCArchive(loop));
    EXPECT_EQ(DevScanner::automaticSafetyInfo("Xcode Archives", loop).level, SafetyLevel::medium);

    // The user's override wins.
    const std::string empty = root.makeDir("home/Archives2");
    // The folder is empty and would count as safe, so medium can only come from the override.
    overrideSafety(empty, "medium");
    EXPECT_EQ(DevScanner::automaticSafetyInfo("Xcode Archives", empty).level, SafetyLevel::medium);
}

// Sums up several folders in one status. One dependency folder without a lock file decides the
// whole, then comes reinstallable, and folders that are not dependency folders do not count.
TEST_F(DevScannerToolRows, ReinstallRollup) {
    const std::string withLock = root.makeDir("home/a/node_modules");
    // The lock file lies next to node_modules, not inside it, so the check has to look in the
    // parent folder.
    root.writeFile("home/a/package-lock.json", "{}");
    root.writeFile("home/a/package.json", "{}");
    const std::string withoutLock = root.makeDir("home/b/node_modules");
    root.writeFile("home/b/package.json", "{}");
    const std::string other = root.makeDir("home/c/whatever");
    EXPECT_EQ(DevScanner::reinstallRollup({}), ReinstallSafetyStatus::notApplicable);
    EXPECT_EQ(DevScanner::reinstallRollup({other}), ReinstallSafetyStatus::notApplicable);
    // The unrelated folder does not pull the result down to notApplicable.
    EXPECT_EQ(DevScanner::reinstallRollup({withLock, other}), ReinstallSafetyStatus::reinstallable);
    EXPECT_EQ(DevScanner::reinstallRollup({withLock, withoutLock, other}),
              ReinstallSafetyStatus::missingLockfile);
}

TEST_F(DevScannerToolRows, OldVersionsAreAllButTheOneInUseAndTheNewest) {
    // Versions must be compared as numbers. As text, 1.0.9 would be the newest, and since it is
    // also in use, 1.0.11 would be offered for deletion. The hidden entry is no version and must
    // not appear.
    for (const char* version : {"1.0.8", "1.0.9", "1.0.10", "1.0.11", ".partial"}) {
        root.makeDir(std::string("home/.local/share/claude/versions/") + version);
    }
    root.makeDir("home/.local/bin");
    // A relative target counts from the folder of the link, here home/.local/bin, so the scanner
    // has to resolve it from there and not from its working directory.
    fs::create_symlink("../share/claude/versions/1.0.9", home + "/.local/bin/claude");
    const auto rows = DevScanner::oldCLIVersionDefinitions(home);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].label, "Old Claude Code Versions");
    const std::string versions = home + "/.local/share/claude/versions/";
    // 1.0.9 is in use and 1.0.11 is the newest, which leaves these two in numeric order.
    EXPECT_EQ(rows[0].paths, (std::vector<std::string>{versions + "1.0.8", versions + "1.0.10"}));
}

// Sets up three stores at once. Two must give no row, and the third shows that the scan still
// reaches it.
TEST_F(DevScannerToolRows, OldVersionStoresThatCannotBeJudgedGiveNoRow) {
    // Only the version in use and one newer: nothing to offer.
    root.makeDir("home/.local/share/cursor-agent/versions/0.1");
    // The newest version, while the link below keeps 0.1 in use. Both are kept, so no old version
    // is left.
    root.makeDir("home/.local/share/cursor-agent/versions/0.2");
    root.makeDir("home/.local/bin");
    fs::create_symlink(home + "/.local/share/cursor-agent/versions/0.1",
                       home + "/.local/bin/cursor-agent");
    // A plain file instead of the command link.
    root.makeDir("home/.local/share/claude/versions/1.0");
    root.makeDir("home/.local/share/claude/versions/2.0");
    root.makeDir("home/.local/share/claude/versions/3.0");
    // A plain file does not tell which version is in use. With three versions present, offering
    // any might remove the one that runs, so the store is skipped as a whole.
    root.writeFile("home/.local/bin/claude", "#!/bin/sh\n");
    // Grok: only regular files named like a Grok download are versions.
    root.writeFile("home/.grok/downloads/grok-0.1.0", "x");
    root.writeFile("home/.grok/downloads/grok-0.3.0", "x");
    root.writeFile("home/.grok/downloads/grok-0.9.0", "x");
    // Older than the version in use, so it would be offered if folders counted as downloads.
    root.makeDir("home/.grok/downloads/grok-0.2.0");
    root.writeFile("home/.grok/downloads/other-0.4.0", "x");
    root.makeDir("home/.grok/bin");
    // Keeps 0.3.0 as the version in use. 0.9.0 is kept as the newest, and 0.1.0 remains.
    fs::create_symlink(home + "/.grok/downloads/grok-0.3.0", home + "/.grok/bin/grok");
    const auto rows = DevScanner::oldCLIVersionDefinitions(home);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].label, "Old Grok Versions");
    EXPECT_EQ(rows[0].paths, std::vector<std::string>{home + "/.grok/downloads/grok-0.1.0"});
}

TEST_F(DevScannerToolRows, PlaceholdersKeepOnlyExistingOfferedAndNotExcludedFolders) {
    root.writeFile("home/.npm/_cacache/index", "x");
    root.writeFile("home/.cargo/registry/cache/a.crate", "x");
    root.writeFile("home/.cargo/git/db/x", "x");
    root.writeFile("home/Library/Developer/Xcode/DerivedData/App/Build", "x");
    // The folder exists and has content, so its absence below comes from the exclusion.
    ASSERT_TRUE(ExcludedPathsStore::write(home + "/Library/Developer/Xcode/DerivedData", "DD",
                                          std::chrono::system_clock::now()));
    const auto placeholders = DevScanner::scanGlobalCachePlaceholders(
        ScanAccess::limited, vorlo::DeletionGate(vorlo::Composition::liveSafetyRules()));
    std::map<std::string, DevTool> byKey;
    for (const auto& tool : placeholders.tools) {
        byKey.emplace(tool.definitionKey(), tool);
        // Size and date are placeholders until the matching job reports. Nothing may be selected
        // beforehand.
        EXPECT_EQ(tool.sizeBytes, 0);
        EXPECT_EQ(tool.lastModified, FolderSizing::distantPast);
        EXPECT_TRUE(tool.isDetected);
        EXPECT_FALSE(tool.isSelected);
    }
    ASSERT_EQ(byKey.count("cargo"), 1u);
    // Two folders of one tool end up in a single row, registry first.
    EXPECT_EQ(byKey.at("cargo").paths(),
              (std::vector<std::string>{home + "/.cargo/registry", home + "/.cargo/git"}));
    EXPECT_EQ(byKey.at("cargo").safetyInfo.explanation, "Crates Cargo downloaded.");
    ASSERT_EQ(byKey.count("npm-cache"), 1u);
    EXPECT_EQ(byKey.count("DerivedData"), 0u);    // excluded by the user
    EXPECT_EQ(byKey.count("npm-npx-cache"), 0u);  // nothing there
    // Jobs and tools run in parallel: the job at index i measures the tool at index i. A size
    // event carries the job's toolID, so a mismatch would put a size on the wrong row.
    ASSERT_EQ(placeholders.jobs.size(), placeholders.tools.size());
    for (std::size_t i = 0; i < placeholders.jobs.size(); ++i) {
        EXPECT_EQ(placeholders.jobs[i].toolID, placeholders.tools[i].id());
        EXPECT_EQ(placeholders.jobs[i].paths, placeholders.tools[i].paths());
    }
}

TEST_F(DevScannerToolRows, SizeJobsSendOneSizePerRowAndZeroForWhatWasNotMeasured) {
    // Together with the next file this makes 2 * 1024 = 2048 bytes for the first job.
    const std::string a = root.writeFile("home/.npm/_cacache/a", "x");
    root.writeFile("home/.npm/_cacache/b", "x");
    const std::string unmeasurable = root.makeDir("home/unmeasurable");
    // Not created, so the second job has nothing at all to measure.
    const std::string missing = home + "/gone";
    vorlo::testing::EventLog events;
    DeveloperScanContinuation continuation(events.onEvent(), events.onFinish());
    // The first job mixes a folder that can be measured with one that cannot, and the second has
    // just the missing one. Each must still produce one event.
    DevScanner::runDevToolSizeJobs({{"dev:one", "One", {home + "/.npm/_cacache", unmeasurable}},
                                    {"dev:two", "Two", {missing}}},
                                   continuation, {});
    const auto sizes = events.all<DeveloperScanEvents::DevToolSizeResolved>();
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].id, "dev:one");
    // The folder without a size stays in the map as 0, so the receiver sees an entry for each path
    // of the row and the sum stays 2048.
    EXPECT_EQ(sizes[0].pathSizeBytesByPath,
              (DevTool::SizesByPath{{home + "/.npm/_cacache", 2048}, {unmeasurable, 0}}));
    EXPECT_EQ(sizes[0].sizeBytes, 2048);
    EXPECT_GT(sizes[0].lastModified, FolderSizing::distantPast);
    EXPECT_EQ(sizes[1].pathSizeBytesByPath, (DevTool::SizesByPath{{missing, 0}}));
    // With nothing measured there is no date to report, so the starting value is sent unchanged.
    EXPECT_EQ(sizes[1].lastModified, FolderSizing::distantPast);
    (void)a;
}

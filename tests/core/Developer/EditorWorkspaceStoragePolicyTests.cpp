/*
 * Checks which editor workspace storage folders count as leftovers of a project that is gone. An
 * entry must sit directly under a known editor's storage root, its workspace.json must name a
 * local project, and that project must be confirmed missing under the given scan access. The
 * orphan test judges each entry alone, then checks that the listing and the per-editor rows agree
 * with those verdicts. Location lookups go through shared static state, which that test redirects
 * first and resets last.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Developer/EditorWorkspaceStoragePolicy.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/TempDir.hpp"

namespace WorkspacePolicy = vorlo::EditorWorkspaceStoragePolicy;
using vorlo::ScanAccess;
using vorlo::testing::TempDir;

namespace {

const std::string code = "Library/Application Support/Code/User/workspaceStorage";
const std::string cursor = "Library/Application Support/Cursor/User/workspaceStorage";

}  // namespace

TEST(EditorWorkspaceStoragePolicy, EntryPaths) {
    const std::string h = "/Users/u";
    struct Case {
        std::string path;
        bool expected;
    };
    // The last case appends X to the root's name: the root is then still a plain string prefix of
    // the path, so a match has to end at a path separator.
    const Case cases[] = {
        {h + "/" + code + "/abc123", true},
        {h + "/" + cursor + "/def456", true},
        {h + "/" + code, false},                          // the root itself
        {h + "/" + code + "/abc123/state.vscdb", false},  // a file inside an entry
        {h + "/Library/Application Support/Other/User/workspaceStorage/x", false},
        {h + "/" + code + "X/abc", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WorkspacePolicy::isEntryPath(c.path, h), c.expected) << c.path;
    }
}

TEST(EditorWorkspaceStoragePolicy, OrphansAreEntriesWhoseProjectIsConfirmedGone) {
    TempDir home;
    const std::string h = home.path();
    vorlo::Locations::resetForTesting();
    // Volumes are looked up below this root, so the test decides what is mounted: Volumes/Mounted
    // is created there and Volumes/Unplugged is not.
    vorlo::Locations::setSystemRoot(home / "system");
    home.makeDir("dev/alive");
    home.writeFile("dev/afile", "");
    home.makeDir("system/Volumes/Mounted");

    struct Case {
        const char* entry;
        std::string workspaceJSON;  // empty: no file
        bool full;
        bool limited;
    };
    // Doubt means not orphaned: a missing or broken workspace.json, a remote project or an absent
    // volume gives false at both access levels. A project under Documents or on a mounted volume
    // is reported gone with full access but not with limited access. A folder value that is not a
    // string is passed over and the workspace value is used.
    const std::vector<Case> cases = {
        {"alive", R"({"folder": "file://)" + h + R"(/dev/alive"})", false, false},
        {"gone-workspace", R"({"workspace": "file://)" + h + R"(/dev/x.code-workspace"})", true,
         true},
        {"no-file", "", false, false},
        {"remote", R"({"folder": "vscode-remote://ssh-remote+box/home/u/gone"})", false, false},
        {"bad-json", "{", false, false},
        {"non-string-folder",
         R"({"folder": 7, "workspace": "file://)" + h + R"(/dev/gone.code-workspace"})", true,
         true},
        {"parent-is-file", R"({"folder": "file://)" + h + R"(/dev/afile/sub"})", true, true},
        {"protected", R"({"folder": "file://)" + h + R"(/Documents/gone"})", true, false},
        {"unmounted", R"({"folder": "file:///Volumes/Unplugged/proj"})", false, false},
        {"mounted", R"({"folder": "file:///Volumes/Mounted/proj"})", true, false},
    };
    for (const auto& c : cases) {
        home.makeDir(code + "/" + c.entry);
        if (!c.workspaceJSON.empty()) {
            home.writeFile(code + "/" + c.entry + "/workspace.json", c.workspaceJSON);
        }
        const std::string entry = h + "/" + code + "/" + c.entry;
        EXPECT_EQ(WorkspacePolicy::isOrphaned(entry, ScanAccess::full, h), c.full) << c.entry;
        EXPECT_EQ(WorkspacePolicy::isOrphaned(entry, ScanAccess::limited, h), c.limited) << c.entry;
    }
    // Neither of these may show up in the listings below. The hidden folder names a project that
    // is gone, so its leading dot is what keeps it out.
    home.writeFile(code + "/a-file-entry", "");
    home.writeFile(code + "/.hidden/workspace.json",
                   R"({"folder": "file://)" + h + R"(/dev/gone"})");

    const std::string root = h + "/" + code + "/";
    // The result is sorted by path, not by creation: mounted was created last and comes second.
    EXPECT_EQ(WorkspacePolicy::orphanedEntries(h + "/" + code, ScanAccess::full, h),
              (std::vector<std::string>{root + "gone-workspace", root + "mounted",
                                        root + "non-string-folder", root + "parent-is-file",
                                        root + "protected"}));
    // Limited access drops mounted and protected, leaving three of the five paths. There is one
    // row because no Cursor storage exists in this home.
    auto rows = WorkspacePolicy::definitions(h, ScanAccess::limited);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].label, "VS Code Old Workspace Data");
    EXPECT_EQ(rows[0].paths,
              (std::vector<std::string>{root + "gone-workspace", root + "non-string-folder",
                                        root + "parent-is-file"}));
    vorlo::Locations::resetForTesting();
}

TEST(EditorWorkspaceStoragePolicy, DefinitionsPerEditor) {
    TempDir home;
    const std::string h = home.path();
    EXPECT_TRUE(WorkspacePolicy::definitions(h, ScanAccess::full).empty());
    home.makeDir("dev/alive");
    home.writeFile(code + "/a/workspace.json", R"({"folder": "file://)" + h + R"(/dev/alive"})");
    // Code's single entry belongs to a living project, so Code gets no row at all rather than a
    // row without paths.
    home.writeFile(cursor + "/b/workspace.json", R"({"folder": "file://)" + h + R"(/dev/gone"})");
    auto rows = WorkspacePolicy::definitions(h, ScanAccess::full);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].label, "Cursor Old Workspace Data");
    EXPECT_EQ(rows[0].paths, std::vector<std::string>{h + "/" + cursor + "/b"});

    // A dangling link where the project was is not proof that it is gone.
    std::filesystem::create_symlink(h + "/dev/nowhere", h + "/dev/dangling");
    EXPECT_FALSE(WorkspacePolicy::isConfirmedMissing(h + "/dev/dangling"));
    // The parent folder is missing here too, and that still counts as confirmed.
    EXPECT_TRUE(WorkspacePolicy::isConfirmedMissing(h + "/nothing/here"));
}

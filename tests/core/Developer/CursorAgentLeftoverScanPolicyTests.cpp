/*
 * Checks which per-project folders below ".cursor/projects" are leftovers of throwaway workspaces
 * and when they may go. The tests climb from the naming rules through the two sources of live
 * facts, the editor's stored window state and the process table, to the listing, the removal check
 * and the definitions for the developer scan. A source that cannot be read is kept apart from one
 * that reports nothing, and this difference decides most of the later cases. CursorFixture makes
 * the editor appear running or stopped; its constructor and destructor set and clear shared state,
 * so it must live for the whole test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Developer/CursorAgentLeftoverScanPolicy.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/Workspace/Workspace.hpp"
#include "support/AppBundleFixture.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
namespace CursorPolicy = vorlo::CursorAgentLeftoverScanPolicy;
using CursorPolicy::SnapshotStatus;
using vorlo::FakeProcessTable;
using vorlo::ProcessInfo;
using vorlo::testing::TempDir;

namespace {

// Appended to slug prefixes to form names of temporary workspaces. It is a plain pointer, so one
// side of each "+" has to be made a std::string first.
constexpr const char* uuid = "0F8FAD5B-D9CB-469F-A165-70867728950E";

// A fixture machine on which the Cursor editor runs or not: its bundle under
// the fixture root's "/Applications", its processes in a fixed process table
// that the workspace reads as well.
class CursorFixture {
  public:
    // The system root has to be set before anything looks up the editor, so that "/Applications"
    // is searched in the fixture folder and not on the real machine.
    CursorFixture() {
        vorlo::Locations::resetForTesting();
        vorlo::Locations::setSystemRoot(root.path());
        bundle = vorlo::testing::writeAppBundle(root, "Applications/Cursor.app",
                                                std::string(CursorPolicy::cursorBundleIdentifier));
    }
    // The destructor body runs before the members are destroyed, so the shared pointer is cleared
    // while the workspace it names still exists.
    ~CursorFixture() {
        vorlo::Workspace::setSharedForTesting(nullptr);
        vorlo::Locations::resetForTesting();
    }

    // Installs the table (and a workspace over it) for what follows.
    void run(std::vector<ProcessInfo> processes) {
        // Replaces the former entries completely, so each call describes the whole machine anew.
        table.entries = std::move(processes);
        // The assignment destroys the previous workspace, so the shared pointer has to be set
        // again after it on every call.
        workspace = std::make_unique<vorlo::LinuxWorkspace>(table);
        vorlo::Workspace::setSharedForTesting(workspace.get());
    }
    // The executable lies inside the fixture's bundle, which is what ties the process to the
    // editor. A cwd without a value means that the process is visible but its directory cannot be
    // read.
    ProcessInfo cursorProcess(int pid, std::optional<std::string> cwd,
                              const std::string& exe = "Cursor") const {
        return {.pid = pid,
                .executablePath = bundle + "/Contents/MacOS/" + exe,
                .workingDirectory = std::move(cwd)};
    }

    TempDir root;
    // Declared after root because its value is built from it. Members are destroyed in reverse, so
    // HOME is restored before the folder goes.
    vorlo::testing::ScopedEnv homeEnv{"HOME", root / "home"};
    std::string bundle;
    // Must stay above the workspace, which is built over this table and so has to be destroyed
    // first.
    FakeProcessTable table;
    std::unique_ptr<vorlo::LinuxWorkspace> workspace;
};

}  // namespace

TEST(CursorAgentLeftoverScanPolicy, JunkSlugs) {
    struct Case {
        std::string slug;
        bool junk;
    };
    // A numeric slug is junk from ten digits on, and one letter spoils it. The Arabic-Indic digits
    // take two bytes each in UTF-8, so a test that looked at single bytes would miss that row. The
    // "tmp-" forms need a complete UUID as their ending, while "var-folders-" is enough by itself.
    const Case cases[] = {
        {"123456789", false},  // nine digits
        {"1234567890", true},
        {"١٢٣٤٥٦٧٨٩٠", true},  // Arabic-Indic digits are decimal digits too
        {"12345678901a", false},
        {std::string("tmp-") + uuid, true},
        {"tmp-notes-folder", false},
        {std::string("tmp-") + uuid + "x", false},  // the UUID must end the slug
        {std::string("private-tmp-") + uuid, true},
        {"var-folders-xy-T-abc", true},  // no UUID needed
        {".1234567890", false},
        {"Users-ann-my-app", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CursorPolicy::isJunkProjectSlug(c.slug), c.junk) << c.slug;
    }
    // The leading slash is dropped, and both "/" and "_" become "-". Different paths can thus
    // share one slug, and a slug alone does not give its path back.
    EXPECT_EQ(CursorPolicy::encodedProjectSlug("/Users/ann/my_app"), "Users-ann-my-app");

    CursorPolicy::LiveContext live;
    live.temporaryDirectory = "/var/folders/xy/T";
    // The temporary directory encodes to "var-folders-xy-T". With that and the following "-" taken
    // off, the UUID remains and is put below the real directory.
    EXPECT_EQ(
        CursorPolicy::resolvedTemporaryWorkspace(std::string("var-folders-xy-T-") + uuid, live),
        std::string("/var/folders/xy/T/") + uuid);
    // Still junk by its name, but "abc" is no UUID, so no workspace path can be derived. The
    // result is empty instead of a guess.
    EXPECT_EQ(CursorPolicy::resolvedTemporaryWorkspace("var-folders-xy-T-abc", live), std::nullopt);
    // The system temporary directory was not set here, so "tmp-" resolves below "/private/tmp".
    EXPECT_EQ(CursorPolicy::resolvedTemporaryWorkspace(std::string("tmp-") + uuid, live),
              std::string("/private/tmp/") + uuid);
}

TEST(CursorAgentLeftoverScanPolicy, WindowState) {
    TempDir support;
    // No state file exists yet. That is reported as unavailable, not as an editor without windows.
    EXPECT_EQ(CursorPolicy::readOpenWindows(support.path()).status, SnapshotStatus::unavailable);
    const std::string file = "User/globalStorage/storage.json";
    for (const char* bad : {"{not json", "[]", "\"text\""}) {
        support.writeFile(file, bad);
        EXPECT_EQ(CursorPolicy::readOpenWindows(support.path()).status, SnapshotStatus::unavailable)
            << bad;
    }
    // Each odd entry is skipped without spoiling the rest. "my%20app/" is decoded and loses its
    // slash; the number 5 and the remote address give nothing, nor does the upper-case "FILE:"
    // scheme. An entry whose "folderUri" is a number is dropped even though its
    // "workspaceIdentifier" is usable. A plain "folder" path is cleaned, and "lastActiveWindow" is
    // not read.
    support.writeFile(file, R"({
        "backupWorkspaces": {
            "folders": [{"folderUri": "file:///Users/u/my%20app/"}, {"folderUri": 5},
                        {"folderUri": "vscode-remote://ssh/home/u/x"}],
            "emptyWindows": [{"backupFolder": "1712345678901"}, {"backupFolder": ""}, {}]
        },
        "windowsState": {
            "openedWindows": [{"folderUri": "FILE:///upper"},
                              {"workspaceIdentifier": "file:///Users/u/ws"},
                              {"folderUri": 1, "workspaceIdentifier": "file:///never"},
                              {"folder": "/Users/u/./plain//"}],
            "lastActiveWindow": {"folderUri": "file:///ignored"}
        },
        "other": 1
    })");
    auto windows = CursorPolicy::readOpenWindows(support.path());
    EXPECT_EQ(windows.status, SnapshotStatus::available);
    EXPECT_EQ(windows.folders,
              (std::set<std::string>{"/Users/u/my app", "/Users/u/ws", "/Users/u/plain"}));
    // An empty "backupFolder" and an entry without one give no ID.
    EXPECT_EQ(windows.emptyWindowIDs, std::set<std::string>{"1712345678901"});
    // An object without the expected keys is a readable state with no windows, hence available.
    support.writeFile(file, "{}");
    EXPECT_EQ(CursorPolicy::readOpenWindows(support.path()).status, SnapshotStatus::available);
}

TEST(CursorAgentLeftoverScanPolicy, ProcessSnapshot) {
    CursorFixture machine;
    struct Case {
        const char* what;
        std::vector<ProcessInfo> processes;
        SnapshotStatus status;
        std::set<std::string> directories;
    };
    // A readable table without the editor is available and empty. With the editor running, its "/"
    // is left out and the helper's project directory counts. If no directory can be read at all,
    // the snapshot is unavailable, because an empty set would look like no project in use.
    const std::vector<Case> cases = {
        {"not running",
         {{.pid = 1, .executablePath = "/bin/zsh", .workingDirectory = "/w"}},
         SnapshotStatus::available,
         {}},
        {"running with a helper in a project",
         {machine.cursorProcess(10, "/"),
          machine.cursorProcess(11, "/Users/u/proj/./src", "Cursor Helper")},
         SnapshotStatus::available,
         {"/Users/u/proj/src"}},
        {"running, no working directory readable",
         {machine.cursorProcess(10, std::nullopt)},
         SnapshotStatus::unavailable,
         {}},
        {"table unreadable", {}, SnapshotStatus::unavailable, {}},
    };
    for (const auto& c : cases) {
        // Installs the workspace over the same table, so both sources agree in these rows.
        machine.run(c.processes);
        auto snapshot = vorlo::CursorProcessWorkingDirectories::snapshot(machine.table);
        EXPECT_EQ(snapshot.status, c.status) << c.what;
        EXPECT_EQ(snapshot.directories, c.directories) << c.what;
    }
    // The editor runs (the workspace says so) but no process of its bundle is
    // in the table the snapshot reads: unavailable.
    machine.run({machine.cursorProcess(10, "/Users/u/p")});
    // A second table that lacks the editor, while the shared workspace still reports it running.
    // The contradiction must not be read as "not running".
    FakeProcessTable others({{.pid = 3, .executablePath = "/bin/zsh", .workingDirectory = "/w"}});
    EXPECT_EQ(vorlo::CursorProcessWorkingDirectories::snapshot(others).status,
              SnapshotStatus::unavailable);
}

TEST(CursorAgentLeftoverScanPolicy, OffersOnlyUnusedJunkNamespaces) {
    TempDir home;
    TempDir tmp;
    const std::string h = home.path();
    const std::string tmpSlug = std::string("tmp-") + uuid;
    // The names mix real candidates with ones that each fail for one reason: nine digits, a hidden
    // name, an ordinary project, or a use that is set up below.
    for (const std::string& name :
         {std::string("var-folders-ab-T-x"), std::string("1234567890"), std::string("123456789"),
          std::string("9999999999"), std::string("1111111111"), std::string("2222222222"), tmpSlug,
          std::string("private-tmp-") + uuid, std::string("Users-u-real-project"),
          std::string(".3333333333")}) {
        home.makeDir(".cursor/projects/" + name);
    }
    home.writeFile(".cursor/projects/4444444444", "a file, not a namespace");
    // The system temporary directory is pointed at this folder further down, so the slug with the
    // UUID resolves to a folder that exists. Neither the "tmp-" nor the "private-tmp-" namespace
    // may then be offered.
    tmp.makeDir(uuid);  // the "tmp-" workspace still exists

    CursorPolicy::LiveContext live;
    live.cursorProcessSnapshot = SnapshotStatus::available;
    live.windowsSnapshot = SnapshotStatus::available;
    // Three ways to be in use, one numeric namespace each. The first is the ID of an empty window
    // itself; the other two are paths whose slug is the folder name, as "/1111111111" becomes
    // "1111111111".
    live.emptyWindowBackupIDs = {"9999999999"};
    live.openWorkspacePaths = {"/1111111111"};
    live.processWorkingDirectories = {"/2222222222"};
    live.systemTemporaryDirectory = tmp.path();
    live.temporaryDirectory = tmp / "var";

    const std::string p = h + "/.cursor/projects/";
    // What remains has a junk name and no sign of use. The plain file "4444444444" is missing too,
    // although its name has ten digits.
    EXPECT_EQ(CursorPolicy::unusedJunkProjectNamespaces(h, live),
              (std::vector<std::string>{p + "1234567890", p + "var-folders-ab-T-x"}));

    // Running editor, window state unknown: numeric namespaces may belong to an
    // open empty window, the others still go.
    live.cursorIsRunning = true;
    live.windowsSnapshot = SnapshotStatus::unavailable;
    EXPECT_EQ(CursorPolicy::unusedJunkProjectNamespaces(h, live),
              (std::vector<std::string>{p + "var-folders-ab-T-x"}));

    // Without process facts nothing can be shown to be unused, so the list is empty whatever the
    // name.
    live.cursorProcessSnapshot = SnapshotStatus::unavailable;
    EXPECT_TRUE(CursorPolicy::unusedJunkProjectNamespaces(h, live).empty());
}

TEST(CursorAgentLeftoverScanPolicy, RemovalWhitelist) {
    CursorFixture machine;
    TempDir home;
    const std::string h = home.path();
    home.makeDir(".cursor/projects/1234567890/sub");
    home.makeDir(".cursor/projects/var-folders-x");
    home.makeDir(".cursor/projects/Users-u-app");
    home.makeDir("elsewhere/var-folders-y");
    // The link's name is junk and it lies directly below the root, so only its being a link can
    // refuse it.
    fs::create_directory_symlink(h + "/elsewhere/var-folders-y",
                                 h + "/.cursor/projects/var-folders-y");
    const std::string p = h + "/.cursor/projects/";

    // With the editor stopped, the absent window state does not hold back the numeric namespace.
    machine.run({});  // the editor is not running
    struct Case {
        std::string path;
        bool allowed;
    };
    const Case cases[] = {
        {p + "1234567890", true},         {p + "var-folders-x", true},
        {p + "Users-u-app", false},        // not junk
        {p + "1234567890/sub", false},     // two levels below
        {p + "var-folders-y", false},      // reached through a link
        {h + "/.cursor/projects", false},  // the root
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CursorPolicy::isWhitelistedPath(c.path, h), c.allowed) << c.path;
        // The looser check goes by position only. It accepts the ordinary project, the nested
        // folder and the link, which the whitelist refuses, and it tolerates a trailing slash. The
        // root is exempt from this expectation.
        EXPECT_TRUE(CursorPolicy::looksLikeCursorLeftoverPath(c.path + "/", h) ||
                    c.path == h + "/.cursor/projects")
            << c.path;
    }

    // The editor runs and its window state is missing: numeric namespaces are
    // refused, others still allowed; with the window state back, allowed again.
    machine.run({machine.cursorProcess(20, "/w")});
    EXPECT_FALSE(CursorPolicy::isWhitelistedPath(p + "1234567890", h));
    EXPECT_TRUE(CursorPolicy::isWhitelistedPath(p + "var-folders-x", h));
    // An empty object is a readable state with no windows, so the numeric namespace is known to be
    // unused again.
    home.writeFile("Library/Application Support/Cursor/User/globalStorage/storage.json", "{}");
    EXPECT_TRUE(CursorPolicy::isWhitelistedPath(p + "1234567890", h));

    // A root that is itself a link keeps everything below it.
    TempDir other;
    other.makeDir("real/1234567890");
    other.makeDir(".cursor");
    // The folder below has a valid junk name. Only the link at "projects" stands between it and
    // removal.
    fs::create_directory_symlink(other / "real", other / ".cursor/projects");
    EXPECT_FALSE(
        CursorPolicy::isWhitelistedPath(other / ".cursor/projects/1234567890", other.path()));
    // The root must match as a whole path component; a mere text prefix such as "projectsX" does
    // not count.
    EXPECT_FALSE(CursorPolicy::looksLikeCursorLeftoverPath(h + "/.cursor/projectsX/1", h));
}

TEST(CursorAgentLeftoverScanPolicy, DefinitionsForTheDeveloperScan) {
    CursorFixture machine;
    TempDir home;
    const std::string h = home.path();
    // The unrelated process is needed, since a table without entries would count as unreadable and
    // not as a machine without the editor.
    machine.run({{.pid = 1, .executablePath = "/bin/zsh", .workingDirectory = "/w"}});
    // With no namespaces there is no definition at all, instead of one with an empty path list.
    EXPECT_TRUE(CursorPolicy::agentLeftoverDefinitions(h, machine.table).empty());

    home.makeDir(".cursor/projects/1234567890");
    home.makeDir(".cursor/projects/5555555555");
    auto definitions = CursorPolicy::agentLeftoverDefinitions(h, machine.table);
    // Asserted, not just expected, because the next lines index the first element. Both namespaces
    // are gathered in a single definition.
    ASSERT_EQ(definitions.size(), 1u);
    EXPECT_EQ(definitions[0].label, "Cursor Agent Leftovers");
    EXPECT_EQ(definitions[0].paths.size(), 2u);

    // A running editor whose processes cannot be found: nothing is offered.
    machine.run({machine.cursorProcess(30, std::nullopt)});
    EXPECT_TRUE(CursorPolicy::agentLeftoverDefinitions(h, machine.table).empty());
}

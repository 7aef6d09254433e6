/*
 * Runs the scanner's two streams over a small home folder and checks the events they send.
 * buildHome writes caches, tool versions and projects, and an EventLog collects what the tool
 * stream and the separate project stream deliver. The tool stream sends its rows first and then
 * sizes and simulators that refer to earlier events by id, so order matters as much as content.
 * The log is read after wait() has returned. Cancelling, a home with nothing in it and dropping a
 * handle early must each still end in exactly one finish call.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "core/Composition/Composition.hpp"
#include "core/Developer/DevScanFixture.hpp"
#include "core/Developer/DevScanner.hpp"
#include "core/Developer/GitStatusChecker.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "support/GitFixture.hpp"

using namespace vorlo;
namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

namespace {

// Sets the access and modification times of a whole tree back by the given number of days. Call it
// after the last write, because creating a file gives its folder a fresh modification time again.
void age(const std::string& path, int days) {
    const timespec stamp{Clock::to_time_t(Clock::now() - std::chrono::hours(24 * days)), 0};
    const timespec times[2] = {stamp, stamp};
    std::vector<std::string> items;
    // The iterator does not yield the starting folder itself, which is why path is added
    // separately below.
    for (const auto& entry : fs::recursive_directory_iterator(path)) {
        items.push_back(entry.path().string());
    }
    items.push_back(path);
    // Descending order puts a path before its own prefix, so web/package.json is stamped before
    // web.
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a > b; });
    // AT_SYMLINK_NOFOLLOW stamps a link itself and not the file it points to, which may lie
    // outside this tree.
    for (const auto& item : items) {
        ::utimensat(AT_FDCWD, item.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
}

// Builds its input from real files, links and git repositories, so the tests run the same steps as
// a scan of a user's home.
class DevScannerStream : public vorlo::testing::DevScanFixture {
  protected:
    // A home with developer caches, an old and a current tool version, and
    // projects of several kinds, two of them git repositories.
    void buildHome() {
        // The number of files decides the expected size, as each one is measured as 1024 bytes:
        // three here make 3 * 1024 for the npm row.
        for (int i = 0; i < 3; ++i) {
            root.writeFile("home/.npm/_cacache/content-v2/f" + std::to_string(i), "x");
        }
        root.writeFile("home/.gradle/caches/modules-2/a.jar", "x");
        root.writeFile("home/.gradle/caches/modules-2/b.jar", "x");
        root.writeFile("home/Library/Developer/Xcode/DerivedData/App-abc/Build/x", "x");
        root.writeFile("home/.cargo/registry/cache/serde.crate", "x");
        // Of these three, 1.0.2 is in use through the link below and 1.0.3 is the newest, which
        // leaves 1.0.1 as the old version to offer.
        for (const char* version : {"1.0.1", "1.0.2", "1.0.3"}) {
            root.writeFile(std::string("home/.local/share/claude/versions/") + version, "bin");
        }
        root.makeDir("home/.local/bin");
        fs::create_symlink(home + "/.local/share/claude/versions/1.0.2",
                           home + "/.local/bin/claude");

        root.writeFile("home/Projects/web/package.json", "{}");
        // The lock file makes node_modules count as reinstallable and selects pnpm for the
        // reinstall command.
        root.writeFile("home/Projects/web/pnpm-lock.yaml", "");
        root.writeFile("home/Projects/web/node_modules/a/index.js", "x");
        root.writeFile("home/Projects/web/node_modules/b/index.js", "x");
        root.writeFile("home/Projects/crate/Cargo.toml", "");
        root.writeFile("home/Projects/crate/target/debug/app", "x");
        // Both sites are built alike. They differ in one file, written after the commits.
        for (const char* name : {"clean-site", "dirty-site"}) {
            const std::string site = std::string("home/Code/") + name;
            root.writeFile(site + "/package.json", "{}");
            // Ignoring .astro/ keeps the build output from making the repository dirty, so the
            // clean site really is clean.
            root.writeFile(site + "/.gitignore", ".astro/\n");
            root.writeFile(site + "/.astro/types.d.ts", "x");
            vorlo::testing::makeRepository(root / site);
            // A failing ASSERT returns from this helper only. The test that called it goes on with
            // a half-built home and will report more failures.
            ASSERT_EQ(vorlo::testing::runGit(root / site, {"add", ".gitignore", "package.json"}),
                      0);
            ASSERT_EQ(vorlo::testing::runGit(root / site, {"commit", "-q", "-m", "site"}), 0);
        }
        // Never added to git, so this untracked file is what makes the second site dirty.
        root.writeFile("home/Code/dirty-site/README", "edited\n");
        // Ageing comes last, after all writes and commits under these folders.
        age(home + "/Projects", 400);
        age(home + "/Code", 400);
    }

    // buildHome makes no device folders, so the devices measured in the tests come from this call.
    void installRecordedSimulators() { installRecordedSimctl(root / "other", root / "volumes"); }
};

}  // namespace

TEST_F(DevScannerStream, AFixtureHomeScansToRowsSizesVerdictsAndProjects) {
    buildHome();
    installRecordedSimulators();
    // The gate holds the live safety rules rather than ones made up for the test, so a rule change
    // that blocks one of these folders shows up here.
    auto scanner = DevScanner::make(
        std::make_shared<const vorlo::DeletionGate>(vorlo::Composition::liveSafetyRules()));

    vorlo::testing::EventLog events;
    auto stream =
        scanner->scanDevToolsStream(ScanAccess::full, events.onEvent(), events.onFinish());
    // Events arrive while the scan is running, so the log must not be read before this returns.
    stream->wait();
    EXPECT_EQ(events.finishCount, 1);

    // Every row comes before anything else, and every size names a row or
    // device sent before it.
    std::set<std::string> rowIDs;
    std::set<UUID> deviceIDs;
    // Turns true at the first event that is not a row and stays so. A row after that point fails
    // the test.
    bool othersBegan = false;
    for (const auto& event : events.events) {
        if (const auto* found = std::get_if<DeveloperScanEvents::DevToolFound>(&event)) {
            EXPECT_FALSE(othersBegan);
            rowIDs.insert(found->tool.id());
            continue;
        }
        othersBegan = true;
        if (const auto* size = std::get_if<DeveloperScanEvents::DevToolSizeResolved>(&event)) {
            EXPECT_TRUE(rowIDs.count(size->id)) << size->id;
        } else if (const auto* device = std::get_if<DeveloperScanEvents::SimulatorFound>(&event)) {
            deviceIDs.insert(device->device.id);
        } else if (const auto* sized =
                       std::get_if<DeveloperScanEvents::SimulatorSizeResolved>(&event)) {
            // A receiver looks up the device by this id, so a size that came before its device
            // would have nowhere to go.
            EXPECT_TRUE(deviceIDs.count(sized->id));
        }
        EXPECT_FALSE(std::holds_alternative<DeveloperScanEvents::ProjectGroupFound>(event));
    }

    // Keyed by definition key, since a row's id also depends on its paths and those differ in each
    // temporary home. Sizes are keyed by the full id, because that is what their events carry.
    std::map<std::string, DevTool> rows;
    for (const auto& found : events.all<DeveloperScanEvents::DevToolFound>()) {
        rows.emplace(found.tool.definitionKey(), found.tool);
    }
    std::map<std::string, DeveloperScanEvents::DevToolSizeResolved> sizes;
    for (const auto& size : events.all<DeveloperScanEvents::DevToolSizeResolved>()) {
        sizes.emplace(size.id, size);
    }
    struct Expected {
        const char* key;
        const char* name;
        SafetyLevel level;
        std::int64_t bytes;
    };
    const Expected expected[] = {
        {"npm-cache", "npm Cache", SafetyLevel::safe, 3 * 1024},
        {"gradle-global-cache", "Gradle Cache", SafetyLevel::safe, 2 * 1024},
        {"DerivedData", "Xcode Derived Data", SafetyLevel::safe, 1024},
        {"cargo", "Cargo Registry", SafetyLevel::safe, 1024},
        {"old-cli-versions", "Old Claude Code Versions", SafetyLevel::safe, 1024},
    };
    // An exact count, so an unexpected extra row fails here even though the loop below would not
    // look at it.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (const auto& e : expected) {
        // Stops before rows.at(), which would throw on a missing key and hide which row was
        // absent.
        ASSERT_EQ(rows.count(e.key), 1u) << e.key;
        const DevTool& row = rows.at(e.key);
        EXPECT_EQ(row.toolName, e.name);
        EXPECT_EQ(row.safetyInfo.level, e.level) << e.key;
        // The row itself says 0. The real size comes in a later event and is matched to the row
        // through its id.
        EXPECT_EQ(row.sizeBytes, 0);
        ASSERT_EQ(sizes.count(row.id()), 1u) << e.key;
        EXPECT_EQ(sizes.at(row.id()).sizeBytes, e.bytes) << e.key;
        // distantPast is the value for "nothing measured", so a later date shows that the files'
        // times were read.
        EXPECT_GT(sizes.at(row.id()).lastModified, FolderSizing::distantPast);
    }
    EXPECT_EQ(rows.at("old-cli-versions").paths(),
              std::vector<std::string>{home + "/.local/share/claude/versions/1.0.1"});

    // Simulators: the two shut-down devices with sizes, one batch of running ones.
    EXPECT_EQ(events.all<DeveloperScanEvents::SimulatorFound>().size(), 2u);
    const auto deviceSizes = events.all<DeveloperScanEvents::SimulatorSizeResolved>();
    ASSERT_EQ(deviceSizes.size(), 2u);
    EXPECT_EQ(deviceSizes[0].sizeBytes, 1024);
    const auto running = events.all<DeveloperScanEvents::RunningSimulatorsFound>();
    // Running devices come together in one event with their sizes already set, unlike the
    // shut-down ones, whose sizes follow in events of their own.
    ASSERT_EQ(running.size(), 1u);
    ASSERT_EQ(running[0].devices.size(), 2u);
    EXPECT_EQ(running[0].devices[0].sizeOnDisk, 1024);
    EXPECT_EQ(events.all<DeveloperScanEvents::SimulatorRuntimeFound>().size(), 4u);
    // One device listing for both simulator passes.
    const auto runs = simctlRuns();
    // A second entry would mean that the device pass and the runtime pass no longer share their
    // listing.
    EXPECT_EQ(std::count(runs.begin(), runs.end(), "list devices -j"), 1);

    // Projects, on their own stream.
    vorlo::testing::EventLog projectEvents;
    // Uses the same scanner again after its first stream has finished, so one scanner can serve
    // several streams.
    auto projects = scanner->discoverProjectsStream(ScanAccess::full, projectEvents.onEvent(),
                                                    projectEvents.onFinish());
    projects->wait();
    std::map<std::string, ProjectGroup> groups;
    for (const auto& found : projectEvents.all<DeveloperScanEvents::ProjectGroupFound>()) {
        groups.emplace(found.group.displayName, found.group);
    }
    ASSERT_EQ(groups.size(), 4u);
    // As many events as groups: this stream carries nothing but projects.
    EXPECT_EQ(projectEvents.events.size(), 4u);
    const auto& web = groups.at("web");
    ASSERT_EQ(web.artifacts.size(), 1u);
    EXPECT_EQ(web.artifacts[0].kind, DeletableArtifactKind::nodeModules);
    // Two files in node_modules, 1024 bytes each.
    EXPECT_EQ(web.artifacts[0].sizeBytes, 2 * 1024);
    EXPECT_EQ(web.artifacts[0].reinstallSafety, ReinstallSafetyStatus::reinstallable);
    // The path is put in single quotes, so a folder name with spaces would still work when the
    // command is pasted into a shell.
    EXPECT_EQ(web.artifacts[0].safetyInfo.reinstallCommand,
              "cd '" + home + "/Projects/web' && pnpm install");
    const auto& crate = groups.at("crate");
    EXPECT_EQ(crate.inferredTypes, std::vector<ProjectType>{ProjectType::rust});
    ASSERT_EQ(crate.artifacts.size(), 1u);
    EXPECT_EQ(crate.artifacts[0].kind, DeletableArtifactKind::target);
    EXPECT_EQ(crate.artifacts[0].safetyInfo.level, SafetyLevel::safe);

    // The store fills the git state of artefacts through the checker.
    GitStatusChecker checker([](const std::string& repository) {
        return GitStatusChecker::invokeGit(repository, [] { return true; });
    });
    // at() throws if a site has no artefact, which fails the test instead of reading past the end.
    const std::string clean = groups.at("clean-site").artifacts.at(0).path;
    const std::string dirty = groups.at("dirty-site").artifacts.at(0).path;
    EXPECT_EQ(clean, home + "/Code/clean-site/.astro");
    // Takes the paths of the artefacts, not of the repositories, and answers under the same paths.
    const auto statuses = checker.cleanupStatuses({clean, dirty});
    EXPECT_EQ(statuses.at(clean), GitWorktreeStatus::clean);
    // The artefact itself is ignored by git. The state comes from the repository around it, here
    // from the untracked README.
    EXPECT_EQ(statuses.at(dirty), GitWorktreeStatus::dirty);
}

// Cancels from inside the event handler at the third row. buildHome yields five rows, so two are
// still unsent at that point.
TEST_F(DevScannerStream, ACancelledScanEndsAfterTheRowsAlreadySent) {
    buildHome();
    installRecordedSimulators();
    auto scanner = DevScanner::make(
        std::make_shared<const vorlo::DeletionGate>(vorlo::Composition::liveSafetyRules()));
    // The handler can run before scanDevToolsStream has returned, when stream has no value yet. It
    // therefore waits on this future for the pointer. Ownership stays with stream.
    std::promise<DeveloperScanStream*> handle;
    std::shared_future<DeveloperScanStream*> ready = handle.get_future().share();
    vorlo::testing::EventLog events;
    int seen = 0;
    auto stream = scanner->scanDevToolsStream(
        ScanAccess::full,
        [&](DeveloperScanEvent event) {
            events.onEvent()(std::move(event));
            // The event is logged before the cancel, so the third row counts among those received.
            if (++seen == 3) {
                ready.get()->cancel();
            }
        },
        events.onFinish());
    // Has to follow the call at once: until the value is set, a handler that reached its third
    // event is blocked in get().
    handle.set_value(stream.get());
    stream->wait();
    EXPECT_EQ(events.finishCount, 1);
    // Exactly three: after cancel() returns, no further event may be sent, not even a row that was
    // ready.
    EXPECT_EQ(events.events.size(), 3u);
    EXPECT_EQ(events.all<DeveloperScanEvents::DevToolFound>().size(), 3u);
    // Nothing was measured and the simulator tool was never asked.
    EXPECT_FALSE(fs::exists(duLog));
    EXPECT_TRUE(simctlRuns().empty());
}

// Nothing is written to the home and no tool answers are installed, so the stream has nothing to
// report but must still call finish.
TEST_F(DevScannerStream, WithoutSimulatorsOrToolsTheStreamStillFinishes) {
    auto scanner = DevScanner::make(
        std::make_shared<const vorlo::DeletionGate>(vorlo::Composition::liveSafetyRules()));
    vorlo::testing::EventLog events;
    auto stream =
        scanner->scanDevToolsStream(ScanAccess::limited, events.onEvent(), events.onFinish());
    stream->wait();
    EXPECT_EQ(events.finishCount, 1);
    EXPECT_TRUE(events.events.empty());

    // Dropping the handle of a running discovery cancels it and it finishes.
    vorlo::testing::EventLog projects;
    {
        auto discovery = scanner->discoverProjectsStream(ScanAccess::full, projects.onEvent(),
                                                         projects.onFinish());
    }
    // There is no wait() before this check, so the handle's destructor must itself wait for the
    // finish call. The log is declared outside the block because the handlers use it until then.
    EXPECT_EQ(projects.finishCount, 1);
}

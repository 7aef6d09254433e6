/*
 * Drives the store's removal of command-line tools from scan to result, with shell scripts
 * standing in for the programs it runs. Scan results do not come from a real scan: each started
 * scan waits in fake.commandLineToolScans until a test answers it by index. A removal then needs a
 * fixed order: answer the scan, tick rows, request a plan, confirm it. The tests read the outcome
 * from the plan's states, the scripts' logs, the trashed paths and the history on disk.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/CommandLineTools/CommandLineToolCatalog.hpp"
#include "core/CommandLineTools/CommandLineToolScanPolicy.hpp"
#include "core/Composition/Composition.hpp"
#include "core/Store/CleaningFixture.hpp"
#include "support/PropertyListFixture.hpp"

namespace vorlo::testing {

namespace {

namespace fs = std::filesystem;
using RemovalPhase = CommandLineToolRemovalPlan::Phase;
using State = CommandLineToolRemovalPlan::ItemState;

// A file that does not exist gives an empty string, not an error. The tests rely on this: a script
// that was never run has no log, so calls() returns 0 for it.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

// Command-line tools over a fixture home: a catalogued tool with a launch
// agent, package-manager tools whose managers are fake scripts, and fake
// launchctl and lsof that log how they were called.
class VorloStoreCommandLineToolsTest : public CleaningFixture {
  protected:
    void SetUp() override {
        CleaningFixture::SetUp();
        // The shipped catalogues decide which folders are tools.
        Bundle::setResourcesDirectoryForTesting(GLIMBROOK_SOURCE_DIR "/resources");
        // The reset has to follow the change of resources folder. A shared catalogue loaded
        // earlier would otherwise stay in use and the tool under ~/.rye might not be recognised.
        CommandLineToolCatalog::resetSharedForTesting();
        // The 8192 bytes written here are the size rye() reports, and they enter the selected
        // total in the first test.
        root.writeFile("home/.rye/bin/rye", std::string(8192, 'r'));
        // The agent's first program argument points into the tool's folder. That path is what
        // links the agent to the tool, so the plist is later stopped, trashed or restarted
        // together with it.
        writePropertyList(
            root, "home/Library/LaunchAgents/dev.rye.agent.plist",
            {{"Label", "dev.rye.agent"},
             {"ProgramArguments", nlohmann::json::array({at(".rye/bin/rye"), "serve"})}},
            false);
        // The script bodies are copied into files at this point. Changing launchctlBody or
        // lsofBody afterwards has no effect until the script is written again.
        Locations::setOverride("/bin/launchctl", script("launchctl", launchctlBody));
        Locations::setOverride("/usr/sbin/lsof", script("lsof", lsofBody));

        CommandLineToolEffects effects = CommandLineToolEffects::live(home);
        // The in-use check pauses between its repeated looks at the open files. An empty pause
        // keeps the nine looks of the refusal test from taking real time.
        effects.check.pause = [] {};
        commandLineToolEffects = effects;
        makeStore();
    }

    void TearDown() override {
        CleaningFixture::TearDown();
        // Later tests load the catalogue of their own resources.
        CommandLineToolCatalog::resetSharedForTesting();
    }

    // A fake program in the tools folder: it logs its arguments to
    // "<name>.log", then runs `body`.
    std::string script(const std::string& name, const std::string& body) {
        const std::string path = tools / name;
        // "$*" joins the arguments with spaces, so one call is one log line, such as "uninstall
        // stays". The log line comes before the body and is therefore kept when the body fails.
        // Writing a script a second time replaces the program but not its log, which is only
        // appended to.
        std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << (tools / name)
                            << ".log'\n"
                            << body << "\n";
        // The owner's execute permission is needed because the store starts these files as
        // programs.
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    std::string log(const std::string& name) const { return readAll(tools / (name + ".log")); }
    // One line per call makes the newline count the call count. This holds as long as no argument
    // contains a newline itself.
    int calls(const std::string& name) const {
        const auto text = log(name);
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    // Finds the tool through the real catalogue and pairing code instead of building it by hand,
    // so the launch agent is attached the way a scan would attach it. The size is filled in as a
    // constant.
    StandaloneCommandLineTool rye() const {
        const auto appCatalog = Composition::liveAppCatalogFolders();
        const auto installs = CommandLineToolScanPolicy::sharedPairedInstalls(
            home, ProcessRunner::processEnvironment(), appCatalog, {});
        for (const auto& install : installs) {
            if (install.name == "Rye") {
                return {install, 8192, {}};
            }
        }
        // ASSERT macros cannot be used in a function that returns a value. The failure is recorded
        // here and an empty tool returned, which is why the tests assert the name "Rye" before
        // going on. The message tells a missing catalogue entry from a missing folder.
        ADD_FAILURE() << "Rye is not paired: " << installs.size() << " installs, catalogue of "
                      << CommandLineToolCatalog::shared(appCatalog).entries.size()
                      << ", app folders " << appCatalog.has_value() << " "
                      << fs::exists(at(".rye"));
        return {};
    }
    // A package-manager tool whose manager is the fake `program` (none: no
    // manager found), installed at `location` in the home folder.
    PackageManagerTool managed(PackageManager manager, const std::string& name,
                               std::optional<std::string> program, std::int64_t size) {
        PackageManagerTool tool;
        tool.manager = manager;
        tool.name = name;
        tool.locations = {folder("managed/" + name)};
        // Without a program the executable stays unset, and the run ends that tool as
        // managerMissing instead of trying to start anything.
        if (program) {
            tool.executable = tools / *program;
        }
        tool.arguments = {"uninstall", name};
        tool.sizeBytes = size;
        return tool;
    }
    // Answers the newest scan. If none was started, size() - 1 wraps round to the largest value,
    // and the bound check in answerScanAt stops it before the element is touched.
    void answerScan(CommandLineToolScanResult result) {
        answerScanAt(fake.commandLineToolScans.size() - 1, std::move(result));
    }
    void answerScanAt(std::size_t scan, CommandLineToolScanResult result) {
        ASSERT_LT(scan, fake.commandLineToolScans.size());
        fake.commandLineToolScans[scan].set(std::move(result));
        // Lets the waiting scan take the answer, so callers can check the store's state as soon as
        // this returns.
        actor.runUntilIdle();
    }
    // Returns only when the task has finished. A test that has to look at a run halfway spawns the
    // task itself.
    void run(MainTask<void> task) {
        auto handle = scope->spawn(std::move(task));
        runUntil([&] { return handle.isFinished(); });
    }
    // Dereferences without a check, so a plan must exist. Tests call it only after a request that
    // had something ticked, and before the review is closed.
    const CommandLineToolRemovalPlan& plan() const { return *store->commandLineToolRemovalPlan(); }

    std::string launchctlBody = "exit 0";
    // One process of another folder: nothing holds the tools' files.
    std::string lsofBody = "printf 'p1\\ncinit\\nn/sbin/init\\n'";
};

// Five tools take five different ways through one run: moved to the Trash, removed by the manager,
// manager failed, manager without effect, manager missing. One failure must not keep the others
// from being handled.
TEST_F(VorloStoreCommandLineToolsTest, ARunMovesTheToolsAndHasTheManagersRemoveTheirs) {
    // Only brew deletes its folder. npm fails and its stderr text becomes the row's message; uv
    // exits with 0 but leaves the folder, which shows that a good exit status alone does not count
    // as removed.
    script("brew", "rm -rf \"" + at("managed/wget") + "\"");
    script("npm", "echo 'npm ERR! permission denied' >&2; exit 1");
    script("uv", "exit 0");
    const auto standalone = rye();
    ASSERT_EQ(standalone.name(), "Rye");
    ASSERT_EQ(standalone.install.launchAgents.size(), 1u);
    const auto wget = managed(PackageManager::homebrew, "wget", "brew", 1000);
    const auto left = managed(PackageManager::npm, "left", "npm", 2000);
    const auto stays = managed(PackageManager::uv, "stays", "uv", 3000);
    const auto orphaned = managed(PackageManager::cargo, "orphaned", std::nullopt, 4000);

    // The queue's step runs the scan.
    store->requestScan({ScanStep::commandLineTools});
    actor.runUntilIdle();
    ASSERT_EQ(fake.commandLineToolScans.size(), 1u);
    EXPECT_TRUE(store->isScanningCommandLineTools());
    EXPECT_TRUE(store->isCommandLineToolsScanPending());
    // The first list holds standalone tools, the second those owned by a package manager.
    answerScan({{standalone}, {wget, left, stays, orphaned}});
    EXPECT_TRUE(store->hasCompletedCommandLineToolScan());
    EXPECT_FALSE(store->isScanningCommandLineTools());
    EXPECT_FALSE(store->isCommandLineToolsScanPending());

    for (const auto& id : {standalone.id(), wget.id(), left.id(), stays.id(), orphaned.id()}) {
        store->toggleCommandLineToolSelected(id);
    }
    // All five are ticked, so the total is 8192 + 1000 + 2000 + 3000 + 4000 = 18192 bytes,
    // including the tool whose manager is missing.
    EXPECT_EQ(store->selectedCommandLineToolBytes(), 8192 + 1000 + 2000 + 3000 + 4000);
    store->requestCommandLineToolRemoval();
    ASSERT_TRUE(store->commandLineToolRemovalPlan());
    EXPECT_EQ(plan().phase, RemovalPhase::review);
    run(store->confirmCommandLineToolRemoval());

    EXPECT_EQ(plan().phase, RemovalPhase::finished);
    EXPECT_FALSE(plan().refusal);
    EXPECT_EQ(plan().state(standalone.id()), State::movedToTrash());
    EXPECT_EQ(plan().state(wget.id()), State::removedByManager());
    EXPECT_EQ(plan().state(left.id()), State::failed("npm ERR! permission denied"));
    EXPECT_EQ(plan().state(stays.id()), State::failed("uv finished, but stays is still there."));
    EXPECT_EQ(plan().state(orphaned.id()), State::managerMissing());
    EXPECT_FALSE(store->isDeleting());

    // The agent was stopped before its tool moved; it is not started again.
    EXPECT_EQ(log("launchctl"), "bootout gui/" + std::to_string(::getuid()) + "/dev.rye.agent\n");
    // The first look finds no process holding the tool's files, so no further look is made.
    EXPECT_EQ(calls("lsof"), 1);
    // The agent's plist goes to the Trash along with the tool's folder. The folder removed by brew
    // is not here, since the manager deleted it outright.
    EXPECT_EQ(trashedPaths(),
              (std::set<std::string>{at(".rye"), at("Library/LaunchAgents/dev.rye.agent.plist")}));
    EXPECT_EQ(log("uv"), "uninstall stays\n");

    // Removed rows leave the list and the selection; the others stay ticked.
    EXPECT_TRUE(store->commandLineTools().standalone.empty());
    ASSERT_EQ(store->commandLineTools().managed.size(), 3u);
    EXPECT_EQ(store->commandLineToolSelectedIDs(),
              (std::set<std::string>{left.id(), stays.id(), orphaned.id()}));

    ASSERT_TRUE(store->lastDeletionReport());
    const auto& report = *store->lastDeletionReport();
    // Only wget's 1000 bytes were removed directly. The 8192 bytes of the trashed tool are not
    // included, nor are the 2000 and 3000 of the tools that stayed.
    EXPECT_EQ(report.bytesRemovedDirectly, 1000);
    // The three items are the tool's folder, its agent's plist and wget's folder. The one removed
    // by a manager comes last and is not marked as moved to the Trash.
    ASSERT_EQ(report.deletedItems.size(), 3u);
    EXPECT_FALSE(report.deletedItems.back().movedToTrash);
    EXPECT_EQ(report.deletedItems.back().path, wget.locations.front());
    const auto entries = historyOnDisk();
    const auto sessions = ledgerSessions();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(sessions.size(), 1u);
    // The history entry and the ledger session carry the same id, which ties the two records of
    // one run together.
    EXPECT_EQ(entries[0].id, sessions[0].id);
    EXPECT_EQ(sessions[0].source, CleanupSource::commandLineTools);

    // A second confirm of a finished plan does nothing; closing removes it.
    run(store->confirmCommandLineToolRemoval());
    EXPECT_EQ(historyOnDisk().size(), 1u);
    store->closeCommandLineToolRemoval();
    EXPECT_FALSE(store->commandLineToolRemovalPlan());
}

// The check runs after the agent was stopped, so a refusal has to undo that stop. The tool, the
// Trash and the history must be as they were before.
TEST_F(VorloStoreCommandLineToolsTest, AProcessUsingAToolRefusesTheRunAndRestartsItsAgent) {
    // node keeps the tool's program open until long after its agent stopped.
    lsofBody = "printf 'p4242\\ncnode\\nn" + at(".rye/bin/rye") + "\\n'";
    // The script from SetUp still has the old body, so it is written again with the listing that
    // names node.
    Locations::setOverride("/usr/sbin/lsof", script("lsof", lsofBody));
    const auto standalone = rye();
    ASSERT_EQ(standalone.name(), "Rye");
    store->requestScan({ScanStep::commandLineTools});
    actor.runUntilIdle();
    answerScan({{standalone}, {}});
    store->toggleCommandLineToolSelected(standalone.id());
    store->requestCommandLineToolRemoval();
    run(store->confirmCommandLineToolRemoval());

    // A refusal puts the plan back into review with a reason instead of finishing it, so the user
    // can confirm the same plan again. The second half of this test does that.
    EXPECT_EQ(plan().phase, RemovalPhase::review);
    EXPECT_EQ(plan().refusal,
              "Quit node (4242) first. It is using files Glimbrook is about to remove. "
              "Glimbrook started the background jobs it had stopped again.");
    EXPECT_TRUE(plan().states.empty());
    EXPECT_EQ(calls("lsof"), 9) << "one look, then eight more while the agent's process exits";
    const auto uid = std::to_string(::getuid());
    // The order matters: bootout stops the agent by its label, and bootstrap loads it again from
    // its plist, which must still be in place.
    EXPECT_EQ(log("launchctl"), "bootout gui/" + uid + "/dev.rye.agent\nbootstrap gui/" + uid +
                                    " " + at("Library/LaunchAgents/dev.rye.agent.plist") + "\n");
    EXPECT_TRUE(fs::exists(at(".rye/bin/rye")));
    EXPECT_TRUE(trashedPaths().empty());
    EXPECT_FALSE(store->isDeleting());
    EXPECT_TRUE(historyOnDisk().empty());

    // Without a listing of open files nothing is touched either.
    Locations::setOverride("/usr/sbin/lsof", script("lsof", "exit 1"));
    // Confirms the same plan once more. A failing lsof is treated as "cannot tell", not as
    // "nothing is open", so the run is refused again and the agent restarted.
    run(store->confirmCommandLineToolRemoval());
    EXPECT_EQ(plan().phase, RemovalPhase::review);
    EXPECT_EQ(plan().refusal,
              "Glimbrook couldn't check whether these tools are in use, so it left them alone. "
              "Try again in a moment. Glimbrook started the background jobs it had stopped again.");
    EXPECT_TRUE(fs::exists(at(".rye/bin/rye")));
}

TEST_F(VorloStoreCommandLineToolsTest, PackageManagerToolsAloneRunNoCheck) {
    const auto gone = managed(PackageManager::npm, "gone", "npm", 500);
    script("npm", "exit 0");
    // The folder disappears before the run while the scan result still lists the tool, as happens
    // when the user removes it by hand.
    fs::remove_all(gone.locations.front());
    store->requestScan({ScanStep::commandLineTools});
    actor.runUntilIdle();
    answerScan({{}, {gone}});
    store->toggleCommandLineToolSelected(gone.id());
    store->requestCommandLineToolRemoval();
    // The plan's tools hold only standalone ones. With none of those there are no files to check
    // for use, which is why lsof is not called.
    EXPECT_TRUE(plan().tools.empty());
    run(store->confirmCommandLineToolRemoval());
    // Nothing of it was left: the manager was not even run, and the row goes
    // although nothing was counted, recorded or reported.
    EXPECT_EQ(plan().phase, RemovalPhase::finished);
    EXPECT_EQ(plan().state(gone.id()), State::removedByManager());
    EXPECT_EQ(calls("lsof"), 0);
    EXPECT_EQ(calls("npm"), 0);
    EXPECT_TRUE(store->commandLineTools().managed.empty());
    EXPECT_TRUE(store->commandLineToolSelectedIDs().empty());
    EXPECT_FALSE(store->lastDeletionReport());
    EXPECT_TRUE(historyOnDisk().empty());
}

// A plan belongs to one review, and a run must write only into the plan it started from. The test
// holds a run halfway and opens a second review over it.
TEST_F(VorloStoreCommandLineToolsTest, AReviewUnderWayCannotBeClosedOrReplacedUnseen) {
    const auto standalone = rye();
    ASSERT_EQ(standalone.name(), "Rye");
    // It only has to be another row that can be ticked; its missing manager plays no part, since
    // its plan never runs.
    const auto other = managed(PackageManager::pipx, "black", std::nullopt, 10);
    store->requestScan({ScanStep::commandLineTools});
    actor.runUntilIdle();
    answerScan({{standalone}, {other}});
    // Nothing ticked: no plan.
    store->requestCommandLineToolRemoval();
    EXPECT_FALSE(store->commandLineToolRemovalPlan());
    store->toggleCommandLineToolSelected(standalone.id());
    store->requestCommandLineToolRemoval();
    const auto firstID = plan().id;

    // Holds the run inside its move to the Trash, which gives the test a stable moment in the
    // working phase.
    holdTrash = true;
    auto running = scope->spawn(store->confirmCommandLineToolRemoval());
    runUntil([&] { return plan().phase == RemovalPhase::working; });
    store->closeCommandLineToolRemoval();
    ASSERT_TRUE(store->commandLineToolRemovalPlan()) << "a run under way keeps its review";
    // Another clean cannot start meanwhile.
    store->toggleCommandLineToolSelected(other.id());
    // Asking again does replace the visible plan, unlike closing it. The new id is how the running
    // task's plan and the new one are told apart.
    store->requestCommandLineToolRemoval();
    ASSERT_NE(plan().id, firstID);
    run(store->confirmCommandLineToolRemoval());
    EXPECT_EQ(store->errorMessage(),
              "Glimbrook is already cleaning. Wait for it to finish, then try again.");
    EXPECT_EQ(plan().phase, RemovalPhase::review);

    holdTrash = false;
    runUntil([&] { return running.isFinished(); });
    // The old run did not write into the new review, but its row is gone.
    EXPECT_EQ(plan().phase, RemovalPhase::review);
    // The first run has finished by now, yet its states are absent from the second plan. Its
    // effects on the tool list, the selection and the history still apply.
    EXPECT_TRUE(plan().states.empty());
    EXPECT_TRUE(store->commandLineTools().standalone.empty());
    EXPECT_EQ(store->commandLineToolSelectedIDs(), std::set<std::string>{other.id()});
    EXPECT_EQ(historyOnDisk().size(), 1u);
    EXPECT_FALSE(store->isDeleting());
}

// Two scans overlap and the older answers first. Its result is dropped, so the list stays empty
// and the store still counts as scanning until the newer one answers.
TEST_F(VorloStoreCommandLineToolsTest, OnlyTheNewestScanPublishes) {
    const auto a = managed(PackageManager::npm, "a", "npm", 1);
    const auto b = managed(PackageManager::npm, "b", "npm", 1);
    auto first = start(store->scanCommandLineTools());
    auto second = start(store->scanCommandLineTools());
    // Indexes follow the order in which the scans were started, so 0 is the outdated one.
    answerScanAt(0, {{}, {a}});
    EXPECT_TRUE(store->commandLineTools().isEmpty());
    EXPECT_TRUE(store->isScanningCommandLineTools());
    EXPECT_FALSE(store->hasSessionResults(ScanStep::commandLineTools));
    answerScanAt(1, {{}, {a, b}});
    EXPECT_EQ(store->commandLineTools().managed.size(), 2u);
    EXPECT_TRUE(store->hasCompletedCommandLineToolScan());
    // The scan-timing labels and the queue take the tools as scanned.
    EXPECT_TRUE(store->hasSessionResults(ScanStep::commandLineTools));

    // A tool gone at the next scan leaves the selection.
    store->toggleCommandLineToolSelected(a.id());
    store->toggleCommandLineToolSelected(b.id());
    start(store->scanCommandLineTools());
    answerScanAt(2, {{}, {b}});
    EXPECT_EQ(store->commandLineToolSelectedIDs(), std::set<std::string>{b.id()});
    // Done once: the if-needed form does not scan again.
    start(store->scanCommandLineToolsIfNeeded());
    // The three are the two overlapping scans and the repeated one; the last call added none.
    EXPECT_EQ(fake.commandLineToolScans.size(), 3u);
}

}  // namespace vorlo::testing

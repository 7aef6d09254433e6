#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/Screens/Protection/ProtectionTabState.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// Member order matters here. The folder comes first because the environment overrides point into
// it, and the model and state come last because each is built on the member before it. Destruction
// runs the other way round, so the folder outlasts its users.
class ProtectionTabStateTest : public ::testing::Test {
  protected:
    TempDir dir;
    ScopedEnv home{"HOME", dir.makeDir("home")};
    ScopedEnv scannerControl{"FAKE_CLAMSCAN_DIR", dir.makeDir("control")};
    ScopedEnv trashHome{"XDG_DATA_HOME", dir.makeDir("data")};
    // Resolved up front because the location line in the results is compared with exactly this
    // string.
    std::string root = PathContainment::resolved(dir.makeDir("scan"));
    ManualMainActor actor;
    ProtectionModel model{actor, {[] {
                              return std::optional<VirusScanner>(
                                  VirusScanner{GLIMBROOK_FIXTURES_DIR "/clamscan/clamscan"});
                          }}};
    ProtectionTabState state{model};

    // Sets what the next scanner run prints and the status it exits with. Call it before starting
    // the scan; a later answer goes to the same two files.
    void answer(const std::string& output, int status) const {
        dir.writeFile("control/output", output);
        dir.writeFile("control/status", std::to_string(status));
    }
    // The order counts: waiting first lets the background work hand over its last results, and
    // draining afterwards runs them. The other way round, results could stay queued and the checks
    // would see a scan still going.
    void settle() {
        model.waitForBackgroundWork();
        actor.runUntilIdle();
    }
};

TEST_F(ProtectionTabStateTest, TheLiteScanCoversTheHomeFolderAndTheFullScanTheRoot) {
    EXPECT_EQ(state.scanMode(), ProtectionTabState::ScanMode::lite);
    EXPECT_EQ(state.selectedMode().description, "Scan your home folder.");
    EXPECT_EQ(ProtectionTabState::root(ProtectionTabState::ScanMode::lite), dir / "home");
    EXPECT_EQ(ProtectionTabState::root(ProtectionTabState::ScanMode::full), "/");
    state.setScanMode(ProtectionTabState::ScanMode::full);
    EXPECT_EQ(state.selectedMode().label, "Full System Scan");
    EXPECT_EQ(state.selectedMode().description, "Scan accessible files across this Mac.");
}

TEST_F(ProtectionTabStateTest, BeforeAnyScanNothingButTheEnabledControlsShows) {
    EXPECT_TRUE(state.controlsEnabled());
    EXPECT_FALSE(state.showsProgress());
    EXPECT_FALSE(state.results());
    EXPECT_FALSE(state.isComplete());
    EXPECT_FALSE(state.currentFileLine());
}

TEST_F(ProtectionTabStateTest, DuringAScanTheControlsWaitAndStopTurnsIntoStopping) {
    const std::string file = dir.writeFile("scan/a.bin", "x");
    answer(file + ": Sig FOUND\n", 0);
    // Has to be in place before the scan starts, since the checks below need one that is still
    // running.
    dir.writeFile("control/hold", "");
    state.scanFolder(root);
    EXPECT_FALSE(state.controlsEnabled());
    EXPECT_TRUE(state.showsProgress());
    EXPECT_EQ(state.progressLabel(), "Scanning files…");
    EXPECT_TRUE(state.stopEnabled());
    state.setScanMode(ProtectionTabState::ScanMode::full);  // the picker is disabled
    EXPECT_EQ(state.scanMode(), ProtectionTabState::ScanMode::lite);
    // The file name comes from background work through the actor, so each pass drains the actor
    // and then gives the scanner time to print.
    while (!state.currentFileLine()) {
        actor.runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(state.currentFileLine(), file);
    // The label and the stop button change at once, before the actor is drained again.
    model.stopScan();
    EXPECT_EQ(state.progressLabel(), "Stopping scan…");
    EXPECT_FALSE(state.stopEnabled());
    settle();

    const auto results = state.results();
    ASSERT_TRUE(results);
    EXPECT_EQ(results->locationLine, "Scan location: " + root);
    EXPECT_EQ(results->countLine, "Detections: 1");
    EXPECT_EQ(results->note,
              "Scan stopped. Detections below are from files checked before stopping.");
    EXPECT_FALSE(state.isComplete());
    EXPECT_FALSE(state.currentFileLine());
}

TEST_F(ProtectionTabStateTest, ResultsMarkMovedRowsAndNoteAnIncompleteScan) {
    const std::string first = dir.writeFile("scan/a.bin", "x");
    const std::string second = dir.writeFile("scan/b.bin", "y");
    answer(first + ": One FOUND\n" + second + ": Two FOUND\n", 1);
    state.scanFolder(root);
    settle();
    EXPECT_TRUE(state.isComplete());
    EXPECT_FALSE(state.results()->note);

    state.askToMove(first);
    ASSERT_TRUE(model.removal());
    EXPECT_EQ(model.removal()->signature, "One");
    // Narrowed before the removal starts, so a scanner run during it would report the first file
    // alone.
    answer(first + ": One FOUND\n", 1);
    model.trashConfirmedDetection(*model.removal());
    EXPECT_FALSE(state.results()->rows[1].canMove);  // every row waits while removing
    settle();
    // A moved detection keeps its row and is marked, so the list still has two rows.
    const auto rows = state.results()->rows;
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_TRUE(rows[0].isMoved);
    EXPECT_FALSE(rows[0].canMove);
    EXPECT_FALSE(rows[1].isMoved);
    EXPECT_TRUE(rows[1].canMove);

    // The scanner still names the first file, which was moved above, and the expected count is 0.
    // Exit status 1 also ended the complete scan earlier, so the warning line is what brings the
    // note.
    answer(first + ": One FOUND\nLibClamAV Warning: skipped\n", 1);
    state.scanFolder(root);
    settle();
    EXPECT_EQ(state.results()->note,
              "Scan incomplete. Some files could not be scanned or exceeded engine limits.");
    EXPECT_EQ(state.results()->countLine, "Detections: 0");
}

}  // namespace
}  // namespace vorlo

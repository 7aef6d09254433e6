/*
 * Runs ProtectionModel through scans, stops, failures and removals, with a fake scanner and a main
 * actor that moves only when the test says so. Each test writes the scanner's output and exit
 * status first, starts an action, checks the state set at once, and then calls settle to apply the
 * background result. The model admits one activity at a time: a scan is refused during a removal,
 * and a removal during a scan. Sounds are recorded in order, so silence can be checked as well.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "core/Protection/ProtectionModel.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;

namespace vorlo {
namespace {

using testing::ScopedEnv;
using testing::TempDir;
using Sound = ProtectionModel::Sound;

// The model over the fake scanner, on a hand-driven main actor: each step
// waits for the background run, then lets the main actor apply its result.
class ProtectionModelTest : public ::testing::Test {
  protected:
    // Members are built in this order and destroyed in reverse: the folder comes first because the
    // others lie inside it, and the model comes last because it uses the actor and the callbacks
    // use the members above.
    TempDir dir;
    std::string control = dir.makeDir("control");
    ScopedEnv scannerControl{"FAKE_CLAMSCAN_DIR", control};
    // The desktop trash lives under this variable's folder, so files moved by the tests stay
    // inside the temporary directory.
    ScopedEnv trashHome{"XDG_DATA_HOME", dir.makeDir("data")};
    std::string root = PathContainment::resolved(dir.makeDir("scan"));
    // Read each time the model asks for the scanner, so a test can take the scanner away between
    // two scans.
    bool installed = true;
    std::vector<Sound> played;
    ManualMainActor actor;
    ProtectionModel model{actor,
                          {[this]() -> std::optional<VirusScanner> {
                               if (!installed) {
                                   return std::nullopt;
                               }
                               return VirusScanner{GLIMBROOK_FIXTURES_DIR "/clamscan/clamscan"};
                           },
                           [this](Sound sound) { played.push_back(sound); }}};

    // Has to be called before the scan it is meant for; the files stay in place, so a later scan
    // gets the same answer unless it is replaced.
    void answer(const std::string& output, int status) const {
        dir.writeFile("control/output", output);
        dir.writeFile("control/status", std::to_string(status));
    }
    void settle() {
        // The order matters: the background run hands its result to the main actor, so draining
        // the actor first could miss it. It also means that a scan held open must be stopped
        // before this is called.
        model.waitForBackgroundWork();
        actor.runUntilIdle();
    }
    void scanToEnd() {
        model.scan(root);
        settle();
    }
};

TEST_F(ProtectionModelTest, WithoutAScannerOnlyTheInstallHintChanges) {
    const std::string infected = dir.writeFile("scan/a.bin", "x");
    answer(infected + ": Sig FOUND\n", 1);
    scanToEnd();
    ASSERT_TRUE(model.report());

    installed = false;
    // No settle is needed, since the refusal happens within the call; the report of the earlier
    // scan must survive it.
    model.scan(root);
    EXPECT_FALSE(model.isScanning());
    EXPECT_EQ(model.message(), ProtectionModel::installHint);
    ASSERT_TRUE(model.report());
    EXPECT_EQ(model.report()->detections.size(), 1U);
}

TEST_F(ProtectionModelTest, ACompleteScanPublishesItsReportAndPlaysTheSoundOfItsOutcome) {
    answer("", 0);
    model.scan(root);
    // The flag is set inside scan itself, and it cannot fall back before settle because nothing
    // else runs the main actor.
    EXPECT_TRUE(model.isScanning());
    EXPECT_EQ(model.scanRoot(), root);
    settle();
    EXPECT_FALSE(model.isScanning());
    ASSERT_TRUE(model.report());
    EXPECT_TRUE(model.report()->detections.empty());

    const std::string infected = dir.writeFile("scan/a.bin", "x");
    answer(infected + ": Sig FOUND\n", 1);
    scanToEnd();
    EXPECT_EQ(model.report()->detections.size(), 1U);

    // Same detection and status as before, but the warning line makes the report incomplete.
    answer(infected + ": Sig FOUND\nLibClamAV Warning: skipped\n", 1);
    scanToEnd();
    EXPECT_TRUE(model.report()->incomplete);
    // Three scans but two sounds: clear, then done for the detection, and none for the incomplete
    // one.
    EXPECT_EQ(played, (std::vector<Sound>{Sound::afterScanningClear, Sound::afterScanningDone}));
}

TEST_F(ProtectionModelTest, AStoppedScanPublishesItsPartialReportSilently) {
    const std::string infected = dir.writeFile("scan/a.bin", "x");
    answer(infected + ": Sig FOUND\n", 0);
    // Written before the scan starts, so that the scan is still running when the test stops it.
    dir.writeFile("control/hold", "");
    model.scan(root);
    // The scanner is running once the file in hand has been reported.
    while (model.currentFile().empty()) {
        // The current file reaches the model only through the main actor, so the loop has to drain
        // it itself; settle would wait for the end of a scan that is being held.
        actor.runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(model.currentFile(), infected);
    model.stopScan();
    // Stopping is only a request at first: the flag stays up until settle delivers the partial
    // report.
    EXPECT_TRUE(model.isStopping());
    model.stopScan();  // a second stop changes nothing
    EXPECT_TRUE(model.isStopping());
    settle();
    EXPECT_FALSE(model.isStopping());
    EXPECT_FALSE(model.isScanning());
    ASSERT_TRUE(model.report());
    EXPECT_TRUE(model.report()->stopped);
    EXPECT_TRUE(model.report()->incomplete);
    // The detection printed before the stop is kept, although the report is marked stopped and
    // incomplete.
    EXPECT_EQ(model.report()->detections.size(), 1U);
    EXPECT_TRUE(played.empty());

    model.stopScan();  // no scan runs
    EXPECT_FALSE(model.isStopping());
}

TEST_F(ProtectionModelTest, AFailedScanShowsItsTextAndLeavesNoReport) {
    // A good scan first, so that there is a report for the failed one to clear.
    answer("", 0);
    scanToEnd();
    answer("LibClamAV Error: no database\n", 2);
    scanToEnd();
    EXPECT_FALSE(model.report());
    // The scanner's own error line follows the fixed sentence, without its line break.
    EXPECT_EQ(model.message(), "ClamAV could not complete the scan. LibClamAV Error: no database");
    EXPECT_FALSE(model.isScanning());
}

TEST_F(ProtectionModelTest, MovesAConfirmedDetectionWithItsReceiptAndANewScanForgetsIt) {
    const std::string infected = dir.writeFile("scan/a.bin", "1234567");
    answer(infected + ": Sig FOUND\n", 1);
    scanToEnd();
    const auto detection = model.report()->detections.at(0);
    model.setRemoval(detection);
    ASSERT_TRUE(model.removal());

    model.trashConfirmedDetection(detection);
    // The removal starts within the call: the flag is raised and the pending confirmation cleared
    // before any background work is applied.
    EXPECT_TRUE(model.isRemoving());
    EXPECT_FALSE(model.removal());
    model.scan(root);  // refused while removing
    EXPECT_FALSE(model.isScanning());
    settle();
    EXPECT_FALSE(model.isRemoving());
    EXPECT_EQ(model.removed(), std::set<std::string>{infected});
    EXPECT_FALSE(fs::exists(infected));
    ASSERT_TRUE(model.cleanupReceipt());
    EXPECT_EQ(model.cleanupReceipt()->movedCount, 1);
    // The file holds the seven characters 1234567.
    EXPECT_EQ(model.cleanupReceipt()->movedBytes, 7);
    EXPECT_EQ(played.back(), Sound::afterVirusCleared);
    EXPECT_EQ(model.report()->detections.size(), 1U);  // the report stays as it was
    model.clearCleanupReceipt();
    EXPECT_FALSE(model.cleanupReceipt());

    answer("", 0);
    // Only a new scan empties the removed set; clearing the receipt did not touch it.
    scanToEnd();
    EXPECT_TRUE(model.removed().empty());
}

TEST_F(ProtectionModelTest, ARemovalThatCannotBeConfirmedShowsWhyAndMovesNothing) {
    const std::string infected = dir.writeFile("scan/a.bin", "1234567");
    answer(infected + ": Sig FOUND\n", 1);
    scanToEnd();
    const auto detection = model.report()->detections.at(0);
    // The temporary stream closes at the end of the statement, so the file has already grown from
    // 7 to 14 bytes when the removal compares it with the detection.
    std::ofstream(infected, std::ios::app) << "changed";
    model.trashConfirmedDetection(detection);
    settle();
    EXPECT_EQ(model.message(),
              "The file changed or the detection could not be confirmed. Run a new scan.");
    EXPECT_TRUE(model.removed().empty());
    EXPECT_FALSE(model.cleanupReceipt());
    EXPECT_TRUE(fs::exists(infected));
}

TEST_F(ProtectionModelTest, ARemovalDuringAScanIsIgnored) {
    const std::string infected = dir.writeFile("scan/a.bin", "x");
    answer(infected + ": Sig FOUND\n", 1);
    scanToEnd();
    const auto detection = model.report()->detections.at(0);
    dir.writeFile("control/hold", "");
    model.scan(root);
    model.trashConfirmedDetection(detection);
    EXPECT_FALSE(model.isRemoving());
    // Ends the held scan, which settle would otherwise wait for; the file is then checked after
    // all work is done, so a removal that was merely delayed would show.
    model.stopScan();
    settle();
    EXPECT_TRUE(fs::exists(infected));
}

}  // namespace
}  // namespace vorlo

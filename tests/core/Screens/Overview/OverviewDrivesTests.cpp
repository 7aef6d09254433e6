/*
 * Runs the drives card against real files in a temporary folder that stands for a mounted drive.
 * Picked files go through choose, which opens a review, and clean, which closes it and queues the
 * move as off-main work. Nothing is moved until runWork runs the queued jobs and then the manual
 * main actor, so a test can look at the card, or destroy it, between those steps. The results are
 * read from the card's message and receipt and from the fixture's Trash folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Screens/Overview/OverviewDrivesView.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "platform/Trash/Trash.hpp"
#include "support/TempDir.hpp"

namespace vorlo::testing {
namespace {

namespace fs = std::filesystem;

// The card over one writable drive in a fixture volumes folder, moving files
// into the fixture's own freedesktop Trash.
class OverviewDrivesTest : public ::testing::Test {
  protected:
    // The environment variable is set from tmp, so tmp has to be declared before dataHome_;
    // members are initialized in the order of their declaration.
    OverviewDrivesTest() : dataHome_("XDG_DATA_HOME", tmp / "data") {
        tmp.makeDir("data/Trash/files");
        tmp.makeDir("data/Trash/info");
        root = tmp.makeDir("Volumes/Stick");
        drive.url = root;
        drive.name = "Stick";
        drive.writable = true;
        drive.capacity = VolumeCapacity{64'000'000'000, 24'000'000'000};
        // Records which folder the drive was, not just its path, so another folder put at the same
        // path has a different identity.
        drive.root = *FileIdentity::forPath(root);
        OverviewDrivesView::Effects effects;
        effects.readDrives = [this] {
            ++reads;
            return std::vector<MountedCleanupDrive>{drive};
        };
        effects.actor = &actor;
        // Jobs are stored instead of run, which lets a test act between clean and the actual move.
        effects.offMain = [this](std::function<void()> job) { pending.push_back(std::move(job)); };
        view = std::make_unique<OverviewDrivesView>(std::move(effects));
        view->onChange = [this] { ++changes; };
    }
    // Runs the off-main work, then what it handed back to the main actor.
    void runWork() {
        // Takes the whole batch out first: a job that queues more work then adds to a fresh list,
        // not to the one being looped over.
        for (auto& job : std::exchange(pending, {})) {
            job();
        }
        actor.runUntilIdle();
    }
    std::vector<std::string> trashed() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(tmp / "data/Trash/files")) {
            names.push_back(entry.path().filename().string());
        }
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir tmp;
    ScopedEnv dataHome_;
    std::string root;
    MountedCleanupDrive drive;
    ManualMainActor actor;
    std::vector<std::function<void()>> pending;
    // Declared after the actor and the pending jobs, so it is destroyed before them and its
    // pointer to the actor stays valid for its whole life.
    std::unique_ptr<OverviewDrivesView> view;
    int reads = 0;
    int changes = 0;
};

TEST_F(OverviewDrivesTest, PickedFilesAreCheckedTwiceAndMovedWithAReceipt) {
    // The list is filled directly by refresh, with no runWork needed; this is the first of the two
    // reads counted at the end.
    view->refresh();
    ASSERT_EQ(view->drives().size(), 1u);
    const auto a = tmp.writeFile("Volumes/Stick/a.mov", std::int64_t{3000});
    const auto b = tmp.writeFile("Volumes/Stick/b.mov", std::int64_t{2000});
    const auto c = tmp.writeFile("Volumes/Stick/c.mov", std::int64_t{1000});
    const auto d = tmp.writeFile("Volumes/Stick/d.mov", std::int64_t{500});
    const auto hidden = tmp.writeFile("Volumes/Stick/.e.mov", std::int64_t{1});

    // The hidden file is left out with a message, while the other four still open the review in
    // the order they were picked.
    view->choose(view->drives()[0], {a, hidden, b, c, d});
    EXPECT_EQ(view->message(), OverviewDrivesView::skippedMessage);
    ASSERT_TRUE(view->review());
    ASSERT_EQ(view->review()->files.size(), 4u);
    EXPECT_EQ(view->review()->files[0].url, a);

    // Meanwhile one is deleted and one is replaced by another file of the same name.
    fs::remove(b);
    // Moving the old file aside keeps it in existence, so the replacement can't be given the same
    // file number. Name and size match the reviewed file, leaving its identity to tell them apart.
    fs::rename(c, tmp / "c-old.mov");
    tmp.writeFile("Volumes/Stick/c.mov", std::int64_t{1000});
    view->clean();
    // The review closes and cleaning starts at once, before any file has been moved.
    EXPECT_FALSE(view->review());
    EXPECT_TRUE(view->cleaning());
    runWork();
    EXPECT_FALSE(view->cleaning());
    EXPECT_EQ(view->message(),
              "Moved 2 file(s) to the Trash on Stick. 2 file(s) could not be moved.");
    ASSERT_TRUE(view->cleanupReceipt());
    EXPECT_EQ(view->cleanupReceipt()->movedCount, 2);
    // a.mov and d.mov give 3000 + 500; the deleted b.mov and the replaced c.mov are the two
    // failures.
    EXPECT_EQ(view->cleanupReceipt()->movedBytes, 3500);
    EXPECT_EQ(view->cleanupReceipt()->failedCount, 2);
    EXPECT_EQ(view->cleanupReceipt()->removedBytes, 0);
    EXPECT_EQ(trashed(), (std::vector<std::string>{"a.mov", "d.mov"}));
    EXPECT_TRUE(fs::exists(c));  // the replacement stays
    EXPECT_EQ(reads, 2);         // the list is read again after the clean
    view->dismissReceipt();
    EXPECT_FALSE(view->cleanupReceipt());
}

// A link is skipped even though the file it points to is eligible, as the second choice shows.
TEST_F(OverviewDrivesTest, NothingEligibleOpensNoReviewAndNothingMovedShowsNoReceipt) {
    const auto link = root + "/link.mov";
    const auto file = tmp.writeFile("Volumes/Stick/f.mov", std::int64_t{10});
    fs::create_symlink(file, link);
    view->choose(drive, {link});
    EXPECT_FALSE(view->review());
    EXPECT_EQ(view->message(), OverviewDrivesView::skippedMessage);

    // All picked files pass: the warning goes.
    view->choose(drive, {file});
    EXPECT_FALSE(view->message());
    ASSERT_TRUE(view->review());
    view->cancelReview();
    EXPECT_FALSE(view->review());

    // The drive was ejected before the move: every file fails.
    view->choose(drive, {file});
    // The path exists again after the swap, but it is a different, empty folder, so a check of the
    // path alone would not notice the change.
    fs::rename(root, tmp / "Ejected");
    tmp.makeDir("Volumes/Stick");
    view->clean();
    runWork();
    EXPECT_EQ(view->message(),
              "Moved 0 file(s) to the Trash on Stick. 1 file(s) could not be moved.");
    // A receipt needs at least one moved file; the failure is told by the message alone.
    EXPECT_FALSE(view->cleanupReceipt());
    EXPECT_TRUE(trashed().empty());
}

TEST_F(OverviewDrivesTest, AWorkThatEndsAfterTheCardWentAwayChangesNothing) {
    const auto file = tmp.writeFile("Volumes/Stick/f.mov", std::int64_t{10});
    view->choose(drive, {file});
    view->clean();
    // The card goes away while its job is still queued. The job must hold what it needs itself,
    // and what it hands back to the main actor must cope with the missing card.
    view.reset();
    runWork();
    EXPECT_EQ(trashed(), std::vector<std::string>{"f.mov"});
}

TEST(OverviewDrivesTexts, CapacityLine) {
    // Total first, then available: 64 - 24 leaves 40 GB used.
    EXPECT_EQ(OverviewDrivesView::capacityLine({64'000'000'000, 24'000'000'000}),
              "40 GB used · 24 GB available");
    // More available than total (a reporting quirk) never shows a negative use.
    EXPECT_EQ(OverviewDrivesView::capacityLine({1'000, 2'000}), "0 bytes used · 2 KB available");
}

}  // namespace
}  // namespace vorlo::testing

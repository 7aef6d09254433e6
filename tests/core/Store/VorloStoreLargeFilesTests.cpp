#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "core/LargeFiles/ICloudDownloadRemover.hpp"
#include "core/Records/CleanupJournal.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Store/CleaningFixture.hpp"

namespace vorlo {
namespace {

namespace fs = std::filesystem;
using testing::CleaningFixture;

// A store whose large-file streams the test answers, over a fixture home whose
// files are real where a test moves or compares them.
class LargeFileStoreTest : public CleaningFixture {
  protected:
    void SetUp() override {
        CleaningFixture::SetUp();
        makeStore();
    }

    // A row for a file at `relative` (written to disk with `content` when given).
    LargeFile row(const std::string& relative, std::int64_t size,
                  LargeFileCategory category = LargeFileCategory::other) const {
        LargeFile::Fields fields;
        fields.path = at(relative);
        fields.sizeBytes = size;
        fields.category = category;
        return LargeFile(fields, home);
    }
    LargeFile realFile(const std::string& relative, const std::string& content) {
        root.writeFile("home/" + relative, content);
        return row(relative, static_cast<std::int64_t>(content.size()));
    }

    // Starts a scan; the test then answers its streams.
    TaskHandle beginScan() { return start(store->scanLargeFiles()); }
    void run(MainTask<void> task) {
        auto handle = scope->spawn(std::move(task));
        runUntil([&] { return handle.isFinished(); });
    }
    const DuplicateIndex& index() const { return store->largeFileDuplicates().index; }
    std::vector<std::string> ids() const {
        std::vector<std::string> result;
        for (const auto& file : store->largeFiles()) {
            result.push_back(file.id);
        }
        return result;
    }
    // Paths of the items the last run left in place.
    std::vector<std::string> skippedPaths() const {
        std::vector<std::string> paths;
        for (const auto& item : store->lastDeletionReport()->skippedItems) {
            paths.push_back(item.path);
        }
        return paths;
    }
};

TEST_F(LargeFileStoreTest, TheThreeStreamsMergeLargestFirstInBatchesOf25) {
    auto task = beginScan();
    ASSERT_EQ(fake.knownModelStores.size(), 1u);
    ASSERT_EQ(fake.looseWeights.size(), 1u);
    EXPECT_TRUE(store->isScanningLargeFiles());
    for (int i = 0; i < 3; ++i) {
        fake.knownModelStores.back().push(
            row("Models/m" + std::to_string(i), 500 + i, LargeFileCategory::aiModel));
    }
    fake.knownModelStores.back().finish();
    actor.runUntilIdle();
    // The known stores show before the walk has found anything.
    EXPECT_EQ(ids(), (std::vector<std::string>{at("Models/m2"), at("Models/m1"), at("Models/m0")}));
    ASSERT_EQ(fake.largeFiles.size(), 1u);
    // The default filter: 100 MB, any age.
    EXPECT_EQ(fake.largeFileRequests.back(), (std::pair<std::int64_t, int>{104'857'600, 0}));

    // Rows of equal size keep the order they were found in.
    for (int i = 0; i < 21; ++i) {
        fake.largeFiles.back().push(
            LargeFileScanEvent{row("Documents/f" + std::to_string(i), 700)});
    }
    actor.runUntilIdle();
    EXPECT_EQ(store->largeFiles().size(), 3u) << "24 rows are not a batch yet";
    fake.largeFiles.back().push(
        LargeFileScanEvent{row("Documents/big", 900, LargeFileCategory::video)});
    actor.runUntilIdle();
    ASSERT_EQ(store->largeFiles().size(), 25u);
    EXPECT_EQ(store->largeFiles()[0].id, at("Documents/big"));
    EXPECT_EQ(store->largeFiles()[1].id, at("Documents/f0"));
    EXPECT_EQ(store->largeFiles()[21].id, at("Documents/f20"));
    EXPECT_EQ(store->largeFiles()[22].id, at("Models/m2"));

    fake.largeFiles.back().finish();
    fake.looseWeights.back().push(row("Library/Caches/w.gguf", 800, LargeFileCategory::aiModel));
    actor.runUntilIdle();
    EXPECT_EQ(store->largeFiles().size(), 25u) << "loose weights wait for the end";
    fake.looseWeights.back().finish();
    runUntil([&] { return task.isFinished(); });

    EXPECT_EQ(store->largeFiles().size(), 26u);
    EXPECT_EQ(store->largeFiles()[1].id, at("Library/Caches/w.gguf"));
    EXPECT_FALSE(store->isScanningLargeFiles());
    EXPECT_TRUE(store->hasCompletedLargeFileScan());
    EXPECT_FALSE(store->largeFileScanSummary().has_value()) << "the walk sent no summary";
    EXPECT_EQ(store->completedLargeFileFilter(), LargeFileFilterSnapshot(100, 0));
    EXPECT_TRUE(store->isSettled(OverviewCategory::largeFiles));
    EXPECT_TRUE(store->hasSessionResults(ScanStep::largeFiles));
    auto totals = store->largeFilesTotals();
    EXPECT_EQ(totals.count, 26);
    const auto& record = store->scanRecords().at(OverviewCategory::largeFiles);
    EXPECT_EQ(record.count, 26);
    EXPECT_EQ(record.bytes, totals.bytes);
    ASSERT_TRUE(record.largeFileCategories.has_value());
    EXPECT_EQ(
        *record.largeFileCategories,
        (std::vector<ScanRecord::LargeFileCategoryTotal>{
            {"video", 1, 900}, {"aiModel", 4, 500 + 501 + 502 + 800}, {"other", 21, 21 * 700}}));
}

// Once the list is long, a batch waits until a sixteenth of the rows shown has
// come, at the next multiple of 25 rows found.
TEST_F(LargeFileStoreTest, ALongListGrowsByASixteenthOfItselfAtATime) {
    auto task = beginScan();
    fake.knownModelStores.back().finish();
    actor.runUntilIdle();
    auto walk = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            fake.largeFiles.back().push(
                LargeFileScanEvent{row("Documents/f" + std::to_string(i), 700 + i % 7)});
        }
        actor.runUntilIdle();
    };
    walk(0, 400);
    EXPECT_EQ(store->largeFiles().size(), 400u) << "25 at a time up to 400";
    walk(400, 800);
    EXPECT_EQ(store->largeFiles().size(), 775u) << "775 shown wait for 48 more";
    walk(800, 825);
    EXPECT_EQ(store->largeFiles().size(), 825u);
    for (std::size_t i = 1; i < store->largeFiles().size(); ++i) {
        ASSERT_GE(store->largeFiles()[i - 1].sizeBytes, store->largeFiles()[i].sizeBytes);
    }
    fake.largeFiles.back().finish();
    fake.looseWeights.back().finish();
    runUntil([&] { return task.isFinished(); });
}
TEST_F(LargeFileStoreTest, WithoutFullDiskAccessNothingChanges) {
    scanLargeFiles({row("Documents/a", 300)});
    store->setLargeFileSelected(at("Documents/a"), true);
    fake.fullDiskAccess = false;
    run(store->scanLargeFiles());
    run(store->scanLargeFilesIfNeeded());
    EXPECT_EQ(fake.largeFiles.size(), 1u);
    EXPECT_EQ(ids(), std::vector<std::string>{at("Documents/a")});
    EXPECT_EQ(store->largeFileSelection().ids, std::set<std::string>{at("Documents/a")});
}

TEST_F(LargeFileStoreTest, AScanIfNeededAfterACompletedScanDoesNothingEvenForANewFilter) {
    scanLargeFiles({row("Documents/a", 300)});
    defaults->setInteger("filter.largeFiles.size", 5);
    run(store->scanLargeFilesIfNeeded());
    EXPECT_EQ(fake.largeFiles.size(), 1u);
    EXPECT_FALSE(store->hasSessionResults(ScanStep::largeFiles)) << "the filter changed";
}

TEST_F(LargeFileStoreTest, AnExclusionAddedDuringTheScanLeavesTheRowsItCovers) {
    auto task = beginScan();
    fake.knownModelStores.back().finish();
    actor.runUntilIdle();
    fake.largeFiles.back().push(LargeFileScanEvent{row("Documents/old/a", 300)});
    fake.largeFiles.back().push(LargeFileScanEvent{row("Documents/keep", 200)});
    actor.runUntilIdle();
    ASSERT_TRUE(ExcludedPathsStore::write(at("Documents/old"), "old", wallClock));
    store->refreshExcludedPaths();
    fake.largeFiles.back().push(LargeFileScanEvent{row("Documents/old/b", 400)});
    fake.largeFiles.back().finish();
    fake.looseWeights.back().finish();
    runUntil([&] { return task.isFinished(); });
    EXPECT_EQ(ids(), std::vector<std::string>{at("Documents/keep")});
}

TEST_F(LargeFileStoreTest, ANewScanEmptiesTheListAndTheOldOneNeverPublishesAgain) {
    auto first = beginScan();
    fake.knownModelStores.back().push(row("Models/old", 300));
    fake.knownModelStores.back().finish();
    actor.runUntilIdle();
    ASSERT_EQ(store->largeFiles().size(), 1u);
    auto second = beginScan();
    EXPECT_TRUE(store->largeFiles().empty());
    fake.largeFiles.front().push(LargeFileScanEvent{row("Documents/late", 300)});
    fake.largeFiles.front().finish();
    runUntil([&] { return first.isFinished(); });
    EXPECT_TRUE(store->largeFiles().empty());
    EXPECT_TRUE(store->isScanningLargeFiles()) << "the newer scan owns the flag";
    second.cancel();
    runUntil([&] { return second.isFinished(); });
    EXPECT_FALSE(store->isScanningLargeFiles());
    EXPECT_FALSE(store->hasCompletedLargeFileScan());
}

TEST_F(LargeFileStoreTest, SelectionFiguresCountOnlyWhatCanGoToTheTrash) {
    auto cloud = row("Documents/cloud", 1000);
    cloud.canMoveToTrash = false;
    cloud.canRemoveDownload = true;
    scanLargeFiles({row("Documents/a", 300), row("Documents/b", 200), cloud});
    EXPECT_TRUE(store->hasRemovableDownloads());
    store->setAllLargeFilesSelected(true,
                                    {at("Documents/a"), at("Documents/cloud"), at("nowhere")});
    EXPECT_EQ(store->selectedLargeFiles().size(), 2u) << "an id without a row is ignored";
    EXPECT_EQ(store->selectedLargeFileCount(), 1);
    EXPECT_EQ(store->selectedLargeFileBytes(), 300);
    EXPECT_EQ(store->selectedRemovableDownloads().size(), 1u);
    store->presentLargeFileDeletionSheet();
    EXPECT_TRUE(store->showLargeFileDeletionSheet());
    store->dismissLargeFileDeletionSheet();

    store->setAllLargeFilesSelected(false, {at("Documents/a")});
    store->presentLargeFileDeletionSheet();
    EXPECT_FALSE(store->showLargeFileDeletionSheet()) << "only a download to remove is selected";
}

class LargeFileDuplicateTest : public LargeFileStoreTest {
  protected:
    // Two sets of identical files under Documents and Downloads, and one
    // different file of the same size.
    void SetUp() override {
        LargeFileStoreTest::SetUp();
        const std::string film(300'000, 'f');
        const std::string song(200'000, 's');
        filmA = realFile("Documents/Film.mov", film);
        filmB = realFile("Downloads/Film copy.mov", film);
        songA = realFile("Documents/Song.mp3", song);
        songB = realFile("Desktop/Song.mp3", song);
        other = realFile("Documents/Other.mov", std::string(300'000, 'o'));
        scanLargeFiles({filmA, filmB, songA, songB, other});
    }

    LargeFile filmA{row("x", 0)}, filmB{row("x", 0)}, songA{row("x", 0)}, songB{row("x", 0)},
        other{row("x", 0)};
};

TEST_F(LargeFileDuplicateTest, DetectionFindsTheSetsAndTheSheetProposesAKeeper) {
    const auto& index = store->largeFileDuplicates().index;
    ASSERT_EQ(index.groups.size(), 2u);
    EXPECT_EQ(index.groups[0].fileIDs, (std::vector<std::string>{filmA.id, filmB.id}));
    store->requestDuplicateCleanup("nothing matches this");
    EXPECT_FALSE(store->pendingDuplicateCleanup().has_value());

    store->requestDuplicateCleanup("");
    ASSERT_TRUE(store->pendingDuplicateCleanup().has_value());
    const auto& sets = store->pendingDuplicateCleanup()->sets;
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].suggestedKeeperID, filmA.id) << "a copy-style name goes first";
    EXPECT_TRUE(store->isAnotherSheetOpen());
    EXPECT_TRUE(store->isReviewingOrCleaning());
}

TEST_F(LargeFileDuplicateTest, TheSheetsAllCopiesWarningFollowsItsPinnedRowsNotTheSelection) {
    store->setAllLargeFilesSelected(true, {songA.id, songB.id, filmA.id});
    store->presentLargeFileDeletionSheet();
    ASSERT_TRUE(store->showLargeFileDeletionSheet());

    // Changing the selection behind the open sheet changes neither its rows
    // nor its warning: one song set taken whole, the film set not.
    store->setAllLargeFilesSelected(false, {songB.id});
    store->setAllLargeFilesSelected(true, {filmB.id});
    auto consumed = store->largeFileDeletionSheetConsumedGroups();
    ASSERT_EQ(consumed.size(), 1u);
    EXPECT_EQ(consumed[0].fileIDs, (std::vector<std::string>{songB.id, songA.id}));

    store->dismissLargeFileDeletionSheet();
    EXPECT_TRUE(store->largeFileDeletionSheetConsumedGroups().empty());
}

TEST_F(LargeFileDuplicateTest, CleanupKeepsTheChosenCopyAndRecordsOneRun) {
    store->requestDuplicateCleanup("");
    // The film keeps its proposed copy; the song keeps the Desktop copy.
    run(store->confirmDuplicateCleanup({{index().groups[1].id, songB.id}}));

    // The Trash keeps original paths URL-encoded.
    EXPECT_EQ(trashed(), (std::set<std::string>{at("Downloads/Film%20copy.mov"), songA.path}));
    EXPECT_TRUE(fs::exists(filmA.path));
    EXPECT_TRUE(fs::exists(songB.path));
    EXPECT_EQ(ids(), (std::vector<std::string>{filmA.id, other.id, songB.id}));
    EXPECT_TRUE(index().groups.empty());
    ASSERT_TRUE(store->lastDeletionReport().has_value());
    EXPECT_EQ(store->lastDeletionReport()->deletedItems.size(), 2u);
    EXPECT_EQ(store->totalMovedToTrashBytes(), 500'000);
    auto entries = history->archive().entries;
    auto sessions = ledgerSessions();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(entries[0].id, sessions[0].id);
    EXPECT_EQ(sessions[0].source, CleanupSource::largeFiles);
    EXPECT_FALSE(store->isDeleting());
}

TEST_F(LargeFileDuplicateTest, AKeeperThatIsNoCopyOfTheSetLeavesTheWholeSet) {
    store->requestDuplicateCleanup("");
    run(store->confirmDuplicateCleanup(
        {{index().groups[0].id, other.id}, {index().groups[1].id, songA.id}}));
    // Only the other set moves; every film copy stays and the outcome says so.
    EXPECT_EQ(trashed(), std::set<std::string>{songB.path});
    EXPECT_TRUE(fs::exists(filmA.path));
    EXPECT_TRUE(fs::exists(filmB.path));
    EXPECT_EQ(skippedPaths(), std::vector<std::string>{filmA.path});
    EXPECT_EQ(store->manualDeletionSession()->failedItems().size(), 1u);
}

TEST_F(LargeFileDuplicateTest, AKeeperThatChangedSinceTheComparisonLeavesItsSet) {
    store->requestDuplicateCleanup("");
    // The film's keeper is rewritten (same size, other bytes); the song's
    // keeper is gone.
    { std::ofstream(filmA.path) << std::string(300'000, 'z'); }
    fs::remove(songA.path);
    run(store->confirmDuplicateCleanup({{index().groups[1].id, songA.id}}));
    EXPECT_TRUE(trashed().empty());
    EXPECT_TRUE(fs::exists(filmB.path));
    EXPECT_TRUE(fs::exists(songB.path));
    EXPECT_EQ(skippedPaths(), (std::vector<std::string>{filmA.path, songA.path}));
}

TEST_F(LargeFileDuplicateTest, ACopyThatChangedStaysWhileTheOthersMove) {
    store->requestDuplicateCleanup("");
    { std::ofstream(filmB.path) << std::string(300'000, 'z'); }
    run(store->confirmDuplicateCleanup({{index().groups[1].id, songA.id}}));
    EXPECT_EQ(trashed(), std::set<std::string>{songB.path});
    EXPECT_TRUE(fs::exists(filmB.path));
    EXPECT_EQ(skippedPaths(), std::vector<std::string>{filmB.path});
    EXPECT_NE(std::find(ids().begin(), ids().end(), filmB.id), ids().end());
}

// A keeper rewritten in place with its size and times put back (as `touch
// -r` or an editor that keeps times would leave it) is no longer what was
// compared: the copies are the only place left holding those bytes.
TEST_F(LargeFileStoreTest, AKeeperRewrittenInPlaceWithItsTimesPutBackLeavesItsSet) {
    const std::string report(100'000, 'r');
    const LargeFile keeper = realFile("Documents/Report.pdf", report);
    const LargeFile copyA = realFile("Downloads/Report.pdf", report);
    const LargeFile copyB = realFile("Desktop/Report.pdf", report);
    scanLargeFiles({keeper, copyA, copyB});
    ASSERT_EQ(index().groups.size(), 1u);
    store->requestDuplicateCleanup("");
    ASSERT_TRUE(store->pendingDuplicateCleanup().has_value());

    struct stat before {};
    ASSERT_EQ(::stat(keeper.path.c_str(), &before), 0);
    // The kernel stamps changes with a coarse clock: let it tick past the
    // files' creation, as it long has by the time a user confirms.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    {
        std::fstream inPlace(keeper.path, std::ios::in | std::ios::out | std::ios::binary);
        inPlace << std::string(report.size(), 'x');
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, keeper.path.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(keeper.path.c_str(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    run(store->confirmDuplicateCleanup({{index().groups[0].id, keeper.id}}));
    EXPECT_TRUE(trashed().empty());
    EXPECT_TRUE(fs::exists(copyA.path));
    EXPECT_TRUE(fs::exists(copyB.path));
    EXPECT_EQ(skippedPaths(), std::vector<std::string>{keeper.path});
}

TEST_F(LargeFileDuplicateTest, TheSheetMovesTheListItShowedWhenItOpened) {
    store->setLargeFileSelected(other.id, true);
    store->presentLargeFileDeletionSheet();
    ASSERT_EQ(store->largeFileDeletionSheetFiles().size(), 1u);
    store->setLargeFileSelected(filmB.id, true);
    run(store->confirmLargeFileDeletion());
    EXPECT_EQ(trashed(), std::set<std::string>{other.path});
    EXPECT_FALSE(store->showLargeFileDeletionSheet());
    EXPECT_EQ(store->largeFileSelection().ids, std::set<std::string>{filmB.id})
        << "the removed row leaves the selection";
}

TEST_F(LargeFileDuplicateTest, DeletingACopyShrinksItsSetAndASettledRecordWaitsForTheRefresh) {
    auto recorded = store->scanRecords().at(OverviewCategory::largeFiles);
    store->setLargeFileSelected(filmB.id, true);
    store->presentLargeFileDeletionSheet();
    // The clock stands still while the files move, so the record refresh
    // (half a second after the change) cannot run before the check below.
    auto handle = scope->spawn(store->confirmLargeFileDeletion());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!handle.isFinished() && std::chrono::steady_clock::now() < deadline) {
        actor.runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(handle.isFinished());
    EXPECT_EQ(index().groups.size(), 1u) << "the film set lost a copy";
    EXPECT_EQ(store->scanRecords().at(OverviewCategory::largeFiles), recorded)
        << "a settled list keeps its record until the refresh";
    advance(std::chrono::seconds(1));
    const auto& refreshed = store->scanRecords().at(OverviewCategory::largeFiles);
    EXPECT_EQ(refreshed.count, recorded.count - 1);
    EXPECT_EQ(refreshed.bytes, recorded.bytes - 300'000);
}

TEST_F(LargeFileDuplicateTest, AFailedDeleterLeavesRowsAndRecordsAlone) {
    throwOnMove = true;
    store->setLargeFileSelected(other.id, true);
    store->presentLargeFileDeletionSheet();
    run(store->confirmLargeFileDeletion());
    EXPECT_EQ(store->errorMessage(), "Unable to delete the selected files. Please try again.");
    EXPECT_EQ(store->manualDeletionSession(), nullptr);
    EXPECT_TRUE(history->archive().entries.empty());
    EXPECT_EQ(store->largeFiles().size(), 5u);
}

// The app dies at the second of two picked files (of one size): the next
// start records the first, the one that went to the Trash, as a Large Files
// clean.
TEST_F(LargeFileDuplicateTest, ADeletionTheAppDidNotLiveToRecordIsRecordedByTheNextStart) {
    movesBeforeDeath = 1;
    store->setLargeFileSelected(other.id, true);
    store->setLargeFileSelected(filmB.id, true);
    store->presentLargeFileDeletionSheet();
    run(store->confirmLargeFileDeletion());
    const std::set<std::string> moved = trashedPaths();
    ASSERT_EQ(moved.size(), 1u);
    ASSERT_TRUE(ledgerSessions().empty());

    EXPECT_TRUE(recoverAsTheNextStart().empty());
    const auto entries = historyOnDisk();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(entries[0].deletedItems.size(), 1u);
    EXPECT_EQ(entries[0].deletedItems[0].path, *moved.begin());
    EXPECT_EQ(entries[0].bytesMovedToTrash, 300'000);
    const auto sessions = ledgerSessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].source, CleanupSource::largeFiles);
    EXPECT_EQ(sessions[0].items.size(), 1u);
}

TEST_F(LargeFileDuplicateTest, ACleanupWhileAnotherCleanRunsIsRefused) {
    holdTrash = true;
    store->setLargeFileSelected(other.id, true);
    store->presentLargeFileDeletionSheet();
    auto first = scope->spawn(store->confirmLargeFileDeletion());
    runUntil([&] { return store->isDeleting(); });
    store->requestDuplicateCleanup("");
    run(store->confirmDuplicateCleanup({}));
    EXPECT_EQ(store->errorMessage(), VorloStore::anotherCleanRunningMessage());
    EXPECT_FALSE(store->pendingDuplicateCleanup().has_value());
    holdTrash = false;
    runUntil([&] { return first.isFinished(); });
    EXPECT_EQ(trashed(), std::set<std::string>{other.path});
}

TEST_F(LargeFileStoreTest, ARowLeavesOnlyWhenEveryPieceOfItIsGone) {
    LargeFile::Fields fields;
    fields.path = at("Documents/Bundle.download");
    fields.sizeBytes = 900;
    fields.componentPaths = std::vector<std::string>{at("Documents/Bundle.download/a"),
                                                     at("Documents/Bundle.download/b")};
    root.writeFile("home/Documents/Bundle.download/b", "b");
    scanLargeFiles({LargeFile(fields, home), row("Documents/single", 300)});
    store->setAllLargeFilesSelected(true, ids());
    store->removeUserSelectedRows({at("Documents/Bundle.download/a")});
    EXPECT_EQ(store->largeFiles().size(), 2u) << "piece b is still on disk";
    fs::remove(at("Documents/Bundle.download/b"));
    store->removeUserSelectedRows({at("Documents/Bundle.download/a"), at("Documents/single")});
    EXPECT_TRUE(store->largeFiles().empty());
    EXPECT_TRUE(store->largeFileSelection().ids.empty());
}

// Download removal against a remover whose cloud answers the test gives.
class LargeFileDownloadTest : public LargeFileStoreTest {
  protected:
    void SetUp() override {
        CleaningFixture::SetUp();
        auto remover = std::make_shared<const ICloudDownloadRemover>(
            home,
            [this](const std::string& path) -> std::optional<ICloudDownloadState> {
                ICloudDownloadState state;
                state.isRegularFile = true;
                state.isUbiquitous = true;
                state.isUploaded = true;
                state.isPurgeable = true;
                state.isDownloadedAndCurrent = evicted.count(path) == 0;
                state.allocatedBytes = state.isDownloadedAndCurrent ? 4096 : 0;
                state.modified = wallClock - std::chrono::hours(48);
                return state;
            },
            [this](const std::string& path, std::string& error) {
                if (refuse.count(path) != 0) {
                    error = "refused";
                    return false;
                }
                evicted.insert(path);
                return true;
            },
            [] { return std::optional<std::string>(""); }, [this] { return wallClock; }, 1,
            std::chrono::milliseconds(0), [](auto, auto) { return true; });
        // The store reads the remover from its dependencies.
        removerForStore = remover;
        makeStoreWithRemover();
    }
    void makeStoreWithRemover() {
        VorloStore::Dependencies deps;
        deps.scanSources = fake.make();
        deps.initialFullDiskAccess = [] { return true; };
        deps.now = [this] { return wallClock; };
        deps.history = history;
        deps.ledger = ledger;
        deps.fileDeleter = deleter;
        deps.iCloudDownloadRemover = removerForStore;
        store = std::make_unique<VorloStore>(*defaults, std::move(deps));
        scope = std::make_unique<TaskScope>();
    }
    LargeFile cloudRow(const std::string& relative, bool removable, bool syncs) {
        root.writeFile("home/" + relative, "x");
        auto file = row(relative, 4096);
        file.canMoveToTrash = !syncs;
        file.canRemoveDownload = removable;
        file.syncsWithICloud = syncs;
        return file;
    }

    std::set<std::string> evicted, refuse;
    std::shared_ptr<const ICloudDownloadRemover> removerForStore;
};

TEST_F(LargeFileDownloadTest, ASelectionRequestCountsTheRowsThatStay) {
    std::vector<LargeFile> rows = {
        cloudRow("Documents/c1", true, true), cloudRow("Documents/c2", true, true),
        cloudRow("Documents/c3", true, true), cloudRow("Documents/l1", false, false),
        cloudRow("Documents/l2", false, false)};
    scanLargeFiles(rows);
    store->requestRemoveDownloads(rows[3]);
    EXPECT_FALSE(store->pendingRemoveDownload().has_value());
    store->setAllLargeFilesSelected(true, {rows[3].id, rows[4].id});
    store->requestRemoveDownloads(std::nullopt);
    EXPECT_FALSE(store->pendingRemoveDownload().has_value()) << "no eligible row";

    store->setAllLargeFilesSelected(true, ids());
    store->requestRemoveDownloads(std::nullopt);
    ASSERT_TRUE(store->pendingRemoveDownload().has_value());
    EXPECT_EQ(store->pendingRemoveDownload()->files.size(), 3u);
    EXPECT_EQ(store->pendingRemoveDownload()->localOnlyCount, 2);
    EXPECT_EQ(store->pendingRemoveDownload()->notReadyCount, 0);

    refuse.insert(rows[2].path);
    run(store->confirmRemoveDownloads());
    ASSERT_TRUE(store->removeDownloadResult().has_value());
    EXPECT_EQ(store->removeDownloadResult()->report.removed.size(), 2u);
    EXPECT_EQ(store->removeDownloadResult()->stillSelectedCount, 2);
    EXPECT_EQ(store->largeFiles().size(), 3u);
    EXPECT_EQ(history->archive().entries.size(), 1u);
    EXPECT_TRUE(ledgerSessions().empty()) << "nothing went to the Trash";
    EXPECT_EQ(store->totalMovedToTrashBytes(), 0);
    EXPECT_FALSE(store->isDeleting());
}

TEST_F(LargeFileDownloadTest, NothingEvictedWritesNoHistoryButStillAnswers) {
    auto file = cloudRow("Documents/c1", true, true);
    scanLargeFiles({file});
    refuse.insert(file.path);
    store->requestRemoveDownloads(file);
    run(store->confirmRemoveDownloads());
    ASSERT_TRUE(store->removeDownloadResult().has_value());
    EXPECT_EQ(store->removeDownloadResult()->report.skipped.size(), 1u);
    EXPECT_TRUE(history->archive().entries.empty());
    EXPECT_FALSE(store->isDeleting());
    EXPECT_TRUE(store->isAnotherSheetOpen()) << "the result sheet is up";
}

}  // namespace
}  // namespace vorlo

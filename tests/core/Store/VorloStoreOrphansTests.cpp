/*
 * Drives the store's search for files of apps that are gone, from the scan through selection and
 * review to the move into the Trash, over a fixture home. The store asks the effects built in
 * SetUp for a stream; the test keeps that stream's inbox and plays the scanner by pushing rows and
 * finishing it, unless the real scanner is switched on. Rows have to be published before they can
 * be ticked, and a plan has to be requested before it can be confirmed. Installed and running apps
 * are checked again during the cleanup, so tests change them between scan and confirmation.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "core/Apps/Leftovers/OrphanLeftoverScanner.hpp"
#include "core/Store/CleaningFixture.hpp"

namespace vorlo::testing {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;
using Index = OrphanLeftoverScanPolicy::InstalledAppIndex;

// Dates everything below `path` (and it) far back, contents first.
void ageLongAgo(const std::string& path) {
    // timespec wants whole seconds since the epoch, so the date 400 days back is cut down to a
    // plain count.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             (Clock::now() - std::chrono::hours(24 * 400)).time_since_epoch())
                             .count();
    // utimensat takes the access time first and the modification time second; both get the same
    // date.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    std::error_code ec;
    // symlink_status looks at the link itself, so a link to a folder is stamped but not entered,
    // and its target keeps its dates.
    if (fs::is_directory(fs::symlink_status(path, ec))) {
        // Listing a folder may renew its access time, which is why the folder's own stamp comes
        // after this loop.
        for (const auto& entry : fs::directory_iterator(path, ec)) {
            ageLongAgo(entry.path().string());
        }
    }
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Builds an index that knows apps from the disk alone. Duplicate IDs collapse in the set before
// they are counted, so the count matches the IDs held.
Index indexOf(std::set<std::string> bundleIDs) {
    Index index;
    // The count has to be read before the set is moved away on the next line; afterwards its size
    // is unspecified.
    index.onDiskAppCount = static_cast<int>(bundleIDs.size());
    index.diskBundleIDs = std::move(bundleIDs);
    return index;
}

// Five apps installed: complete enough to call anything an orphan.
Index completeIndex() {
    // The number matters: the "incomplete index" case further down has four apps, and there rows
    // with an owner are kept even though the owner is not installed.
    return indexOf(
        {"com.example.a", "com.example.b", "com.example.c", "com.example.d", "com.example.e"});
}

// Makes a row as a scan would deliver it. Nothing is written to disk and the size is simply
// claimed, so a test that really deletes must pass a path made by folder(). The app name goes into
// the headline, which is the name the store's messages show.
UninstallItem orphan(const std::string& path, std::int64_t size,
                     std::vector<std::string> owners = {}, const std::string& app = "App") {
    UninstallItem item;
    item.path = path;
    item.sizeBytes = size;
    item.category = UninstallCategory::applicationSupport;
    item.matchReason = MatchReason::bundleID;
    item.safetyInfo.headline = app;
    item.ownerBundleIDs = std::move(owners);
    return item;
}

}  // namespace

// Gives each test control over what the scan finds and which apps count as present. The effects
// capture this fixture and read its members at the time of the call, so a change made after make()
// still takes effect.
class VorloStoreOrphansTest : public CleaningFixture {
  protected:
    // The effects must be in leftoverEffects before a test calls make(), because the store is
    // built there.
    void SetUp() override {
        CleaningFixture::SetUp();
        Locations::setSystemRoot(root / "system");
        LeftoverEffects effects;
        effects.home = home;
        // Called once for each scan the store really starts, so in hand-fed tests the size of
        // streams tells how many scans began.
        effects.orphanStream = [this] {
            if (useRealScanner) {
                // The real scan of the fixture home, over a fixed index and
                // an empty owner ledger.
                return LeftoverEffects::orphanStreamOf(OrphanLeftoverScanner(
                    home, *defaults, [](const UserDefaults&) { return 0; },
                    [] { return completeIndex(); },
                    [](const std::string&) { return LeftoverOwnerLedger{}; },
                    AppDotFolderCatalog{{}}));
            }
            // The store gets the stream while its inbox stays here. streams.back() is therefore
            // the newest scan, and an older scan can still be fed through its index.
            ScanEventStream<UninstallItem> stream;
            streams.push_back(stream.inbox);
            return stream;
        };
        effects.installedAppIndex = [this] {
            ++indexBuilds;
            return installedNow;
        };
        // An owner counts as present here when its ID is in running; installed apps come in
        // separately through the index above.
        effects.isOwnerPresent = [this](const std::string& id) { return running.contains(id); };
        leftoverEffects = effects;
    }

    VorloStore& make() {
        auto& s = makeStore();
        return s;
    }
    // Spawns the task and turns the main actor until it has ended, so the checks that follow see
    // its final state. A task that waits for something the test does later must be spawned
    // directly instead.
    void run(MainTask<void> task) {
        auto handle = scope->spawn(std::move(task));
        runUntil([&] { return handle.isFinished(); });
    }
    // Keeps the order of the store's list, so comparing the result checks the sorting as well as
    // the contents.
    std::vector<std::string> rowPaths() const {
        std::vector<std::string> paths;
        for (const auto& row : store->orphanLeftovers()) {
            paths.push_back(row.path);
        }
        return paths;
    }

    // Read whenever a scan starts, so it has to be set before the scan is requested. While it is
    // true no inbox is added to streams.
    bool useRealScanner = false;
    // Inboxes in the order their scans began. They outlive a single store, which matters in the
    // test that makes one store per case.
    std::vector<MainEventInbox<UninstallItem>> streams;
    // The index handed out when the store asks which apps are installed; the real scanner uses its
    // own fixed one instead.
    Index installedNow = completeIndex();
    // Bundle IDs of the apps that count as open.
    std::set<std::string> running;
    int indexBuilds = 0;
};

// Runs the whole path once with the real scanner: queue step, list, review, Trash and records,
// with one of three rows refusing to move.
TEST_F(VorloStoreOrphansTest, ScannedLeftoversOfGoneAppsGoToTheTrashWithOneRecord) {
    const std::string support = "Library/Application Support/";
    folder(support + "com.gone.big", 3);
    folder(support + "com.gone.small", 1);
    folder(support + "com.gone.locked", 2);
    // This ID is in completeIndex(), so its folder belongs to an installed app and must not show
    // up among the rows.
    folder(support + "com.example.a", 1);
    // Has to come after the folders are made and before the scan, since it stamps just what exists
    // at this moment.
    ageLongAgo(home + "/Library");
    useRealScanner = true;
    auto& s = make();

    // The queue's leftovers step runs the scan.
    s.requestScan({ScanStep::leftovers});
    runUntil([&] { return s.hasCompletedOrphanScan() && !s.isScanningOrphans(); });
    // Largest first: the folders made with 3, 2 and 1 come out as big, locked, small.
    ASSERT_EQ(rowPaths(), (std::vector<std::string>{at(support + "com.gone.big"),
                                                    at(support + "com.gone.locked"),
                                                    at(support + "com.gone.small")}));
    EXPECT_EQ(s.leftoversTotals().count, 3);
    EXPECT_TRUE(s.isSettled(OverviewCategory::leftovers));
    EXPECT_EQ(s.overviewPhase(OverviewCategory::leftovers), OverviewCategoryPhase::ready);
    ASSERT_TRUE(s.scanRecords().contains(OverviewCategory::leftovers));

    // Added up while the rows are still listed; the cleanup removes the moved ones, and their
    // sizes with them.
    std::int64_t movedBytes = 0;
    for (const auto& row : s.orphanLeftovers()) {
        s.toggleOrphanSelected(row.id());
        if (!row.path.ends_with("locked")) {
            movedBytes += row.sizeBytes;
        }
    }
    // With a sum of zero, the comparison with the store's total further down would prove nothing.
    EXPECT_GT(movedBytes, 0);
    // Makes the move of this one path fail while the others go through, so the cleanup ends partly
    // done.
    denied.insert(at(support + "com.gone.locked"));
    s.requestOrphanCleanup();
    ASSERT_TRUE(s.orphanCleanupPlan());
    EXPECT_TRUE(s.isReviewingOrCleaning());
    run(s.confirmOrphanCleanup(*s.orphanCleanupPlan()));

    EXPECT_FALSE(s.orphanCleanupPlan());
    EXPECT_EQ(trashedPaths(), (std::set<std::string>{at(support + "com.gone.big"),
                                                     at(support + "com.gone.small")}));
    EXPECT_TRUE(fs::exists(at(support + "com.gone.locked")));
    // The leftover that would not move stays listed, ticked, and the outcome
    // says why.
    EXPECT_EQ(rowPaths(), std::vector<std::string>{at(support + "com.gone.locked")});
    EXPECT_EQ(s.orphanSelectedIDs(), std::set<std::string>{at(support + "com.gone.locked")});
    ASSERT_TRUE(s.manualDeletionSession());
    ASSERT_EQ(s.manualDeletionSession()->failedItems().size(), 1u);
    EXPECT_EQ(s.manualDeletionSession()->failedItems()[0].path, at(support + "com.gone.locked"));
    const auto entries = historyOnDisk();
    const auto sessions = ledgerSessions();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(sessions.size(), 1u);
    // The history entry and the ledger session share one ID because both describe the same
    // cleanup, failed item included.
    EXPECT_EQ(entries[0].id, sessions[0].id);
    EXPECT_EQ(sessions[0].source, CleanupSource::leftovers);
    // The total leaves out the locked row, whose files are still in place.
    EXPECT_EQ(s.totalMovedToTrashBytes(), movedBytes);
    EXPECT_FALSE(s.isDeleting());
    // A single item that would not move is reported in the session. The failure flag stays down,
    // unlike in the test where the deletion throws.
    EXPECT_FALSE(s.takeLeftoverCleanupFailure());
    EXPECT_FALSE(s.errorMessage());
}

// Four rows, three with an owner and one without, go through the same cleanup under different sets
// of installed and open apps.
TEST_F(VorloStoreOrphansTest, ConfirmationKeepsRowsWhoseAppIsBackOrRunning) {
    auto installedWith = [](const std::string& id) {
        auto index = completeIndex();
        index.diskBundleIDs.insert(id);
        return index;
    };
    // installed and open describe the Mac at cleanup time, not at the scan. moved holds the
    // headlines of the rows expected in the Trash, and an empty message means that no error is
    // shown.
    struct Case {
        const char* name;
        Index installed;
        std::set<std::string> open;
        std::set<std::string> moved;
        std::optional<std::string> message;
    };
    // One kept app gives the singular sentence, several give the list form. The names are sorted,
    // not in row order: the last case pushes Back, Open, Gone and reads "Back, Gone, Open".
    const std::vector<Case> cases = {
        {"nothing back", completeIndex(), {}, {"Back", "Open", "Gone", "Nameless"}, std::nullopt},
        {"one app back",
         installedWith("com.back.app"),
         {},
         {"Open", "Gone", "Nameless"},
         "Back is open or back on this Mac, so its files were kept."},
        {"one back, one open",
         installedWith("com.back.app"),
         {"com.open.app"},
         {"Gone", "Nameless"},
         "These apps are open or back on this Mac, so their files were kept: Back, Open."},
        // Four apps: nothing with an owner is called an orphan, but a row
        // without owners still goes.
        {"incomplete index",
         indexOf({"a.b", "c.d", "e.f", "g.h"}),
         {},
         {"Nameless"},
         "These apps are open or back on this Mac, so their files were kept: Back, Gone, Open."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& s = make();
        // The cases share one home and one Trash, so each gets a folder of its own and its paths
        // cannot be mistaken for those of an earlier case.
        const std::string base = std::string("Library/Application Support/") + c.name + "/";
        auto scan = start(s.scanOrphanLeftovers());
        std::vector<UninstallItem> rows;
        for (const auto& [name, owner] :
             std::vector<std::pair<std::string, std::string>>{{"Back", "com.back.app"},
                                                              {"Open", "com.open.app"},
                                                              {"Gone", "com.gone.app"},
                                                              {"Nameless", ""}}) {
            // The folder is real because the cleanup moves it. An empty owner must become an empty
            // list, not a list holding one empty ID, or the row would count as owned.
            rows.push_back(orphan(folder(base + name), 100,
                                  owner.empty() ? std::vector<std::string>{} : std::vector{owner},
                                  name));
            streams.back().push(rows.back());
        }
        streams.back().finish();
        runUntil([&] { return scan.isFinished(); });
        s.setAllOrphansSelected(true, {rows[0].id(), rows[1].id(), rows[2].id(), rows[3].id()});
        // Changed once the rows are listed and ticked, so it is the check during the cleanup, not
        // the scan, that holds rows back.
        installedNow = c.installed;
        running = c.open;
        s.requestOrphanCleanup();
        ASSERT_TRUE(s.orphanCleanupPlan());
        run(s.confirmOrphanCleanup(*s.orphanCleanupPlan()));

        EXPECT_EQ(s.errorMessage(), c.message);
        std::set<std::string> moved;
        for (const auto& row : rows) {
            // Asked row by row, because the Trash may still hold folders moved by earlier cases.
            if (trashedPaths().contains(row.path)) {
                moved.insert(row.safetyInfo.headline);
                EXPECT_FALSE(fs::exists(row.path));
            } else {
                EXPECT_TRUE(fs::exists(row.path));
            }
        }
        EXPECT_EQ(moved, c.moved);
        // Kept rows stay listed. With one app back and one open, two of the four move and 4 - 2 =
        // 2 remain.
        EXPECT_EQ(s.orphanLeftovers().size(), 4 - c.moved.size());
    }
}

// With the single ticked row held back, the cleanup ends with a message but without a session, a
// move or a history entry.
TEST_F(VorloStoreOrphansTest, WhenEveryRowStaysNothingIsDeletedOrRecorded) {
    auto& s = make();
    auto scan = start(s.scanOrphanLeftovers());
    const auto row = orphan(folder("Library/Application Support/Back"), 10, {"com.back"}, "Back");
    streams.back().push(row);
    streams.back().finish();
    runUntil([&] { return scan.isFinished(); });
    s.toggleOrphanSelected(row.id());
    // com.back is not in the installed index, so being open is enough to keep the row.
    running = {"com.back"};
    s.requestOrphanCleanup();
    run(s.confirmOrphanCleanup(*s.orphanCleanupPlan()));
    EXPECT_EQ(s.errorMessage(), "Back is open or back on this Mac, so its files were kept.");
    EXPECT_FALSE(s.manualDeletionSession());
    EXPECT_TRUE(trashedPaths().empty());
    EXPECT_TRUE(historyOnDisk().empty());
}

// Here the move throws instead of refusing one item, which ends the whole deletion: one general
// message, no session, no records, and the row stays for another try.
TEST_F(VorloStoreOrphansTest, ADeletionThatGivesUpKeepsRowsAndRecordsNothing) {
    auto& s = make();
    auto scan = start(s.scanOrphanLeftovers());
    const auto row = orphan(folder("Library/Application Support/Gone"), 10, {"com.gone"}, "Gone");
    streams.back().push(row);
    streams.back().finish();
    runUntil([&] { return scan.isFinished(); });
    s.toggleOrphanSelected(row.id());
    throwOnMove = true;
    s.requestOrphanCleanup();
    run(s.confirmOrphanCleanup(*s.orphanCleanupPlan()));
    EXPECT_EQ(s.errorMessage(), "Unable to remove the selected leftovers. Please try again.");
    EXPECT_FALSE(s.manualDeletionSession());
    EXPECT_EQ(s.orphanLeftovers().size(), 1u);
    EXPECT_TRUE(historyOnDisk().empty());
    EXPECT_TRUE(ledgerSessions().empty());
    // Taking the flag also clears it, so the second call answers false and the failure is reported
    // once.
    EXPECT_TRUE(s.takeLeftoverCleanupFailure());
    EXPECT_FALSE(s.takeLeftoverCleanupFailure());
}

// Two scans overlap, and the older one ends while the newer one is still running.
TEST_F(VorloStoreOrphansTest, ANewerScanOwnsTheListAndTheFlags) {
    auto& s = make();
    auto first = start(s.scanOrphanLeftovers());
    const auto a = orphan(at("Library/Application Support/A"), 100);
    const auto b = orphan(at("Library/Application Support/B"), 100);
    const auto c = orphan(at("Library/Application Support/C"), 300);
    streams.back().push(a);
    // Lets the store publish the row first; an ID that is not listed cannot be ticked.
    actor.runUntilIdle();
    s.toggleOrphanSelected(a.id());
    EXPECT_EQ(s.orphanLeftovers().size(), 1u);

    // Starting again empties the list and the ticks at once, before the new scan has delivered
    // anything.
    auto second = start(s.scanOrphanLeftovers());
    EXPECT_TRUE(s.orphanLeftovers().empty());
    EXPECT_TRUE(s.orphanSelectedIDs().empty());
    // Goes to the older scan's inbox. Its row and its end must not reach the list or the flags,
    // which now belong to the second scan.
    streams[0].push(b);
    streams[0].finish();
    runUntil([&] { return first.isFinished(); });
    EXPECT_TRUE(s.orphanLeftovers().empty()) << "the older scan publishes nothing more";
    EXPECT_TRUE(s.isScanningOrphans()) << "and leaves the flag to the newer one";
    EXPECT_FALSE(s.hasCompletedOrphanScan());

    // Equal sizes keep the order they came in; larger rows go first.
    for (const auto& row : {b, a, c}) {
        streams[1].push(row);
    }
    streams[1].finish();
    runUntil([&] { return second.isFinished(); });
    // c arrived last but leads with 300. b and a have 100 each and stay in the order they were
    // pushed.
    EXPECT_EQ(rowPaths(), (std::vector<std::string>{c.path, b.path, a.path}));
    EXPECT_FALSE(s.isScanningOrphans());
    EXPECT_TRUE(s.hasCompletedOrphanScan());

    // Done once: the if-needed form does nothing until a forced scan.
    start(s.scanOrphanLeftoversIfNeeded());
    // A third inbox would mean that another scan had been started.
    EXPECT_EQ(streams.size(), 2u);
}

// An empty list alone does not lead to the apps: before and during the first scan the card still
// points to the leftovers.
TEST_F(VorloStoreOrphansTest, TheOverviewCardLeadsToTheAppsOnlyWhenAFinishedScanFoundNothing) {
    auto& s = make();
    EXPECT_EQ(s.overviewLeftoversSection(), UninstallSection::leftovers);
    s.requestScan({ScanStep::leftovers});
    // Pending covers both stages: here the step is merely queued, and after the actor has run it
    // is active with its stream open.
    EXPECT_TRUE(s.isLeftoversScanPending());
    actor.runUntilIdle();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_TRUE(s.isLeftoversScanPending());
    EXPECT_EQ(s.overviewLeftoversSection(), UninstallSection::leftovers);
    // Finishing without a single row makes this a completed scan that found nothing.
    streams.back().finish();
    runUntil([&] { return s.scanQueue().isIdle(); });
    EXPECT_FALSE(s.isLeftoversScanPending());
    EXPECT_EQ(s.overviewLeftoversSection(), UninstallSection::installedApps);

    // An explicit request scans again although a scan has completed; one row is enough to turn the
    // card back to the leftovers.
    s.requestScan({ScanStep::leftovers});
    actor.runUntilIdle();
    streams.back().push(orphan(at("Library/Application Support/A"), 1));
    streams.back().finish();
    runUntil([&] { return s.scanQueue().isIdle(); });
    EXPECT_EQ(s.overviewLeftoversSection(), UninstallSection::leftovers);
}

// Both forms of the scan return without opening a stream. The completed flag stays false, so
// missing access is not taken for an empty result.
TEST_F(VorloStoreOrphansTest, WithoutFullDiskAccessTheScanChangesNothing) {
    fake.fullDiskAccess = false;
    auto& s = make();
    start(s.scanOrphanLeftovers());
    start(s.scanOrphanLeftoversIfNeeded());
    EXPECT_TRUE(streams.empty());
    EXPECT_FALSE(s.isScanningOrphans());
    EXPECT_FALSE(s.hasCompletedOrphanScan());
    EXPECT_EQ(s.overviewPhase(OverviewCategory::leftovers), OverviewCategoryPhase::needsAccess);
}

TEST_F(VorloStoreOrphansTest, SelectionCountsOnlyListedRows) {
    auto& s = make();
    auto scan = start(s.scanOrphanLeftovers());
    const auto a = orphan(at("Library/Application Support/A"), 100);
    const auto b = orphan(at("Library/Application Support/B"), 30);
    streams.back().push(a);
    streams.back().push(b);
    streams.back().finish();
    runUntil([&] { return scan.isFinished(); });

    // A row's ID is its path, so this is a well-formed ID that no listed row has.
    s.toggleOrphanSelected(at("Library/Application Support/Unlisted"));
    EXPECT_TRUE(s.orphanSelectedIDs().empty());
    // Three IDs go in and the two listed ones are kept; their sizes give 100 + 30 = 130.
    s.setAllOrphansSelected(true, {a.id(), b.id(), at("Library/Application Support/Unlisted")});
    EXPECT_EQ(s.orphanSelectedIDs().size(), 2u);
    EXPECT_EQ(s.selectedOrphanBytes(), 130);
    EXPECT_EQ(s.selectedOrphanCount(), 2);
    // A row gone from the list no longer counts, and can still be unticked.
    s.setAllOrphansSelected(false, {b.id()});
    EXPECT_EQ(s.selectedOrphanCount(), 1);
    s.toggleOrphanSelected(a.id());
    EXPECT_EQ(s.selectedOrphanCount(), 0);
    s.requestOrphanCleanup();
    EXPECT_FALSE(s.orphanCleanupPlan()) << "nothing ticked, no review";
    s.toggleOrphanSelected(a.id());
    s.requestOrphanCleanup();
    ASSERT_TRUE(s.orphanCleanupPlan());
    // An open review counts as a sheet; cancelling it drops the plan without deleting anything.
    EXPECT_TRUE(s.isAnotherSheetOpen());
    s.cancelOrphanCleanup();
    EXPECT_FALSE(s.orphanCleanupPlan());
}

}  // namespace vorlo::testing

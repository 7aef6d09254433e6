/*
 * Checks the records a deletion leaves behind: the report with its deleted, failed and skipped
 * items, the failure rows derived from it, and the outcome drawn from counts and failures. Failed
 * and skipped items become CleanFailureItem rows that carry reason, route and identity onwards.
 * Identity matters throughout, because equality includes the id and rows are matched by it.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "core/Deletion/CleanFailureItem.hpp"
#include "core/Deletion/CleanOutcome.hpp"
#include "core/Deletion/DeletionReport.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo {
namespace {

// Leaves out a reading when its argument is empty. The total is the same in both readings, so only
// the second figure decides the difference.
DeletionReport withCapacities(std::optional<std::int64_t> before,
                              std::optional<std::int64_t> after) {
    DeletionReport report;
    if (before) {
        report.capacityBefore = VolumeCapacity{1'000'000'000'000, *before};
    }
    if (after) {
        report.capacityAfter = VolumeCapacity{1'000'000'000'000, *after};
    }
    return report;
}

TEST(DeletionReport, ReclaimedBytesNeedBothCapacitiesAndReachTheFloorToBeReported) {
    const std::int64_t base = 10'000'000'000;
    EXPECT_EQ(withCapacities(std::nullopt, base).bytesReclaimedOnVolume(), std::nullopt);
    EXPECT_EQ(withCapacities(base, std::nullopt).bytesReclaimedOnVolume(), std::nullopt);

    // The floor is 64 x 1024 x 1024 = 67'108'864 bytes, and this is one byte less. The raw
    // difference is still returned; only the reportable one is withheld.
    DeletionReport justBelow = withCapacities(base, base + 67'108'863);
    EXPECT_EQ(justBelow.bytesReclaimedOnVolume(), 67'108'863);
    EXPECT_EQ(justBelow.reportableBytesReclaimedOnVolume(), std::nullopt);

    // The floor itself counts as reached.
    EXPECT_EQ(withCapacities(base, base + 67'108'864).reportableBytesReclaimedOnVolume(),
              67'108'864);

    // A volume can lose space during a run, so the raw difference may be negative, but such a
    // value is not reported.
    DeletionReport shrank = withCapacities(base, base - 5);
    EXPECT_EQ(shrank.bytesReclaimedOnVolume(), -5);
    EXPECT_EQ(shrank.reportableBytesReclaimedOnVolume(), std::nullopt);
}

TEST(DeletionReport, CountsOnlyTrashMovesAndDetectsAllFailed) {
    DeletionReport report;
    // An empty report is not a failed one: at least one failed item is needed.
    EXPECT_FALSE(report.movedNothingAndFailed());
    report.failedItems.emplace_back("/a/x", std::nullopt, CleanFailureReason::inUse, 1,
                                    DeletionRoute::cache());
    EXPECT_TRUE(report.movedNothingAndFailed());
    report.deletedItems.emplace_back("/a/runtime", 5, std::nullopt, false);
    report.deletedItems.emplace_back("/a/y", 5, "y", true);
    // Two items were deleted, but the one whose last argument is false did not go to the trash and
    // is left out of this count.
    EXPECT_EQ(report.movedToTrashCount(), 1);
    EXPECT_FALSE(report.movedNothingAndFailed());
}

TEST(DeletionReport, UserVisibleFailuresListFailuresThenVisibleSkips) {
    DeletionReport report;
    report.failedItems.emplace_back("/f/one", std::nullopt, CleanFailureReason::inUse, 7,
                                    DeletionRoute::cache());
    report.failedItems.emplace_back("/f/two", "Two", CleanFailureReason::unknown, 8,
                                    DeletionRoute::userSelected(true, false));
    report.skippedItems.emplace_back("/s/hidden", std::nullopt, "Protected", false,
                                     DeletionRoute::cache());
    report.skippedItems.emplace_back("/s/shown", std::nullopt, "This file was skipped for safety",
                                     true, DeletionRoute::cache());
    report.skippedItems.emplace_back("/s/hidden2", std::nullopt, "Protected", false,
                                     DeletionRoute::cache());

    std::vector<CleanFailureItem> rows = report.userVisibleFailures();
    // Two failures and one visible skip make three rows. The hidden skips on either side of the
    // shown one are dropped without disturbing the order.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], CleanFailureItem(report.failedItems[0]));
    EXPECT_EQ(rows[1].route, DeletionRoute::userSelected(true, false));
    // The row takes over the id of the skipped item, so it can be traced back to its record.
    EXPECT_EQ(rows[2].id, report.skippedItems[1].id);
    EXPECT_EQ(rows[2].reason, CleanFailureReason::safetySkipped);
    // A skipped item is built without a size, so its row shows zero bytes.
    EXPECT_EQ(rows[2].sizeBytes, 0);
    EXPECT_EQ(rows[2].displayName, "shown");
}

TEST(DeletionReport, AddingFailuresKeepsIdentityOnlyWhenNothingIsAdded) {
    DeletionReport report;
    report.bytesMovedToTrash = 42;
    report.ownershipWarningPaths = {"/w"};
    EXPECT_EQ(report.addingFailures({}).id, report.id);

    CleanFailureItem extra(UUID::random(), "/x", "X", CleanFailureReason::moveInFinder, 9,
                           DeletionRoute::lockedUninstall());
    DeletionReport added = report.addingFailures({extra});
    // A report with other contents is a new report and gets a new id, while its bytes, warnings
    // and timestamp are carried over.
    EXPECT_NE(added.id, report.id);
    ASSERT_EQ(added.failedItems.size(), 1u);
    // The row is turned into a new failed item with its own id; only its details, such as reason
    // and route, are kept.
    EXPECT_NE(added.failedItems[0].id, extra.id);
    EXPECT_EQ(added.failedItems[0].reason, CleanFailureReason::moveInFinder);
    EXPECT_EQ(added.failedItems[0].route, DeletionRoute::lockedUninstall());
    EXPECT_EQ(added.bytesMovedToTrash, 42);
    EXPECT_EQ(added.ownershipWarningPaths, report.ownershipWarningPaths);
    EXPECT_EQ(added.timestamp, report.timestamp);
}

TEST(DeletionRecords, MissingDisplayNamesBecomeTheLastPathComponent) {
    FailedDeletionItem failed("/Users/u/Library/x.db", std::nullopt, CleanFailureReason::unknown, 0,
                              DeletionRoute::cache());
    // The trailing slash must not yield an empty name; the component before it is used.
    SkippedDeletionItem skipped("/a/Caches/com.example.app/", std::nullopt, "r", true,
                                DeletionRoute::cache());
    EXPECT_EQ(failed.displayName, "x.db");
    EXPECT_EQ(skipped.displayName, "com.example.app");

    // Equality covers the identity: same fields, fresh ids, unequal.
    SkippedDeletionItem again("/a/Caches/com.example.app/", std::nullopt, "r", true,
                              DeletionRoute::cache());
    EXPECT_NE(skipped, again);
    std::unordered_set<SkippedDeletionItem> set{skipped, again, skipped};
    // The repeated skipped item collapses into one entry, while the item with equal fields but
    // another id stays, so hashing and equality agree on the id.
    EXPECT_EQ(set.size(), 2u);
}

TEST(CleanFailureItem, SkippedRowsAndFinderRemoval) {
    SkippedDeletionItem skipped("/p/item", "Item", "r", true,
                                DeletionRoute::userSelected(false, true));
    CleanFailureItem row(skipped);
    EXPECT_EQ(row.id, skipped.id);
    EXPECT_EQ(row.sizeBytes, 0);
    EXPECT_EQ(row.reason, CleanFailureReason::safetySkipped);
    // Changing the reason keeps the id, so the row is still the same one to whoever looks it up.
    EXPECT_EQ(row.replacingReason(CleanFailureReason::inUse).id, row.id);

    for (CleanFailureReason reason : allCleanFailureReasons) {
        // The offer depends on both route and reason. The same path and reason is tried below with
        // two other routes, and neither may offer a removal in Finder.
        CleanFailureItem locked(UUID::random(), "/A.app", "A", reason, 1,
                                DeletionRoute::lockedUninstall());
        const bool offered = reason == CleanFailureReason::needsAdministratorAccount ||
                             reason == CleanFailureReason::inUse ||
                             reason == CleanFailureReason::moveInFinder ||
                             reason == CleanFailureReason::unknown;
        EXPECT_EQ(locked.offersFinderRemoval(), offered) << rawValue(reason);
        EXPECT_FALSE(locked.replacingReason(reason).route == DeletionRoute::cache());
        CleanFailureItem cache(UUID::random(), "/A.app", "A", reason, 1, DeletionRoute::cache());
        CleanFailureItem picked(UUID::random(), "/A.app", "A", reason, 1,
                                DeletionRoute::userSelected(true, true));
        EXPECT_FALSE(cache.offersFinderRemoval());
        EXPECT_FALSE(picked.offersFinderRemoval());
    }
}

TEST(CleanFailureItem, RecognisesEntriesOfMacOSInstallLeftovers) {
    // This sets state shared by the whole process, so the reset at the end of the test is needed
    // to keep later tests off the fixture root.
    Locations::setSystemRoot("/fixture");
    const std::string root = "/fixture/System/Volumes/Data/macOS Install Data";
    struct Case {
        std::string path;
        bool expected;
    };
    // Only a direct, visible child of the folder counts. The folder itself, hidden names, "Locked
    // Files", deeper paths and ".." are refused. The last row shares only a text prefix with the
    // folder, so a plain prefix comparison would wrongly accept it.
    const Case cases[] = {
        {root + "/Packages", true},
        {root, false},
        {root + "/", false},
        {root + "/.hidden", false},
        {root + "/Locked Files", false},
        {root + "/a/b", false},
        {root + "/..", false},
        {root + "X/Packages", false},
    };
    for (const Case& c : cases) {
        CleanFailureItem item(UUID::random(), c.path, "n", CleanFailureReason::unknown, 0,
                              DeletionRoute::cache());
        EXPECT_EQ(item.isMacOSInstallLeftover(), c.expected) << c.path;
    }
    Locations::resetForTesting();
}

TEST(KeptRuntimeDownload, NoteNamesTheRuntimeAndTheSizeWhenKnown) {
    // The expected size comes from formatBytes, so the test fixes the sentence and not the number
    // format. Without a size the whole bracket disappears.
    EXPECT_EQ((KeptRuntimeDownload{"iOS 17.4", 4'000'000'000}).note(),
              "macOS kept the iOS 17.4 download (" + formatBytes(4'000'000'000) +
                  "), so that space is still in use.");
    EXPECT_EQ((KeptRuntimeDownload{"iOS 17.4", std::nullopt}).note(),
              "macOS kept the iOS 17.4 download, so that space is still in use.");
}

TEST(CleanOutcome, ResolvesFromRemovedCountAndFailures) {
    auto failure = [](CleanFailureReason reason) {
        return CleanFailureItem(UUID::random(), "/x", "x", reason, 0, DeletionRoute::cache());
    };
    const auto skip = failure(CleanFailureReason::safetySkipped);
    const auto other = failure(CleanFailureReason::inUse);

    // Without failures the removed count alone decides between nothing to clean and all cleared.
    EXPECT_EQ(CleanOutcomes::resolve(0, {}), CleanOutcome::nothingToClean);
    EXPECT_EQ(CleanOutcomes::resolve(3, {}), CleanOutcome::allCleared);
    EXPECT_EQ(CleanOutcomes::resolve(1, {other}), CleanOutcome::partlyCleared);
    // All skipped requires that every failure is a safety skip; a single other reason, as in the
    // next case, turns it into nothing cleared.
    EXPECT_EQ(CleanOutcomes::resolve(0, {skip, skip}), CleanOutcome::allSkipped);
    EXPECT_EQ(CleanOutcomes::resolve(0, {skip, other}), CleanOutcome::nothingCleared);

    // A figure is shown only for the two outcomes in which something was removed.
    EXPECT_TRUE(showsFigure(CleanOutcome::allCleared));
    EXPECT_TRUE(showsFigure(CleanOutcome::partlyCleared));
    EXPECT_FALSE(showsFigure(CleanOutcome::allSkipped));
    EXPECT_FALSE(showsFigure(CleanOutcome::nothingCleared));
    EXPECT_FALSE(showsFigure(CleanOutcome::nothingToClean));
}

}  // namespace
}  // namespace vorlo

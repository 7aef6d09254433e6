/*
 * Drives the store's retry of failed cleaning items and reads the outcome back from the session,
 * the cache rows, the running total and the ledger. The first fixture runs a staged clean in which
 * two of three folders fail and keeps the resulting session. Its tests then change a condition,
 * such as a refusal, an open file, an exclusion or the helper switch, and retry against that same
 * session. The second fixture skips the staged clean: its test builds a deleter with a fake
 * privileged mover and a session by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Composition/Composition.hpp"
#include "core/Deletion/FileDeleter.hpp"
#include "core/Helper/MacOSInstallLeftovers.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Store/CleaningFixture.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo {
namespace {

namespace fs = std::filesystem;
using testing::CleaningFixture;

// A clean of three App Caches folders in which one is refused (EACCES) and one
// holds a file this process keeps open (EBUSY).
class StoreRetryTest : public CleaningFixture {
  protected:
    // The order matters: folders and git answers come before the store and its scan, and the two
    // obstacles are in place before the confirmation. If they came later, all three folders could
    // move and there would be no failures to retry.
    void SetUp() override {
        CleaningFixture::SetUp();
        refused = folder("Library/Caches/com.example.Refused");
        busy = folder("Library/Caches/com.example.Busy");
        plain = folder("Library/Caches/com.example.Plain");
        answerGit({refused, busy, plain}, GitWorktreeStatus::clean);
        makeStore();
        Rows rows;
        for (const auto* name : {"Refused", "Busy", "Plain"}) {
            rows.caches.push_back(
                {cacheRow(std::string("Library/Caches/com.example.") + name), 4096});
        }
        scanRows(rows);
        denied.insert(refused);
        // One open file inside the folder is enough to make the whole folder fail, so the failure
        // is listed under the folder's path and not under the file's.
        holdOpen(busy + "/f0");
        for (const auto& item : store->cacheItems()) {
            store->setCacheSelected(item.id(), true);
        }
        store->presentDeletionSheet();
        store->userConfirmedDeletionFromPrimarySheet();
        finishStagedClean();
        session = store->manualDeletionSession();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // session without checking it again.
        ASSERT_TRUE(session);
        ASSERT_EQ(session->failedItems().size(), 2u);
    }

    // Hands back a reference into the session's own list, so a test that compares ids across a
    // retry copies the id first. A path with no failure throws, which fails the test at once.
    const CleanFailureItem& failureAt(const std::string& path) const {
        for (const auto& item : session->failedItems()) {
            if (item.path == path) {
                return item;
            }
        }
        throw std::runtime_error("no failure for " + path);
    }
    // Looks the failure up afresh on each call, so a second retry starts from the reason the first
    // one left. An empty result means that nothing was freed.
    std::optional<std::int64_t> retry(const std::string& path) {
        return finish(store->retryCleanFailure(failureAt(path), session));
    }
    bool listed(const std::string& path) const {
        for (const auto& item : store->cacheItems()) {
            if (item.path() == path) {
                return true;
            }
        }
        return false;
    }

    std::string refused, busy, plain;
    std::shared_ptr<DeletionSession> session;
};

TEST_F(StoreRetryTest, ARetryThatSucceedsSettlesTheSessionTheRowsTheTotalAndTheLedger) {
    EXPECT_EQ(failureAt(busy).reason, CleanFailureReason::inUse);
    EXPECT_TRUE(listed(refused));
    // Plain was already moved during SetUp, so both totals are checked as differences against
    // these starting values.
    const auto totalBefore = store->totalMovedToTrashBytes();
    const auto sessionBytesBefore = session->finalBytesMovedToTrash();
    ASSERT_EQ(ledgerSessions().size(), 1u);

    denied.clear();
    auto freed = retry(refused);
    ASSERT_TRUE(freed);
    EXPECT_GT(*freed, 0);
    EXPECT_EQ(session->failedItems().size(), 1u);
    EXPECT_EQ(session->finalBytesMovedToTrash(), sessionBytesBefore + *freed);
    // Plain from the first clean plus Refused from the retry makes two.
    EXPECT_EQ(session->movedToTrashCount(), 2);
    EXPECT_EQ(store->totalMovedToTrashBytes(), totalBefore + *freed);
    EXPECT_TRUE(trashed().count(refused));
    EXPECT_FALSE(listed(refused));
    // The ledger gains a retry session; the history keeps whole cleanings only.
    auto sessions = ledgerSessions();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[1].source, CleanupSource::retry);
    EXPECT_EQ(sessions[1].bytesMovedToTrash, *freed);
    EXPECT_EQ(historyOnDisk().size(), 1u);
}

TEST_F(StoreRetryTest, APersistingFailureKeepsItsRowIdWhileItsReasonChanges) {
    // The id is copied by value because the retries below may rewrite the item that failureAt
    // refers to.
    const auto id = failureAt(busy).id;
    // Still held open: the same reason, the row as it was.
    EXPECT_FALSE(retry(busy));
    EXPECT_EQ(failureAt(busy).id, id);
    EXPECT_EQ(failureAt(busy).reason, CleanFailureReason::inUse);
    // Released but now refused: another reason, the same row.
    releaseOpenFiles();
    // The open file is released first, so the refusal is the one obstacle left and the changed
    // reason must come from it.
    denied.insert(busy);
    EXPECT_FALSE(retry(busy));
    EXPECT_EQ(failureAt(busy).id, id);
    EXPECT_NE(failureAt(busy).reason, CleanFailureReason::inUse);
    // Refused has not been retried here and still carries the reason of a denied move, which makes
    // it the yardstick for Busy's new reason.
    EXPECT_EQ(failureAt(busy).reason, failureAt(refused).reason);
    EXPECT_TRUE(fs::exists(busy));
    // The one session is that of the first clean: a retry that frees nothing adds none.
    EXPECT_EQ(ledgerSessions().size(), 1u);
}

TEST_F(StoreRetryTest, RetriesRunningTogetherEachSettleOnlyTheirOwnRow) {
    // A view keeps the ids of the retries it started: when each ends, its row
    // is either gone (resolved) or still there under the same id.
    const auto refusedID = failureAt(refused).id;
    const auto busyID = failureAt(busy).id;
    // The outer optional tells whether the retry has ended, the inner one whether it freed
    // anything. For Busy the outer is set and the inner stays empty.
    std::optional<std::optional<std::int64_t>> first, second;
    denied.clear();
    // Both retries are spawned before the actor is run, so they overlap on one session and one
    // failure list.
    scope->spawn(capture(store->retryCleanFailure(failureAt(refused), session), &first));
    scope->spawn(capture(store->retryCleanFailure(failureAt(busy), session), &second));
    runUntil([&] { return first && second; });
    ASSERT_TRUE(*first);
    EXPECT_GT(**first, 0);
    EXPECT_FALSE(*second);
    ASSERT_EQ(session->failedItems().size(), 1u);
    EXPECT_EQ(session->failedItems()[0].id, busyID);
    EXPECT_NE(session->failedItems()[0].id, refusedID);
    EXPECT_EQ(session->failedItems()[0].reason, CleanFailureReason::inUse);
}

TEST_F(StoreRetryTest, AnExcludedItemIsNotTouchedAndBecomesSafetySkippedOnce) {
    ASSERT_TRUE(ExcludedPathsStore::write(refused, "Refused", wallClock));
    // With the refusal lifted, the exclusion written after the clean is all that can still stop
    // the move.
    denied.clear();
    const auto id = failureAt(refused).id;
    EXPECT_FALSE(retry(refused));
    EXPECT_EQ(failureAt(refused).reason, CleanFailureReason::safetySkipped);
    EXPECT_EQ(failureAt(refused).id, id);
    // A full copy, so the second retry is shown to change no field of any failure.
    auto before = session->failedItems();
    EXPECT_FALSE(retry(refused));
    EXPECT_EQ(session->failedItems(), before);
    EXPECT_TRUE(fs::exists(refused));
}

TEST_F(StoreRetryTest, AnItemAlreadyGoneLeavesTheListsAndAddsNothing) {
    const auto total = store->totalMovedToTrashBytes();
    const auto bytes = session->finalBytesMovedToTrash();
    // The folder vanishes behind the store's back. The retry then drops the failure and the row,
    // but reports no freed bytes because it moved nothing itself.
    fs::remove_all(refused);
    EXPECT_FALSE(retry(refused));
    EXPECT_EQ(session->failedItems().size(), 1u);
    EXPECT_EQ(session->finalBytesMovedToTrash(), bytes);
    EXPECT_EQ(store->totalMovedToTrashBytes(), total);
    EXPECT_FALSE(listed(refused));
    EXPECT_EQ(ledgerSessions().size(), 1u);
}

TEST_F(StoreRetryTest, AnAdministratorItemOnlyTurnsTheHelperOnWhileItIsOff) {
    // A picked file that only the privileged helper could move.
    CleanFailureItem picked(failureAt(refused).id, refused, "Refused",
                            CleanFailureReason::needsAdministrator, 4096,
                            DeletionRoute::userSelected(false, true));
    // The replacement reuses the id and path of the old failure, so failureAt(refused) finds the
    // picked item from here on.
    session->replaceFailure(picked.id, {picked});
    denied.clear();
    EXPECT_FALSE(retry(refused));
    EXPECT_EQ(helperRequests, 1);
    EXPECT_EQ(failureAt(refused), picked);
    EXPECT_TRUE(fs::exists(refused));
    // Once the helper is on, the retry no longer asks for it.
    helperOn = true;
    // The outcome is left unchecked; what counts is that the request counter stays at one.
    retry(refused);
    EXPECT_EQ(helperRequests, 1);
}

TEST_F(StoreRetryTest, LeftoversOfAMacOSInstallationAskForTheHelperWhileItIsOff) {
    const CleanFailureItem leftover(
        UUID::random(), MacOSInstallLeftovers::root() + "/Update.bundle", "Update.bundle",
        CleanFailureReason::needsAdministrator, 10, DeletionRoute::cache());
    // The leftover takes the place of Refused beside Busy, which is why two failures are still
    // listed at the end.
    session->replaceFailure(failureAt(refused).id, {leftover});
    EXPECT_FALSE(finish(store->retryInstallLeftoverFailures({}, session)));
    EXPECT_EQ(helperRequests, 0) << "nothing to retry, nothing asked";
    EXPECT_FALSE(finish(store->retryInstallLeftoverFailures({leftover}, session)));
    EXPECT_EQ(helperRequests, 1);
    // A single retry of a leftover takes the same road.
    EXPECT_FALSE(finish(store->retryCleanFailure(leftover, session)));
    EXPECT_EQ(helperRequests, 2);
    EXPECT_EQ(session->failedItems().size(), 2u);
}

// Leftovers of a macOS installation, with the privileged helper on.
class LeftoverRetryTest : public CleaningFixture {};

TEST_F(LeftoverRetryTest, WithTheHelperOnLeftoversMoveTogetherAndSettleTheirFailures) {
    // Moves the system root into the test's own folder, so the two files written below count as
    // installation leftovers without touching the real volume.
    Locations::setSystemRoot(root / "system");
    const std::string moved =
        root.writeFile("system/System/Volumes/Data/macOS Install Data/A", "a");
    const std::string stuck =
        root.writeFile("system/System/Volumes/Data/macOS Install Data/B", "b");
    auto effects = Composition::liveDeleterEffects();
    effects.home = home;
    effects.installLeftoverRule = [] { return true; };
    std::vector<std::vector<std::string>> requests;
    // The fake moves the first path and fails the second, so it relies on both paths arriving in a
    // single request.
    effects.privilegedMover = [&](const std::vector<std::string>& paths) {
        requests.push_back(paths);
        PrivilegedMoveResult result;
        result.moved = {paths[0]};
        result.failed = {paths[1]};
        // This code is what the expected reason inUse for B is derived from.
        result.failureCodes = {{paths[1], 16}};
        return result;
    };
    // The deleter and the helper switch are set before makeStore, so that the store is built with
    // them.
    deleter = std::make_shared<const FileDeleter>(effects);
    helperOn = true;
    makeStore();
    const CleanFailureItem a(UUID::random(), moved, "A", CleanFailureReason::needsAdministrator,
                             100, DeletionRoute::cache());
    const CleanFailureItem b(UUID::random(), stuck, "B", CleanFailureReason::needsAdministrator,
                             200, DeletionRoute::cache());
    auto session = DeletionSession::completed(0, 1, 0, 0, {a, b}, std::nullopt);

    // The result is the 100 bytes stated in A's failure, not the single byte written to disk; B's
    // 200 do not count.
    EXPECT_EQ(finish(store->retryInstallLeftoverFailures({a, b}, session)), 100);
    ASSERT_EQ(requests.size(), 1u) << "one request for the whole batch";
    EXPECT_EQ(requests[0].size(), 2u);
    EXPECT_EQ(helperRequests, 0);
    // A is settled; B failed again for another reason and is a new row.
    ASSERT_EQ(session->failedItems().size(), 1u);
    const auto& again = session->failedItems().front();
    EXPECT_EQ(again.path, stuck);
    EXPECT_EQ(again.reason, CleanFailureReason::inUse);
    // Unlike the retry of a single item, which keeps the row's id, the batch puts a fresh failure
    // in place of the old one.
    EXPECT_NE(again.id, b.id);
    EXPECT_EQ(session->finalBytesMovedToTrash(), 100);
    EXPECT_EQ(session->movedToTrashCount(), 1);
    EXPECT_EQ(store->totalMovedToTrashBytes(), 100);
    EXPECT_EQ(ledgerSessions().size(), 1u);
}

}  // namespace
}  // namespace vorlo

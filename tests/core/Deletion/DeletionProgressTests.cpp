/*
 * Follows deletion progress from single events to the figures a session shows. The buffer folds
 * events from worker threads into a snapshot, a poller on the main actor copies that snapshot into
 * the session at a fixed interval, and completeRun then freezes the result. Retries may still
 * adjust a completed session through their own methods. The poller tests use a manual actor, so
 * time moves only when a test advances it.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/Deletion/DeletionProgressBuffer.hpp"
#include "core/Deletion/DeletionSession.hpp"
#include "platform/MainActor/ManualMainActor.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;
using Snapshot = DeletionProgressBuffer::Snapshot;

// Each call draws a new random id, so failures with otherwise equal fields stay distinct and can
// be addressed one by one in the retry test.
CleanFailureItem failure(CleanFailureReason reason = CleanFailureReason::unknown) {
    return CleanFailureItem(UUID::random(), "/x", "x", reason, 1, DeletionRoute::cache());
}

TEST(DeletionProgressBuffer, FoldsEventsIntoOneSnapshotFromAnyThread) {
    DeletionProgressBuffer buffer;
    buffer.ingest(DeletionProgressEvent::itemStarted("a"));
    buffer.ingest(DeletionProgressEvent::bytesMoved(10));
    buffer.ingest(DeletionProgressEvent::itemFinished(5));
    // The bytes of both events add up, 10 + 5 = 15, and finishing an item leaves its name in
    // place.
    EXPECT_EQ(buffer.snapshot(), (Snapshot{15, 1, "a"}));

    auto shared = std::make_shared<DeletionProgressBuffer>();
    DeletionProgressCallback intake = DeletionProgressBuffer::intake(shared);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&intake] {
            for (int i = 0; i < 1000; ++i) {
                intake(DeletionProgressEvent::itemFinished(2));
            }
        });
    }
    // The threads use intake by reference and the totals are final only after they end, so joining
    // comes before the snapshot.
    for (auto& thread : threads) {
        thread.join();
    }
    // 4 threads x 1000 events x 2 bytes = 8000 bytes and 4000 items. No item was started, so there
    // is no current name.
    EXPECT_EQ(shared->snapshot(), (Snapshot{8000, 4000, std::nullopt}));
}

TEST(DeletionSession, LiveFiguresChangeOnlyWhenTheyDifferAndNeverAfterCompletion) {
    auto session = DeletionSession::live(100, 3, DeletionSession::Clock::now());
    int notifications = 0;
    auto token = session->observe([&notifications] { ++notifications; });

    session->applyProgress({10, 1, "a"});
    // Observers are told once per changed figure: bytes, count and name make three. The repeated
    // snapshot adds none, and the next one changes only the bytes, giving four.
    EXPECT_EQ(notifications, 3);
    session->applyProgress({10, 1, "a"});
    EXPECT_EQ(notifications, 3);
    session->applyProgress({20, 1, "a"});
    EXPECT_EQ(notifications, 4);

    // The final byte count is kept apart from the live one: 500 is stored here while
    // bytesMovedToTrash stays at 20.
    session->completeRun(500, 99, {failure()}, 2, 1);
    EXPECT_EQ(session->phase(), DeletionSession::Phase::complete);
    EXPECT_EQ(session->finalBytesMovedToTrash(), 500);
    // With a start date the elapsed time is measured, not taken from the caller.
    EXPECT_LT(session->elapsedSeconds(), 60);
    EXPECT_EQ(session->failedCount(), 1);

    // A snapshot or a second completion that arrives late must not overwrite the result, so the
    // checks below still see the first one.
    session->applyProgress({999, 9, "late"});
    session->completeRun(1, 1, {}, 0, 0);
    EXPECT_EQ(session->bytesMovedToTrash(), 20);
    EXPECT_EQ(session->finalBytesMovedToTrash(), 500);
    EXPECT_EQ(session->movedToTrashCount(), 2);
    EXPECT_EQ(session->failedItems().size(), 1u);
}

TEST(DeletionSession, RetriesAdjustTheOutcome) {
    const CleanFailureItem a = failure(), b = failure(), c = failure();
    auto session = DeletionSession::completed(1000, 2.5, 1, 0, {a, b, c}, std::nullopt);
    EXPECT_FALSE(session->isLiveRun());
    EXPECT_EQ(session->totalBytes(), 1000);
    EXPECT_EQ(session->totalItems(), 0);
    EXPECT_EQ(session->elapsedSeconds(), 2.5);
    EXPECT_EQ(session->failedCount(), 3);

    // An id that matches no row changes nothing; the replacement is not appended.
    session->replaceFailure(UUID::random(), {failure()});
    EXPECT_EQ(session->failedItems(), (std::vector<CleanFailureItem>{a, b, c}));

    const CleanFailureItem d = failure(), e = failure();
    // The new rows take the place of the old one, so the order of the others holds. An empty
    // replacement simply drops the row.
    session->replaceFailure(b.id, {d, e});
    EXPECT_EQ(session->failedItems(), (std::vector<CleanFailureItem>{a, d, e, c}));
    session->replaceFailure(d.id, {});
    EXPECT_EQ(session->failedItems(), (std::vector<CleanFailureItem>{a, e, c}));
    EXPECT_EQ(session->failedCount(), 3);

    // This adjustment accepts a negative amount, 1000 - 100 = 900, whereas addRetriedMovedBytes
    // ignores zero and negative amounts.
    session->removeResolvedFailure(a.id, -100);
    EXPECT_EQ(session->finalBytesMovedToTrash(), 900);
    EXPECT_EQ(session->failedCount(), 2);
    session->addRetriedMovedBytes(0);
    session->addRetriedMovedBytes(-5);
    EXPECT_EQ(session->finalBytesMovedToTrash(), 900);
    session->addRetriedMovedBytes(50);
    EXPECT_EQ(session->finalBytesMovedToTrash(), 950);

    session->noteMovedToTrash(-1);
    session->noteMovedToTrash(2);
    session->noteRemovedPermanently(1);
    // The -1 is ignored, so the trash count is 1 + 2 = 3 and one permanent removal makes 4. With
    // the two failures left, e and c, that gives 6 attempts.
    EXPECT_EQ(session->removedCount(), 4);
    EXPECT_EQ(session->attemptedCount(), 6);
    EXPECT_EQ(session->outcome(), CleanOutcome::partlyCleared);
}

TEST(DeletionSession, WordingAndOutcome) {
    // Numbers appear only when both kinds of removal took place; a single kind is worded without
    // its count.
    EXPECT_EQ(DeletionSession::completed(0, 0, 3, 2, {}, std::nullopt)->removalWording(),
              "3 moved to trash, 2 deleted permanently");
    EXPECT_EQ(DeletionSession::completed(0, 0, 7, 0, {}, std::nullopt)->removalWording(),
              "moved to trash, not yet reclaimed");
    EXPECT_EQ(DeletionSession::completed(0, 0, 0, 2, {}, std::nullopt)->removalWording(),
              "deleted permanently");
    auto skipped = DeletionSession::completed(
        0, 0, 0, 0, {failure(CleanFailureReason::safetySkipped)}, std::nullopt);
    EXPECT_EQ(skipped->outcome(), CleanOutcome::allSkipped);
}

class PollerTest : public ::testing::Test {
  protected:
    ManualMainActor actor;
    std::shared_ptr<DeletionProgressBuffer> buffer = std::make_shared<DeletionProgressBuffer>();
    std::shared_ptr<DeletionSession> session =
        DeletionSession::live(0, 2, DeletionSession::Clock::now());
};

TEST_F(PollerTest, CopiesTheBufferEveryIntervalStartingOneIntervalIn) {
    auto poller = session->pollProgress(buffer, actor);
    buffer->ingest(DeletionProgressEvent::itemFinished(7));
    // Lets the poller reach its first wait. The event is already in the buffer, but it is copied
    // only at 119 + 1 = 120 ms.
    actor.runUntilIdle();
    actor.advance(119ms);
    EXPECT_EQ(session->itemsCompleted(), 0);
    actor.advance(1ms);
    EXPECT_EQ(session->bytesMovedToTrash(), 7);

    buffer->ingest(DeletionProgressEvent::itemStarted("b"));
    actor.advance(120ms);
    EXPECT_EQ(session->currentItemName(), "b");

    // It ends by itself once the session completes.
    session->completeRun(7, 0, {}, 1, 0);
    actor.advance(120ms);
    EXPECT_TRUE(poller->isFinished());
    EXPECT_EQ(actor.pendingTimers(), 0u);
}

TEST_F(PollerTest, CancelledDuringItsWaitItCopiesOnceMoreWhileCleaning) {
    auto poller = session->pollProgress(buffer, actor);
    // The poller has to be inside its wait before it is cancelled. The cancel then ends the wait
    // early, and the last copy happens without any advance of the clock.
    actor.runUntilIdle();
    buffer->ingest(DeletionProgressEvent::itemFinished(3));
    poller->cancel();
    actor.runUntilIdle();
    EXPECT_EQ(session->bytesMovedToTrash(), 3);
    EXPECT_TRUE(poller->isFinished());
    EXPECT_EQ(actor.pendingTimers(), 0u);
}

TEST_F(PollerTest, CancelledAndCompletedItCopiesNothing) {
    auto poller = session->pollProgress(buffer, actor);
    actor.runUntilIdle();
    buffer->ingest(DeletionProgressEvent::itemFinished(3));
    poller->cancel();
    // Completing before the actor runs again means the woken poller finds a finished session, so
    // the 3 buffered bytes never reach the live figure.
    session->completeRun(3, 0, {}, 1, 0);
    actor.runUntilIdle();
    EXPECT_EQ(session->bytesMovedToTrash(), 0);
    EXPECT_TRUE(poller->isFinished());
}

TEST_F(PollerTest, AReleasedSessionEndsThePoller) {
    auto poller = session->pollProgress(buffer, actor);
    actor.runUntilIdle();
    std::weak_ptr<DeletionSession> weak = session;
    session.reset();
    // The fixture held the last strong reference, so this shows that the running poller does not
    // keep the session alive.
    EXPECT_TRUE(weak.expired());
    actor.advance(120ms);
    EXPECT_TRUE(poller->isFinished());
    EXPECT_EQ(actor.pendingTimers(), 0u);
}

}  // namespace
}  // namespace vorlo

/*
 * Checks the overlay that follows a clean from live progress to its settled outcome, and the card,
 * panel, quit guard and receipt sheet that go with it. The fixture's open() builds the overlay
 * over a DeletionSession with fake services: a retry is parked in `retries` until the test answers
 * it, and timers fire when the test advances the actor. A test either ends a live session and
 * steps through the completion sequence, or opens a session that has already ended. The plain TEST
 * cases further down call the card, panel, guard and sheet functions directly, without an overlay.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Helper/MacOSInstallLeftovers.hpp"
#include "core/Screens/CleaningOutcome/CleaningOutcomeState.hpp"
#include "core/Screens/Shell/CleaningQuitGuard.hpp"
#include "core/Screens/Shell/CleanupReceiptSheet.hpp"
#include "core/Screens/Shell/HelperRegistrationProblem.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;
using Animated = CleaningOutcomeState::Animated;
using HeaderKind = CleaningOutcomeState::HeaderKind;
using FooterKind = CleaningOutcomeState::FooterAction::Kind;
using Reason = CleanFailureReason;

// Decimal, like the texts the tests expect: 2 * GB reads "2 GB" and 1000 bytes read "1 KB". The
// confetti threshold is the exception and is given in powers of two.
constexpr std::int64_t GB = 1'000'000'000;

// Each call makes a new random id, so two calls with one name give two different failures. A test
// that later looks an item up by id has to keep the item it made.
CleanFailureItem failed(const std::string& name, Reason reason,
                        DeletionRoute route = DeletionRoute::cache()) {
    return CleanFailureItem(UUID::random(), "/Users/me/Library/Caches/" + name, name, reason, 10,
                            route);
}

// The reason is the same as for an app that needs an administrator. The path under the leftovers
// root is what sets these items apart, and the tests expect them to be retried together.
CleanFailureItem leftover(const std::string& name) {
    return CleanFailureItem(UUID::random(), MacOSInstallLeftovers::root() + "/" + name, name,
                            Reason::needsAdministrator, 10, DeletionRoute::cache());
}

// The helper's registration, set by hand.
class FakeHelper final : public HelperPreferenceSource {
  public:
    HelperPreference preference() const override { return current; }
    void refresh() override { ++refreshes; }
    // Only records the request. The preference stays as it was until the test calls set(), which
    // plays the system's answer.
    void setEnabled(bool enabled) override { enableRequests.push_back(enabled); }
    void set(HelperPreference next) {
        const auto before = current;
        // Stored before publishing, so an observer that asks preference() during the notice
        // already gets the new value.
        current = next;
        publish(before, current);
    }
    HelperPreference current;
    int refreshes = 0;
    std::vector<bool> enableRequests;
};

class CleaningOutcomeStateTest : public ::testing::Test {
  protected:
    void SetUp() override { MainActor::setShared(&actor); }
    void TearDown() override {
        // The state goes before the retry scope, whose raw pointer it was given. The actor is
        // drained while it is still the shared one, so what is left of cancelled work runs before
        // the global pointer is cleared.
        state.reset();
        retryScope.reset();
        actor.runUntilIdle();
        MainActor::setShared(nullptr);
    }

    // One retry call the test answers when it likes.
    struct PendingRetry {
        std::vector<CleanFailureItem> items;
        MainFuture<std::optional<std::int64_t>> answer;
    };

    // The future is taken by value, so the coroutine keeps its own handle when `retries` grows and
    // moves its elements. Calling set() on the stored copy still resumes it.
    static MainTask<std::optional<std::int64_t>> waitFor(
        MainFuture<std::optional<std::int64_t>> answer) {
        co_return co_await answer;
    }

    // Each call replaces the overlay and the session, so a reference returned by an earlier open()
    // must not be used afterwards. Tests that open several overlays finish with one before opening
    // the next.
    CleaningOutcomeState& open(std::shared_ptr<DeletionSession> shown,
                               CleaningOutcomeState::Options options = {}) {
        session = std::move(shown);
        CleaningOutcomeState::Services services;
        services.retryCleanFailure = [this](CleanFailureItem item,
                                            std::shared_ptr<DeletionSession>) {
            // Single retries and leftover batches go into the same vector in the order they start,
            // so an index into `retries` is a start order and `items` tells the two apart.
            retries.push_back({{item}, {}});
            return waitFor(retries.back().answer);
        };
        services.retryInstallLeftoverFailures = [this](std::vector<CleanFailureItem> items,
                                                       std::shared_ptr<DeletionSession>) {
            retries.push_back({items, {}});
            return waitFor(retries.back().answer);
        };
        // Read through `this` on each call, so a test sets `lifetime` before it opens the overlay
        // that should see it.
        services.lifetimeMovedToTrashBytes = [this] { return lifetime; };
        services.helper = &helper;
        services.defaults = &defaults;
        // A constant date, so rules that store or compare dates do not depend on the day the tests
        // run. It is separate from the actor's clock, which is handed to the constructor and moves
        // with advance().
        services.now = [] { return std::chrono::system_clock::time_point(1'800'000'000s); };
        services.openURL = [this](const std::string& url) { opened.push_back(url); };
        services.revealInFinder = [this](const std::string& path,
                                         std::function<void(bool taken)> taken) {
            revealed.push_back(path);
            // Kept even when the function is empty, so that `revealed` and `revealOutcomes` share
            // their indexes.
            revealOutcomes.push_back(std::move(taken));
        };
        services.openFullDiskAccessSettings = [this] { ++settingsOpened; };
        services.retryScope = retryScope.get();
        // Set last, so it replaces an onDone that the passed options may hold.
        options.onDone = [this] { ++doneCalls; };
        state =
            std::make_unique<CleaningOutcomeState>(session, std::move(options), std::move(services),
                                                   actor, [this] { return actor.now(); });
        // Construction alone does not start the overlay. appear() does, and draining the queue
        // lets an overlay of an ended clean settle before the test looks at it.
        state->appear();
        actor.runUntilIdle();
        return *state;
    }

    // A live clean of `total` bytes, watched from its start.
    std::shared_ptr<DeletionSession> live(std::int64_t total,
                                          std::chrono::seconds alreadyRunning = 0s) {
        // The start is set back on the real clock, which advance() does not move. A test that
        // needs a long clean passes `alreadyRunning` and also advances the actor.
        return DeletionSession::live(total, 3, std::chrono::system_clock::now() - alreadyRunning);
    }

    // `moved` is a number of bytes and `removed` a number of items. The order differs from
    // completed(), which takes the elapsed seconds second.
    static std::shared_ptr<DeletionSession> finished(std::int64_t moved, std::int64_t removed,
                                                     std::vector<CleanFailureItem> failures,
                                                     double elapsed = 1) {
        return DeletionSession::completed(moved, elapsed, removed, 0, std::move(failures),
                                          std::nullopt);
    }

    // Ends the live clean and lets the whole completion sequence run.
    void complete(std::int64_t moved, std::int64_t removed,
                  std::vector<CleanFailureItem> failures) {
        // Bytes come first and the item count fourth, with the failures between them. Swapping the
        // two numbers would still compile.
        session->completeRun(moved, 0, std::move(failures), removed, 0);
        actor.runUntilIdle();
        // Three seconds outlast the longest sequence: a clean that ends at once glides for up to
        // 1.2 s, and the footer follows 0.6 s after that.
        actor.advance(3s);
    }

    void answer(std::size_t retry, std::optional<std::int64_t> freed) {
        // at() throws when no retry with that index has started, so a wrong expectation shows up
        // here rather than as a silent no-op.
        retries.at(retry).answer.set(freed);
        actor.runUntilIdle();
    }

    ManualMainActor actor;
    // Declared before `defaults`, whose initializer builds its path from it.
    testing::TempDir dir;
    UserDefaults defaults{dir / "defaults.json"};
    // The helper, the defaults and the retry scope are handed to the overlay as plain pointers.
    // They are declared before `state`, so they are destroyed after it.
    FakeHelper helper;
    // Held by pointer so that TearDown can end it at a chosen moment, after the state and before
    // the last drain.
    std::unique_ptr<TaskScope> retryScope = std::make_unique<TaskScope>();
    std::shared_ptr<DeletionSession> session;
    std::unique_ptr<CleaningOutcomeState> state;
    std::vector<PendingRetry> retries;
    std::int64_t lifetime = 0;
    std::vector<std::string> opened;
    std::vector<std::string> revealed;
    std::vector<std::function<void(bool taken)>> revealOutcomes;
    int settingsOpened = 0;
    int doneCalls = 0;
};

// ---- Live progress ----

TEST_F(CleaningOutcomeStateTest, TheFigureAndBarFollowTheProgressBufferAtEachPoll) {
    auto& overlay = open(live(1000));
    auto buffer = std::make_shared<DeletionProgressBuffer>();
    // Polling runs on the actor's timers. What is put into the buffer stays unseen until the next
    // poll, 120 ms after the start and then every 120 ms.
    auto poller = session->pollProgress(buffer, actor);
    actor.runUntilIdle();
    EXPECT_EQ(overlay.currentItemText(), "Cleaning…");
    EXPECT_TRUE(overlay.progressGroupVisible());
    EXPECT_FALSE(overlay.footerVisible());
    EXPECT_TRUE(overlay.reservesTrashDisclaimerSpace());
    EXPECT_EQ(overlay.subtitleText(), "of 1 KB");

    buffer->ingest(DeletionProgressEvent::itemStarted("Xcode Cache"));
    buffer->ingest(DeletionProgressEvent::itemFinished(250));
    actor.advance(100ms);
    EXPECT_EQ(overlay.displayedBytes(), 0) << "nothing before the first poll";
    // 100 ms plus these 20 ms reach the first poll at 120 ms, which takes both events at once: 250
    // of 1000 bytes gives the fraction 0.25.
    actor.advance(20ms);
    EXPECT_EQ(overlay.displayedBytes(), 250);
    EXPECT_DOUBLE_EQ(overlay.displayedFraction(), 0.25);
    EXPECT_EQ(overlay.currentItemText(), "Cleaning Xcode Cache…");
    EXPECT_EQ(overlay.animation(Animated::figure), OutcomeAnimation::easeOut(0.3));

    // More than planned fills the bar, and no further.
    buffer->ingest(DeletionProgressEvent::itemFinished(1250));
    actor.advance(120ms);
    // The figure itself is not capped: 250 + 1250 gives 1500 of a planned 1000, and only the
    // fraction stops at 1.
    EXPECT_EQ(overlay.displayedBytes(), 1500);
    EXPECT_DOUBLE_EQ(overlay.displayedFraction(), 1.0);
    // Cancelled and then run once more, so the poll loop ends inside the test while the buffer and
    // the session are still there.
    poller->cancel();
    actor.runUntilIdle();
}

TEST_F(CleaningOutcomeStateTest, ANothingPlannedCleanKeepsAnEmptyBarAndReduceMotionJumps) {
    CleaningOutcomeState::Options options;
    options.reduceMotion = true;
    auto& overlay = open(live(0), options);
    auto buffer = std::make_shared<DeletionProgressBuffer>();
    auto poller = session->pollProgress(buffer, actor);
    buffer->ingest(DeletionProgressEvent::itemFinished(400));
    actor.advance(120ms);
    EXPECT_EQ(overlay.displayedBytes(), 400);
    // With a plan of 0 bytes there is no ratio to take, so the bar stays empty while the figure
    // counts to 400.
    EXPECT_DOUBLE_EQ(overlay.displayedFraction(), 0.0);
    // Reduce motion changes how the figure gets to its value, not the value: it jumps instead of
    // easing.
    EXPECT_EQ(overlay.animation(Animated::figure), OutcomeAnimation::none());
    poller->cancel();
    actor.runUntilIdle();
}

// ---- Completion sequence ----

TEST_F(CleaningOutcomeStateTest, AFigureOutcomeRevealsItsPiecesInOrderOnTime) {
    auto& overlay = open(live(5 * GB));
    actor.advance(300ms);
    // One GB less than planned is moved, with no failures, so the figure and the bar have to part
    // ways below.
    session->completeRun(4 * GB, 0, {}, 2, 0);
    actor.runUntilIdle();
    // Ended 0.3 s after the overlay showed: the figure glides for the rest of 1.2 s.
    EXPECT_EQ(overlay.displayedBytes(), 4 * GB);
    // The bar fills because the clean has ended. The ratio of 4 GB to the planned 5 GB would only
    // be 0.8.
    EXPECT_DOUBLE_EQ(overlay.displayedFraction(), 1.0);
    EXPECT_EQ(overlay.animation(Animated::figure).curve, OutcomeAnimation::Curve::easeOut);
    EXPECT_NEAR(overlay.animation(Animated::figure).duration, 0.9, 1e-9);
    EXPECT_TRUE(overlay.showsTimeTagline());
    // Later moved bytes do not move the figure any more.
    session->applyProgress({5 * GB, 3, std::nullopt});
    EXPECT_EQ(overlay.displayedBytes(), 4 * GB);

    // A row is the whole visible state at one time, and pairs such as 899 and 900 ms pin a step to
    // the millisecond. Counted from the end of the glide at 900 ms, the subtitle comes after 100
    // ms, the checkmark after 250, the lines and the bolt after 450 and the footer after 600.
    struct Moment {
        std::chrono::milliseconds at;
        bool progress, subtitle, checkmark, lines, footer;
        int bolt;
    };
    // Times from the end of the clean.
    const std::vector<Moment> moments = {
        {899ms, true, false, false, false, false, 0},
        {900ms, false, false, false, false, false, 0},
        {999ms, false, false, false, false, false, 0},
        {1000ms, false, true, false, false, false, 0},
        {1150ms, false, true, true, false, false, 0},
        {1350ms, false, true, true, true, false, 1},
        {1499ms, false, true, true, true, false, 1},
        {1500ms, false, true, true, true, true, 1},
    };
    auto elapsed = 0ms;
    for (const auto& moment : moments) {
        // The rows hold times from the end of the clean while advance() takes a step, so the
        // previous time is subtracted: from 1000 to 1150 ms the step is 150.
        actor.advance(moment.at - elapsed);
        elapsed = moment.at;
        SCOPED_TRACE(moment.at.count());
        EXPECT_EQ(overlay.progressGroupVisible(), moment.progress);
        EXPECT_EQ(overlay.subtitleShowsComplete(), moment.subtitle);
        EXPECT_EQ(overlay.checkmarkVisible(), moment.checkmark);
        EXPECT_EQ(overlay.completionLinesVisible(), moment.lines);
        EXPECT_EQ(overlay.footerVisible(), moment.footer);
        EXPECT_EQ(overlay.boltFlashToken(), moment.bolt);
    }
    EXPECT_EQ(overlay.animation(Animated::progressGroup), OutcomeAnimation::easeOut(0.3));
    EXPECT_EQ(overlay.animation(Animated::checkmark), OutcomeAnimation::spring(0.35, 0.7));
    EXPECT_EQ(overlay.animation(Animated::stroke), OutcomeAnimation::easeInOut(0.6));
    EXPECT_DOUBLE_EQ(overlay.checkmarkProgress(), 1.0);
    EXPECT_DOUBLE_EQ(overlay.checkmarkScale(), 1.0);
    EXPECT_EQ(overlay.subtitleText(), "moved to trash, not yet reclaimed");
    EXPECT_EQ(overlay.headerKind(), HeaderKind::figure);
    // Without failures there is no card to make room for, so the header stays in the middle.
    EXPECT_FALSE(overlay.headerAnchoredToTop());
    EXPECT_TRUE(overlay.showsConfetti()) << "4 GB, nothing failed";
    EXPECT_FALSE(overlay.footerAction());
    // The last step leaves no timer behind, so the settled overlay does not wake up again.
    EXPECT_EQ(actor.pendingTimers(), 0u);

    overlay.done();
    EXPECT_EQ(doneCalls, 1);
}

TEST_F(CleaningOutcomeStateTest, ALongCleanCountsUpQuicklyAndAnOutcomeHeaderReplacesTheFigure) {
    // The session's start lies 5 s back and the actor's clock then moves 5 s on, so the clean
    // counts as long by either clock.
    auto& overlay = open(live(100, 5s));
    actor.advance(5s);
    session->completeRun(0, 0, {failed("Slack", Reason::inUse)}, 0, 0);
    actor.runUntilIdle();
    // The 1.2 s minimum has passed, so nothing of it is left to glide through and the short 0.25 s
    // count-up is used.
    EXPECT_EQ(overlay.animation(Animated::figure), OutcomeAnimation::easeOut(0.25));
    actor.advance(349ms);
    EXPECT_FALSE(overlay.completionHeaderShown());
    EXPECT_EQ(overlay.headerKind(), HeaderKind::figure);
    // The header replaces the figure 350 ms after the end, 100 ms after the count-up is done. The
    // footer follows 300 ms later, at 650 ms.
    actor.advance(1ms);
    EXPECT_TRUE(overlay.completionHeaderShown());
    EXPECT_EQ(overlay.headerKind(), HeaderKind::failed);
    EXPECT_FALSE(overlay.footerVisible());
    actor.advance(300ms);
    EXPECT_TRUE(overlay.footerVisible());
    EXPECT_FALSE(overlay.checkmarkVisible()) << "an outcome header has no checkmark";
    EXPECT_FALSE(overlay.showsTimeTagline());
    EXPECT_FALSE(overlay.showsConfetti());
}

// What a reader hears as it enters the overlay while the completion
// sequence still runs is the outcome the screen settles on, headline and
// lines, for every header kind; and that headline is the one then shown.
TEST_F(CleaningOutcomeStateTest, TheHeardOutcomeIsTheSettledOneFromTheSequencesFirstStep) {
    struct Case {
        const char* what;
        std::int64_t moved;
        std::vector<CleanFailureItem> failures;
        HeaderKind kind;
    };
    // One case for each headline that a clean can settle on while it had something to do. The
    // bytes are planned as 2 GB in all of them, and only the figure case moves them.
    const std::vector<Case> cases = {
        {"figure", 2 * GB, {}, HeaderKind::figure},
        {"failed", 0, {failed("Slack", Reason::inUse)}, HeaderKind::failed},
        {"kept", 0, {failed("Mail", Reason::safetySkipped)}, HeaderKind::keptForSafety},
        {"administrator",
         0,
         {failed("Zoom", Reason::needsAdministrator)},
         HeaderKind::administrator},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& overlay = open(live(2 * GB));
        // The item count is above 0 only when bytes moved, because the other three headers belong
        // to cleans that removed nothing.
        session->completeRun(c.moved, 0, c.failures, c.moved > 0 ? 3 : 0, 0);
        actor.runUntilIdle();
        // Makes sure the early reading is taken while the sequence still runs. Otherwise both
        // readings would be of the settled screen and would match without proving anything.
        ASSERT_FALSE(overlay.completionHeaderShown());
        const auto early = overlay.heard();
        actor.advance(3s);
        ASSERT_EQ(overlay.headerKind(), c.kind);
        const auto settled = overlay.heard();
        EXPECT_EQ(early.title, settled.title);
        EXPECT_EQ(early.lines, settled.lines);
        // The visible headline lives in a different place for each kind: the formatted byte
        // figure, the administrator panel's title, or the title of the outcome header.
        const std::string shown = c.kind == HeaderKind::figure ? formatBytes(c.moved)
                                  : c.kind == HeaderKind::administrator
                                      ? overlay.administratorPanel().title
                                      : overlay.outcomeHeader()->title;
        // Two empty strings would be equal, so the comparison below counts only once this holds.
        EXPECT_FALSE(shown.empty());
        EXPECT_EQ(settled.title, shown);
        if (c.kind == HeaderKind::figure) {
            // Checked before front(), which may not be called on an empty list.
            ASSERT_FALSE(settled.lines.empty());
            EXPECT_EQ(settled.lines.front(), overlay.subtitleText());
        }
        state.reset();
    }
}

TEST_F(CleaningOutcomeStateTest, UnderReduceMotionTheOutcomeShowsInOneFade) {
    CleaningOutcomeState::Options options;
    options.reduceMotion = true;
    auto& overlay = open(live(5 * GB), options);
    session->completeRun(3 * GB, 0, {}, 1, 0);
    // No time is advanced in this test. Draining the queue once is enough, as every piece appears
    // together in the 0.35 s fade and no timer is started.
    actor.runUntilIdle();
    EXPECT_EQ(overlay.displayedBytes(), 3 * GB);
    EXPECT_TRUE(overlay.footerVisible());
    EXPECT_TRUE(overlay.checkmarkVisible());
    EXPECT_TRUE(overlay.completionLinesVisible());
    EXPECT_FALSE(overlay.progressGroupVisible());
    EXPECT_EQ(overlay.animation(Animated::figure), OutcomeAnimation::none());
    EXPECT_EQ(overlay.animation(Animated::footer), OutcomeAnimation::easeInOut(0.35));
    // The bolt still counts one flash under reduce motion, unlike the confetti, which stays away.
    EXPECT_EQ(overlay.boltFlashToken(), 1);
    EXPECT_FALSE(overlay.showsConfetti());
    EXPECT_EQ(actor.pendingTimers(), 0u);
}

TEST_F(CleaningOutcomeStateTest, ConfettiNeedsTwoGibibytesAllClearedAndMotion) {
    // 2'147'483'648 is 2 × 1024³ bytes, and the threshold includes it: one byte less gives no
    // confetti. The last two rows are far above it, so a failure or reduce motion alone is what
    // stops the confetti there.
    struct Case {
        std::int64_t bytes;
        bool failure;
        bool reduceMotion;
        bool confetti;
    };
    for (const Case& c :
         {Case{2'147'483'648, false, false, true}, Case{2'147'483'647, false, false, false},
          Case{5 * GB, true, false, false}, Case{5 * GB, false, true, false}}) {
        std::vector<CleanFailureItem> failures;
        if (c.failure) {
            failures.push_back(failed("x", Reason::inUse));
        }
        CleaningOutcomeState::Options options;
        options.reduceMotion = c.reduceMotion;
        auto& overlay = open(finished(c.bytes, 2, failures), options);
        EXPECT_EQ(overlay.showsConfetti(), c.confetti) << c.bytes;
    }
}

TEST_F(CleaningOutcomeStateTest, ClosingDuringTheSequenceStopsIt) {
    open(live(10));
    session->completeRun(10, 0, {}, 1, 0);
    actor.runUntilIdle();
    // Shows that the sequence is still waiting, so the zero after the reset means its timers were
    // taken back and not that they had already fired.
    EXPECT_GT(actor.pendingTimers(), 0u);
    state.reset();
    EXPECT_EQ(actor.pendingTimers(), 0u);
    // Moves past every step's time. A callback that had outlived the overlay would run here and
    // reach a destroyed object.
    actor.advance(3s);
}

TEST_F(CleaningOutcomeStateTest, AnOverlayOfAnEndedUnwatchedCleanOpensSettled) {
    lifetime = 0;
    auto& overlay = open(finished(3 * GB, 2, {}, 2.5));
    // A session that has ended before the overlay appears skips the sequence, so every piece is in
    // place after open() without any time being advanced.
    EXPECT_TRUE(overlay.opensSettled());
    EXPECT_TRUE(overlay.footerVisible());
    EXPECT_FALSE(overlay.progressGroupVisible());
    EXPECT_EQ(overlay.displayedBytes(), 3 * GB);
    EXPECT_EQ(overlay.boltFlashToken(), 1) << "under 3 s the bolt flashes once";
    EXPECT_EQ(overlay.animation(Animated::stroke), OutcomeAnimation::easeInOut(0.6));
    EXPECT_DOUBLE_EQ(overlay.checkmarkProgress(), 1.0);
    // Appearing asks the helper for its state once, so tests that count refreshes compare with a
    // number taken after open().
    EXPECT_EQ(helper.refreshes, 1);
    EXPECT_TRUE(overlay.reservesTrashDisclaimerSpace());
    // The text rounds 2.5 s up to 3, while the fast-clean check takes the unrounded time, which is
    // under 3 s.
    EXPECT_EQ(overlay.timeText(), "3 seconds");
    EXPECT_TRUE(overlay.isFastClean());
}

// ---- Outcome headers, failures and the footer ----

TEST_F(CleaningOutcomeStateTest, EachOutcomeGetsItsHeaderPlacementCardAndFooterAction) {
    // In these cases the header moves to the top exactly when the card has rows. A single ordinary
    // failure is told by the header itself and gets no card, and items that need an administrator
    // go to their panel: the last case has two failures but one row.
    struct Case {
        const char* name;
        std::int64_t removed;
        std::vector<CleanFailureItem> failures;
        HeaderKind kind;
        std::string title;
        std::string subtitle;
        bool anchored;
        std::size_t cardRows;
        bool cardHeader;
        std::optional<FooterKind> action;
        std::string actionTitle;
    };
    // The footer acts on a lone failure by its reason, with Retry or Open Settings, and on several
    // only when at least two can be retried. Of the three failures in the "one of three" case,
    // only the one in use can be, so that case has no action.
    const std::vector<Case> cases = {
        {"partial",
         3,
         {failed("Slack", Reason::inUse)},
         HeaderKind::figure,
         "",
         "",
         true,
         1,
         true,
         std::nullopt,
         ""},
        {"one failure",
         0,
         {failed("Slack", Reason::inUse)},
         HeaderKind::failed,
         "Couldn't remove Slack",
         "An app is still using this. Quit it and clean again.",
         false,
         0,
         false,
         FooterKind::retry,
         "Retry"},
        {"full disk access",
         0,
         {failed("Mail", Reason::needsFullDiskAccess)},
         HeaderKind::failed,
         "Couldn't remove Mail",
         "Glimbrook needs Full Disk Access to remove this.",
         false,
         0,
         false,
         FooterKind::openSettings,
         "Open Settings"},
        {"two retryable",
         0,
         {failed("A", Reason::inUse), failed("B", Reason::unknown)},
         HeaderKind::failed,
         "Nothing was cleaned",
         "2 items couldn't be removed",
         true,
         2,
         false,
         FooterKind::retryAll,
         "Retry 2 items"},
        {"one of three retryable",
         0,
         {failed("A", Reason::inUse), failed("B", Reason::systemProtected),
          failed("C", Reason::simulatorToolsMissing)},
         HeaderKind::failed,
         "Nothing was cleaned",
         "3 items couldn't be removed",
         true,
         3,
         false,
         std::nullopt,
         ""},
        {"kept one",
         0,
         {failed("Notes", Reason::safetySkipped)},
         HeaderKind::keptForSafety,
         "Nothing was cleaned",
         "Glimbrook kept Notes to stay on the safe side.",
         true,
         1,
         false,
         std::nullopt,
         ""},
        {"kept two",
         0,
         {failed("A", Reason::safetySkipped), failed("B", Reason::safetySkipped)},
         HeaderKind::keptForSafety,
         "Nothing was cleaned",
         "Glimbrook kept 2 items to stay on the safe side.",
         true,
         2,
         false,
         std::nullopt,
         ""},
        {"nothing",
         0,
         {},
         HeaderKind::nothingToClean,
         "Nothing left to clean",
         "Everything you picked was already gone, so there was nothing to move.",
         false,
         0,
         false,
         std::nullopt,
         ""},
        {"administrator only",
         0,
         {failed("Zoom", Reason::needsAdministrator)},
         HeaderKind::administrator,
         "",
         "",
         false,
         0,
         true,
         std::nullopt,
         ""},
        {"administrator and other",
         0,
         {failed("Zoom", Reason::needsAdministrator), failed("A", Reason::inUse)},
         HeaderKind::administrator,
         "",
         "",
         true,
         1,
         true,
         std::nullopt,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Ten bytes for each removed item, so bytes and count are zero together and a case with
        // nothing removed also moved nothing.
        auto& overlay = open(finished(c.removed * 10, c.removed, c.failures));
        EXPECT_EQ(overlay.headerKind(), c.kind);
        // The figure and administrator cases have no title of their own here, so a missing header
        // is accepted only where the expected title is empty.
        if (auto header = overlay.outcomeHeader()) {
            EXPECT_EQ(header->title, c.title);
            EXPECT_EQ(header->subtitle, c.subtitle);
        } else {
            EXPECT_TRUE(c.title.empty());
        }
        EXPECT_EQ(overlay.headerAnchoredToTop(), c.anchored);
        const auto card = overlay.failureCard();
        EXPECT_EQ(card.rows.size(), c.cardRows);
        // The header flag means nothing without rows, so the `cardHeader` value of a case with an
        // empty card is not compared.
        if (!card.rows.empty()) {
            EXPECT_EQ(card.showsHeader, c.cardHeader);
        }
        const auto action = overlay.footerAction();
        // Both sides are optionals, so a footer without an action is compared as a value too and
        // needs no branch.
        EXPECT_EQ(action ? std::optional(action->kind) : std::nullopt, c.action);
        EXPECT_EQ(overlay.footerActionTitle(), c.actionTitle);
        // Only a clean that moved something keeps the "Empty your Trash" row.
        EXPECT_EQ(overlay.reservesTrashDisclaimerSpace(), c.removed > 0);
    }
}

TEST_F(CleaningOutcomeStateTest, APartialCleanCountsItsItemsAndKeepsTheAdministratorPanelApart) {
    auto& overlay = open(finished(30, 3, {failed("Slack", Reason::inUse)}));
    // The total is the removed items plus the failures: 3 + 1 = 4.
    EXPECT_EQ(overlay.itemsCleanedLine(), "3 of 4 items cleaned");
    EXPECT_FALSE(overlay.administratorPanelInFooter());

    // Replaces the first overlay, so `overlay` may not be used below this line.
    auto& other = open(finished(30, 3, {failed("Zoom", Reason::needsAdministrator)}));
    // A failure that only needs an administrator adds no card row, so it does not push the header
    // to the top as the ordinary failure above would.
    EXPECT_FALSE(other.headerAnchoredToTop());
    EXPECT_TRUE(other.administratorPanelInFooter()) << "the panel sits above the footer buttons";
    EXPECT_FALSE(other.administratorPanelInResults());
}

TEST_F(CleaningOutcomeStateTest, ARetryThatFreesTheItemTurnsTheOutcomeIntoAFigure) {
    const auto slack = failed("Slack", Reason::inUse);
    auto& overlay = open(live(GB));
    // Runs the whole sequence first, so the retry starts from a settled overlay whose figure
    // stands at 0.
    complete(0, 0, {slack});
    ASSERT_EQ(overlay.footerAction()->kind, FooterKind::retry);

    overlay.performFooterAction();
    actor.runUntilIdle();
    ASSERT_EQ(retries.size(), 1u);
    EXPECT_TRUE(overlay.retryingFailureIDs().count(slack.id));
    EXPECT_FALSE(overlay.footerActionEnabled()) << "a spinner while the retry runs";
    overlay.performFooterAction();
    // The button is guarded by the set of retrying ids and not only by its disabled look, so a
    // second press before the answer adds no call.
    EXPECT_EQ(retries.size(), 1u) << "a second start is ignored";

    // The store settles the failure, then answers with the bytes it freed.
    session->noteMovedToTrash(1);
    // The session is updated before the retry is answered. With this failure gone and one item
    // counted as moved, the outcome is worked out anew when the answer arrives.
    session->removeResolvedFailure(slack.id, GB);
    answer(0, GB);
    EXPECT_TRUE(overlay.retryingFailureIDs().empty());
    // Once a clean has ended, later progress no longer moves the figure. Bytes freed by a retry
    // do, here from 0 to 1 GB.
    EXPECT_EQ(overlay.displayedBytes(), GB);
    EXPECT_EQ(overlay.animation(Animated::figure), OutcomeAnimation::easeOut(0.3));
    EXPECT_EQ(overlay.headerKind(), HeaderKind::figure);
    EXPECT_TRUE(overlay.checkmarkVisible()) << "reconciled once the failures changed";
    EXPECT_TRUE(overlay.completionLinesVisible());
    EXPECT_TRUE(overlay.showsTimeTagline());
    EXPECT_FALSE(overlay.footerAction());
}

TEST_F(CleaningOutcomeStateTest, ARetryThatChangesNothingIsMarkedUntilTriedAgain) {
    const auto slack = failed("Slack", Reason::inUse);
    auto& overlay = open(live(GB));
    complete(0, 0, {slack});
    overlay.retryFailure(slack);
    actor.runUntilIdle();
    // An empty answer means that nothing was freed. The failure is still there with the same
    // reason, so the overlay marks it.
    answer(0, std::nullopt);
    EXPECT_TRUE(overlay.retryFailedIDs().count(slack.id));
    EXPECT_EQ(overlay.outcomeHeader()->note, "Tried again, still couldn't remove it.");
    EXPECT_EQ(overlay.displayedBytes(), 0);

    overlay.retryFailure(slack);
    actor.runUntilIdle();
    EXPECT_FALSE(overlay.retryFailedIDs().count(slack.id)) << "cleared while the retry runs";
    EXPECT_FALSE(overlay.outcomeHeader()->note);
    // This time the failure changed its reason: not marked.
    session->replaceFailure(slack.id, {slack.replacingReason(Reason::unknown)});
    answer(1, std::nullopt);
    EXPECT_FALSE(overlay.retryFailedIDs().count(slack.id));
}

TEST_F(CleaningOutcomeStateTest, RetryAllLeavesAdministratorItemsAndLeftoversGoInOneBatch) {
    // Four failures of which two qualify: B is protected by the system and Zoom belongs to the
    // administrator panel, so only A and C are started, in list order.
    const auto a = failed("A", Reason::inUse);
    const auto b = failed("B", Reason::systemProtected);
    const auto c = failed("C", Reason::unknown);
    const auto zoom = failed("Zoom", Reason::needsAdministrator);
    auto& overlay = open(finished(0, 0, {a, b, c, zoom}));
    overlay.retryAllFailures();
    actor.runUntilIdle();
    ASSERT_EQ(retries.size(), 2u);
    EXPECT_EQ(retries[0].items.front().id, a.id);
    EXPECT_EQ(retries[1].items.front().id, c.id);
    // Retry all stays off while the retries it started have no answer.
    EXPECT_FALSE(overlay.failureCard().retryAllEnabled);

    const auto one = leftover("InstallAssistant.pkg");
    const auto two = leftover("Update.bundle");
    auto& leftovers = open(finished(0, 0, {one, two}));
    // Drops the two calls of the first overlay, so that the count and the indexes below belong to
    // this one.
    retries.clear();
    leftovers.retryFailure(two);
    actor.runUntilIdle();
    ASSERT_EQ(retries.size(), 1u);
    // Retrying one leftover takes the other along in the same call, so one administrator step
    // covers both.
    EXPECT_EQ(retries[0].items.size(), 2u);
    leftovers.retryFailure(one);
    // Both ids were marked as retrying when the batch started, so asking for the other member
    // starts nothing.
    EXPECT_EQ(retries.size(), 1u) << "a batch member already retries";
    EXPECT_TRUE(leftovers.administratorPanel().isWorking);
}

TEST_F(CleaningOutcomeStateTest, RetryAllShowsEveryRowRetryingAndStartsTheRetriesAFewPerTurn) {
    // Forty is more than one turn starts, so some retries have to wait for later turns of the
    // actor.
    std::vector<CleanFailureItem> failures;
    for (int i = 0; i < 40; ++i) {
        failures.push_back(failed("item" + std::to_string(i), Reason::unknown));
    }
    auto& overlay = open(finished(0, 0, failures));
    int changes = 0;
    overlay.setOnChange([&] { ++changes; });

    overlay.retryAllFailures();
    EXPECT_EQ(changes, 1) << "one notice for the whole click";
    // All forty are marked at once although only the first few have started. The actor has not
    // been run since the click, so the number of calls is exactly one turn's share.
    EXPECT_EQ(overlay.retryingFailureIDs().size(), 40u);
    EXPECT_FALSE(overlay.failureCard().retryAllEnabled);
    EXPECT_EQ(retries.size(), CleaningOutcomeState::retriesPerTurn);

    // A row the store settles before its turn is not retried again.
    session->removeResolvedFailure(failures.back().id, 10);
    // The click repeats while most rows still wait their turn. They already count as retrying, so
    // it neither starts nor queues them again.
    overlay.retryAllFailures();
    EXPECT_EQ(retries.size(), CleaningOutcomeState::retriesPerTurn) << "nothing starts twice";
    actor.runUntilIdle();
    // Forty less the one settled while waiting. The loop below checks that the rest started in
    // list order, with none left out or repeated.
    ASSERT_EQ(retries.size(), 39u);
    for (std::size_t i = 0; i < retries.size(); ++i) {
        EXPECT_EQ(retries[i].items.front().id, failures[i].id);
    }
    EXPECT_EQ(overlay.retryingFailureIDs().count(failures.back().id), 0u);

    // All answers are set before the actor runs, so the overlay has to take 39 of them in one
    // drain.
    for (std::size_t i = 0; i < retries.size(); ++i) {
        retries[i].answer.set(std::nullopt);
    }
    actor.runUntilIdle();
    EXPECT_TRUE(overlay.retryingFailureIDs().empty());
    // Nothing was freed, so the 39 failures are still listed, and Retry all comes back once no row
    // is retrying.
    EXPECT_TRUE(overlay.failureCard().retryAllEnabled);
}

TEST_F(CleaningOutcomeStateTest, TheAdministratorActionSetsUpTheHelperAndRetriesOnceItIsOn) {
    const auto zoom = failed("Zoom", Reason::needsAdministrator);
    const auto one = leftover("InstallAssistant.pkg");
    const auto two = leftover("Update.bundle");
    auto& overlay = open(finished(0, 0, {zoom, one, two}));
    EXPECT_EQ(overlay.administratorPanel().primaryTitle, "Set up secure removal");
    // Appearing has already refreshed the helper, so the counts below are relative to this value.
    const int refreshesBefore = helper.refreshes;

    overlay.handleAdministratorAction();
    actor.runUntilIdle();
    // The press first reads the helper's state again and then asks for it to be enabled. The
    // retries wait for the helper to report that it is on.
    EXPECT_EQ(helper.refreshes, refreshesBefore + 1);
    EXPECT_EQ(helper.enableRequests, std::vector<bool>{true});
    EXPECT_TRUE(retries.empty()) << "no retry in the press that starts the set-up";

    // An approval is pending and the helper is not on yet: the button now leads to System Settings
    // and nothing is retried.
    helper.set({false, true, false});
    EXPECT_EQ(overlay.administratorPanel().primaryTitle, "Open System Settings");
    EXPECT_TRUE(retries.empty());

    helper.set({true, false, false});
    actor.runUntilIdle();
    // The change to enabled starts what the earlier press asked for, without a second press. Three
    // failures make two calls, as the two leftovers share one.
    ASSERT_EQ(retries.size(), 2u) << "the app alone, then the leftovers together";
    EXPECT_EQ(retries[0].items.size(), 1u);
    EXPECT_EQ(retries[0].items.front().id, zoom.id);
    EXPECT_EQ(retries[1].items.size(), 2u);

    overlay.applicationBecameActive();
    // The approval is given in another application, so coming back to this one reads the helper's
    // state again.
    EXPECT_EQ(helper.refreshes, refreshesBefore + 2);
    overlay.revealAdministratorItemInFinder();
    // Only the app is revealed, although the two leftovers are in the same panel.
    EXPECT_EQ(revealed, std::vector<std::string>{zoom.path});
}

// A set-up that failed says why, in the words the Settings switch uses, until
// an approval is pending or the helper is on; a reveal that nothing on the
// desktop took says so and names the folder that holds the app.
TEST_F(CleaningOutcomeStateTest, TheAdministratorPanelSaysWhatFailedAndWhereTheAppIs) {
    // Built by hand because failed() places items in a cache folder, and the reveal note below
    // must name /Applications.
    const auto zoom = CleanFailureItem(UUID::random(), "/Applications/Zoom.app", "Zoom",
                                       Reason::needsAdministrator, 10, DeletionRoute::cache());
    auto& overlay = open(finished(0, 0, {zoom}));
    EXPECT_FALSE(overlay.administratorPanel().statusLine);

    const PlatformError refusal{VavezAppService::errorDomain, VavezAppService::notRootOwnedCode,
                                "not root's alone"};
    // This local hides the function failed() for the rest of the test.
    HelperPreference failed;
    failed.registrationFailed = true;
    failed.registrationError = refusal;
    helper.set(failed);
    const auto said = overlay.administratorPanel();
    ASSERT_TRUE(said.statusLine);
    EXPECT_FALSE(said.statusLine->isSecureRemovalOn);
    EXPECT_EQ(said.statusLine->text, HelperRegistrationProblem::explanation(refusal));
    // The panel's text is compared with both functions, which ties the wording for the bare error
    // to the wording for a whole preference.
    EXPECT_EQ(said.statusLine->text, HelperRegistrationProblem::of(failed));
    EXPECT_EQ(said.primaryTitle, "Set up secure removal");

    // Copied from the failed state, so the failure flag is still set. A pending approval wins over
    // it, in both the button and the status line.
    HelperPreference waiting = failed;
    waiting.needsApproval = true;
    helper.set(waiting);
    EXPECT_EQ(overlay.administratorPanel().primaryTitle, "Open System Settings");
    EXPECT_NE(overlay.administratorPanel().statusLine->text.find("Login Items"), std::string::npos);
    helper.set(HelperPreference{});
    EXPECT_FALSE(overlay.administratorPanel().statusLine) << "the reason goes with the failure";

    int changes = 0;
    overlay.setOnChange([&] { ++changes; });
    overlay.revealAdministratorItemInFinder();
    // Each reveal adds one entry here, so the indexes below follow the order of the calls: 0 and 1
    // from the panel, 2 from the card row, 3 from the panel again.
    ASSERT_EQ(revealOutcomes.size(), 1u);
    ASSERT_TRUE(revealOutcomes[0]);
    EXPECT_FALSE(overlay.administratorPanel().revealNote) << "nothing said before the answer";
    revealOutcomes[0](false);
    EXPECT_EQ(overlay.administratorPanel().revealNote,
              "Nothing on this desktop opened the folder. It is at /Applications.");
    EXPECT_EQ(changes, 1);
    // Tried again: the note goes at once, and stays away once the file
    // manager showed the app.
    overlay.revealAdministratorItemInFinder();
    // Checked before the second answer is given: the new attempt itself clears the old note.
    EXPECT_FALSE(overlay.administratorPanel().revealNote);
    revealOutcomes[1](true);
    EXPECT_FALSE(overlay.administratorPanel().revealNote);
    // A failure card row's reveal asks for no answer.
    overlay.showFailureInFinder(zoom);
    // The stored function is empty, so it can be tested but must not be called.
    EXPECT_FALSE(revealOutcomes[2]);
    // An answer that comes after the overlay went changes nothing.
    overlay.revealAdministratorItemInFinder();
    state.reset();
    // The callback outlives the overlay, so it has to notice that the overlay is gone before it
    // touches it.
    revealOutcomes[3](false);
}

// ---- Support nudge ----

TEST_F(CleaningOutcomeStateTest, TheSupportNudgeNeedsADonationPageAndACleanWithoutFailures) {
    lifetime = 120 * GB;
    // The two overlays that show no card come first. A card that is shown writes its milestone to
    // `defaults`, which all overlays of this test share, and that could change the later results.
    EXPECT_FALSE(open(finished(5 * GB, 2, {})).supportMilestoneBytes()) << "no page configured";

    defaults.setString(SupportNudge::kDonationURLKey, "https://example.org/give");
    EXPECT_FALSE(open(finished(5 * GB, 2, {failed("x", Reason::inUse)})).supportMilestoneBytes());

    auto& overlay = open(finished(5 * GB, 2, {}));
    // A lifetime of 120 GB has passed the 100 GB milestone, and the milestone is what gets shown
    // and stored, not the total itself.
    EXPECT_EQ(overlay.supportMilestoneBytes(), 100 * GB);
    EXPECT_FALSE(overlay.supportFooterLine()) << "a card and a line never show together";
    EXPECT_EQ(defaults.integerForKey(SupportNudge::kLastShownMilestoneGBKey), 100);
    EXPECT_EQ(overlay.supportCardText(), "Over 100 GB cleaned up with Glimbrook");

    overlay.openSupportLink();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/give"});
    EXPECT_TRUE(overlay.supportLinkOpened());
    EXPECT_TRUE(defaults.boolForKey(SupportNudge::kDidOpenLinkKey));
    // A higher total brings no new card once the link has been opened.
    lifetime = 200 * GB;
    EXPECT_FALSE(open(finished(5 * GB, 2, {})).supportMilestoneBytes());
}

TEST_F(CleaningOutcomeStateTest, AFirstBigCleanMayShowTheFooterLineAndTheOnboardingNever) {
    defaults.setString(SupportNudge::kDonationURLKey, "https://example.org/give");
    // The lifetime total equals this clean's own bytes, so nothing had been moved before it.
    lifetime = 3 * GB;
    auto& overlay = open(finished(3 * GB, 4, {}));
    EXPECT_FALSE(overlay.supportMilestoneBytes());
    ASSERT_TRUE(overlay.supportFooterLine());
    EXPECT_TRUE(overlay.showsSupportFooterLink());

    // The line shown above stored its time. Removing it rules that out as the cause, so the
    // missing line below is due to the onboarding option alone.
    defaults.removeObject(SupportNudge::kLastShownAtKey);
    CleaningOutcomeState::Options onboarding;
    onboarding.allowsSupportNudge = false;
    EXPECT_FALSE(open(finished(3 * GB, 4, {}), onboarding).supportFooterLine());
}

// ---- Pieces ----

TEST(CleanFailureCardTest, RowsFollowTheirReasons) {
    // Only the row of a locked uninstall offers Finder, and only the one for Full Disk Access
    // opens Settings. A badge appears just on rows without a retry, and `retryTitle` is empty
    // where no retry is offered.
    struct Case {
        Reason reason;
        DeletionRoute route;
        AppBadge::Tone tone;
        bool retry;
        std::string retryTitle;
        std::optional<std::string> badge;
        bool finder;
        bool settings;
    };
    const auto locked = DeletionRoute::lockedUninstall();
    const auto cache = DeletionRoute::cache();
    const std::vector<Case> cases = {
        {Reason::needsFullDiskAccess, cache, AppBadge::Tone::neutral, false, "", std::nullopt,
         false, true},
        {Reason::needsAdministratorAccount, cache, AppBadge::Tone::neutral, true, "Enter Password",
         std::nullopt, false, false},
        {Reason::inUse, locked, AppBadge::Tone::danger, true, "Retry", std::nullopt, true, false},
        {Reason::systemProtected, cache, AppBadge::Tone::neutral, false, "", "Protected", false,
         false},
        {Reason::safetySkipped, cache, AppBadge::Tone::warning, false, "", "Skipped", false, false},
        {Reason::keptForOtherApp, cache, AppBadge::Tone::warning, false, "", "Kept", false, false},
        {Reason::simulatorToolsMissing, cache, AppBadge::Tone::danger, false, "", std::nullopt,
         false, false},
        {Reason::moveInFinder, cache, AppBadge::Tone::neutral, true, "Retry", std::nullopt, false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.reason)));
        const auto item = failed("Item", c.reason, c.route);
        // The id is passed in the last set, the failures whose retry changed nothing, so every row
        // carries that mark whether or not it offers a retry.
        const auto card = CleanFailureCard::make({item}, true, {}, {item.id});
        const auto& row = card.rows.front();
        EXPECT_EQ(row.tone, c.tone);
        EXPECT_EQ(row.showsRetry, c.retry);
        EXPECT_EQ(row.retryTitle, c.retryTitle);
        EXPECT_EQ(row.badgeTitle, c.badge);
        EXPECT_EQ(row.showsFinder, c.finder);
        EXPECT_EQ(row.showsOpenSettings, c.settings);
        EXPECT_TRUE(row.retryChangedNothing);
        EXPECT_EQ(row.explanation, explanation(c.reason));
    }
}

TEST(CleanFailureCardTest, AnUnknownFailureNamesItsCauseAndOtherReasonsKeepTheirSentence) {
    // Without a cause the sentence ends with "Try again." With one, the cause follows a colon, and
    // a full stop is added only if it does not end with one.
    struct Case {
        Reason reason;
        std::string cause;
        std::string text;
    };
    const std::vector<Case> cases = {
        {Reason::unknown, "", "This one couldn't be removed. Try again."},
        {Reason::unknown, "The Trash folder can't be used (Not a directory)",
         "This one couldn't be removed: The Trash folder can't be used (Not a directory)."},
        // A description that ends a sentence of its own is not stopped twice.
        {Reason::unknown, "The root folder cannot be moved to the Trash.",
         "This one couldn't be removed: The root folder cannot be moved to the Trash."},
        // A reason with its own sentence says that, whatever the error's words.
        {Reason::inUse, "Device or resource busy", explanation(Reason::inUse)},
    };
    std::vector<CleanFailureItem> items;
    for (const auto& c : cases) {
        items.push_back(failed("Item", c.reason));
        items.back().cause = c.cause;
    }
    // Rows of one reason and different causes each get their own sentence.
    const auto card = CleanFailureCard::make(items, true, {}, {});
    ASSERT_EQ(card.rows.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].cause);
        EXPECT_EQ(card.rows[i].explanation, cases[i].text);
        // The row keeps the cause as it was given, even for a reason whose sentence does not use
        // it.
        EXPECT_EQ(card.rows[i].failure.cause, cases[i].cause);
    }
}

// A card updated after a change is the card made afresh, and only the rows
// whose failure or retry marks changed (or that are new) were built again.
TEST(CleanFailureCardTest, AnUpdateRebuildsOnlyTheRowsThatChanged) {
    std::vector<CleanFailureItem> items;
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
        items.push_back(failed(name, Reason::unknown));
    }
    // A to D are retrying in the first card, E and F are not. Their marks are then compared with
    // the sets of the second call.
    const std::set<UUID> retrying = {items[0].id, items[1].id, items[2].id, items[3].id};
    const CleanFailureCard::Card before = CleanFailureCard::make(items, true, retrying, {});

    // A and B end their retry, A unchanged and B with a cause now; C's retry
    // succeeded (its row goes); D still retries; E is unchanged; F's cause
    // changed; G is new, listed between D and E.
    std::vector<CleanFailureItem> after = {items[0], items[1], items[3], items[4], items[5]};
    // These indexes count before the insertion below: 1 is B and 4 is F.
    after[1].cause = "Not a directory";
    after[4].cause = "Permission denied";
    // Placed after A, B and D, so G gets index 3 and F moves from 4 to 5. Inserting first would
    // give the second cause to E.
    after.insert(after.begin() + 3, failed("G", Reason::inUse));
    const std::set<UUID> stillRetrying = {items[3].id};
    const std::set<UUID> changedNothing = {items[0].id, items[1].id};

    std::vector<UUID> rebuilt;
    const CleanFailureCard::Card updated =
        CleanFailureCard::update(before, after, true, stillRetrying, changedNothing, rebuilt);
    const CleanFailureCard::Card fresh =
        CleanFailureCard::make(after, true, stillRetrying, changedNothing);
    // Fatal on purpose, as the loop indexes both lists by the size of one.
    ASSERT_EQ(updated.rows.size(), fresh.rows.size());
    for (std::size_t i = 0; i < fresh.rows.size(); ++i) {
        SCOPED_TRACE(fresh.rows[i].failure.displayName);
        EXPECT_EQ(updated.rows[i], fresh.rows[i]);
    }
    EXPECT_EQ(updated.headerText, fresh.headerText);
    EXPECT_EQ(updated.retryAllEnabled, fresh.retryAllEnabled);
    // In row order: A lost its retry mark, B also got a cause, after[3] is the new G, and F has a
    // new cause. D and E are missing because they were taken over from the old card.
    EXPECT_EQ(rebuilt, (std::vector<UUID>{items[0].id, items[1].id, after[3].id, items[5].id}));

    // Nothing changed: nothing is built again.
    rebuilt.clear();
    const auto again =
        CleanFailureCard::update(updated, after, true, stillRetrying, changedNothing, rebuilt);
    EXPECT_TRUE(rebuilt.empty());
    EXPECT_EQ(again.rows, fresh.rows);
}

TEST(CleanFailureCardTest, TheHeaderCountsRetryAllAndScrollingFollowTheRows) {
    const auto retryable = failed("A", Reason::inUse);
    const auto other = failed("B", Reason::inUse);
    const auto protectedItem = failed("C", Reason::systemProtected);

    auto one = CleanFailureCard::make({retryable}, true, {}, {});
    EXPECT_EQ(one.headerText, "1 item couldn't be cleaned");
    EXPECT_FALSE(one.showsRetryAll);
    // Two failures are not enough for Retry all: two of them must be retryable, and the protected
    // one is not.
    EXPECT_FALSE(CleanFailureCard::make({retryable, protectedItem}, true, {}, {}).showsRetryAll);
    auto two = CleanFailureCard::make({retryable, other}, true, {retryable.id}, {});
    EXPECT_EQ(two.headerText, "2 items couldn't be cleaned");
    EXPECT_TRUE(two.showsRetryAll);
    // One retry under way turns Retry all off for the whole card, although the second row is idle.
    EXPECT_FALSE(two.retryAllEnabled);
    EXPECT_TRUE(two.rows[0].isRetrying);
    EXPECT_FALSE(two.rows[1].isRetrying);
    EXPECT_FALSE(CleanFailureCard::make({retryable, other}, false, {}, {}).showsRetryAll);

    // Four copies of one failure, with one id between them. Scrolling depends on the number of
    // rows alone: four fit and a fifth starts it.
    std::vector<CleanFailureItem> four(4, retryable);
    EXPECT_FALSE(CleanFailureCard::make(four, true, {}, {}).scrolls);
    four.push_back(other);
    EXPECT_TRUE(CleanFailureCard::make(four, true, {}, {}).scrolls);
    EXPECT_EQ(CleanFailureCard::headerText(0), "0 items couldn't be cleaned");
}

TEST(NeedsAdministratorPanelTest, TextsFollowTheItemsAndTheHelper) {
    const auto zoom = failed("Zoom", Reason::needsAdministrator);
    const auto teams = failed("Teams", Reason::needsAdministrator);
    const auto update = leftover("Update.bundle");

    // The first flag after the items says that the helper is on and the second that it is not
    // responding. The last two, for a pending approval and work under way, are set together in
    // `waiting` below.
    auto single = NeedsAdministratorPanel::make({zoom}, false, false, false, false);
    // One item is already named in the explanation, so it gets no line of names.
    EXPECT_FALSE(single.namesLine);
    EXPECT_EQ(single.explanation,
              "An administrator installed Zoom, so macOS needs your "
              "permission before it can move to the Trash.");
    EXPECT_EQ(single.primaryTitle, "Set up secure removal");
    EXPECT_TRUE(single.showsRevealInFinder);
    EXPECT_EQ(single.trustLine,
              "It will go to the Trash, not be deleted, so you can restore it anytime.");
    EXPECT_FALSE(single.statusLine);

    auto on = NeedsAdministratorPanel::make({zoom}, true, false, false, false);
    EXPECT_EQ(on.primaryTitle, "Remove Zoom");
    ASSERT_TRUE(on.statusLine);
    EXPECT_TRUE(on.statusLine->isSecureRemovalOn);
    EXPECT_EQ(on.statusLine->text, "Secure removal is on");

    auto mixed = NeedsAdministratorPanel::make({zoom, teams, update}, true, false, false, false);
    // The leftover appears under a general name instead of its file name, and its presence makes
    // the button count "items" rather than "apps".
    EXPECT_EQ(mixed.namesLine, "Zoom, Teams, and Leftover macOS update files");
    EXPECT_EQ(mixed.primaryTitle, "Remove 3 items");
    EXPECT_FALSE(mixed.showsRevealInFinder);
    EXPECT_EQ(mixed.trustLine,
              "They will go to the Trash, not be deleted, so you can restore them anytime.");

    // With leftovers alone the panel explains that macOS owns the files, and the button names the
    // Trash instead of an app.
    auto leftovers = NeedsAdministratorPanel::make({update}, true, false, false, false);
    EXPECT_EQ(leftovers.explanation,
              "These files belong to macOS, so moving them to the Trash needs secure removal.");
    EXPECT_EQ(leftovers.primaryTitle, "Move to Trash");

    std::vector<CleanFailureItem> five;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        five.push_back(failed(name, Reason::needsAdministrator));
    }
    auto many = NeedsAdministratorPanel::make(five, true, false, false, false);
    // Three names are still written out in full above, but of five only the first two are, and the
    // other three become a number.
    EXPECT_EQ(many.namesLine, "A, B, and 3 more");
    EXPECT_EQ(many.primaryTitle, "Remove 5 apps");
    EXPECT_EQ(NeedsAdministratorPanel::make({zoom, teams}, false, false, false, false).namesLine,
              "Zoom and Teams");

    // The helper is on but does not answer. That state wins over "Secure removal is on" in both
    // the button and the status line.
    auto stuck = NeedsAdministratorPanel::make({zoom}, true, true, false, false);
    EXPECT_EQ(stuck.primaryTitle, "Try Again");
    EXPECT_EQ(stuck.statusLine->text,
              "Glimbrook's secure removal helper isn't responding. Move "
              "the app to the Trash in Finder instead.");
    // Finder is suggested only for an app. For leftovers the line asks to try again later.
    EXPECT_EQ(NeedsAdministratorPanel::make({update}, true, true, false, false).statusLine->text,
              "Glimbrook's secure removal helper isn't responding. Try again later.");
    auto waiting = NeedsAdministratorPanel::make({zoom}, false, false, true, true);
    EXPECT_EQ(waiting.primaryTitle, "Open System Settings");
    EXPECT_EQ(waiting.statusLine->text,
              "In System Settings ▸ Login Items, switch Glimbrook on under \"Background App "
              "Activity,\" then come back.");
    EXPECT_TRUE(waiting.isWorking);
}

TEST(CleaningQuitGuardTest, AsksOnlyWhileACleanRuns) {
    // The check is process-wide, so it is cleared first in case an earlier test left one. With
    // none set, quitting is allowed.
    CleaningQuitGuard::setIsCleaningActive(nullptr);
    EXPECT_EQ(CleaningQuitGuard::shouldAllowTermination(),
              CleaningQuitGuard::TerminationReply::terminateNow);
    bool cleaning = true;
    // Captures a local by reference, so the check must be cleared before this test returns, as its
    // last line does.
    CleaningQuitGuard::setIsCleaningActive([&] { return cleaning; });
    EXPECT_EQ(CleaningQuitGuard::shouldAllowTermination(),
              CleaningQuitGuard::TerminationReply::askUser);
    const auto alert = CleaningQuitGuard::alert();
    EXPECT_EQ(alert.messageText, "Glimbrook is still cleaning");
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Quit Anyway", "Keep Cleaning"}));
    // The response is an index into the buttons above: 0 is "Quit Anyway". Any other tested value
    // keeps cleaning, including -1, which matches no button.
    EXPECT_TRUE(CleaningQuitGuard::quitsOnResponse(0));
    EXPECT_FALSE(CleaningQuitGuard::quitsOnResponse(1));
    EXPECT_FALSE(CleaningQuitGuard::quitsOnResponse(-1));

    using Decision = CleaningQuitGuard::WindowCloseDecision;
    // Closing the window turns into quitting only when both flags are true. With either one false
    // the close goes ahead.
    EXPECT_EQ(CleaningQuitGuard::windowCloseDecision(true, true), Decision::terminateInstead);
    EXPECT_EQ(CleaningQuitGuard::windowCloseDecision(true, false), Decision::proceed);
    EXPECT_EQ(CleaningQuitGuard::windowCloseDecision(false, true), Decision::proceed);

    cleaning = false;
    EXPECT_EQ(CleaningQuitGuard::shouldAllowTermination(),
              CleaningQuitGuard::TerminationReply::terminateNow);
    CleaningQuitGuard::setIsCleaningActive(nullptr);
}

TEST(CleanupReceiptSheetTest, ShowsOnlyTheLinesWithSomethingToSay) {
    // Fields left unset are zero, and a zero gives no line. This receipt therefore yields the two
    // lines about the Trash and nothing on direct removal or failures.
    CleanupReceipt moved;
    moved.movedCount = 3;
    moved.movedBytes = 2 * GB;
    auto sheet = CleanupReceiptSheet::make(moved);
    EXPECT_EQ(sheet.title, "Cleanup complete");
    EXPECT_EQ(sheet.movedBytesLine, "2 GB moved to Trash");
    EXPECT_EQ(sheet.movedCountLine, "3 items moved to Trash");
    EXPECT_FALSE(sheet.removedDirectlyLine);
    EXPECT_FALSE(sheet.failedLine);

    CleanupReceipt none;
    // Bytes removed directly are kept apart from moved ones, so 5 GB here produce no line about
    // the Trash.
    none.removedBytes = 5 * GB;
    none.failedCount = 2;
    none.skippedCount = 1;
    auto other = CleanupReceiptSheet::make(none);
    EXPECT_FALSE(other.movedBytesLine);
    EXPECT_FALSE(other.movedCountLine);
    EXPECT_EQ(other.removedDirectlyLine, "5 GB removed directly");
    EXPECT_EQ(other.failedLine, "2 items could not be moved");
    EXPECT_EQ(other.skippedLine, "1 skipped");

    // Moved items whose bytes are not known: the count without a byte line.
    CleanupReceipt unmeasured;
    unmeasured.movedCount = 3;
    auto counted = CleanupReceiptSheet::make(unmeasured);
    EXPECT_FALSE(counted.movedBytesLine);
    EXPECT_EQ(counted.movedCountLine, "3 items moved to Trash");
}

}  // namespace
}  // namespace vorlo

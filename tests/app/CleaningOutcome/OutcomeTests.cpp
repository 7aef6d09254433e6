#include <gtest/gtest.h>

#include <QAccessible>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <set>

#include "app/AccessibleTree.hpp"
#include "app/AppEnvironment.hpp"
#include "app/AppShell.hpp"
#include "app/HeardAfterKey.hpp"
#include "app/HeardDialog.hpp"
#include "app/HeardFocus.hpp"
#include "app/Shell/RendererChoice.hpp"
#include "app/WindowCloseQuitterHost.hpp"
#include "app/WindowTestFixture.hpp"
#include "app/WindowTestSupport.hpp"
#include "core/Apps/PrivilegedHelperPreferenceStore.hpp"
#include "core/Deletion/FileDeleter.hpp"
#include "core/Scheduling/WindowCloseQuitter.hpp"
#include "core/Store/DeletionCandidate.hpp"
#include "core/Store/StoreFixture.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/FakeCleaningPresentation.hpp"
#include "support/RefusingServiceRegistry.hpp"
#include "support/TempDir.hpp"

// The cleaning-outcome overlay over the main window on a virtual display: a
// manual clean's session is handed to the window through the cleaning values,
// its progress buffer is polled and the overlay's sequence timed on a virtual
// clock, while the overlay's own animations run in real time.

using namespace vorlo;
using vorlo::testing::RefusingServiceRegistry;
using namespace std::chrono_literals;
using vorlo::testing::FakeCleaningPresentation;
using vorlo::testing::QmlWarnings;
using vorlo::testing::saveScreenshot;
using vorlo::testing::settleEvents;
using vorlo::testing::TempDir;

namespace {

constexpr std::int64_t GB = 1'000'000'000;

CleanFailureItem failed(const std::string& name, CleanFailureReason reason,
                        DeletionRoute route = DeletionRoute::cache()) {
    // A cache folder of the test's home that is not there (any more).
    return CleanFailureItem(UUID::random(), StandardFolders::home() + "/Library/Caches/" + name,
                            name, reason, 10, route);
}

class OutcomeOverlayTest : public vorlo::testing::WindowTestFixture<> {
  protected:
    void SetUp() override {
        if (const auto why = vorlo::testing::missingSessionBus()) {
            GTEST_SKIP() << *why;
        }
        useOwnSettings();
        watchQmlWarnings();
    }
    void TearDown() override {
        shell_.reset();
        environment_.reset();
        expectNoQmlWarnings();
    }

    void open(const std::string& appearance) {
        defaults_->setString("appearance.mode", appearance);
        AppEnvironment::Options options;
        VorloStore::Dependencies deps;
        deps.initialFullDiskAccess = [] { return true; };
        deps.scanSources = fake_.make();
        options.storeDependencies = std::move(deps);
        options.diskReader = [] {
            return std::optional<VolumeCapacity>(VolumeCapacity{500 * GB, 120 * GB});
        };
        options.trashURLs = std::vector<std::string>{};
        auto cleaning = std::make_unique<FakeCleaningPresentation>();
        cleaning_ = cleaning.get();
        options.cleaning = std::move(cleaning);
        options.now = [this] {
            return std::chrono::system_clock::time_point(1'800'000'000s) + timers_.now();
        };
        options.timerActor = &timers_;
        options.desktopHasTray = desktopHasTray_;
        environment_ = std::make_unique<AppEnvironment>(*defaults_, std::move(options));
        shell_ = std::make_unique<AppShell>(*environment_, SystemColorScheme::live());
        ASSERT_TRUE(shell_->load());
        window_ = shell_->mainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
        settleEvents();
    }

    // The store takes the dismissed outcome away, and the overlay goes.
    void dismissTheOutcome() {
        cleaning_->calls.clear();
        cleaning_->values.manualDeletionSession.reset();
        cleaning_->values.hasManualDeletionSession = false;
        cleaning_->publish();
        ASSERT_TRUE(
            eventually([&] { return !named(QStringLiteral("outcomeOverlay"))->isVisible(); }));
    }

    // The window open and active on a page whose first control a clean may be
    // started from.
    void openOnAPage() {
        open("light");
        window_->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        QQuickItem* page = named(QStringLiteral("detailColumn"));
        ASSERT_NE(page, nullptr);
        QQuickItem* first = page->nextItemInFocusChain(true);
        ASSERT_TRUE(first != nullptr && page->isAncestorOf(first));
    }

    // The deletion sheet for one safe item opens with the keyboard on its
    // confirm button, ring shown, and goes as its confirmation does.
    void confirmInDeletionSheet() {
        DeletionCandidate candidate;
        candidate.title = "Mail";
        candidate.path = dir_ / "Mail";
        candidate.sizeBytes = GB;
        candidate.safetyInfo.level = SafetyLevel::safe;
        environment_->store().presentDeletionSheet(std::vector<DeletionCandidate>{candidate});
        cleaning_->values.showDeletionSheet = true;
        cleaning_->publish();
        ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("sheetConfirm")); }));
        vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("sheetConfirm"));
        environment_->store().dismissDeletionSheet();
        cleaning_->values.showDeletionSheet = false;
    }

    // The window presents this session as a manual clean's.
    void present(std::shared_ptr<DeletionSession> session) {
        session_ = std::move(session);
        cleaning_->values.manualDeletionSession = session_;
        cleaning_->values.hasManualDeletionSession = true;
        syncCleaningFlags();
    }
    // A clean of one item presented and finished: its outcome up, with the
    // keyboard on "Done", ring shown.
    void presentAFinishedClean() {
        present(DeletionSession::live(2 * GB, 1, std::chrono::system_clock::now()));
        ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("outcomeOverlay")); }));
        session_->completeRun(2 * GB, 0, {}, 1, 0);
        syncCleaningFlags();
        advance(3s, 900);
        vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("outcomeDone"));
    }
    void syncCleaningFlags() {
        const bool cleaning = session_ && session_->phase() == DeletionSession::Phase::cleaning;
        cleaning_->values.isDeleting = cleaning;
        cleaning_->values.isManualCleaningInProgress = cleaning;
        cleaning_->publish();
        settleEvents();
    }

    // Lets the virtual clock run `by`, then the real-time animations settle.
    void advance(std::chrono::milliseconds by, int settleMs = 50) {
        timers_.advance(by);
        settleEvents();
        vorlo::testing::waitForStillFrames(window_, settleMs);
    }

    QQuickItem* find(const QString& name) {
        return qobject_cast<QQuickItem*>(vorlo::testing::findObject(window_->contentItem(), name));
    }
    QQuickItem* named(const QString& name) {
        QQuickItem* found = find(name);
        if (found == nullptr) {
            ADD_FAILURE() << "no item named " << name.toStdString();
        }
        return found;
    }
    QString text(const QString& name) {
        QQuickItem* item = named(name);
        return item ? item->property("text").toString() : QString();
    }
    bool shown(const QString& name) {
        QQuickItem* item = find(name);
        return item != nullptr && item->isVisible() && item->opacity() > 0.99;
    }
    void click(const QString& name) {
        QQuickItem* item = named(name);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled()) << name.toStdString();
        const QPointF center = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, center.toPoint());
        settleEvents();
    }
    CleaningOutcomeState& state() { return *shell_->outcome().state(); }
    static bool eventually(const std::function<bool()>& condition, int milliseconds = 3000) {
        return QTest::qWaitFor(condition, milliseconds);
    }

    ManualMainActor timers_;
    vorlo::testing::FakeScanSources fake_;
    FakeCleaningPresentation* cleaning_ = nullptr;
    // Whether the desktop shows tray icons; unset: the desktop's answer.
    std::function<bool()> desktopHasTray_;
    std::unique_ptr<AppEnvironment> environment_;
    std::unique_ptr<AppShell> shell_;
    QQuickWindow* window_ = nullptr;
    std::shared_ptr<DeletionSession> session_;
};

// The overlay's blur (an effect whose shaders are made with it) exists only
// while the overlay stands between hidden and shown: none at rest behind the
// window, one halfway, none again once it is in place. The overlay is held
// halfway by hand, as no frame may fall inside its short transition.
TEST_F(OutcomeOverlayTest, TheOverlayBlursOnlyBetweenHiddenAndShown) {
    open("light");
    // The shader effects among the items shown in the window (an effect is
    // the child of the item it draws, not of its QObject).
    std::function<int(const QQuickItem*)> effectsBelow = [&](const QQuickItem* item) {
        int count = item->inherits("QQuickShaderEffect") ? 1 : 0;
        for (const QQuickItem* child : item->childItems()) {
            count += effectsBelow(child);
        }
        return count;
    };
    auto effects = [&] { return effectsBelow(window_->contentItem()); };
    QQuickItem* overlay = named(QStringLiteral("outcomeOverlay"));
    ASSERT_NE(overlay, nullptr);
    ASSERT_FALSE(overlay->property("reduceMotion").toBool());
    EXPECT_EQ(effects(), 0);
    overlay->setProperty("presence", 0.5);
    if (RendererChoice::drawsShaderEffects()) {
        EXPECT_TRUE(eventually([&] { return effects() > 0; }));
    } else {
        // The software renderer draws no shaders: the overlay only fades,
        // its content not hidden behind an effect it cannot draw.
        EXPECT_TRUE(eventually([&] { return overlay->opacity() > 0.25; }));
        EXPECT_EQ(effects(), 0);
    }
    overlay->setProperty("presence", 1.0);
    EXPECT_TRUE(eventually([&] { return effects() == 0; }));
}

TEST_F(OutcomeOverlayTest, ALiveCleanCountsUpPollByPollThenEndsOnItsCheckmark) {
    for (const std::string appearance : {"light", "dark"}) {
        SCOPED_TRACE(appearance);
        open(appearance);
        auto buffer = std::make_shared<DeletionProgressBuffer>();
        present(DeletionSession::live(8 * GB, 4, std::chrono::system_clock::now()));
        auto poller = session_->pollProgress(buffer, timers_);
        EXPECT_TRUE(eventually([&] { return shown(QStringLiteral("outcomeOverlay")); }));
        EXPECT_EQ(text(QStringLiteral("currentItem")), QStringLiteral("Cleaning…"));
        EXPECT_EQ(text(QStringLiteral("outcomeSubtitle")), QStringLiteral("of 8 GB"));
        EXPECT_FALSE(named(QStringLiteral("layout"))->isEnabled());
        EXPECT_FALSE(named(QStringLiteral("outcomeDone"))->isEnabled());

        // Each poll of the buffer moves the figure and the bar.
        const std::pair<std::int64_t, QString> polls[] = {{2 * GB, QStringLiteral("2 GB")},
                                                          {5 * GB, QStringLiteral("5 GB")}};
        for (const auto& poll : polls) {
            // Named copies: a structured binding cannot be captured by the
            // waiting macro's lambda under every compiler.
            const std::int64_t moved = poll.first;
            const QString figure = poll.second;
            buffer->ingest(DeletionProgressEvent::itemStarted("Google Chrome Cache"));
            buffer->ingest(
                DeletionProgressEvent::bytesMoved(moved - buffer->snapshot().bytesMovedToTrash));
            advance(120ms);
            EXPECT_EQ(state().displayedBytes(), moved);
            EXPECT_EQ_WITHIN(text(QStringLiteral("outcomeFigure")), figure, 2000);
        }
        EXPECT_EQ(text(QStringLiteral("currentItem")),
                  QStringLiteral("Cleaning Google Chrome Cache…"));
        EXPECT_NEAR(named(QStringLiteral("progressFill"))->width() /
                        named(QStringLiteral("progressFill"))->parentItem()->width(),
                    5.0 / 8.0, 0.01);
        saveScreenshot(window_, QString::fromStdString("outcome-mid-clean-" + appearance + ".png"));

        session_->completeRun(6 * GB, 0, {}, 4, 0);
        poller->cancel();
        syncCleaningFlags();
        advance(3s, 900);
        EXPECT_TRUE(state().footerVisible());
        EXPECT_TRUE(eventually([&] { return shown(QStringLiteral("checkmarkBadge")); }));
        EXPECT_EQ_WITHIN(text(QStringLiteral("outcomeFigure")), QStringLiteral("6 GB"), 2000);
        EXPECT_EQ(text(QStringLiteral("outcomeSubtitle")),
                  QStringLiteral("moved to trash, not yet reclaimed"));
        EXPECT_TRUE(shown(QStringLiteral("trashDisclaimer")));
        EXPECT_FALSE(shown(QStringLiteral("progressGroup")));
        EXPECT_TRUE(named(QStringLiteral("outcomeDone"))->isEnabled());
        vorlo::testing::waitForStillFrames(window_, 1500);  // the confetti drifts away
        saveScreenshot(window_, QString::fromStdString("outcome-complete-" + appearance + ".png"));

        click(QStringLiteral("outcomeDone"));
        EXPECT_EQ(cleaning_->calls, std::vector<std::string>{"dismissManual"});
        cleaning_->values.manualDeletionSession.reset();
        cleaning_->values.hasManualDeletionSession = false;
        cleaning_->publish();
        EXPECT_TRUE(
            eventually([&] { return !named(QStringLiteral("outcomeOverlay"))->isVisible(); }));
        EXPECT_EQ(shell_->outcome().state(), nullptr) << "the outcome goes once faded";
        shell_.reset();
        environment_.reset();
        session_.reset();
    }
}

// Once the clean ends, the outcome's button takes the keyboard, its ring
// shown; "Done" (Return) gives the focus back to the control the clean was
// started from or, where that control is gone, to the page's first control.
TEST_F(OutcomeOverlayTest, TheOutcomeTakesTheFocusAndDoneGivesItBack) {
    open("light");
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    for (const bool openerGone : {false, true}) {
        SCOPED_TRACE(openerGone ? "the opener is gone" : "the opener stays");
        QQuickItem* opener = named(QStringLiteral("navRow_Settings"));
        ASSERT_NE(opener, nullptr);
        opener->forceActiveFocus(Qt::TabFocusReason);
        present(DeletionSession::live(2 * GB, 1, std::chrono::system_clock::now()));
        ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("outcomeOverlay")); }));
        if (openerGone) {
            opener->setVisible(false);
        }
        session_->completeRun(2 * GB, 0, {}, 1, 0);
        syncCleaningFlags();
        advance(3s, 900);
        vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("outcomeDone"));

        QTest::keyClick(window_, Qt::Key_Return);
        EXPECT_EQ(cleaning_->calls, std::vector<std::string>{"dismissManual"});
        ASSERT_NO_FATAL_FAILURE(dismissTheOutcome());
        if (!openerGone) {
            EXPECT_TRUE(eventually([&] { return window_->activeFocusItem() == opener; }));
        } else {
            QQuickItem* page = named(QStringLiteral("detailColumn"));
            EXPECT_TRUE(eventually([&] {
                QQuickItem* focused = window_->activeFocusItem();
                return focused != nullptr && page->isAncestorOf(focused) &&
                       focused->activeFocusOnTab() && focused->isVisible();
            })) << (window_->activeFocusItem()
                        ? window_->activeFocusItem()->objectName().toStdString()
                        : std::string("nothing has the focus"));
            opener->setVisible(true);
        }
        session_.reset();
    }
}

// "Done" on a clean's outcome sends a screen reader what changed of what it
// is shown as the overlay fades out, not every item of the overlay going
// unavailable, and the focus is heard leaving it within a second.
TEST_F(OutcomeOverlayTest, DoneSendsAScreenReaderOnlyWhatChanged) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ASSERT_TRUE(eventually([] { return QAccessible::isActive(); }, 10000));
    open("light");
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    QQuickItem* opener = named(QStringLiteral("navRow_Settings"));
    ASSERT_NE(opener, nullptr);
    opener->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_NO_FATAL_FAILURE(presentAFinishedClean());
    vorlo::testing::waitForStillFrames(window_, 1500);
    vorlo::testing::HeardAfterKey heard;
    ASSERT_TRUE(heard.settled());

    heard.press(window_, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(dismissTheOutcome());
    heard.untilQuiet();
    int controls = 0;
    (void)vorlo::testing::readNames(window_, controls);
    vorlo::testing::expectSentOnlyWhatChanged(heard, controls);
    session_.reset();
}

// After "Done" the focus goes back to the page the clean was started from,
// however long that page takes to enable its controls again (a scan after
// the clean): never to the sidebar's first row meanwhile.
TEST_F(OutcomeOverlayTest, AfterDoneThePageTakesTheFocusBackOnceItsControlsReturn) {
    const auto bus = vorlo::testing::startAccessibilityBus();
    ASSERT_NO_FATAL_FAILURE(openOnAPage());
    QQuickItem* page = named(QStringLiteral("detailColumn"));
    QQuickItem* opener = page->nextItemInFocusChain(true);
    opener->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_NO_FATAL_FAILURE(presentAFinishedClean());

    page->setEnabled(false);
    vorlo::testing::HeardFocus heard;
    const bool listens = !bus && heard.start();
    QTest::keyClick(window_, Qt::Key_Return);
    cleaning_->values.manualDeletionSession.reset();
    cleaning_->values.hasManualDeletionSession = false;
    cleaning_->publish();
    ASSERT_TRUE(eventually([&] { return !named(QStringLiteral("outcomeOverlay"))->isVisible(); }));
    // A rescan that lasts: the page's controls stay away for seconds, while
    // the window goes on drawing (a scan's progress).
    QQuickItem* elsewhere = nullptr;
    QElapsedTimer rescan;
    rescan.start();
    while (rescan.elapsed() < 3000 && elsewhere == nullptr) {
        QTest::qWait(50);
        window_->update();
        QQuickItem* meanwhile = window_->activeFocusItem();
        if (meanwhile != nullptr && meanwhile->activeFocusOnTab() && meanwhile->isVisible() &&
            !page->isAncestorOf(meanwhile)) {
            elsewhere = meanwhile;
        }
    }
    EXPECT_EQ(elsewhere, nullptr) << "the focus went to " << elsewhere->objectName().toStdString();
    page->setEnabled(true);
    EXPECT_TRUE(eventually([&] {
        QQuickItem* focused = window_->activeFocusItem();
        return focused != nullptr && page->isAncestorOf(focused) && focused->activeFocusOnTab();
    })) << (window_->activeFocusItem() ? window_->activeFocusItem()->objectName().toStdString()
                                       : std::string("nothing has the focus"));
    // A screen reader hears the page's control, and never the sidebar meanwhile.
    if (listens) {
        vorlo::testing::expectHeardOnTheScreenOnly(
            heard, QAccessible::queryAccessibleInterface(window_->activeFocusItem())
                       ->text(QAccessible::Name));
    }
    session_.reset();
}

// A clean confirmed in a layer over a page: in a sheet (a page's "Clean
// Selected"), which goes as the clean starts and cannot give the focus back
// while the layout under it takes no input, or in a pop-up (the Overview's
// question), which leaves the focus on the window itself as it closes. The
// outcome shows over the page. After "Done" the focus goes back to the
// page's control the clean was started from, not to the window's first
// control (the sidebar's first row) as if the window itself had opened it.
TEST_F(OutcomeOverlayTest, AfterDoneTheFocusGoesBackToTheControlTheConfirmedCleanCameFrom) {
    ASSERT_NO_FATAL_FAILURE(openOnAPage());
    QQuickItem* page = named(QStringLiteral("detailColumn"));
    QQuickItem* opener = page->nextItemInFocusChain(true);
    for (const bool inSheet : {true, false}) {
        SCOPED_TRACE(inSheet ? "confirmed in a sheet" : "confirmed in a pop-up");
        opener->forceActiveFocus(Qt::TabFocusReason);
        if (inSheet) {
            ASSERT_NO_FATAL_FAILURE(confirmInDeletionSheet());
        } else {
            window_->contentItem()->forceActiveFocus(Qt::PopupFocusReason);
        }
        cleaning_->values.isDeleting = true;
        cleaning_->values.isManualCleaningInProgress = true;
        cleaning_->publish();
        settleEvents();
        present(DeletionSession::live(GB, 1, std::chrono::system_clock::now()));
        ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("outcomeOverlay")); }));
        session_->completeRun(GB, 0, {}, 1, 0);
        syncCleaningFlags();
        advance(3s, 900);
        vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("outcomeDone"));

        QTest::keyClick(window_, Qt::Key_Return);
        ASSERT_NO_FATAL_FAILURE(dismissTheOutcome());
        EXPECT_TRUE(eventually([&] { return window_->activeFocusItem() == opener; }))
            << (window_->activeFocusItem() ? window_->activeFocusItem()->objectName().toStdString()
                                           : std::string("nothing has the focus"));
        session_.reset();
    }
}

// The deletion sheet opens on its default action: the confirm button has the
// keyboard with its ring, so Return moves the items to the Trash at once.
TEST_F(OutcomeOverlayTest, TheDeletionSheetOpensWithTheFocusOnItsConfirmButton) {
    open("light");
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    named(QStringLiteral("navRow_App Caches"))->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_NO_FATAL_FAILURE(confirmInDeletionSheet());
    cleaning_->publish();
    settleEvents();
}

// A screen reader hears the finished clean as a dialog named by its figure
// that says the outcome's lines as the focus enters "Done": what the figure
// means, how long it took and that the Trash still holds it. Every line the
// overlay shows is in the tree.
TEST_F(OutcomeOverlayTest, TheOutcomeIsADialogThatSaysItsLinesAsTheFocusEntersDone) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    open("light");
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    present(DeletionSession::live(2 * GB, 3, std::chrono::system_clock::now()));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("outcomeOverlay")); }));
    session_->completeRun(2 * GB, 0, {}, 3, 0);
    syncCleaningFlags();
    advance(3s, 900);
    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("outcomeDone"));
    vorlo::testing::waitForStillFrames(window_, 1500);

    const auto tree = vorlo::testing::readAccessibleTree();
    ASSERT_TRUE(tree.has_value());
    const auto heard = vorlo::testing::heardDialog(*tree, QStringLiteral("2 GB"));
    ASSERT_TRUE(heard.found) << vorlo::testing::shownDialogs(*tree).toStdString();
    EXPECT_EQ(heard.focused, QStringLiteral("push button: Done"));
    for (const QString& line :
         {QStringLiteral("moved to trash, not yet reclaimed"), QStringLiteral("done in "),
          QStringLiteral("Empty your Trash to reclaim this space.")}) {
        EXPECT_TRUE(heard.description.contains(line))
            << line.toStdString() << " in " << heard.description.toStdString();
    }
    EXPECT_EQ(vorlo::testing::unheardLines(named(QStringLiteral("outcomeOverlay")), *tree),
              QStringList());
    session_.reset();
}

// A clean that ended before its overlay showed (a review's or a sheet's) is
// entered while its figure still counts up: the dialog already says the
// outcome the screen settles on, for a figure and for an outcome header, and
// says it unchanged once the screen shows it, each said line a shown one.
TEST_F(OutcomeOverlayTest, AnOutcomeEnteredWhileItsSequenceRunsSaysWhatTheScreenSettlesOn) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    open("light");
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    struct Case {
        const char* what;
        std::int64_t bytes;
        std::vector<CleanFailureItem> failures;
        std::int64_t moved;
        QString title;
        QString shownLine;  // the object whose text the dialog must say
        QString stale;      // what the passing frame shows and must not be said
    };
    const std::vector<Case> cases = {
        {"all moved",
         2 * GB,
         {},
         3,
         QStringLiteral("2 GB"),
         QStringLiteral("outcomeSubtitle"),
         QStringLiteral("of 2 GB")},
        {"one failure",
         0,
         {failed("Slack Cache", CleanFailureReason::inUse)},
         0,
         QStringLiteral("Couldn't remove Slack Cache"),
         QStringLiteral("outcomeHeaderSubtitle"),
         QStringLiteral("Cleaning")},
        {"nothing left",
         0,
         {},
         0,
         QStringLiteral("Nothing left to clean"),
         QStringLiteral("outcomeHeaderSubtitle"),
         QStringLiteral("Cleaning")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto session = DeletionSession::live(std::max<std::int64_t>(c.bytes, GB), 3,
                                             std::chrono::system_clock::now());
        session->completeRun(c.bytes, 0.1, c.failures, c.moved, 0);
        present(session);
        ASSERT_TRUE(
            eventually([&] { return named(QStringLiteral("outcomeOverlay"))->isVisible(); }));
        advance(10ms, 0);
        QQuickItem* focused = window_->activeFocusItem();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(named(QStringLiteral("outcomeDialog")) == focused ||
                    named(QStringLiteral("outcomeDialog"))->isAncestorOf(focused));
        const auto entered = vorlo::testing::readAccessibleTree();
        ASSERT_TRUE(entered.has_value());
        const auto early = vorlo::testing::heardDialog(*entered, c.title);
        ASSERT_TRUE(early.found) << vorlo::testing::shownDialogs(*entered).toStdString();
        EXPECT_FALSE(early.description.contains(c.stale)) << early.description.toStdString();

        advance(3s, 900);
        const auto settled = vorlo::testing::readAccessibleTree();
        ASSERT_TRUE(settled.has_value());
        const auto late = vorlo::testing::heardDialog(*settled, c.title);
        ASSERT_TRUE(late.found) << vorlo::testing::shownDialogs(*settled).toStdString();
        EXPECT_EQ(late.description, early.description);
        const QString line = text(c.shownLine);
        EXPECT_FALSE(line.isEmpty());
        EXPECT_TRUE(early.description.contains(line))
            << line.toStdString() << " in " << early.description.toStdString();

        cleaning_->values.manualDeletionSession.reset();
        cleaning_->values.hasManualDeletionSession = false;
        cleaning_->publish();
        ASSERT_TRUE(
            eventually([&] { return !named(QStringLiteral("outcomeOverlay"))->isVisible(); }));
        session_.reset();
    }
}

// The deletion sheet is a dialog named by its question that says its message
// and total as the focus enters, and Tab walks its candidates one by one,
// each heard by its name, before its buttons.
TEST_F(OutcomeOverlayTest, TheDeletionSheetSaysItsTotalAndTabWalksItsItems) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    open("light");
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    std::vector<DeletionCandidate> candidates;
    for (const char* title : {"Mail", "Music", "Photos"}) {
        DeletionCandidate candidate;
        candidate.title = title;
        candidate.path = dir_ / title;
        candidate.sizeBytes = GB;
        candidate.safetyInfo.level = SafetyLevel::safe;
        candidates.push_back(candidate);
    }
    environment_->store().presentDeletionSheet(candidates);
    cleaning_->values.showDeletionSheet = true;
    cleaning_->publish();
    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("sheetConfirm"));
    vorlo::testing::waitForStillFrames(window_, 500);

    const auto tree = vorlo::testing::readAccessibleTree();
    ASSERT_TRUE(tree.has_value());
    const QString title = text(QStringLiteral("sheetTitle"));
    const auto heard = vorlo::testing::heardDialog(*tree, title);
    ASSERT_TRUE(heard.found) << vorlo::testing::shownDialogs(*tree).toStdString();
    EXPECT_EQ(heard.focused,
              QStringLiteral("push button: ") + text(QStringLiteral("sheetConfirm")));
    EXPECT_TRUE(heard.description.contains(text(QStringLiteral("sheetMessage"))))
        << heard.description.toStdString();
    EXPECT_TRUE(heard.description.contains(text(QStringLiteral("sheetSizeLine"))))
        << heard.description.toStdString();

    QStringList reached;
    for (int press = 0; press < 8; ++press) {
        QTest::keyClick(window_, Qt::Key_Tab);
        settleEvents();
        QQuickItem* focused = window_->activeFocusItem();
        QAccessibleInterface* spoken =
            focused ? QAccessible::queryAccessibleInterface(focused) : nullptr;
        if (spoken != nullptr && spoken->role() == QAccessible::ListItem) {
            reached.append(spoken->text(QAccessible::Name).section(',', 0, 0));
        }
    }
    reached.removeDuplicates();
    EXPECT_EQ(reached, (QStringList{"Mail", "Music", "Photos"}));
    environment_->store().dismissDeletionSheet();
    cleaning_->values.showDeletionSheet = false;
    cleaning_->publish();
    settleEvents();
}

TEST_F(OutcomeOverlayTest, FailuresShowTheirCardsAndARetryRunsThroughTheFooter) {
    for (const std::string appearance : {"light", "dark"}) {
        SCOPED_TRACE(appearance);
        open(appearance);
        // A partial clean: three failures of different kinds and an app that
        // waits for secure removal.
        present(DeletionSession::completed(
            3 * GB, 4.2, 5, 0,
            {failed("Slack Cache", CleanFailureReason::inUse),
             failed("System Caches", CleanFailureReason::systemProtected),
             failed("Xcode DerivedData", CleanFailureReason::xcodeLicenseNotAccepted),
             failed("Zoom", CleanFailureReason::needsAdministrator)},
            std::nullopt));
        EXPECT_TRUE(eventually([&] { return shown(QStringLiteral("failureCard")); }));
        EXPECT_EQ(text(QStringLiteral("failureCardHeader")),
                  QStringLiteral("3 items couldn't be cleaned"));
        EXPECT_EQ(text(QStringLiteral("failureExplanation_1")),
                  QStringLiteral("The system protects this one and won't let it be removed."));
        EXPECT_TRUE(eventually([&] { return shown(QStringLiteral("failureCardRetryAll")); }));
        EXPECT_TRUE(shown(QStringLiteral("administratorPanelResults")));
        EXPECT_FALSE(shown(QStringLiteral("administratorPanelHeader")));
        EXPECT_EQ(text(QStringLiteral("itemsCleanedLine")), QStringLiteral("5 of 9 items cleaned"));
        QObject* primary =
            vorlo::testing::findObject(named(QStringLiteral("administratorPanelResults")),
                                       QStringLiteral("administratorPrimary"));
        ASSERT_NE(primary, nullptr);
        EXPECT_EQ(primary->property("text").toString(), QStringLiteral("Set up secure removal"));
        vorlo::testing::waitForStillFrames(window_, 700);
        saveScreenshot(window_, QString::fromStdString("outcome-failures-" + appearance + ".png"));
        // The results scroll in a short window; the card lies below the panel.
        QQuickItem* results = named(QStringLiteral("resultsBlock"));
        ASSERT_NE(results, nullptr);
        EXPECT_TRUE(results->property("interactive").toBool());
        results->setProperty("contentY",
                             results->property("contentHeight").toReal() - results->height());
        saveScreenshot(window_,
                       QString::fromStdString("outcome-failures-card-" + appearance + ".png"));
        shell_.reset();
        environment_.reset();
        session_.reset();
    }

    // Nothing removed, one item in use: its retry is the footer's action.
    open("light");
    const auto slack = failed("Slack Cache", CleanFailureReason::inUse);
    present(DeletionSession::live(GB, 1, std::chrono::system_clock::now()));
    session_->completeRun(0, 0, {slack}, 0, 0);
    syncCleaningFlags();
    advance(3s, 600);
    EXPECT_EQ(text(QStringLiteral("outcomeTitle")), QStringLiteral("Couldn't remove Slack Cache"));
    EXPECT_EQ(text(QStringLiteral("footerAction")), QStringLiteral("Retry"));
    EXPECT_FALSE(shown(QStringLiteral("failureCard")));
    saveScreenshot(window_, QStringLiteral("outcome-one-failure-light.png"));
    // The live store retries the item; it is already gone, so nothing was
    // freed and the failure leaves the session.
    click(QStringLiteral("footerAction"));
    EXPECT_TRUE(eventually([&] { return session_->failedItems().empty(); }));
    EXPECT_TRUE(eventually([&] {
        return text(QStringLiteral("outcomeTitle")) == QStringLiteral("Nothing left to clean");
    }));
}

// Items the privileged helper turned down while an earlier request of the
// user's still waits for an administrator: each row says so, on the screen
// and to a screen reader, instead of a bare "couldn't be removed".
TEST_F(OutcomeOverlayTest, RowsTheHelperTurnedDownWhileAnotherRequestWaitsSaySo) {
    const auto bus = vorlo::testing::startAccessibilityBus();
    open("light");
    std::vector<FailedDeletionItem> sent;
    std::set<UUID> candidates;
    PrivilegedMoveResult result;
    for (const char* name : {"Zoom", "Slack"}) {
        const std::string app = StandardFolders::home() + "/Applications/" + name + ".app";
        sent.emplace_back(app, name, CleanFailureReason::needsAdministrator, 10,
                          DeletionRoute::cache());
        candidates.insert(sent.back().id);
        result.failed.push_back(app);
    }
    result.refusal = HelperMoveRefusal::approvalPending;
    std::int64_t bytes = 0;
    std::vector<DeletedItem> deleted;
    std::vector<std::string> warnings;
    FileDeleter::foldPrivilegedResult(result, candidates, bytes, deleted, sent, warnings, {}, {});
    std::vector<CleanFailureItem> failures(sent.begin(), sent.end());
    present(DeletionSession::completed(GB, 1.2, 3, 0, std::move(failures), std::nullopt));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("failureCard")); }));
    const QString says = QStringLiteral(
        "This one couldn't be removed: An earlier request of yours is still waiting for an "
        "administrator's approval; answer it first, then try again.");
    EXPECT_EQ(text(QStringLiteral("failureExplanation_0")), says);
    EXPECT_EQ(text(QStringLiteral("failureExplanation_1")), says);
    if (bus) {
        std::cout << "screen reader part skipped: " << *bus << std::endl;
        return;
    }
    const auto tree = vorlo::testing::readAccessibleTree();
    ASSERT_TRUE(tree);
    for (const QString& name : {QStringLiteral("Zoom"), QStringLiteral("Slack")}) {
        const auto row = std::find_if(tree->begin(), tree->end(), [&](const auto& element) {
            return element.name == name && element.role == QStringLiteral("list item");
        });
        ASSERT_NE(row, tree->end()) << name.toStdString();
        EXPECT_EQ(row->description, says) << name.toStdString();
    }
}

// An app an administrator installed: the panel speaks of this desktop's
// system and file manager, says why setting up secure removal failed (what
// the Settings switch says), says where the app is when nothing showed it,
// and a screen reader hears its title, explanation and trust line.
TEST_F(OutcomeOverlayTest, TheAdministratorPanelSaysWhatFailedInThisDesktopsWordsAndIsHeard) {
    const auto bus = vorlo::testing::startAccessibilityBus();
    RefusingServiceRegistry registry;
    ServiceRegistry::setSharedForTesting(&registry);
    const std::string openerLog = dir_ / "opened.log";
    Locations::setOverride(
        "/usr/bin/xdg-open",
        dir_.writeScript("xdg-open", "printf '%s\\n' \"$1\" >> '" + openerLog + "'\nexit 4\n"));
    struct Restore {
        ~Restore() {
            PrivilegedHelperPreferenceStore::shared().setEnabled(false);
            settleEvents();
            ServiceRegistry::setSharedForTesting(nullptr);
            Locations::resetForTesting();
        }
    } restore;
    for (const std::string appearance : {"light", "dark"}) {
        SCOPED_TRACE(appearance);
        open(appearance);
        const std::string app = StandardFolders::home() + "/Applications/Zoom.app";
        present(DeletionSession::completed(
            0, 1.2, 0, 0,
            {CleanFailureItem(UUID::random(), app, "Zoom", CleanFailureReason::needsAdministrator,
                              10, DeletionRoute::cache())},
            std::nullopt));
        QQuickItem* panel = nullptr;
        ASSERT_TRUE(eventually([&] {
            for (const char* place : {"administratorPanelHeader", "administratorPanelResults",
                                      "administratorPanelFooter"}) {
                if (shown(QString::fromLatin1(place))) {
                    panel = find(QString::fromLatin1(place));
                }
            }
            return panel != nullptr;
        }));
        const auto line = [&](const char* name) {
            QObject* found = vorlo::testing::findObject(panel, QString::fromLatin1(name));
            EXPECT_NE(found, nullptr) << name;
            return found ? found->property("text").toString() : QString();
        };
        EXPECT_EQ(line("administratorTitle"), QStringLiteral("The system needs your permission"));
        EXPECT_EQ(line("administratorExplanation"),
                  QStringLiteral("An administrator installed Zoom, so the system needs your "
                                 "permission before it can move to the Trash."));
        EXPECT_EQ(line("administratorTrustLine"),
                  QStringLiteral("It will go to the Trash, not be deleted, so you can restore "
                                 "it anytime."));
        EXPECT_EQ(line("administratorReveal"),
                  QStringLiteral("Remove in the file manager instead"));

        // Setting up secure removal fails: the panel says why, as Settings does.
        EXPECT_EQ(line("administratorPrimary"), QStringLiteral("Set up secure removal"));
        const int before = registry.registrations;
        click(QStringLiteral("administratorPrimary"));
        ASSERT_TRUE(eventually([&] { return registry.registrations == before + 1; }));
        const QString settingsSays = shell_->settings().helperProblem();
        ASSERT_FALSE(settingsSays.isEmpty());
        EXPECT_TRUE(eventually([&] { return line("administratorStatus") == settingsSays; }))
            << line("administratorStatus").toStdString();
        EXPECT_TRUE(settingsSays.contains(QStringLiteral("root alone can change")));

        // Nothing on the desktop shows the app: the panel names its folder.
        click(QStringLiteral("administratorReveal"));
        EXPECT_TRUE(eventually([&] { return !line("administratorRevealNote").isEmpty(); }, 8000));
        EXPECT_EQ(line("administratorRevealNote"),
                  QStringLiteral("Nothing on this desktop opened the folder. It is at "
                                 "~/Applications."));
        QStringList texts;
        vorlo::testing::collectShownTexts(panel, texts);
        EXPECT_TRUE(vorlo::testing::inMacWords(texts, QStringLiteral("panel")).isEmpty())
            << vorlo::testing::inMacWords(texts, QStringLiteral("panel")).join('\n').toStdString();
        vorlo::testing::waitForStillFrames(window_, 700);
        saveScreenshot(window_, QString::fromStdString("outcome-administrator-refused-" +
                                                       appearance + ".png"));

        if (!bus && appearance == "light") {
            int interactive = 0;
            const auto heard = vorlo::testing::readNames(window_, interactive);
            for (const char* name :
                 {"administratorTitle", "administratorExplanation", "administratorTrustLine",
                  "administratorStatus", "administratorRevealNote", "administratorPrimary",
                  "administratorReveal"}) {
                EXPECT_EQ(heard.count(line(name)), 1u) << name << ": " << line(name).toStdString();
            }
        }
        PrivilegedHelperPreferenceStore::shared().setEnabled(false);
        settleEvents();
        shell_.reset();
        environment_.reset();
        session_.reset();
    }
    if (bus) {
        std::cout << "screen reader part skipped: " << *bus << std::endl;
    }
}

// A long failure card is a list keyed by failure id: it draws only the rows in
// view, and a retry of all of them changes it row by row, never rebuilt whole.
TEST_F(OutcomeOverlayTest, ALongFailureCardChangesRowByRowWhileEveryItemIsRetried) {
    open("light");
    std::vector<CleanFailureItem> failures;
    for (int i = 0; i < 300; ++i) {
        failures.push_back(failed("Cache " + std::to_string(i), CleanFailureReason::inUse));
    }
    // The card has no width yet (as in a window not shown yet).
    QQuickItem* card = named(QStringLiteral("failureCard"));
    ASSERT_NE(card, nullptr);
    card->setWidth(0);
    present(DeletionSession::completed(3 * GB, 4.2, 5, 0, failures, std::nullopt));
    ScanRowListModel& rows = shell_->outcome().failureRowModel();
    EXPECT_TRUE(eventually([&] { return rows.count() == 300; }));
    QQuickItem* list = named(QStringLiteral("failureRows"));
    ASSERT_NE(list, nullptr);
    EXPECT_LT(list->property("contentItem").value<QQuickItem*>()->childItems().size(), 40)
        << "rows out of view are not drawn, even before the card has its width";
    card->setWidth(520);
    settleEvents();
    EXPECT_TRUE(eventually([&] { return shown(QStringLiteral("failureCardRetryAll")); }));
    EXPECT_NE(find(QStringLiteral("failureRow_0")), nullptr);
    EXPECT_EQ(find(QStringLiteral("failureRow_250")), nullptr) << "rows out of view are not drawn";
    EXPECT_EQ(text(QStringLiteral("failureExplanation_0")),
              QStringLiteral("An app is still using this. Quit it and clean again."));

    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy removals(&rows, &QAbstractItemModel::rowsRemoved);
    // The caches are gone already: every retry clears its row.
    click(QStringLiteral("failureCardRetryAll"));
    EXPECT_TRUE(eventually([&] { return rows.count() == 0; }, 10000));
    EXPECT_TRUE(eventually([&] { return session_->failedItems().empty(); }));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GE(removals.count(), 1);
}

// When every row of a long card changes at once (each retry met the same
// broken Trash), the rows are built again a part per turn, and all of them
// end up saying so.
TEST_F(OutcomeOverlayTest, EveryRowOfALongCardEndsShowingItsRetryChangedNothing) {
    dir_.makeDir("data");
    std::ofstream(dir_ / "data/Trash") << "not a folder";
    vorlo::testing::ScopedEnv data("XDG_DATA_HOME", dir_ / "data");
    open("light");
    std::vector<CleanFailureItem> failures;
    for (int i = 0; i < 300; ++i) {
        failures.push_back(failed("Cache " + std::to_string(i), CleanFailureReason::unknown));
        std::filesystem::create_directories(failures.back().path);
    }
    present(DeletionSession::completed(3 * GB, 4.2, 5, 0, failures, std::nullopt));
    ScanRowListModel& rows = shell_->outcome().failureRowModel();
    EXPECT_TRUE(eventually([&] { return rows.count() == 300; }));
    EXPECT_TRUE(eventually([&] { return shown(QStringLiteral("failureCardRetryAll")); }));

    click(QStringLiteral("failureCardRetryAll"));
    auto triedAgain = [&] {
        return std::count_if(rows.rows().begin(), rows.rows().end(), [](const auto& row) {
            return row->extra.value(QStringLiteral("retryChangedNothing")).toBool();
        });
    };
    EXPECT_TRUE(eventually([&] { return triedAgain() == 300; }, 10000)) << triedAgain();
    EXPECT_EQ(rows.count(), 300);
    EXPECT_EQ(text(QStringLiteral("failureTriedAgain_0")),
              QStringLiteral("Tried again, still couldn't remove it."));
}

// Closing the window: the quitter's rule over the real window, outside and
// during a clean.
TEST_F(OutcomeOverlayTest, ClosingTheWindowQuitsOnlyWithoutTheTrayIconAndAsksDuringAClean) {
    open("dark");
    QGuiApplication::setQuitOnLastWindowClosed(false);
    int terminations = 0;
    bool trayIcon = false;
    auto host = WindowCloseQuitterHost::host([&] { ++terminations; }, *environment_);
    host.showsMenuBarIcon = [&] { return trayIcon; };
    WindowCloseQuitter::start(host);
    auto reopen = [&] {
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
        settleEvents();
    };

    window_->close();
    settleEvents();
    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(eventually([&] { return terminations == 1; }));

    reopen();
    trayIcon = true;
    window_->close();
    settleEvents();
    QTest::qWait(50);
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(terminations, 1);

    // During a clean the close becomes a quit request, which asks first.
    reopen();
    trayIcon = false;
    QSignalSpy quitRequests(&shell_->shell(), &ShellViewModel::quitRequested);
    present(DeletionSession::live(GB, 1, std::chrono::system_clock::now()));
    window_->close();
    settleEvents();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(quitRequests.count(), 1);
    EXPECT_TRUE(eventually([&] { return shown(QStringLiteral("quitGuardAlert")); }));
    QTest::qWait(50);
    EXPECT_EQ(terminations, 1);
    WindowCloseQuitter::stop();
}

// The menu-bar icon switched on keeps the app running after its window
// closes only where the desktop has a tray to show the icon in: elsewhere the
// close quits, as with the switch off, and never leaves the app running with
// no window and no icon.
TEST_F(OutcomeOverlayTest, ClosingTheWindowQuitsWhereNoTrayShowsTheMenuBarIcon) {
    bool tray = false;
    desktopHasTray_ = [&tray] { return tray; };
    open("light");
    defaults_->setBool("startup.showMenuBarIcon", true);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    int terminations = 0;
    WindowCloseQuitter::start(WindowCloseQuitterHost::host([&] { ++terminations; }, *environment_));
    struct Case {
        bool tray;
        int terminations;
    };
    for (const Case& c : {Case{false, 1}, Case{true, 1}}) {
        SCOPED_TRACE(c.tray ? "a tray" : "no tray");
        tray = c.tray;
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
        settleEvents();
        window_->close();
        settleEvents();
        EXPECT_FALSE(window_->isVisible());
        // The quit, where it comes, is asked for on the event loop's next turn.
        EXPECT_TRUE(eventually([&] { return terminations == c.terminations; }));
        QTest::qWait(50);
        EXPECT_EQ(terminations, c.terminations);
    }
    WindowCloseQuitter::stop();
}

TEST_F(OutcomeOverlayTest, QuittingDuringACleanAsksAndAfterItQuitsAtOnce) {
    open("dark");
    QSignalSpy quits(&shell_->quitGuard(), &QuitGuardViewModel::quitConfirmed);
    present(DeletionSession::live(GB, 1, std::chrono::system_clock::now()));
    EXPECT_TRUE(shell_->window().closeBecomesQuit());
    EXPECT_TRUE(eventually([&] { return shown(QStringLiteral("outcomeOverlay")); }));

    emit shell_->shell().quitRequested();
    settleEvents();
    EXPECT_TRUE(eventually([&] { return shown(QStringLiteral("quitGuardAlert")); }));
    saveScreenshot(window_, QStringLiteral("outcome-quit-guard-dark.png"));
    click(QStringLiteral("quitGuardButton_1"));  // Keep Cleaning
    EXPECT_FALSE(shown(QStringLiteral("quitGuardAlert")));
    EXPECT_EQ(quits.count(), 0);

    // Quitting anyway is the first button.
    shell_->quitGuard().requestQuit();
    settleEvents();
    shell_->quitGuard().respond(0);
    EXPECT_EQ(quits.count(), 1);

    session_->completeRun(GB, 0, {}, 1, 0);
    syncCleaningFlags();
    EXPECT_FALSE(shell_->window().closeBecomesQuit());
    shell_->quitGuard().requestQuit();
    EXPECT_FALSE(shell_->quitGuard().asking());
    EXPECT_EQ(quits.count(), 2);
}

TEST_F(OutcomeOverlayTest, AnUnwatchedCleanEndsInAReceiptSheet) {
    open("light");
    DeletionReport report;
    report.bytesMovedToTrash = 3 * GB;
    report.deletedItems.emplace_back("/x/a", GB, std::nullopt, true);
    report.deletedItems.emplace_back("/x/b", 2 * GB, std::nullopt, true);
    report.failedItems.emplace_back("/x/c", std::nullopt, CleanFailureReason::inUse, 0,
                                    DeletionRoute::cache());
    cleaning_->values.lastDeletionReport = report;
    cleaning_->publish();
    EXPECT_TRUE(eventually([&] { return shown(QStringLiteral("cleanupReceiptSheet")); }));
    // Lines of this sheet, not of another receipt the window holds hidden.
    QObject* sheet = find(QStringLiteral("cleanupReceiptSheet"));
    ASSERT_NE(sheet, nullptr);
    // It opens on "Done", the button Return presses.
    QObject* done = vorlo::testing::findObject(sheet, QStringLiteral("receiptDone"));
    EXPECT_TRUE(eventually([&] { return window_->activeFocusItem() == done; }));
    const auto line = [sheet](const char* name) {
        QObject* found = vorlo::testing::findObject(sheet, QString::fromLatin1(name));
        return found ? found->property("text").toString() : QString();
    };
    EXPECT_EQ(line("receipt_movedBytesLine"), QStringLiteral("3 GB moved to Trash"));
    EXPECT_EQ(line("receipt_movedCountLine"), QStringLiteral("2 items moved to Trash"));
    EXPECT_EQ(line("receipt_failedLine"), QStringLiteral("1 item could not be moved"));
    auto* removedLine = qobject_cast<QQuickItem*>(
        vorlo::testing::findObject(sheet, QStringLiteral("receipt_removedDirectlyLine")));
    EXPECT_TRUE(removedLine == nullptr || !removedLine->isVisible());
    vorlo::testing::waitForStillFrames(window_, 700);
    saveScreenshot(window_, QStringLiteral("outcome-receipt-light.png"));
    QTest::keyClick(window_, Qt::Key_Return);
    settleEvents();
    EXPECT_FALSE(shown(QStringLiteral("cleanupReceiptSheet")));
}

}  // namespace

// A clean that crosses a milestone ends with the support card, which fades in
// with the outcome; once its link is opened the thank-you fades in where the
// link was, and the link fades out.
TEST_F(OutcomeOverlayTest, TheSupportCardFadesInAndItsThanksTakeTheLinksPlace) {
    defaults_->setString("supportNudge.donationURL", "https://example.org/support");
    defaults_->setInteger("totalRecoveredBytes", 150 * GB);
    open("light");
    // The browser the link would open: a handler of the test's own.
    QQmlComponent browser(&shell_->engine());
    browser.setData(
        "import QtQml\nQtObject { property url opened; function open(link: url) { opened = link } "
        "}",
        QUrl(QStringLiteral("qrc:/qml/Glimbrook/BrowserStandIn.qml")));
    std::unique_ptr<QObject> standIn(browser.create());
    ASSERT_NE(standIn, nullptr) << browser.errorString().toStdString();
    QDesktopServices::setUrlHandler(QStringLiteral("https"), standIn.get(), "open");

    present(DeletionSession::live(8 * GB, 4, std::chrono::system_clock::now()));
    session_->completeRun(6 * GB, 0, {}, 4, 0);
    syncCleaningFlags();
    QQuickItem* card = nullptr;
    bool cardFaded = false;
    for (int step = 0;
         step < 60 && !(card && card->isVisible() && card->parentItem()->opacity() == 1); ++step) {
        timers_.advance(100ms);
        settleEvents();
        card = find(QStringLiteral("supportNudgeCard"));
        const qreal shown = card && card->isVisible() ? card->parentItem()->opacity() : 0;
        cardFaded = cardFaded || (shown > 0 && shown < 1);
    }
    ASSERT_TRUE(card != nullptr && card->isVisible());
    EXPECT_EQ(card->parentItem()->opacity(), 1);
    EXPECT_TRUE(cardFaded) << "the card came in at once";
    vorlo::testing::waitForStillFrames(window_, 1500);
    saveScreenshot(window_, QStringLiteral("outcome-support-card-light.png"));

    auto* thanks = named(QStringLiteral("supportThanks"));
    auto* link = named(QStringLiteral("supportOpenLink"));
    ASSERT_TRUE(thanks != nullptr && link != nullptr);
    EXPECT_FALSE(thanks->isVisible());
    click(QStringLiteral("supportOpenLinkButton"));
    // Sampled until the fade has run out, however slowly the frames come.
    bool crossFaded = false;
    QElapsedTimer fading;
    fading.start();
    while (thanks->opacity() < 1 && fading.elapsed() < 5000) {
        crossFaded = crossFaded || (thanks->opacity() > 0 && link->opacity() > 0);
        QTest::qWait(10);
    }
    EXPECT_TRUE(crossFaded) << "the thank-you replaced the link at once";
    EXPECT_EQ(thanks->opacity(), 1);
    EXPECT_FALSE(link->isVisible());
    EXPECT_EQ(standIn->property("opened").toUrl(),
              QUrl(QStringLiteral("https://example.org/support")));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    saveScreenshot(window_, QStringLiteral("outcome-support-thanks-light.png"));
    defaults_->setString("appearance.mode", "dark");
    vorlo::testing::saveScreenshotAtRest(window_,
                                         QStringLiteral("outcome-support-thanks-dark.png"));
}

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/AccessibleTree.hpp"
#include "app/AppEnvironment.hpp"
#include "app/AppShell.hpp"
#include "app/HeardAfterKey.hpp"
#include "app/HeardDialog.hpp"
#include "app/HeardFocus.hpp"
#include "app/Onboarding/OnboardingViewModel.hpp"
#include "app/ShownFocus.hpp"
#include "app/WindowCloseQuitterHost.hpp"
#include "app/WindowTestFixture.hpp"
#include "app/WindowTestSupport.hpp"
#include "core/Records/CleanupHistoryStore.hpp"
#include "core/Records/CleanupLedgerStore.hpp"
#include "core/Scheduling/WindowCloseQuitter.hpp"
#include "core/Screens/Lists/BrandIconService.hpp"
#include "core/Store/StoreFixture.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/TempDir.hpp"

// The first run in a real window on a virtual display: a fresh settings file,
// a store whose first scan the test answers with folders of the sandbox home,
// the reveal and the onboarding timers on a virtual clock, and the real
// deleter moving folders into the test's own freedesktop Trash. Every test
// runs in both appearances and writes a screenshot of each step.

using namespace vorlo;
using namespace std::chrono_literals;
using vorlo::testing::FakeScanSources;
using vorlo::testing::findObject;
using vorlo::testing::QmlWarnings;
using vorlo::testing::saveScreenshot;
using vorlo::testing::settleEvents;
using vorlo::testing::TempDir;

namespace {

class OnboardingWindowTest
    : public vorlo::testing::WindowTestFixture<::testing::TestWithParam<const char*>> {
  protected:
    void SetUp() override {
        if (const auto why = vorlo::testing::missingSessionBus()) {
            GTEST_SKIP() << *why;
        }
        trashFiles_ = useOwnDataHome();
        useOwnSettings(std::nullopt).setString("appearance.mode", GetParam());
        watchQmlWarnings();
        const std::string caches = StandardFolders::home() + "/Library/Caches/";
        for (const auto& [name, size] : std::vector<std::pair<std::string, std::int64_t>>{
                 {"com.example.Mail", 1'200'000'000},
                 {"com.google.Chrome", 340'000'000},
                 {"com.example.Photos", 90'000'000}}) {
            const std::string folder = caches + name + "." + GetParam();
            std::filesystem::create_directories(folder);
            std::ofstream(folder + "/blob") << "cached";
            folders_.emplace_back(folder, size);
            fake_.gitAnswers[folder] = GitWorktreeStatus::clean;
        }
    }
    void TearDown() override {
        close();
        for (const auto& [folder, size] : folders_) {
            std::filesystem::remove_all(folder);
        }
        expectNoQmlWarnings();
    }

    void open(bool intro = false) {
        AppEnvironment::Options options;
        options.showsLaunchIntro = intro;
        VorloStore::Dependencies deps;
        deps.scanSources = fake_.make();
        deps.initialFullDiskAccess = [this] { return fake_.fullDiskAccess; };
        deps.history = std::make_shared<CleanupHistoryStore>(dir_ / "data/cleanup_history.json");
        deps.ledger = std::make_shared<CleanupLedgerStore>(
            dir_ / "data/ledger", StandardFolders::home(),
            CleanupLedgerStore::fixedOffsetCalendar(std::chrono::seconds(0)));
        options.storeDependencies = std::move(deps);
        options.diskReader = [] {
            return std::optional<VolumeCapacity>(VolumeCapacity{500'000'000'000, 120'000'000'000});
        };
        options.timerActor = &timers_;
        environment_ = std::make_unique<AppEnvironment>(*defaults_, std::move(options));
        shell_ = std::make_unique<AppShell>(*environment_, SystemColorScheme::live());
        ASSERT_TRUE(shell_->load());
        window_ = shell_->mainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
        settleEvents();
    }
    void close() {
        shell_.reset();
        environment_.reset();
        settleEvents();
    }

    VorloStore& store() { return environment_->store(); }
    OnboardingViewModel& onboarding() { return shell_->onboarding(); }

    // Looks in the onboarding flow first: the main window below it holds
    // items of the same names (its own cleaning overlay).
    QObject* find(const QString& name) {
        if (QObject* flow = findObject(window_->contentItem(), QStringLiteral("onboardingFlow"))) {
            if (QObject* inFlow = findObject(flow, name)) {
                return inFlow;
            }
        }
        QObject* found = findObject(window_, name);
        return found ? found : findObject(window_->contentItem(), name);
    }
    QQuickItem* named(const QString& name) {
        auto* item = qobject_cast<QQuickItem*>(find(name));
        if (item == nullptr) {
            ADD_FAILURE() << "no item named " << name.toStdString();
        }
        return item;
    }
    bool shown(const QString& name) {
        auto* item = qobject_cast<QQuickItem*>(find(name));
        return item != nullptr && item->isVisible() && item->opacity() > 0;
    }
    QString text(const QString& name) {
        QObject* object = find(name);
        return object ? object->property("text").toString() : QString();
    }
    void click(const QString& name) {
        QQuickItem* item = named(name);
        ASSERT_NE(item, nullptr);
        const QPointF center = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, center.toPoint());
        settleEvents();
    }
    // Presses the control as a screen reader does: through the press action
    // of its accessible description.
    void pressForScreenReader(const QString& name) {
        vorlo::testing::actAsScreenReader(named(name));
        settleEvents();
    }
    // Runs the clock until the outcome overlay's done button answers (after
    // its completion sequence); false when it never does.
    bool outcomeDoneAnswers() {
        for (int step = 0; step < 200; ++step) {
            auto* done = qobject_cast<QQuickItem*>(find("outcomeDone"));
            if (done != nullptr && done->isVisible() && done->isEnabled() &&
                shown("outcomeOverlay")) {
                return true;
            }
            advance(100ms);
        }
        return false;
    }
    // Runs the virtual clock forward in small steps, letting the window follow.
    void advance(std::chrono::milliseconds by) {
        for (auto done = 0ms; done < by; done += 10ms) {
            timers_.advance(10ms);
        }
        settleEvents();
    }
    void screenshot(const std::string& step) {
        // Fades and cross-fades end before the picture is taken.
        vorlo::testing::waitForStillFrames(window_, 600);
        saveScreenshot(window_,
                       QString::fromStdString("onboarding-" + step + "-" + GetParam() + ".png"));
    }

    // Answers the first scan with the sandbox folders; waits for the store.
    void answerFirstScan() {
        ASSERT_EQ(fake_.general.size(), 1u) << "the step starts exactly one scan";
        for (const auto& [folder, size] : folders_) {
            SafetyInfo safety;
            safety.level = SafetyLevel::safe;
            safety.headline = folder;
            const auto name = std::filesystem::path(folder).filename().string();
            CacheItem item(std::nullopt, CacheLocation{folder, 0, {}, name}, name, false, safety,
                           ReinstallSafetyStatus::notApplicable, GitWorktreeStatus::unknown);
            fake_.general.back().push(CacheScanEvent::found(item));
            fake_.general.back().push(
                CacheScanEvent::sizeResolved(item.standardizedPaths().front(), size, {}));
        }
        fake_.projects.back().finish();
        fake_.general.back().finish();
        settleEvents();
        fake_.developer.back().finish();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !store().isScanningAll(); }, 5000));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return store().manualSafeCleanupCandidates(true).size() == folders_.size(); },
            5000));
    }

    // Welcome to the results, checking the reveal's pace on the way; "Get
    // started" clicked, or pressed by a screen reader.
    void walkToResults(bool byScreenReader = false) {
        EXPECT_EQ(text("onboardingPrimary"), QStringLiteral("Get started"));
        if (byScreenReader) {
            pressForScreenReader("onboardingPrimary");
        } else {
            click("onboardingPrimary");
        }
        EXPECT_TRUE(shown("firstScanStep"));
        EXPECT_FALSE(shown("onboardingFooter"));
        answerFirstScan();
        auto* list = find("findingsList");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->property("count").toInt(), 0) << "nothing shows before the first pass";
        advance(10ms);
        EXPECT_EQ(list->property("count").toInt(), 1);
        advance(540ms);
        EXPECT_EQ(list->property("count").toInt(), 2) << "one row every 0.55 s";
        EXPECT_TRUE(text("loadingTitle").startsWith(QStringLiteral("Running your first scan.")));
        screenshot("first-scan");
        advance(550ms);
        EXPECT_EQ(list->property("count").toInt(), 3);
        EXPECT_FALSE(shown("resultsStep")) << "the first scan lasts at least 2 s";
        advance(1000ms);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown("resultsStep"); }, 2000));
    }

    // As the app starts: the launch intro holds the keyboard until it gives
    // way to the welcome, whose button then takes it.
    void openAfterTheIntro() {
        open(true);
        ASSERT_TRUE(shown("launchIntro"));
        advance(2200ms);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown("welcomeStep"); }, 3000));
        vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("onboardingPrimary"));
    }
    // Onboarding gone, the focus rests on a control of the screen the main
    // window shows (not on the sidebar), its ring shown.
    void expectTheWindowsControlFocused() {
        advance(450ms);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !shown("onboardingFlow") && shown("layout"); }, 3000));
        auto* screen = qobject_cast<QQuickItem*>(find("detailColumn"));
        ASSERT_NE(screen, nullptr);
        const auto onAControl = [&] {
            QQuickItem* focused = window_->activeFocusItem();
            return focused != nullptr && screen->isAncestorOf(focused) &&
                   focused->activeFocusOnTab() && focused->isVisible();
        };
        EXPECT_TRUE(QTest::qWaitFor(onAControl, 3000))
            << (window_->activeFocusItem() ? window_->activeFocusItem()->objectName().toStdString()
                                           : std::string("nothing has the focus"));
        if (onAControl()) {
            auto* ring = qobject_cast<QQuickItem*>(
                findObject(window_->activeFocusItem(), QStringLiteral("focusRing")));
            EXPECT_TRUE(ring != nullptr && ring->isVisible())
                << window_->activeFocusItem()->objectName().toStdString() << " shows no ring";
        }
    }

    std::set<std::string> trashed() const {
        std::set<std::string> paths;
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(trashFiles_).parent_path() / "info")) {
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                if (line.rfind("Path=", 0) == 0) {
                    paths.insert(line.substr(5));
                }
            }
        }
        return paths;
    }
    // The paths of every item the ledger records, as written ("~/...").
    std::set<std::string> ledgerPaths() const {
        std::set<std::string> paths;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ / "data/ledger", ec)) {
            for (const auto& session : CleanupLedgerStore::loadSessions(entry.path().string())) {
                for (const auto& item : session.items) {
                    paths.insert(item.path);
                }
            }
        }
        return paths;
    }

    std::string trashFiles_;
    std::vector<std::pair<std::string, std::int64_t>> folders_;
    ManualMainActor timers_;
    FakeScanSources fake_;
    std::unique_ptr<AppEnvironment> environment_;
    std::unique_ptr<AppShell> shell_;
    QQuickWindow* window_ = nullptr;
};

TEST_P(OnboardingWindowTest, AFirstRunScansCleansAndEndsInTheMainWindow) {
    open();
    // A fresh settings file starts in onboarding, over an unmounted window.
    EXPECT_TRUE(shown("onboardingFlow"));
    EXPECT_TRUE(shown("welcomeStep"));
    EXPECT_FALSE(shown("layout"));
    EXPECT_EQ(text("welcomeTitle"), QStringLiteral("Glimbrook Vavez"));
    // The step's button has the keyboard from the start.
    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("onboardingPrimary"));
    screenshot("welcome");

    walkToResults();
    const QString total = QString::fromStdString(formatBytes(1'630'000'000));
    EXPECT_EQ(text("resultsTotal"), total);
    EXPECT_EQ(text("onboardingPrimary"), QStringLiteral("Move ") + total + " to Trash");
    EXPECT_TRUE(shown("onboardingSecondary"));
    screenshot("results");

    click("onboardingPrimary");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store().isDeleting(); }, 10000));
    ASSERT_TRUE(outcomeDoneAnswers());
    EXPECT_EQ(text("outcomeDone"), QStringLiteral("Done"));
    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("outcomeDone"));
    std::set<std::string> expected;
    std::set<std::string> recorded;
    for (const auto& [folder, size] : folders_) {
        expected.insert(folder);
        recorded.insert("~" + folder.substr(StandardFolders::home().size()));
        EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
    }
    EXPECT_EQ(trashed(), expected);
    // The ledger is written off the main thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ledgerPaths() == recorded; }, 5000));
    EXPECT_EQ(ledgerPaths(), recorded);
    screenshot("cleaned");

    click("outcomeDone");
    EXPECT_FALSE(defaults_->boolForKey("hasCompletedOnboarding")) << "not before the fade";
    advance(450ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown("onboardingFlow") && shown("layout"); }, 3000));
    EXPECT_TRUE(defaults_->boolForKey("hasCompletedOnboarding"));
    EXPECT_EQ(onboarding().flow(), nullptr);
    // The button that started the clean is gone with onboarding: the focus
    // lands on a control of the screen the main window shows.
    expectTheWindowsControlFocused();
    screenshot("home");
}

// Started as the app starts, after its intro (which had the keyboard first and
// is gone): the first clean's "Done" and "Review everything first" each leave
// the focus on a control of the main window, as a window manager's window
// shows it once it is active.
TEST_P(OnboardingWindowTest, AfterTheIntroTheFirstCleansDoneLeavesTheFocusOnTheWindow) {
    openAfterTheIntro();
    walkToResults();
    click("onboardingPrimary");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store().isDeleting(); }, 10000));
    ASSERT_TRUE(outcomeDoneAnswers());
    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("outcomeDone"));
    click("outcomeDone");
    expectTheWindowsControlFocused();
    screenshot("home-after-done");
}

// While the results come in, another window has the keyboard (a window
// manager gives it so): the results' button shows its ring once this window
// is active again.
TEST_P(OnboardingWindowTest, AfterTheIntroReviewingFirstLeavesTheFocusOnTheWindow) {
    openAfterTheIntro();
    QWindow other;
    other.resize(200, 200);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    walkToResults();
    other.hide();
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("onboardingPrimary"));
    screenshot("results-once-active");
    click("onboardingSecondary");
    expectTheWindowsControlFocused();
    screenshot("home-after-review");
}

// The first scan's findings slide in one after another, each from a little
// below its place: sampled all through their animations, no two rows ever
// cover each other, however quickly they follow.
TEST_P(OnboardingWindowTest, FindingsSlideInWithoutCoveringEachOther) {
    open();
    click("onboardingPrimary");
    ASSERT_TRUE(shown("firstScanStep"));
    answerFirstScan();
    auto* list = qobject_cast<QQuickItem*>(find("findingsList"));
    ASSERT_NE(list, nullptr);
    auto* content = qvariant_cast<QQuickItem*>(list->property("contentItem"));
    ASSERT_NE(content, nullptr);
    std::vector<std::string> overlaps;
    int samples = 0;
    // A row seen drawn below its place: the rows still slide in.
    bool slid = false;
    const auto sample = [&] {
        std::vector<QRectF> rows;
        const auto children = content->childItems();
        for (QQuickItem* row : children) {
            // The rows are the list's delegates; the list keeps items of its own there.
            if (row->property("title").isValid() && row->isVisible() && row->opacity() > 0 &&
                row->height() > 0) {
                rows.push_back(row->mapRectToScene(QRectF(0, 0, row->width(), row->height())));
                slid = slid || row->mapToItem(content, QPointF(0, 0)).y() > row->y() + 0.5;
            }
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            for (std::size_t j = i + 1; j < rows.size(); ++j) {
                if (rows[i].intersected(rows[j]).height() > 0.5) {
                    overlaps.push_back(std::to_string(rows[i].top()) + "/" +
                                       std::to_string(rows[j].top()));
                }
            }
        }
        ++samples;
    };
    // The reveal lets a row through at once, then one every 0.55 s of its
    // clock; here that clock runs faster than the rows' animations.
    for (const auto step : {10ms, 540ms, 550ms}) {
        advance(step);
        for (int i = 0; i < 12; ++i) {
            sample();
            QTest::qWait(40);
        }
    }
    EXPECT_EQ(list->property("count").toInt(), 3);
    EXPECT_GE(samples, 36);
    EXPECT_TRUE(slid);
    EXPECT_TRUE(overlaps.empty()) << overlaps.size() << " overlapping samples, first rows at "
                                  << (overlaps.empty() ? "" : overlaps.front());

    // Each finding is a compact card: the icon its App Caches row draws, in
    // a 28-point square, and its size in a column at least 92 wide.
    for (const auto& item : store().cacheItems()) {
        const std::string& path = item.standardizedPaths().front();
        auto* row = named(QStringLiteral("finding_") + QString::fromStdString(path));
        ASSERT_NE(row, nullptr) << path;
        EXPECT_GE(row->height(), 52) << path;
        auto* icon = qobject_cast<QQuickItem*>(
            vorlo::testing::findObject(row, QStringLiteral("scanListRowIcon")));
        ASSERT_NE(icon, nullptr) << path;
        const BrandRowIcon drawn = BrandIconService::shared().rowIcon(item);
        EXPECT_EQ(icon->property("identifier").toString().toStdString(), drawn.value) << path;
        EXPECT_EQ(icon->width(), 28) << path;
        auto* frame = qobject_cast<QQuickItem*>(
            vorlo::testing::findObject(row, QStringLiteral("scanListRowSizeFrame")));
        ASSERT_NE(frame, nullptr) << path;
        EXPECT_GE(frame->width(), 92) << path;
        auto* size = vorlo::testing::findObject(row, QStringLiteral("scanListRowSize"));
        ASSERT_NE(size, nullptr) << path;
        EXPECT_EQ(size->property("text").toString().toStdString(), formatBytes(item.sizeBytes()))
            << path;
    }
    screenshot("first-scan-rows");
}

// While the first clean's overlay lies over the results step, a screen
// reader hears the overlay's done button and not the step's buttons below;
// as the focus lands there, the overlay is heard as the dialog every clean's
// outcome is, named by the figure it shows and saying the lines it shows.
TEST_P(OnboardingWindowTest, AScreenReaderHearsTheFirstCleansOverlayNotTheStepBelow) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    // Without access the overlay leads on to the access step: "Continue".
    fake_.fullDiskAccess = false;
    open();
    walkToResults();
    auto* primary = named("onboardingPrimary");
    ASSERT_NE(primary, nullptr);
    const QString move = QAccessible::queryAccessibleInterface(primary)->text(QAccessible::Name);
    ASSERT_TRUE(move.startsWith(QStringLiteral("Move "))) << move.toStdString();
    int interactive = 0;
    EXPECT_EQ(vorlo::testing::readNames(window_, interactive).count(move), 1u);

    vorlo::testing::HeardFocus heardFocus;
    ASSERT_TRUE(heardFocus.start());
    click("onboardingPrimary");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store().isDeleting(); }, 10000));
    ASSERT_TRUE(outcomeDoneAnswers());
    ASSERT_TRUE(primary->isVisible()) << "the step's button stays drawn under the overlay";
    const auto covered = vorlo::testing::readNames(window_, interactive);
    EXPECT_EQ(covered.count(move), 0u) << "the step's button is read under the overlay";
    EXPECT_EQ(covered.count(QStringLiteral("Review everything first")), 0u);
    EXPECT_EQ(covered.count(QStringLiteral("Continue")), 1u);

    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("outcomeDone"));
    vorlo::testing::waitForStillFrames(window_, 1500);
    const QString figure = text("outcomeFigure");
    const QStringList lines = {text("outcomeSubtitle"),
                               QStringLiteral("Empty your Trash to reclaim this space.")};
    const auto saysEachLine = [&](const QString& said) {
        return std::all_of(lines.begin(), lines.end(), [&](const QString& line) {
            return !line.isEmpty() && said.contains(line);
        });
    };
    EXPECT_TRUE(heardFocus.waitFor([&](const vorlo::testing::FocusedElement& element) {
        return element.said() == QStringLiteral("push button: Continue") &&
               element.dialog == figure && saysEachLine(element.dialogDescription);
    })) << heardFocus.transcript();
    const auto tree = vorlo::testing::readAccessibleTree();
    ASSERT_TRUE(tree.has_value());
    const auto heard = vorlo::testing::heardDialog(*tree, figure);
    ASSERT_TRUE(heard.found) << vorlo::testing::shownDialogs(*tree).toStdString();
    EXPECT_EQ(heard.focused, QStringLiteral("push button: Continue"));
    EXPECT_TRUE(saysEachLine(heard.description)) << heard.description.toStdString();
    EXPECT_EQ(vorlo::testing::unheardLines(named(QStringLiteral("outcomeOverlay")), *tree),
              QStringList());
}

// A screen reader's press on each step's button does what a click does:
// "Get started" scans, "Move … to Trash" moves the findings to the Trash and
// "Done" ends onboarding in the main window.
TEST_P(OnboardingWindowTest, AScreenReadersPressOnEachStepsButtonDoesWhatAClickDoes) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    open();
    walkToResults(true);
    pressForScreenReader("onboardingPrimary");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store().isDeleting(); }, 10000));
    ASSERT_TRUE(outcomeDoneAnswers());
    std::set<std::string> expected;
    for (const auto& [folder, size] : folders_) {
        expected.insert(folder);
    }
    EXPECT_EQ(trashed(), expected);

    // "Done" pressed over the accessibility bus, by another process.
    ASSERT_TRUE(
        vorlo::testing::doAccessibleAction(QStringLiteral("Done"), QStringLiteral("press")));
    advance(450ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown("onboardingFlow") && shown("layout"); }, 3000));
    EXPECT_TRUE(defaults_->boolForKey("hasCompletedOnboarding"));
}

// From the keyboard with a screen reader, each page is heard as it opens: the
// welcome with "Get started", the first scan on its progress bar inside the
// page named by its title (Tab goes on to the findings), the results with
// their headline and lines on their main button; "Review everything first"
// lands on a control of App Caches' screen, heard inside it.
TEST_P(OnboardingWindowTest, EachPageIsHeardAsItOpensAndReviewingFirstLandsOnAppCaches) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    vorlo::testing::HeardFocus heard;
    ASSERT_TRUE(heard.start());
    using Element = vorlo::testing::FocusedElement;
    open();
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    EXPECT_TRUE(heard.waitFor([](const Element& element) {
        return element.said() == QStringLiteral("push button: Get started") &&
               element.description.contains(QStringLiteral("Welcome to Glimbrook"));
    })) << heard.transcript();

    heard.clear();
    QTest::keyClick(window_, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("firstScanStep"); }, 3000));
    const QString scanPage = QStringLiteral("panel: ") + onboarding().loadingTitleSpoken();
    EXPECT_TRUE(heard.waitFor([&](const Element& element) {
        return element.role == QStringLiteral("progress bar") &&
               element.ancestors.contains(scanPage);
    })) << heard.transcript();
    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("scanProgressBar"));
    heard.clear();
    QTest::keyClick(window_, Qt::Key_Tab);
    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("findingsView"));
    EXPECT_TRUE(heard.waitFor([&](const Element& element) {
        return element.role == QStringLiteral("list") &&
               element.name.startsWith(QStringLiteral("Items found")) &&
               element.ancestors.contains(scanPage);
    })) << heard.transcript();

    answerFirstScan();
    heard.clear();
    for (const auto step : {10ms, 540ms, 550ms, 1000ms}) {
        advance(step);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("resultsStep"); }, 2000));
    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("onboardingPrimary"));
    const QString headline =
        text("resultsTotal") + QStringLiteral(" ready to clean on this computer");
    EXPECT_TRUE(heard.waitFor([&](const Element& element) {
        if (element.name != text("onboardingPrimary") ||
            !element.description.startsWith(headline)) {
            return false;
        }
        for (const QVariant& category : onboarding().results().value("categories").toList()) {
            if (!element.description.contains(category.toMap().value("spoken").toString())) {
                return false;
            }
        }
        return true;
    })) << heard.transcript();

    QTest::keyClick(window_, Qt::Key_Tab);
    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("onboardingSecondary"));
    heard.clear();
    QTest::keyClick(window_, Qt::Key_Space);
    for (int step = 0; step < 50 && !defaults_->boolForKey("hasCompletedOnboarding"); ++step) {
        advance(100ms);
    }
    ASSERT_TRUE(defaults_->boolForKey("hasCompletedOnboarding"));
    EXPECT_EQ(store().selectedTab(), VorloStore::Tab::appCaches);
    auto* screen = qobject_cast<QQuickItem*>(find(QStringLiteral("detailColumn")));
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(vorlo::testing::shownFocusedControl(window_, screen), nullptr)
        << (window_->activeFocusItem() ? window_->activeFocusItem()->metaObject()->className()
                                       : "nothing has the focus");
    EXPECT_TRUE(heard.waitFor([](const Element& element) {
        return element.ancestors.contains(QStringLiteral("panel: App Caches"));
    })) << heard.transcript();
}

TEST_P(OnboardingWindowTest, WithoutAccessTheFlowAsksForItAndComesBackThereAfterARelaunch) {
    fake_.fullDiskAccess = false;
    open();
    walkToResults();
    click("onboardingPrimary");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store().isDeleting(); }, 10000));
    ASSERT_TRUE(outcomeDoneAnswers());
    EXPECT_EQ(text("outcomeDone"), QStringLiteral("Continue"));
    click("outcomeDone");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown("lookDeeperStep"); }, 3000));
    EXPECT_FALSE(shown("onboardingFooter"));
    screenshot("look-deeper");

    // Quit and start again: the flow opens on the access step.
    close();
    open();
    EXPECT_TRUE(shown("lookDeeperStep"));
    EXPECT_TRUE(onboarding().lookDeeperDidClean());
    click("lookDeeperNotNow");
    advance(450ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown("layout"); }, 3000));
    EXPECT_TRUE(defaults_->boolForKey("hasCompletedOnboarding"));
    EXPECT_FALSE(defaults_->boolForKey("onboarding.pendingDeeperScan"));
}

TEST_P(OnboardingWindowTest, ReviewingFirstCelebratesTheNextSafeCleanAndThenShowsTheWindow) {
    open();
    // The window's own content is made only once it first shows.
    EXPECT_EQ(find(QStringLiteral("layout")), nullptr);
    walkToResults();
    click("onboardingSecondary");
    advance(450ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown("layout"); }, 3000));
    EXPECT_EQ(store().selectedTab(), VorloStore::Tab::appCaches);
    EXPECT_TRUE(defaults_->boolForKey("onboarding.pendingCelebration"));

    // The user's next safe clean ends in the celebration, its amount counted up.
    ASSERT_TRUE(store().cleanSafeItemsFromOverview(false).has_value());
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown("onboardingCelebration"); }, 10000));
    const QString moved = QString::fromStdString(formatBytes(1'630'000'000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return text("celebrationAmount") == moved; }, 3000))
        << text("celebrationAmount").toStdString();
    EXPECT_EQ(text("celebrationReminder"),
              QStringLiteral("Empty your Trash to reclaim this space."));
    EXPECT_TRUE(text("celebrationContext").startsWith(QStringLiteral("That's room for ")))
        << text("celebrationContext").toStdString();
    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("celebrationContinue"));
    screenshot("celebration");

    click("celebrationContinue");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown("onboardingCelebration"); }, 3000));
    EXPECT_FALSE(defaults_->boolForKey("onboarding.pendingCelebration"));
    EXPECT_FALSE(store().onboardingCelebrationMovedToTrashBytes());
}

// The celebration of a clean started from the keyboard gives the focus back to
// the screen it lies over, its ring shown, though the button the clean came
// from has nothing left to clean.
TEST_P(OnboardingWindowTest, AfterTheCelebrationTheFocusGoesBackToTheScreen) {
    open();
    walkToResults();
    click("onboardingSecondary");
    expectTheWindowsControlFocused();
    // The Overview's "Clean Safe Items", the screen having taken the focus.
    store().setSelectedTab(VorloStore::Tab::overview);
    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("overviewScanButton"));
    auto* clean = qobject_cast<QQuickItem*>(find("header_primary"));
    ASSERT_NE(clean, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clean->isVisible() && clean->isEnabled(); }, 3000));
    clean->forceActiveFocus(Qt::TabFocusReason);
    // Its question opens on "Cancel"; Tab reaches "Move to Trash".
    QTest::keyClick(window_, Qt::Key_Space);
    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("cleanSafeCancel"));
    QTest::keyClick(window_, Qt::Key_Tab);
    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("cleanSafeConfirm"));
    QTest::keyClick(window_, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("onboardingCelebration"); }, 10000));
    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("celebrationContinue"));
    QTest::keyClick(window_, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("onboardingCelebration"); }, 3000));
    EXPECT_FALSE(clean->isEnabled()) << "the clean left something to clean";
    expectTheWindowsControlFocused();
}

// The celebration is heard as a dialog named by the amount it shows, said in
// full, that says the lines under it once each, "Continue" focused inside it.
TEST_P(OnboardingWindowTest, AScreenReaderHearsTheCelebrationAsADialogNamedByItsAmount) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    open();
    walkToResults();
    click("onboardingSecondary");
    advance(450ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("layout"); }, 3000));
    ASSERT_TRUE(store().cleanSafeItemsFromOverview(false).has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("onboardingCelebration"); }, 10000));
    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("celebrationContinue"));
    vorlo::testing::waitForStillFrames(window_, 1500);

    auto* amount = named(QStringLiteral("celebrationAmount"));
    ASSERT_NE(amount, nullptr);
    const QString spoken = QAccessible::queryAccessibleInterface(amount)->text(QAccessible::Name);
    ASSERT_FALSE(spoken.isEmpty());
    const auto tree = vorlo::testing::readAccessibleTree();
    ASSERT_TRUE(tree.has_value());
    const auto heard = vorlo::testing::heardDialog(*tree, spoken);
    ASSERT_TRUE(heard.found) << vorlo::testing::shownDialogs(*tree).toStdString();
    EXPECT_EQ(heard.focused, QStringLiteral("push button: Continue"));
    // Each line under the amount is said once, in the name or the description.
    for (const QString& line :
         {text("celebrationCaption"), text("celebrationContext"), text("celebrationReminder")}) {
        EXPECT_FALSE(line.isEmpty());
        EXPECT_EQ(vorlo::testing::timesSaid({spoken, heard.description}, line), 1)
            << line.toStdString() << " in " << spoken.toStdString() << " / "
            << heard.description.toStdString();
    }
}

// Closing the window during the first clean asks first, from the moment the
// clean begins (its items checked, before they move) until it ends; keeping on
// cleaning lets it finish.
TEST_P(OnboardingWindowTest, ClosingTheWindowDuringTheFirstCleanAsksBeforeQuitting) {
    open();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    int terminations = 0;
    auto host = WindowCloseQuitterHost::host([&] { ++terminations; }, *environment_);
    host.showsMenuBarIcon = [] { return false; };
    WindowCloseQuitter::start(host);
    QSignalSpy quits(&shell_->quitGuard(), &QuitGuardViewModel::quitConfirmed);
    walkToResults();
    // The clean checks its folders' repositories first: slowly, here.
    fake_.gitDelay = 2s;
    click("onboardingPrimary");
    ASSERT_TRUE(store().isInteractiveSafeCleanupInProgress());
    EXPECT_FALSE(store().isDeleting()) << "its items are still being checked";

    window_->close();
    settleEvents();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown("quitGuardAlert"); }, 2000));
    screenshot("quit-guard");
    QTest::keyClick(window_, Qt::Key_Escape);  // Keep Cleaning
    settleEvents();
    EXPECT_FALSE(shown("quitGuardAlert"));
    EXPECT_EQ(quits.count(), 0);
    EXPECT_EQ(terminations, 0);

    advance(2500ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store().isDeleting(); }, 10000));
    ASSERT_TRUE(outcomeDoneAnswers());
    for (const auto& [folder, size] : folders_) {
        EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
    }
    // Once the clean is over, a close quits without asking.
    window_->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return terminations == 1; }, 2000));
    EXPECT_FALSE(shown("quitGuardAlert"));
    WindowCloseQuitter::stop();
}

// "Done" on the first clean hands the window over to its main content, made
// in that moment: a screen reader is sent what changed of what it is shown,
// not every item as it is made, disabled and enabled again (hundreds of
// events, behind which it said nothing for seconds), and hears the focus land
// on the screen within a second of the key.
TEST_P(OnboardingWindowTest, TheFirstCleansDoneSendsAScreenReaderOnlyWhatChanged) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    open();
    walkToResults();
    click("onboardingPrimary");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store().isDeleting(); }, 10000));
    ASSERT_TRUE(outcomeDoneAnswers());
    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("outcomeDone"));
    vorlo::testing::waitForStillFrames(window_, 1500);
    vorlo::testing::HeardAfterKey heard;
    ASSERT_TRUE(heard.settled());

    heard.press(window_, Qt::Key_Space);
    // The fade runs on the virtual clock, at its own pace.
    for (int step = 0; step < 80; ++step) {
        timers_.advance(10ms);
        vorlo::testing::HeardAfterKey::runEventsFor(10);
    }
    heard.untilQuiet();
    ASSERT_TRUE(shown("layout"));
    int controls = 0;
    (void)vorlo::testing::readNames(window_, controls);
    vorlo::testing::expectSentOnlyWhatChanged(heard, controls);
}

INSTANTIATE_TEST_SUITE_P(Appearance, OnboardingWindowTest, ::testing::Values("light", "dark"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace

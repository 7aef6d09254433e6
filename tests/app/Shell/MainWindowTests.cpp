#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "app/AccessibleTree.hpp"
#include "app/AppEnvironment.hpp"
#include "app/AppShell.hpp"
#include "app/EntryPoints/OutsideRequestAlerts.hpp"
#include "app/HeardAfterKey.hpp"
#include "app/HeardDialog.hpp"
#include "app/HeardFocus.hpp"
#include "app/Onboarding/OnboardingViewModel.hpp"
#include "app/Shell/MainWindowViewModel.hpp"
#include "app/Shell/QuitGuardViewModel.hpp"
#include "app/ShownFocus.hpp"
#include "app/ShownIndicators.hpp"
#include "app/ShownNotifications.hpp"
#include "app/WindowTestFixture.hpp"
#include "app/WindowTestSupport.hpp"
#include "core/Apps/Leftovers/RemovedAppLeftoverPlan.hpp"
#include "core/Deletion/DeletionSession.hpp"
#include "core/LargeFiles/LargeFile.hpp"
#include "core/Screens/Shell/DeletedAppsWatcherNoticeCard.hpp"
#include "core/Screens/Shell/PlatformWords.hpp"
#include "core/Store/StoreFixture.hpp"
#include "core/Theme/AppColors.hpp"
#include "core/Utilities/FinderReveal.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/AppBundleFixture.hpp"
#include "support/FakeCleaningPresentation.hpp"
#include "support/FakeDesktopServices.hpp"
#include "support/FakeWorkspace.hpp"
#include "support/OwnCleanupRecords.hpp"
#include "support/TempDir.hpp"

// The main window on a virtual display, over a store in a known state: the
// store's scans are fed by hand, the header's timers run on a virtual clock,
// and the Trash is a folder of the test's own. (The application object is
// the one this test program sets up for all its window tests.)

using namespace vorlo;
using namespace std::chrono_literals;
using vorlo::testing::FakeCleaningPresentation;
using vorlo::testing::FakeScanSources;
using vorlo::testing::QmlWarnings;
using vorlo::testing::readAccessibleTree;
using vorlo::testing::readNames;
using vorlo::testing::saveScreenshot;
using vorlo::testing::settleEvents;
using vorlo::testing::SpokenElement;
using vorlo::testing::startAccessibilityBus;
using vorlo::testing::TempDir;

namespace {

class MainWindowTest : public vorlo::testing::WindowTestFixture<> {
  protected:
    void SetUp() override {
        if (const auto why = vorlo::testing::missingSessionBus()) {
            GTEST_SKIP() << *why;
        }
        trashFiles_ = useOwnDataHome();
        useOwnSettings();
        watchQmlWarnings();
    }
    void TearDown() override {
        shell_.reset();
        environment_.reset();
        expectNoQmlWarnings();
    }

    void open(bool fullDiskAccess = true, const std::string& appearance = "dark") {
        defaults_->setString("appearance.mode", appearance);
        fake_.fullDiskAccess = fullDiskAccess;
        AppEnvironment::Options options;
        VorloStore::Dependencies deps;
        vorlo::testing::useOwnCleanupRecords(deps);
        deps.scanSources = fake_.make();
        deps.initialFullDiskAccess = [this] { return fake_.fullDiskAccess; };
        deps.now = [this] { return clock(); };
        deps.openWithSystem = [this](const std::string& target) { handedOver_.push_back(target); };
        deps.openApplication = [this](const std::string& app) { handedOver_.push_back(app); };
        options.storeDependencies = std::move(deps);
        options.diskReader = [] {
            return std::optional<VolumeCapacity>(VolumeCapacity{500'000'000'000, 120'000'000'000});
        };
        if (!storeCleaning_) {
            auto cleaning = std::make_unique<FakeCleaningPresentation>();
            cleaning_ = cleaning.get();
            options.cleaning = std::move(cleaning);
        }
        options.now = [this] { return clock(); };
        options.timerActor = &timers_;
        environment_ = std::make_unique<AppEnvironment>(*defaults_, std::move(options));
        shell_ = std::make_unique<AppShell>(*environment_, SystemColorScheme::live());
        ASSERT_TRUE(shell_->load());
        window_ = shell_->mainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
        settle();
    }

    std::chrono::system_clock::time_point clock() const {
        return std::chrono::system_clock::time_point(1'800'000'000s) + timers_.now();
    }
    VorloStore& store() { return environment_->store(); }
    MainWindowViewModel& model() { return shell_->window(); }

    // Runs a full scan whose App Caches half finds the given rows.
    void scanCaches(const std::vector<std::pair<std::string, std::int64_t>>& rows) {
        TaskScope scope;
        auto task = scope.spawn(store().scanAll());
        settle();
        for (const auto& [name, size] : rows) {
            SafetyInfo safety;
            safety.level = SafetyLevel::safe;
            safety.headline = name;
            const std::string folder = StandardFolders::home() + "/Library/Caches/" + name;
            std::filesystem::create_directories(folder);
            CacheItem item(std::nullopt, CacheLocation{folder, 0, {}, name}, name, false, safety,
                           ReinstallSafetyStatus::notApplicable, GitWorktreeStatus::unknown);
            fake_.general.back().push(CacheScanEvent::found(item));
            fake_.general.back().push(
                CacheScanEvent::sizeResolved(item.standardizedPaths().front(), size, {}));
        }
        fake_.projects.back().finish();
        fake_.general.back().finish();
        settle();
        fake_.developer.back().finish();
        EXPECT_TRUE(eventually([&] { return task.isFinished(); }, 5000));
        settle();
    }

    // A file of the test's own that iCloud could take back: the store raises
    // the remove-download sheet for it.
    LargeFile downloadedFromICloud() {
        LargeFile::Fields fields;
        fields.path = dir_.writeFile("Trip.mov", std::string(1000, 't'));
        fields.sizeBytes = 1000;
        fields.category = LargeFileCategory::video;
        LargeFile file(fields);
        file.syncsWithICloud = true;
        file.canRemoveDownload = true;
        return file;
    }
    // What an app removed elsewhere left behind: one settings file.
    RemovedAppLeftoverPlan leftoversOfAGoneApp() {
        RemovedAppLeftoverPlan plan;
        plan.app.name = "Gone";
        plan.app.bundleID = "com.gone.app";
        plan.app.bundleURL = "/Applications/Gone.app";
        UninstallItem preferences;
        preferences.path = dir_.writeFile("home/Library/Preferences/com.gone.app.plist", "p");
        preferences.sizeBytes = 1;
        preferences.category = UninstallCategory::preferences;
        preferences.matchReason = MatchReason::bundleID;
        preferences.isSelected = true;
        plan.items = {preferences};
        return plan;
    }

    static QObject* search(QObject* object, const QString& name) {
        return vorlo::testing::findObject(object, name);
    }
    template <class T = QQuickItem>
    T* named(const QString& objectName) {
        QObject* found = search(window_, objectName);
        if (found == nullptr) {
            found = search(window_->contentItem(), objectName);
        }
        if (found == nullptr) {
            ADD_FAILURE() << "no object named " << objectName.toStdString();
        }
        return qobject_cast<T*>(found);
    }
    QString text(const QString& objectName) {
        QObject* object = named<QObject>(objectName);
        return object ? object->property("text").toString() : QString();
    }
    bool shown(const QString& objectName) {
        QObject* found = search(window_, objectName);
        if (found == nullptr) {
            found = search(window_->contentItem(), objectName);
        }
        auto* item = qobject_cast<QQuickItem*>(found);
        return item != nullptr && item->isVisible();
    }
    void click(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        const QPointF center = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, center.toPoint());
        settle();
    }
    // Waits until `condition` holds; false when it never did. (QtTest's own
    // QTRY macros would report to QtTest, not to this test, and return.)
    static bool eventually(const std::function<bool()>& condition, int milliseconds = 3000) {
        return QTest::qWaitFor(condition, milliseconds);
    }
    void settle() { settleEvents(); }
    // Ends every scan source the full scan asked, as each finishes.
    void finishEveryScanSource() {
        const auto finish = [](auto&... sources) {
            const auto each = [](auto& inboxes) {
                for (auto& inbox : inboxes) {
                    inbox.finish();
                }
            };
            (each(sources), ...);
        };
        finish(fake_.general, fake_.developer, fake_.projects, fake_.largeFiles,
               fake_.knownModelStores, fake_.looseWeights, fake_.everythingElse);
    }
    void screenshot(const QString& name) {
        settleEvents();
        saveScreenshot(window_, name);
    }

    // The layers that lie over the window, raised and taken away through the
    // cleaning values they follow.
    void raiseAlert() {
        cleaning_->values.showUncommittedGitFriction = true;
        cleaning_->values.uncommittedGitFrictionMessage = "3 folders have changes.";
        cleaning_->publish();
    }
    void dropAlert() {
        cleaning_->values.showUncommittedGitFriction = false;
        cleaning_->publish();
    }
    void showOutcome() {
        cleaning_->values.manualDeletionSession =
            DeletionSession::completed(3'000'000, 1.5, 2, 0, {}, std::nullopt);
        cleaning_->values.hasManualDeletionSession = true;
        cleaning_->publish();
    }
    void dropOutcome() {
        cleaning_->values.manualDeletionSession.reset();
        cleaning_->values.hasManualDeletionSession = false;
        cleaning_->publish();
    }
    // A quit request while a clean runs asks first.
    void askToQuit() {
        cleaning_->values.isDeleting = true;
        cleaning_->publish();
        settle();
        shell_->quitGuard().requestQuit();
    }
    void answerKeepCleaning() {
        shell_->quitGuard().respond(1);
        cleaning_->values.isDeleting = false;
        cleaning_->publish();
    }

    // What the store handed to the desktop (addresses, apps).
    std::vector<std::string> handedOver_;
    std::string trashFiles_;
    ManualMainActor timers_;
    FakeScanSources fake_;
    FakeCleaningPresentation* cleaning_ = nullptr;
    // Present the store's own cleaning values instead of the fake's.
    bool storeCleaning_ = false;
    std::unique_ptr<AppEnvironment> environment_;
    std::unique_ptr<AppShell> shell_;
    QQuickWindow* window_ = nullptr;
};

// What a failing walk names: the item's object name, else its type.
std::string describe(QQuickItem* item) {
    const QString name = item->objectName();
    return (name.isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : name)
        .toStdString();
}

TEST_F(MainWindowTest, EveryTabIsReachedByItsRowAndTheMenusShortcuts) {
    open();
    EXPECT_EQ(window_->width(), 980);
    EXPECT_EQ(window_->minimumHeight(), 600);
    struct Row {
        const char* id;
        const char* title;
        const char* tab;
    };
    const std::vector<Row> rows = {
        {"App Caches", "App Caches", "App Caches"},
        {"Browser Caches", "Browser Caches", "Browser Caches"},
        {"Protection", "Protection", "Protection"},
        {"Developer Tools", "Developer Tools", "Developer Tools"},
        {"Large Files", "Large Files", "Large Files"},
        {"App Uninstaller", "App Uninstaller", "App Uninstaller"},
        {"Settings", "Settings", "Settings"},
        {"storage", "Storage Analyzer", "Overview"},
        {"privacy", "Privacy Cleaner", "Browser Caches"},
        {"duplicates", "Duplicate File Finder", "Large Files"},
        {"Overview", "Zed Uder", "Overview"},
    };
    for (const auto& row : rows) {
        click(named(QStringLiteral("navRow_") + row.id));
        EXPECT_EQ(text(QStringLiteral("pageTitle")), QString::fromUtf8(row.title)) << row.id;
        EXPECT_EQ(store().selectedTab(), tabFromRawValue(row.tab)) << row.id;
        EXPECT_TRUE(named(QStringLiteral("navRow_") + row.id)->property("selected").toBool())
            << row.id;
    }
    // The menu's Ctrl+digit shortcuts reach the same tabs.
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    const std::vector<std::pair<Qt::Key, const char*>> keys = {{Qt::Key_2, "App Caches"},
                                                               {Qt::Key_3, "Developer Tools"},
                                                               {Qt::Key_4, "Large Files"},
                                                               {Qt::Key_5, "App Uninstaller"},
                                                               {Qt::Key_1, "Zed Uder"}};
    for (const auto& [key, title] : keys) {
        QTest::keyClick(window_, key, Qt::ControlModifier);
        EXPECT_TRUE(eventually(
            [&] { return text(QStringLiteral("pageTitle")) == QString::fromUtf8(title); }, 2000))
            << text(QStringLiteral("pageTitle")).toStdString();
    }
    // The memory row opens its sheet and stays marked beside the tab.
    click(named(QStringLiteral("navRow_memory")));
    EXPECT_TRUE(shown(QStringLiteral("sheet_ramTools")));
    EXPECT_TRUE(named(QStringLiteral("navRow_Overview"))->property("selected").toBool());
    QTest::keyClick(window_, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(shown(QStringLiteral("sheet_ramTools")));
    EXPECT_FALSE(named(QStringLiteral("navRow_memory"))->property("selected").toBool());
}

// A change of tab from the keyboard takes the focus into the new screen:
// Space on a sidebar row and the menu's shortcuts (Ctrl+3, Ctrl+,) leave it
// on a control of the screen now shown, which a screen reader hears inside
// the screen's name; the sidebar's rows are heard as the items of a list, the
// current tab's row alone selected and checked (the state Orca says of a list
// item; it says nothing of a selection Qt's lists do not offer as theirs).
TEST_F(MainWindowTest, AChangeOfTabTakesTheFocusIntoTheNewScreen) {
    const auto bus = startAccessibilityBus();
    open(true, "light");
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    QQuickItem* detail = named(QStringLiteral("detailColumn"));
    ASSERT_NE(detail, nullptr);
    const auto focusedInScreen = [&] {
        QQuickItem* focused = window_->activeFocusItem();
        return focused != nullptr && focused->isVisible() && detail->isAncestorOf(focused);
    };
    const auto focusedName = [&] {
        QQuickItem* focused = window_->activeFocusItem();
        return focused != nullptr ? focused->objectName().toStdString() : std::string("nothing");
    };
    named(QStringLiteral("navRow_App Caches"))->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window_, Qt::Key_Space);
    EXPECT_TRUE(eventually([&] { return store().selectedTab() == tabFromRawValue("App Caches"); }));
    EXPECT_TRUE(eventually(focusedInScreen)) << focusedName();

    const std::vector<std::pair<std::pair<Qt::Key, Qt::KeyboardModifiers>, const char*>> keys = {
        {{Qt::Key_3, Qt::ControlModifier}, "Developer Tools"},
        {{Qt::Key_Comma, Qt::ControlModifier}, "Settings"},
    };
    for (const auto& [key, title] : keys) {
        // From the sidebar, and from the old screen's own control.
        named(QStringLiteral("navRow_Overview"))->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window_, key.first, key.second);
        EXPECT_TRUE(eventually([&] {
            return text(QStringLiteral("pageTitle")) == QString::fromUtf8(title);
        })) << title;
        EXPECT_TRUE(eventually(focusedInScreen)) << title << ": " << focusedName();
    }

    if (bus) {
        GTEST_SKIP() << *bus;
    }
    vorlo::testing::waitForStillFrames(window_, 300);
    const auto tree = readAccessibleTree();
    ASSERT_TRUE(tree.has_value());
    int screenDepth = -1;
    bool focusedInNamedScreen = false;
    QStringList selectedRows;
    QStringList checkedRows;
    int rows = 0;
    for (const SpokenElement& element : *tree) {
        if (screenDepth >= 0 && element.depth <= screenDepth) {
            screenDepth = -1;
        }
        if (element.name == QStringLiteral("Settings") && element.role == QStringLiteral("panel")) {
            screenDepth = element.depth;
        }
        focusedInNamedScreen = focusedInNamedScreen || (screenDepth >= 0 && element.has("focused"));
        if (element.role == QStringLiteral("list item") && element.has("selectable")) {
            ++rows;
            if (element.has("selected")) {
                selectedRows.append(element.name);
            }
            if (element.has("checked")) {
                checkedRows.append(element.name);
            }
        }
    }
    EXPECT_TRUE(focusedInNamedScreen);
    EXPECT_GE(rows, 8);
    EXPECT_EQ(selectedRows, QStringList{QStringLiteral("Settings")});
    EXPECT_EQ(checkedRows, QStringList{QStringLiteral("Settings")});
}

// On each screen only the control that has the keyboard holds the focused
// state: no panel around it (a scrolling area) says it has the focus too.
TEST_F(MainWindowTest, OnlyTheFocusedControlHoldsTheFocusedState) {
    if (const auto bus = startAccessibilityBus()) {
        GTEST_SKIP() << *bus;
    }
    open(true, "light");
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    QQuickItem* detail = named(QStringLiteral("detailColumn"));
    ASSERT_NE(detail, nullptr);
    const std::vector<std::pair<const char*, const char*>> screens = {
        {"Protection", "Protection"},
        {"Browser Caches", "Browser Caches"},
        {"privacy", "Privacy Cleaner"},
        {"Settings", "Settings"}};
    for (const auto& [entry, title] : screens) {
        SCOPED_TRACE(entry);
        model().chooseEntry(QString::fromUtf8(entry));
        EXPECT_TRUE(eventually([&, title = title] {
            return text(QStringLiteral("pageTitle")) == QString::fromUtf8(title);
        }));
        vorlo::testing::waitForStillFrames(window_, 300);
        QQuickItem* control = vorlo::testing::shownFocusedControl(window_, detail);
        ASSERT_NE(control, nullptr);
        vorlo::testing::waitForStillFrames(window_, 300);
        const auto tree = readAccessibleTree();
        ASSERT_TRUE(tree.has_value());
        QStringList focused;
        for (const SpokenElement& element : *tree) {
            if (element.has("focused") && element.role != QStringLiteral("frame")) {
                focused.append(element.role + QStringLiteral(": ") + element.name);
            }
        }
        const QString name =
            QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
        EXPECT_EQ(focused, QStringList{focused.isEmpty() ? QString() : focused.back()})
            << focused.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(!focused.isEmpty() && focused.back().endsWith(QStringLiteral(": ") + name))
            << focused.join(QStringLiteral("; ")).toStdString() << " is not " << name.toStdString();
    }
}

// A change of screen from the sidebar's keyboard sends a screen reader what
// changed of what it is shown, not every item of the new screen as it is
// made, and the focus, landing in the new screen, is heard within a second.
TEST_F(MainWindowTest, AChangeOfScreenSendsAScreenReaderOnlyWhatChanged) {
    if (const auto why = startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ASSERT_TRUE(eventually([] { return QAccessible::isActive(); }, 10000));
    open(true, "light");
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    for (const char* row : {"App Caches", "Developer Tools", "Settings"}) {
        SCOPED_TRACE(row);
        named(QStringLiteral("navRow_") + row)->forceActiveFocus(Qt::TabFocusReason);
        vorlo::testing::waitForStillFrames(window_, 1500);
        vorlo::testing::HeardAfterKey heard;
        ASSERT_TRUE(heard.settled());
        heard.press(window_, Qt::Key_Space);
        heard.untilQuiet();
        ASSERT_EQ(text(QStringLiteral("pageTitle")), QString::fromUtf8(row));
        int controls = 0;
        (void)readNames(window_, controls);
        vorlo::testing::expectSentOnlyWhatChanged(heard, controls);
    }
}

// Two sidebar entries that share one screen (Large Files and the Duplicate
// File Finder, Browser Caches and the Privacy Cleaner): Space on the other
// one's row takes the focus into the screen, as a change of tab does, and a
// screen reader hears it inside the screen now named by that entry.
TEST_F(MainWindowTest, AChangeBetweenEntriesSharingAScreenTakesTheFocusIntoIt) {
    const auto bus = startAccessibilityBus();
    open(true, "light");
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    // Large Files' scan, which starts as its screen first shows, finds nothing.
    click(named(QStringLiteral("navRow_Large Files")));
    const auto finish = [&](auto& sources) {
        ASSERT_TRUE(eventually([&] { return !sources.empty(); }));
        sources.back().finish();
    };
    finish(fake_.knownModelStores);
    finish(fake_.largeFiles);
    finish(fake_.looseWeights);
    ASSERT_TRUE(eventually([&] { return !model().showsPlaceholder(); }));
    QQuickItem* detail = named(QStringLiteral("detailColumn"));
    ASSERT_NE(detail, nullptr);
    const auto focusedName = [&] {
        QQuickItem* focused = window_->activeFocusItem();
        return focused != nullptr ? focused->objectName().toStdString() : std::string("nothing");
    };
    vorlo::testing::HeardFocus heard;
    const bool listens = !bus && heard.start();

    struct Move {
        const char* from;
        const char* to;
        const char* title;
    };
    const std::vector<Move> moves = {{"Large Files", "duplicates", "Duplicate File Finder"},
                                     {"duplicates", "Large Files", "Large Files"},
                                     {"Browser Caches", "privacy", "Privacy Cleaner"},
                                     {"privacy", "Browser Caches", "Browser Caches"}};
    for (const Move& move : moves) {
        SCOPED_TRACE(move.to);
        model().chooseEntry(QString::fromUtf8(move.from));
        QQuickItem* from = named(QStringLiteral("navRow_") + move.from);
        ASSERT_TRUE(eventually([&] { return from->property("selected").toBool(); }));
        settle();
        named(QStringLiteral("navRow_") + move.to)->forceActiveFocus(Qt::TabFocusReason);
        heard.clear();
        QTest::keyClick(window_, Qt::Key_Space);
        EXPECT_TRUE(eventually([&] { return text(QStringLiteral("pageTitle")) == move.title; }));
        EXPECT_NE(vorlo::testing::shownFocusedControl(window_, detail), nullptr) << focusedName();
        if (listens) {
            const QString screen = QStringLiteral("panel: ") + move.title;
            EXPECT_TRUE(heard.waitFor([&](const vorlo::testing::FocusedElement& element) {
                return element.ancestors.contains(screen);
            })) << heard.transcript();
        }
    }
}

// At the height the window opens with, every sidebar row shows without a
// scroll bar; at the 600 minimum the pinned rows stay and the others scroll.
// At both heights Tab brings each row into view and a click there chooses it.
TEST_F(MainWindowTest, TheSidebarFitsTheDefaultHeightAndScrollsAtTheMinimum) {
    using vorlo::testing::saveLightAndDarkScreenshots;
    open(true, "light");
    auto* rows = named(QStringLiteral("sidebarRows"));
    ASSERT_NE(rows, nullptr);
    const auto inView = [&](QQuickItem* row) {
        const QRectF area = rows->mapRectToScene(QRectF(0, 0, rows->width(), rows->height()));
        return area.contains(row->mapRectToScene(QRectF(0, 0, row->width(), row->height())));
    };
    // Tab from the first row through the scrolling ones: each is in view when
    // focused; then each, focused again, takes a click on its centre.
    const auto everyRowReachable = [&](const char* height) {
        SCOPED_TRACE(height);
        window_->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        named(QStringLiteral("navRow_Overview"))->forceActiveFocus(Qt::TabFocusReason);
        std::vector<QPointer<QQuickItem>> reached;
        for (QQuickItem* focused = window_->activeFocusItem();
             focused != nullptr && rows->isAncestorOf(focused) && reached.size() < 30;
             focused = window_->activeFocusItem()) {
            settle();
            EXPECT_TRUE(inView(focused)) << describe(focused) << " is focused out of view";
            reached.emplace_back(focused);
            QTest::keyClick(window_, Qt::Key_Tab);
        }
        EXPECT_EQ(reached.size(), 10u);
        for (const QPointer<QQuickItem>& row : reached) {
            ASSERT_FALSE(row.isNull());
            row->forceActiveFocus(Qt::TabFocusReason);
            settle();
            click(row);
            EXPECT_TRUE(eventually([&] { return row->property("selected").toBool(); }, 2000))
                << describe(row) << " was not chosen by its click";
        }
    };
    everyRowReachable("default height");
    const auto needed = [&] { return rows->property("contentHeight").toReal(); };
    std::cout << "window " << window_->height() << ", sidebar rows need " << needed() << " of "
              << rows->height() << std::endl;
    EXPECT_LE(needed(), rows->height());
    EXPECT_FALSE(shown(QStringLiteral("sidebarScrollBar")));
    saveLightAndDarkScreenshots(window_, *defaults_, QStringLiteral("window-sidebar-default"));

    window_->resize(window_->width(), 600);
    EXPECT_TRUE(eventually([&] { return window_->height() == 600; }, 2000));
    settle();
    EXPECT_GT(needed(), rows->height());
    EXPECT_TRUE(shown(QStringLiteral("sidebarScrollBar")));
    // The rows end above the pinned ones rather than behind them.
    auto* pinned = named(QStringLiteral("navRow_Settings"));
    ASSERT_NE(pinned, nullptr);
    EXPECT_LE(rows->mapToScene(QPointF(0, rows->height())).y(),
              pinned->mapToScene(QPointF(0, 0)).y());
    everyRowReachable("600 high");
    named(QStringLiteral("navRow_Overview"))->forceActiveFocus(Qt::TabFocusReason);
    saveLightAndDarkScreenshots(window_, *defaults_, QStringLiteral("window-sidebar-600"));
}

// After a launch with onboarding done, the focus rests on the window's first
// control (the sidebar's first destination), so Tab and a screen reader start
// there, not on nothing.
TEST_F(MainWindowTest, ALaunchGivesTheFirstControlTheFocus) {
    open(true, "light");
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    EXPECT_TRUE(eventually([&] {
        return window_->activeFocusItem() == named(QStringLiteral("navRow_Overview"));
    })) << (window_->activeFocusItem() != nullptr
                ? window_->activeFocusItem()->objectName().toStdString()
                : std::string("nothing has the focus"));
}

// A status card (here the paused deleted-app reviews, with its "Try Again"
// and "Turn Off") takes no room from the sidebar's destinations: at the
// height the window opens with every row stays in view beside it, and at the
// 600 minimum the same rows show as without it. The card sits below the
// rows, whole where there is room for it, else as one line (its title) that
// opens it; at the opening height either form is wholly in view. Tab reaches
// the line, Space opens the card, whole in view, with the focus on its first
// button, and Tab goes on to "Turn Off", in view too.
TEST_F(MainWindowTest, AStatusCardLeavesEverySidebarDestinationInView) {
    open(true, "light");
    auto* rows = named(QStringLiteral("sidebarRows"));
    ASSERT_NE(rows, nullptr);
    const auto inView = [&](QQuickItem* item) {
        const QRectF area = item->parentItem() != nullptr && rows->isAncestorOf(item)
                                ? rows->mapRectToScene(QRectF(0, 0, rows->width(), rows->height()))
                                : QRectF(0, 0, window_->width(), window_->height());
        return item->isVisible() &&
               area.contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
    };
    // The destinations in view, once the sidebar is scrolled to its top.
    const auto destinationsInView = [&] {
        rows->setProperty("contentY", 0);
        settle();
        QStringList names;
        for (const char* entry : {"Overview", "storage", "App Caches", "Browser Caches",
                                  "Protection", "Developer Tools", "privacy", "Large Files",
                                  "App Uninstaller", "duplicates", "memory", "Settings"}) {
            const QString name = QStringLiteral("navRow_") + QLatin1String(entry);
            if (QQuickItem* row = named(name); row != nullptr && inView(row)) {
                names.append(name);
            }
        }
        return names;
    };
    struct Health {
        WatcherHealth health = WatcherHealth::checking;
        std::function<void()> changed;
    };
    auto health = std::make_shared<Health>();
    DeletedAppsWatcherSource source;
    source.health = [health] { return health->health; };
    source.isRestarting = [] { return false; };
    source.fix = [] {};
    source.turnOff = [] {};
    source.observe = [health](std::function<void()> changed) {
        health->changed = std::move(changed);
        return Subscription([health] { health->changed = nullptr; });
    };
    shell_->watcherNotice().setSource(source);
    const auto showCard = [&](bool shown) {
        health->health = shown ? WatcherHealth::failedToStart : WatcherHealth::checking;
        health->changed();
        settle();
        vorlo::testing::waitForStillFrames(window_, 600);
    };

    // From the last destination: Tab to the card's line, Space to open it,
    // Tab on to "Turn Off"; each in view when it has the focus.
    const auto openByKeyboard = [&] {
        window_->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        QQuickItem* entry = named(QStringLiteral("watcherEntry"));
        ASSERT_NE(entry, nullptr);
        named(QStringLiteral("navRow_duplicates"))->forceActiveFocus(Qt::TabFocusReason);
        for (int i = 0; i < 4 && window_->activeFocusItem() != entry; ++i) {
            QTest::keyClick(window_, Qt::Key_Tab);
        }
        ASSERT_EQ(window_->activeFocusItem(), entry);
        settle();
        EXPECT_TRUE(inView(entry));
        QTest::keyClick(window_, Qt::Key_Space);
        settle();
        vorlo::testing::waitForStillFrames(window_, 600);
        EXPECT_FALSE(shown(QStringLiteral("watcherEntry")));
        EXPECT_EQ(window_->activeFocusItem(), named(QStringLiteral("watcherFix")));
        EXPECT_TRUE(inView(named(QStringLiteral("watcherNotice"))));
        QTest::keyClick(window_, Qt::Key_Tab);
        settle();
        EXPECT_EQ(window_->activeFocusItem(), named(QStringLiteral("watcherTurnOff")));
        EXPECT_TRUE(inView(named(QStringLiteral("watcherTurnOff"))));
    };

    const QStringList all = destinationsInView();
    ASSERT_EQ(all.size(), 12) << all.join(',').toStdString();
    showCard(true);
    ASSERT_TRUE(shown(QStringLiteral("watcherNotice")));
    EXPECT_EQ(destinationsInView().join(','), all.join(','));
    EXPECT_TRUE(inView(named(QStringLiteral("watcherNotice"))))
        << "the card is cut at the sidebar's foot at the opening height";
    vorlo::testing::saveLightAndDarkScreenshots(window_, *defaults_,
                                                QStringLiteral("window-sidebar-status-card"));
    // With room below the rows it shows whole, with nothing to open.
    window_->resize(window_->width(), 1100);
    EXPECT_TRUE(eventually([&] { return window_->height() == 1100; }, 2000));
    settle();
    EXPECT_TRUE(shown(QStringLiteral("watcherFix")));
    EXPECT_FALSE(shown(QStringLiteral("watcherEntry")));
    EXPECT_TRUE(inView(named(QStringLiteral("watcherNotice"))));
    vorlo::testing::saveLightAndDarkScreenshots(window_, *defaults_,
                                                QStringLiteral("window-sidebar-status-card-tall"));
    window_->resize(window_->width(), 780);
    EXPECT_TRUE(eventually([&] { return window_->height() == 780; }, 2000));
    settle();
    if (shown(QStringLiteral("watcherEntry"))) {
        SCOPED_TRACE("opening height");
        openByKeyboard();
        vorlo::testing::saveLightAndDarkScreenshots(
            window_, *defaults_, QStringLiteral("window-sidebar-status-card-opened"));
    }

    window_->resize(window_->width(), window_->minimumHeight());
    EXPECT_TRUE(eventually([&] { return window_->height() == 600; }, 2000));
    showCard(false);
    const QStringList least = destinationsInView();
    showCard(true);
    EXPECT_EQ(destinationsInView().join(','), least.join(','));
    {
        SCOPED_TRACE("600 high");
        openByKeyboard();
    }
    vorlo::testing::saveLightAndDarkScreenshots(window_, *defaults_,
                                                QStringLiteral("window-sidebar-status-card-600"));

    // Opened by a click or by a screen reader's press, while the focus is on
    // a sidebar row, the card takes the focus to its first button as Space
    // does: in view, its ring shown.
    const std::vector<std::pair<const char*, std::function<void(QQuickItem*)>>> openings = {
        {"click", [&](QQuickItem* entry) { click(entry); }},
        {"screen reader's press",
         [&](QQuickItem* entry) { vorlo::testing::actAsScreenReader(entry); }},
    };
    for (const auto& [how, openCard] : openings) {
        SCOPED_TRACE(how);
        showCard(false);
        showCard(true);
        QQuickItem* entry = named(QStringLiteral("watcherEntry"));
        ASSERT_TRUE(shown(QStringLiteral("watcherEntry")));
        // The focus on a row above, the sidebar scrolled down to the line.
        named(QStringLiteral("navRow_duplicates"))->forceActiveFocus(Qt::TabFocusReason);
        rows->setProperty(
            "contentY", std::max(0.0, rows->property("contentHeight").toDouble() - rows->height()));
        settle();
        ASSERT_TRUE(inView(entry));
        openCard(entry);
        settle();
        vorlo::testing::waitForStillFrames(window_, 600);
        QQuickItem* fix = named(QStringLiteral("watcherFix"));
        EXPECT_EQ(window_->activeFocusItem(), fix)
            << (window_->activeFocusItem() != nullptr
                    ? window_->activeFocusItem()->objectName().toStdString() + " " +
                          window_->activeFocusItem()->metaObject()->className()
                    : std::string("nothing"));
        EXPECT_TRUE(inView(fix));
        EXPECT_TRUE(fix->property("visualFocus").toBool());
        if (std::string(how) == "click") {
            vorlo::testing::saveLightAndDarkScreenshots(
                window_, *defaults_, QStringLiteral("window-sidebar-status-card-clicked"));
        }
    }
}

TEST_F(MainWindowTest, FiguresSubtitlesAndPlaceholdersFollowTheStore) {
    open(true, "light");
    // Before any scan: no figures, no subtitle, the waiting screens' placeholders.
    EXPECT_FALSE(shown(QStringLiteral("navAccessory_App Caches")));
    EXPECT_FALSE(shown(QStringLiteral("pageSubtitle")));
    // Large Files starts its scan when it comes on screen; its placeholder
    // waits for it.
    click(named(QStringLiteral("navRow_Large Files")));
    EXPECT_TRUE(model().showsPlaceholder());
    EXPECT_TRUE(shown(QStringLiteral("scanStatusPlaceholder")));
    // The placeholder stands in for the screen: the screen is not made yet.
    EXPECT_EQ(search(window_, QStringLiteral("largeFilesTab")), nullptr);
    EXPECT_EQ(text(QStringLiteral("placeholderTitle")),
              QStringLiteral("Waiting to look for large files"));
    ASSERT_TRUE(eventually([&] { return !fake_.knownModelStores.empty(); }, 2000));
    screenshot(QStringLiteral("window-large-files-light.png"));
    // It finds nothing.
    fake_.knownModelStores.back().finish();
    ASSERT_TRUE(eventually([&] { return !fake_.largeFiles.empty(); }, 2000));
    fake_.largeFiles.back().finish();
    ASSERT_TRUE(eventually([&] { return !fake_.looseWeights.empty(); }, 2000));
    fake_.looseWeights.back().finish();
    ASSERT_TRUE(eventually([&] { return !store().isScanningLargeFiles(); }, 2000));
    EXPECT_FALSE(model().showsPlaceholder());
    click(named(QStringLiteral("navRow_Overview")));
    screenshot(QStringLiteral("window-overview-empty-light.png"));
    // A refresh of the window that keeps the tab keeps its screen: the
    // screen is made again only when the tab body's kind changes.
    const QPointer<QObject> overview = search(window_, QStringLiteral("overviewView"));
    ASSERT_NE(overview, nullptr);

    scanCaches({{"com.example.Mail", 1'200'000'000}, {"com.example.Photos", 340'000'000}});
    EXPECT_EQ(search(window_, QStringLiteral("overviewView")), overview.data());
    EXPECT_TRUE(shown(QStringLiteral("navAccessory_App Caches")));
    EXPECT_EQ(text(QStringLiteral("navAccessory_App Caches")), QStringLiteral("1.5 GB"));
    EXPECT_EQ(text(QStringLiteral("pageSubtitle")), QStringLiteral("Scanned just now"));

    // The header's 30 s timeline moves the age on by itself.
    timers_.advance(29s);
    settle();
    EXPECT_EQ(text(QStringLiteral("pageSubtitle")), QStringLiteral("Scanned just now"));
    timers_.advance(1s);
    EXPECT_TRUE(eventually(
        [&] { return text(QStringLiteral("pageSubtitle")) == QStringLiteral("Scanned 30s ago"); },
        2000))
        << text(QStringLiteral("pageSubtitle")).toStdString();
    timers_.advance(5min);
    EXPECT_TRUE(eventually(
        [&] { return text(QStringLiteral("pageSubtitle")) == QStringLiteral("Scanned 5m ago"); },
        2000))
        << text(QStringLiteral("pageSubtitle")).toStdString();
    screenshot(QStringLiteral("window-overview-results-light.png"));

    click(named(QStringLiteral("navRow_App Caches")));
    EXPECT_EQ(text(QStringLiteral("pageSubtitle")),
              QStringLiteral("2 items · 1.54 GB recoverable"));
    EXPECT_EQ(text(QStringLiteral("scanTimingText")), QStringLiteral("100% complete"));
    screenshot(QStringLiteral("window-app-caches-results-light.png"));
    defaults_->setString("appearance.mode", "dark");
    settle();
    screenshot(QStringLiteral("window-app-caches-results-dark.png"));

    // Without Full Disk Access the review tabs lose their subtitle line.
    store().applyFullDiskAccess(false);
    click(named(QStringLiteral("navRow_App Uninstaller")));
    EXPECT_FALSE(shown(QStringLiteral("pageSubtitle")));
    EXPECT_EQ(model().headerRoom(), 56);
}

TEST_F(MainWindowTest, TheTrashCardFollowsFilesMovedIntoTheTrash) {
    open();
    screenshot(QStringLiteral("window-overview-empty-dark.png"));
    EXPECT_TRUE(eventually(
        [&] { return text(QStringLiteral("trashText")) == QStringLiteral("Trash is empty"); },
        10000))
        << text(QStringLiteral("trashText")).toStdString();
    EXPECT_EQ(model().trash().kind, QStringLiteral("empty"));
    EXPECT_FALSE(shown(QStringLiteral("trashSize")));

    const std::string file = dir_.writeFile("home/Documents/report.pdf", std::int64_t{300'000});
    std::filesystem::rename(file, trashFiles_ + "/report.pdf");
    EXPECT_TRUE(eventually([&] { return shown(QStringLiteral("trashSize")); }, 10000));
    EXPECT_TRUE(text(QStringLiteral("trashSize")).endsWith(QStringLiteral("KB")))
        << text(QStringLiteral("trashSize")).toStdString();
    EXPECT_EQ(text(QStringLiteral("trashText")), QStringLiteral(" in Trash"));
    EXPECT_EQ(model().trash().kind, QStringLiteral("bytes"));
    EXPECT_EQ(model().trash().sizeText, text(QStringLiteral("trashSize")));
    EXPECT_FALSE(model().trash().accessibilityLabel.isEmpty());

    std::filesystem::remove(trashFiles_ + "/report.pdf");
    EXPECT_TRUE(eventually(
        [&] { return text(QStringLiteral("trashText")) == QStringLiteral("Trash is empty"); },
        10000))
        << text(QStringLiteral("trashText")).toStdString();
}

TEST_F(MainWindowTest, SheetsAndAlertsComeAndGoWithTheStoresValues) {
    open();
    store().setLookDeeperPresented(true);
    EXPECT_TRUE(eventually([&] { return shown(QStringLiteral("sheet_lookDeeper")); }, 2000));
    screenshot(QStringLiteral("window-sheet-dark.png"));
    QTest::keyClick(window_, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(store().isLookDeeperPresented());
    EXPECT_FALSE(shown(QStringLiteral("sheet_lookDeeper")));

    cleaning_->values.showUncommittedGitFriction = true;
    cleaning_->values.uncommittedGitFrictionMessage = "3 folders sit in a repository with changes.";
    cleaning_->publish();
    EXPECT_TRUE(eventually([&] { return shown(QStringLiteral("alert_uncommittedGit")); }, 2000));
    EXPECT_EQ(text(QStringLiteral("alertTitle")),
              QStringLiteral("You have unsaved code changes nearby"));
    EXPECT_EQ(text(QStringLiteral("alertMessage")),
              QStringLiteral("3 folders sit in a repository with changes."));
    // "Pause" is the cancel button, "Clean anyway" the destructive one.
    ASSERT_EQ(model().alerts().size(), 1);
    EXPECT_EQ(model().alerts()[0].buttons[0].role, QStringLiteral("cancel"));
    EXPECT_EQ(named<QObject>(QStringLiteral("alertButton_0"))->property("role").toString(),
              QStringLiteral("secondary"));
    EXPECT_EQ(named<QObject>(QStringLiteral("alertButton_1"))->property("role").toString(),
              QStringLiteral("destructive"));
    screenshot(QStringLiteral("window-alert-dark.png"));
    click(named(QStringLiteral("alertButton_0")));
    EXPECT_EQ(cleaning_->calls, std::vector<std::string>{"cancelFriction"});
    EXPECT_FALSE(shown(QStringLiteral("alert_uncommittedGit")));
    // Answered, the panel keeps nothing of the alert it showed.
    EXPECT_TRUE(model().alerts().isEmpty());
    EXPECT_EQ(search(window_->contentItem(), QStringLiteral("alertTitle")), nullptr);
    EXPECT_EQ(search(window_->contentItem(), QStringLiteral("alertMessage")), nullptr);

    // A clean watched by no overlay ends in a receipt sheet; while it cleans
    // the working indicator shows and the layout still takes input.
    cleaning_->values.isDeleting = true;
    cleaning_->publish();
    EXPECT_TRUE(eventually([&] { return shown(QStringLiteral("workingIndicator")); }, 2000));
    EXPECT_TRUE(named(QStringLiteral("layout"))->isEnabled());
    DeletionReport report;
    report.deletedItems.emplace_back("/x/a", 10, std::nullopt, true);
    cleaning_->values.isDeleting = false;
    cleaning_->values.lastDeletionReport = report;
    cleaning_->publish();
    EXPECT_TRUE(eventually([&] { return shown(QStringLiteral("sheet_cleanupReceipt")); }, 2000));
    EXPECT_FALSE(shown(QStringLiteral("workingIndicator")));

    // A manual clean in its cleaning phase takes the layout's input away.
    cleaning_->values.isManualCleaningInProgress = true;
    cleaning_->publish();
    EXPECT_TRUE(eventually([&] { return !named(QStringLiteral("layout"))->isEnabled(); }, 2000));
}

// Every sheet the window raises holds the keyboard from the moment it opens:
// the focus inside, Tab and Shift+Tab round its own controls only (never the
// sidebar or the page under it), Escape closing it after any number of Tabs,
// and the focus back on the control it came from.
TEST_F(MainWindowTest, EverySheetHoldsTheKeyboardAndGivesItBack) {
    // Without full access the look-deeper sheet stays up and asks.
    open(false, "light");
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    using vorlo::testing::expectHoldsTheKeyboard;

    // The RAM Booster, opened from its sidebar row by the keyboard.
    QQuickItem* memoryRow = named(QStringLiteral("navRow_memory"));
    memoryRow->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window_, Qt::Key_Return);
    const QStringList ram =
        expectHoldsTheKeyboard(window_, QStringLiteral("sheet_ramTools"), 3, memoryRow);
    for (const char* control : {"clearRAMCache", "ramRefresh", "ramDone"}) {
        EXPECT_TRUE(ram.contains(QLatin1String(control)))
            << control << " " << ram.join(',').toStdString();
    }
    screenshot(QStringLiteral("window-ram-sheet-light.png"));
    // Opened by a click while another control had the focus: the focus comes
    // back to the row clicked, not to what had it before.
    named(QStringLiteral("navRow_Overview"))->forceActiveFocus(Qt::TabFocusReason);
    click(memoryRow);
    expectHoldsTheKeyboard(window_, QStringLiteral("sheet_ramTools"), 3, memoryRow);

    // Sheets the store raises: the focus goes back to what had it.
    QQuickItem* settingsRow = named(QStringLiteral("navRow_Settings"));
    struct Raised {
        const char* layer;
        int stops;
        std::function<void()> raise;
        std::function<bool()> closed;
    };
    const std::vector<Raised> raised = {
        {"sheet_cleanupReceipt", 1,
         [&] {
             DeletionReport report;
             report.deletedItems.emplace_back("/x/a", 10, std::nullopt, true);
             cleaning_->values.lastDeletionReport = report;
             cleaning_->publish();
         },
         [] { return true; }},
        // A pop-up of its own: its two buttons, "Not now" for Escape.
        {"lookDeeperSheet", 2, [&] { store().setLookDeeperPresented(true); },
         [&] { return !store().isLookDeeperPresented(); }},
    };
    for (const Raised& sheet : raised) {
        SCOPED_TRACE(sheet.layer);
        settingsRow->forceActiveFocus(Qt::TabFocusReason);
        sheet.raise();
        expectHoldsTheKeyboard(window_, QString::fromLatin1(sheet.layer), sheet.stops, settingsRow);
        EXPECT_TRUE(sheet.closed());
    }
}

// Every screen and sheet reads in this desktop's words: no text it shows,
// no hint it carries and no text its view model hands it (a switch's caption
// in the state it is in, a sheet's message) still holds a Mac word of the
// words table ("Finder", "System Settings", "this Mac", "macOS" acting, the
// Dock, the menu bar, the modifier glyphs).
TEST_F(MainWindowTest, EveryScreenReadsInThisDesktopsWords) {
    open(true, "light");
    scanCaches({{"com.example.Mail", 1'200'000'000}, {"com.example.Photos", 340'000'000}});
    QStringList macTexts;
    const auto sweep = [&](const QString& where) {
        settle();
        QStringList texts;
        vorlo::testing::collectShownTexts(window_->contentItem(), texts);
        QQuickItem* overlay = vorlo::testing::overlayOf(window_);
        ASSERT_NE(overlay, nullptr);
        vorlo::testing::collectShownTexts(overlay, texts);
        EXPECT_GT(texts.size(), 5) << where.toStdString();
        macTexts.append(vorlo::testing::inMacWords(texts, where));
    };
    for (const char* nav :
         {"Overview", "App Caches", "Browser Caches", "Developer Tools", "Large Files",
          "App Uninstaller", "Protection", "Settings", "storage"}) {
        click(named(QStringLiteral("navRow_") + QLatin1String(nav)));
        sweep(QLatin1String(nav));
    }
    click(named(QStringLiteral("navRow_memory")));
    sweep(QStringLiteral("RAM Booster"));
    QTest::keyClick(window_, Qt::Key_Escape);
    store().setLookDeeperPresented(true);
    sweep(QStringLiteral("Look Deeper"));
    // What each view model hands the window, shown or not yet.
    const QMetaObject* meta = window_->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (QString::fromLatin1(property.name()).endsWith(QLatin1String("Model"))) {
            if (QObject* model = property.read(window_).value<QObject*>()) {
                macTexts.append(vorlo::testing::inMacWords(vorlo::testing::modelTexts(model),
                                                           QString::fromLatin1(property.name())));
            }
        }
    }
    EXPECT_TRUE(macTexts.isEmpty()) << macTexts.join('\n').toStdString();
}

// Another launch is the user's and brings the window up; the watch agent's
// URL alone leaves that to the review it asks for.
TEST_F(MainWindowTest, OnlyTheUsersRelaunchBringsAHiddenWindowUp) {
    open();
    window_->hide();
    settle();
    shell_->handOver({QStringLiteral("glimbrook-vavez-orvell://removed-apps")});
    settle();
    EXPECT_FALSE(window_->isVisible());
    shell_->handOver({});
    settle();
    EXPECT_TRUE(window_->isVisible());
}

// Escape cancels every alert, from wherever focus is; the menu's shortcuts keep working once Tab
// has moved the focus.
TEST_F(MainWindowTest, EscapeCancelsSheetsAndAlertsAndShortcutsOutliveTab) {
    open();
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(window_, Qt::Key_Tab);
    }
    settle();
    QTest::keyClick(window_, Qt::Key_3, Qt::ControlModifier);
    EXPECT_TRUE(eventually(
        [&] { return text(QStringLiteral("pageTitle")) == QStringLiteral("Developer Tools"); },
        2000))
        << text(QStringLiteral("pageTitle")).toStdString();

    struct Case {
        const char* shownName;
        std::function<void()> raise;
        const char* call;
    };
    const std::vector<Case> cases = {
        {"alert_uncommittedGit",
         [&] {
             cleaning_->values.showUncommittedGitFriction = true;
             cleaning_->values.uncommittedGitFrictionMessage = "Changes nearby.";
         },
         "cancelFriction"},
        {"alert_highRisk",
         [&] {
             cleaning_->values.showHighRiskDeletionSecondConfirm = true;
             cleaning_->values.highRiskDeletionSecondConfirmMessage = "Not sure.";
         },
         "cancelHighRisk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownName);
        cleaning_->calls.clear();
        c.raise();
        cleaning_->publish();
        ASSERT_TRUE(eventually([&] { return shown(QString::fromUtf8(c.shownName)); }, 2000));
        QTest::keyClick(window_, Qt::Key_Tab);
        QTest::keyClick(window_, Qt::Key_Escape);
        settle();
        cleaning_->publish();
        EXPECT_EQ(cleaning_->calls, std::vector<std::string>{c.call});
        EXPECT_TRUE(eventually([&] { return !shown(QString::fromUtf8(c.shownName)); }, 2000));
    }
}

TEST_F(MainWindowTest, DropdownAndSearchFieldBehaveAsTheirStateSays) {
    open();
    QQmlComponent component(&shell_->engine());
    component.setData(R"qml(
        import QtQuick
        import Glimbrook
        import "qrc:/qml/Glimbrook/Shell"
        Item {
            id: harness
            required property ShellViewModel shell
            anchors.fill: parent
            property int chosen: -1
            property bool newestAvailable: false
            AppDropdown {
                objectName: "sortMenu"
                x: 300; y: parent.height - 40; width: 120; height: 28
                triggerText: "Largest"
                options: ["Size (largest first)", "Date modified (newest first)", "Name (A to Z)"]
                selection: 0
                isOptionEnabled: function(index) { return index !== 1 || parent.newestAvailable }
                onSelected: (index) => parent.chosen = index
            }
            Row {
                x: 300; y: 200; spacing: 12
                AppBadge { objectName: "badge"; text: "Safe to Clean"; tone: "safe" }
                AnimatedDeleteActionLabel {
                    objectName: "removeLabel"
                    inactiveTitle: "Keep Only in iCloud"; activeTitle: "Remove Download"
                    selectedCount: 2; selectedBytes: 1500000000; systemImage: "icloud"
                }
                CleaningButtonLabel { title: "Clean Safe Items"; systemImage: "sparkles"; isCleaning: true }
                CleaningButtonLabel { objectName: "rollingLabel"; title: "Clean"; reduceMotion: false }
                CleaningButtonLabel { objectName: "stillLabel"; title: "Clean"; reduceMotion: true }
            }
            CapsuleSearchField {
                objectName: "search"
                shell: harness.shell
                x: 300; y: 120; width: 220
                prompt: "Search files"
                accessibleName: "Search large files"
            }
        })qml",
                      QUrl(QStringLiteral("qrc:/qml/Glimbrook/Harness.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    std::unique_ptr<QObject> harness(component.createWithInitialProperties(
        {{QStringLiteral("shell"), QVariant::fromValue(&shell_->shell())}},
        shell_->engine().rootContext()));
    auto* root = qobject_cast<QQuickItem*>(harness.get());
    ASSERT_NE(root, nullptr);
    root->setParentItem(window_->contentItem());
    settle();

    // The chrome's labels: a badge in its tone, a removal label with the size.
    EXPECT_EQ(named(QStringLiteral("badge"))->property("color").value<QColor>(),
              QColor(QRgb(AppColors::statusSafeFill.dark)));
    EXPECT_EQ(named(QStringLiteral("removeLabel"))->property("parts").toMap().value("spoken"),
              QStringLiteral("Remove Download, 1.5 GB selected"));
    // A cleaning label's new title rolls in over 0.45 s, as figures roll;
    // under Reduce Motion it simply replaces the old one.
    for (const auto& [name, rolls] : {std::pair{"rollingLabel", true}, {"stillLabel", false}}) {
        auto* label = named(QString::fromLatin1(name));
        auto* title = qobject_cast<QQuickItem*>(
            vorlo::testing::findObject(label, QStringLiteral("labelTitle")));
        ASSERT_NE(title, nullptr) << name;
        EXPECT_EQ(title->property("duration").toInt(), 450) << name;
        QSignalSpy clipped(title, &QQuickItem::clipChanged);
        label->setProperty("title", QStringLiteral("Cleaning..."));
        settle();
        EXPECT_EQ(title->property("text").toString(), QStringLiteral("Cleaning...")) << name;
        EXPECT_EQ(!clipped.isEmpty(), rolls) << name;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(title)->text(QAccessible::Name),
                  QStringLiteral("Cleaning..."))
            << name;
    }

    // Near the window's bottom the panel opens above its trigger, wide enough
    // for the longest label.
    auto* menu = named(QStringLiteral("sortMenu"));
    click(named(QStringLiteral("sortMenuTrigger")));
    auto* panel = named<QObject>(QStringLiteral("dropdownPanel"));
    ASSERT_TRUE(panel->property("visible").toBool());
    const QPointF trigger = menu->mapToScene(QPointF(0, 0));
    EXPECT_NEAR(panel->property("y").toReal() + panel->property("height").toReal(), trigger.y() - 4,
                1);
    EXPECT_EQ(panel->property("x").toReal(), trigger.x());
    EXPECT_GT(panel->property("width").toReal(), 120);
    screenshot(QStringLiteral("window-dropdown-dark.png"));
    // A disabled option does nothing and leaves the list open.
    EXPECT_EQ(named(QStringLiteral("dropdownRow_1"))->opacity(), 0.4);
    click(named(QStringLiteral("dropdownRow_1")));
    EXPECT_EQ(root->property("chosen").toInt(), -1);
    EXPECT_TRUE(panel->property("visible").toBool());
    // Once available it updates in place and can be chosen.
    root->setProperty("newestAvailable", true);
    settle();
    click(named(QStringLiteral("dropdownRow_1")));
    EXPECT_EQ(root->property("chosen").toInt(), 1);
    EXPECT_FALSE(panel->property("visible").toBool());

    // The search field: typing, Escape clears, Escape again gives up the
    // focus; Find focuses it and selects the whole text.
    auto* editor = named(QStringLiteral("searchEditor"));
    click(named(QStringLiteral("search")));
    EXPECT_TRUE(editor->hasActiveFocus());
    for (char c : std::string("movie")) {
        QTest::keyClick(window_, c);
    }
    settle();
    EXPECT_TRUE(shown(QStringLiteral("searchClear")));
    QTest::keyClick(window_, Qt::Key_Escape);
    settle();
    EXPECT_EQ(editor->property("text").toString(), QString());
    EXPECT_TRUE(editor->hasActiveFocus());
    QTest::keyClick(window_, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(editor->hasActiveFocus());

    named(QStringLiteral("search"))->setProperty("query", QStringLiteral("holiday"));
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    QTest::keyClick(window_, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(eventually([&] { return editor->hasActiveFocus(); }, 2000));
    EXPECT_TRUE(eventually(
        [&] { return editor->property("selectedText").toString() == QStringLiteral("holiday"); },
        2000))
        << editor->property("selectedText").toString().toStdString();
}

}  // namespace

// While items are removed the badge over the window's corner sweeps; while
// a tab's scan runs its header's scan button shows the scanning ring in its
// symbol's place. Idle, neither shows an indicator.
TEST_F(MainWindowTest, TheRemovingBadgeSweepsAndTheHeadersScanShowsItsRing) {
    using vorlo::testing::shownIndicators;
    open(true, "light");
    QQuickItem* badge = named(QStringLiteral("workingIndicator"));
    EXPECT_EQ(shownIndicators(badge), QStringList());
    cleaning_->values.isDeleting = true;
    cleaning_->publish();
    ASSERT_TRUE(eventually([&] { return badge->isVisible(); }, 2000));
    EXPECT_EQ(shownIndicators(badge), QStringList{vorlo::testing::sweepingInBadge});
    vorlo::testing::pinSweepingMidSwing(shell_->engine());
    for (const char* appearance : {"light", "dark"}) {
        defaults_->setString("appearance.mode", appearance);
        screenshot(QStringLiteral("window-removing-items-%1.png").arg(appearance));
    }
    cleaning_->values.isDeleting = false;
    cleaning_->publish();
    ASSERT_TRUE(eventually([&] { return !badge->isVisible(); }, 2000));
    EXPECT_EQ(shownIndicators(badge), QStringList());

    click(named(QStringLiteral("navRow_App Caches")));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("header_secondary")); }, 2000));
    QQuickItem* scan = named(QStringLiteral("header_secondary"));
    QQuickItem* clean = named(QStringLiteral("header_primary"));
    EXPECT_EQ(shownIndicators(scan), QStringList());
    TaskScope scope;
    auto task = scope.spawn(store().scanAll());
    ASSERT_TRUE(eventually([&] { return text(QStringLiteral("header_secondary")) != "Scan"; }));
    EXPECT_EQ(text(QStringLiteral("header_secondary")), QStringLiteral("Scanning..."));
    EXPECT_EQ(shownIndicators(scan), QStringList{vorlo::testing::scanningInHeader});
    EXPECT_EQ(shownIndicators(clean), QStringList());
    screenshot(QStringLiteral("window-header-scanning-dark.png"));
    fake_.projects.back().finish();
    fake_.general.back().finish();
    settle();
    fake_.developer.back().finish();
    ASSERT_TRUE(eventually([&] { return task.isFinished(); }, 5000));
    settle();
    EXPECT_EQ(text(QStringLiteral("header_secondary")), QStringLiteral("Scan"));
    EXPECT_EQ(shownIndicators(scan), QStringList());
}

TEST_F(MainWindowTest, TheCacheScreensSitInTheirTabsAndTheHeaderBarOpensTheDeletionSheet) {
    storeCleaning_ = true;
    open(true, "light");
    scanCaches({{"com.example.Mail", 1'200'000'000}, {"com.example.Photos", 340'000'000}});
    click(named(QStringLiteral("navRow_App Caches")));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("appCachesTab")); }, 2000));
    EXPECT_EQ(named(QStringLiteral("cacheList"))->property("count").toInt(), 2);
    EXPECT_TRUE(shown(QStringLiteral("header_secondary")));
    EXPECT_EQ(text(QStringLiteral("header_secondary")), QStringLiteral("Scan"));
    EXPECT_FALSE(named(QStringLiteral("header_primary"))->isEnabled());

    // Selecting in the tab is what the header's clean button counts.
    click(named(QStringLiteral("selectAllBox")));
    EXPECT_EQ(store().selectedCount(), 2);
    ASSERT_TRUE(eventually([&] { return named(QStringLiteral("header_primary"))->isEnabled(); }));
    EXPECT_TRUE(
        text(QStringLiteral("header_primary")).startsWith(QStringLiteral("Clean Selected (")))
        << text(QStringLiteral("header_primary")).toStdString();
    click(named(QStringLiteral("header_primary")));
    auto sheetOpen = [&] {
        QObject* sheet = search(window_->contentItem(), QStringLiteral("deletionSheet"));
        return sheet != nullptr && sheet->property("opened").toBool();
    };
    ASSERT_TRUE(eventually(sheetOpen, 2000));
    EXPECT_TRUE(shown(QStringLiteral("sheet_deletion")));
    EXPECT_EQ(text(QStringLiteral("sheetSizeLine")), QStringLiteral("Moving 1.54 GB to Trash"));
    EXPECT_EQ(text(QStringLiteral("sheetConfirm")), QStringLiteral("Move 2 to Trash"));
    vorlo::testing::saveLightAndDarkScreenshots(window_, *defaults_,
                                                QStringLiteral("window-deletion-sheet"));

    // Cancel closes the sheet and cleans nothing.
    click(named(QStringLiteral("sheetCancel")));
    EXPECT_TRUE(eventually([&] { return !sheetOpen(); }, 2000));
    EXPECT_FALSE(store().showDeletionSheet());
    EXPECT_EQ(store().cacheItems().size(), 2u);
    // So does Escape, wherever Tab has put the focus in the sheet, which
    // keeps Tab among its own items and buttons and gives the focus back on
    // closing.
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    QQuickItem* cleanButton = named(QStringLiteral("header_primary"));
    cleanButton->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window_, Qt::Key_Space);
    ASSERT_TRUE(eventually(sheetOpen, 2000));
    QStringList reached = vorlo::testing::expectHoldsTheKeyboard(
        window_, QStringLiteral("deletionSheet"), 2, cleanButton);
    reached.sort();
    EXPECT_EQ(reached, (QStringList{QStringLiteral("sheetCancel"), QStringLiteral("sheetConfirm"),
                                    QStringLiteral("sheetItem")}));
    EXPECT_TRUE(eventually([&] { return !sheetOpen(); }, 2000));
    EXPECT_FALSE(store().showDeletionSheet());
    EXPECT_EQ(store().cacheItems().size(), 2u);
    EXPECT_TRUE(
        std::filesystem::exists(StandardFolders::home() + "/Library/Caches/com.example.Mail"));

    // Tab reaches the rows: the focused one draws its ring, speaks as a
    // check box named by its title, and Space toggles it.
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    QQuickItem* focusedRow = nullptr;
    for (int i = 0; i < 60 && focusedRow == nullptr; ++i) {
        QTest::keyClick(window_, Qt::Key_Tab);
        QQuickItem* focused = window_->activeFocusItem();
        if (focused != nullptr && !focused->property("rowId").toString().isEmpty()) {
            focusedRow = focused;
        }
    }
    ASSERT_NE(focusedRow, nullptr) << "Tab never reached a row";
    auto* ring = qobject_cast<QQuickItem*>(search(focusedRow, QStringLiteral("focusRing")));
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(focusedRow)->role(), QAccessible::CheckBox);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(focusedRow)->text(QAccessible::Name),
              focusedRow->property("title").toString());
    screenshot(QStringLiteral("window-row-focus-light.png"));
    const auto selectedBefore = store().selectedCount();
    QTest::keyClick(window_, Qt::Key_Space);
    EXPECT_TRUE(eventually([&] { return store().selectedCount() == selectedBefore - 1; }, 2000));

    // The Browser Caches tab shows its own screen, and no header actions.
    click(named(QStringLiteral("navRow_Browser Caches")));
    EXPECT_TRUE(eventually([&] { return shown(QStringLiteral("browserCachesTab")); }, 2000));
    EXPECT_FALSE(shown(QStringLiteral("header_primary")));
    vorlo::testing::saveLightAndDarkScreenshots(window_, *defaults_,
                                                QStringLiteral("window-browser-caches"));
}

// On a short window a long list scrolls as Tab walks it: every row the
// focus reaches shows whole, with its ring.
// The App Caches rows run exactly as wide as the chips, the select-all row
// and the sort menu above them.
TEST_F(MainWindowTest, CacheRowsRunAsWideAsTheHeaderAbove) {
    open(true, "light");
    scanCaches({{"com.example.Mail", 1'200'000'000}, {"com.example.Photos", 340'000'000}});
    click(named(QStringLiteral("navRow_App Caches")));
    auto* list = named(QStringLiteral("cacheList"));
    ASSERT_NE(list, nullptr);
    QQuickItem* row = nullptr;
    ASSERT_TRUE(eventually([&] {
        const auto children = list->property("contentItem").value<QQuickItem*>()->childItems();
        for (QQuickItem* child : children) {
            if (child->objectName().startsWith(QStringLiteral("row_")) && child->isVisible()) {
                row = child;
            }
        }
        return row != nullptr;
    }));
    vorlo::testing::expectSpansTheHeader(row, named(QStringLiteral("safetyChips")));
    // The sort menu ends where the rows end.
    auto* sort = named(QStringLiteral("sortMenu"));
    EXPECT_DOUBLE_EQ(sort->mapToScene(QPointF(sort->width(), 0)).x(),
                     row->mapToScene(QPointF(row->width(), 0)).x());
}

TEST_F(MainWindowTest, TabScrollsEachRowItReachesIntoView) {
    open(true, "light");
    std::vector<std::pair<std::string, std::int64_t>> found;
    for (int i = 0; i < 24; ++i) {
        found.emplace_back("com.example.app" + std::to_string(i), 1'000'000 + i);
    }
    scanCaches(found);
    window_->resize(window_->width(), 600);
    EXPECT_TRUE(eventually([&] { return window_->height() == 600; }, 2000));
    click(named(QStringLiteral("navRow_App Caches")));
    auto* list = named(QStringLiteral("cacheList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->property("count").toInt(), 24);
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    named(QStringLiteral("selectAllBox"))->forceActiveFocus(Qt::TabFocusReason);
    std::set<QString> rows;
    for (int i = 0; i < 80 && rows.size() < 24; ++i) {
        QTest::keyClick(window_, Qt::Key_Tab);
        settle();
        QQuickItem* focused = window_->activeFocusItem();
        ASSERT_NE(focused, nullptr);
        const QString rowId = focused->property("rowId").toString();
        if (rowId.isEmpty()) {
            continue;
        }
        rows.insert(rowId);
        const QRectF area = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        const QRectF row =
            focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()));
        EXPECT_TRUE(area.contains(row)) << describe(focused) << " is focused out of view";
    }
    EXPECT_EQ(rows.size(), 24u);
    screenshot(QStringLiteral("window-row-focus-scrolled-light.png"));
}

// On a short window every scrolling page shows what Tab reaches: each stop
// in the page's body lies whole inside the body once focused, and no stop
// is a container (a panel, a scroll area) rather than a control.
TEST_F(MainWindowTest, TabScrollsEveryStopOfEveryPageIntoView) {
    open(true, "light");
    scanCaches({{"com.example.Mail", 1'200'000'000}, {"com.example.Photos", 340'000'000}});
    window_->resize(window_->width(), 600);
    EXPECT_TRUE(eventually([&] { return window_->height() == 600; }, 2000));
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    for (const char* nav : {"Overview", "Settings", "Protection", "Browser Caches"}) {
        SCOPED_TRACE(nav);
        QQuickItem* navRow = named(QStringLiteral("navRow_") + QLatin1String(nav));
        click(navRow);
        navRow->forceActiveFocus(Qt::TabFocusReason);
        settle();
        QQuickItem* body = named(QStringLiteral("tabBody"));
        ASSERT_NE(body, nullptr);
        int inBody = 0;
        for (int i = 0; i < 120; ++i) {
            QTest::keyClick(window_, Qt::Key_Tab);
            settle();
            QQuickItem* focused = window_->activeFocusItem();
            ASSERT_NE(focused, nullptr);
            if (focused == navRow) {
                break;
            }
            if (!body->isAncestorOf(focused)) {
                continue;
            }
            ++inBody;
            EXPECT_FALSE(focused->inherits("QQuickFlickable") || focused->inherits("QQuickPane") ||
                         focused->inherits("QQuickScrollView") ||
                         focused->metaObject()->className() == QByteArray("QQuickFocusScope"))
                << describe(focused) << " is a container";
            QTest::qWait(50);
            const QRectF area = body->mapRectToScene(QRectF(0, 0, body->width(), body->height()));
            const QRectF stop =
                focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()));
            EXPECT_TRUE(area.adjusted(-4, -4, 4, 4).contains(stop))
                << describe(focused) << " is focused out of view";
        }
        EXPECT_GT(inBody, 0);
    }
}

// In the dark appearance every tab's body is tinted: Browser Caches lies on
// the same colour as App Caches, never on pure black.
TEST_F(MainWindowTest, InTheDarkBrowserCachesLiesOnTheTintedBodyOfTheOtherTabs) {
    open(true, "dark");
    const auto body = [&](const char* nav) {
        click(named(QStringLiteral("navRow_") + QLatin1String(nav)));
        QTest::mouseMove(window_, QPoint(window_->width() - 2, window_->height() - 2));
        settle();
        vorlo::testing::waitForStillFrames(window_, 450);
        return window_->grabWindow().pixelColor(window_->width() - 20, window_->height() - 20);
    };
    const QColor appCaches = body("App Caches");
    const QColor browserCaches = body("Browser Caches");
    EXPECT_EQ(browserCaches, appCaches)
        << browserCaches.name().toStdString() << " against " << appCaches.name().toStdString();
    EXPECT_NE(browserCaches, QColor(Qt::black));
}

// Only the Privacy Cleaner mode offers the way on to App Caches: clicked, it
// ends the mode and opens App Caches. Browser Caches chosen itself has no
// such button. (No screen reader needed: this runs without the
// accessibility bus.)
TEST_F(MainWindowTest, ThePrivacyCleanerLeadsOnToAppCachesAndBrowserCachesDoesNot) {
    open(true, "light");
    click(named(QStringLiteral("navRow_Browser Caches")));
    EXPECT_FALSE(shown(QStringLiteral("reviewAppCaches")));

    click(named(QStringLiteral("navRow_privacy")));
    ASSERT_TRUE(shown(QStringLiteral("reviewAppCaches")));
    EXPECT_TRUE(named(QStringLiteral("reviewAppCaches"))->isEnabled());
    EXPECT_EQ(text(QStringLiteral("pageTitle")), QStringLiteral("Privacy Cleaner"));
    vorlo::testing::saveLightAndDarkScreenshots(window_, *defaults_, "privacy-cleaner");
    click(named(QStringLiteral("reviewAppCaches")));
    EXPECT_TRUE(eventually([&] { return store().selectedTab() == VorloStore::Tab::appCaches; }));
    EXPECT_EQ(text(QStringLiteral("pageTitle")), QStringLiteral("App Caches"));
    EXPECT_FALSE(named(QStringLiteral("navRow_privacy"))->property("selected").toBool());

    // Browser Caches then no longer offers it.
    click(named(QStringLiteral("navRow_Browser Caches")));
    EXPECT_FALSE(shown(QStringLiteral("reviewAppCaches")));
}

// A screen reader hears the Privacy Cleaner's way on to App Caches, and only
// there, and its press does what the click does.
TEST_F(MainWindowTest, AScreenReaderHearsAndPressesThePrivacyCleanersWayOnToAppCaches) {
    if (const auto why = startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    open(true, "light");
    const QString review = QStringLiteral("Review App Caches…");
    click(named(QStringLiteral("navRow_Browser Caches")));
    int interactive = 0;
    EXPECT_EQ(readNames(window_, interactive).count(review), 0U);

    click(named(QStringLiteral("navRow_privacy")));
    EXPECT_EQ(readNames(window_, interactive).count(review), 1U);
    ASSERT_TRUE(vorlo::testing::doAccessibleAction(review, QStringLiteral("press")));
    EXPECT_TRUE(eventually([&] { return store().selectedTab() == VorloStore::Tab::appCaches; }));
    EXPECT_EQ(text(QStringLiteral("pageTitle")), QStringLiteral("App Caches"));
    EXPECT_FALSE(named(QStringLiteral("navRow_privacy"))->property("selected").toBool());

    // Space does the same, and the focus goes on into App Caches.
    click(named(QStringLiteral("navRow_privacy")));
    ASSERT_TRUE(shown(QStringLiteral("reviewAppCaches")));
    named(QStringLiteral("reviewAppCaches"))->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window_, Qt::Key_Space);
    EXPECT_TRUE(eventually([&] { return store().selectedTab() == VorloStore::Tab::appCaches; }));
    EXPECT_NE(vorlo::testing::shownFocusedControl(window_, named(QStringLiteral("detailColumn"))),
              nullptr)
        << "nothing shown has the focus in App Caches";
    EXPECT_TRUE(vorlo::testing::focusedElement().has_value());
}

// A Browser Caches clean that moved a folder ends with the cleanup receipt,
// over the window; Done takes it away. (The browser is a bundle of the
// test's own, its cache folder in the test's home.)
TEST_F(MainWindowTest, ABrowserCleanThatMovedAFolderEndsWithTheReceipt) {
    vorlo::testing::ScopedEnv home("HOME", dir_.makeDir("home"));
    const std::string bundle = vorlo::testing::writeAppBundle(
        dir_, "Applications/Firefox.app", std::string("org.mozilla.firefox"), {}, "Firefox");
    const std::string cache = dir_.makeDir("home/Library/Caches/org.mozilla.firefox");
    dir_.writeFile("home/Library/Caches/org.mozilla.firefox/cache.db", std::string(5000, 'c'));
    vorlo::testing::FakeWorkspace workspace;
    workspace.applications["org.mozilla.firefox"] = {bundle};
    vorlo::testing::ScopedWorkspace installed(workspace);
    open(true, "light");
    click(named(QStringLiteral("navRow_Browser Caches")));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("browser_org.mozilla.firefox")); }));
    EXPECT_FALSE(shown(QStringLiteral("browserReceiptSheet")));
    click(named(QStringLiteral("selectAllBrowsers")));
    click(named(QStringLiteral("cleanSelectedBrowsers")));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("confirmBrowserClean")); }));
    click(named(QStringLiteral("confirmBrowserClean")));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("browserReceiptSheet")); }, 10000));
    EXPECT_FALSE(std::filesystem::exists(cache));
    EXPECT_TRUE(std::filesystem::exists(trashFiles_ + "/org.mozilla.firefox"));
    EXPECT_EQ(text(QStringLiteral("receipt_movedCountLine")),
              QStringLiteral("1 item moved to Trash"));
    // The folder's size as the disk holds it.
    EXPECT_TRUE(text(QStringLiteral("receipt_movedBytesLine")).endsWith(" KB moved to Trash"))
        << text(QStringLiteral("receipt_movedBytesLine")).toStdString();
    vorlo::testing::saveLightAndDarkScreenshots(window_, *defaults_, "browser-caches-receipt");
    click(named(QStringLiteral("receiptDone")));
    EXPECT_TRUE(eventually([&] { return !shown(QStringLiteral("browserReceiptSheet")); }));
    EXPECT_TRUE(shell_->browserCaches().receipt().isEmpty());
    EXPECT_TRUE(shown(QStringLiteral("browserMessage")));
}

// From the keyboard alone, a Browser Caches clean asks on its one action,
// which Return presses, and ends with the receipt holding the keyboard on
// "Done" every time it opens: a dialog named "Cleanup complete" that says
// what it moved, Tab kept inside it, Escape closing it.
TEST_F(MainWindowTest, EveryBrowserReceiptHoldsTheKeyboardAndIsHeard) {
    if (const auto why = startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    vorlo::testing::ScopedEnv home("HOME", dir_.makeDir("home"));
    const std::string bundle = vorlo::testing::writeAppBundle(
        dir_, "Applications/Firefox.app", std::string("org.mozilla.firefox"), {}, "Firefox");
    vorlo::testing::FakeWorkspace workspace;
    workspace.applications["org.mozilla.firefox"] = {bundle};
    vorlo::testing::ScopedWorkspace installed(workspace);
    open(true, "light");
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    click(named(QStringLiteral("navRow_Browser Caches")));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first receipt" : "second receipt");
        dir_.makeDir("home/Library/Caches/org.mozilla.firefox");
        dir_.writeFile("home/Library/Caches/org.mozilla.firefox/cache.db", std::string(5000, 'c'));
        click(named(QStringLiteral("refreshButton")));
        ASSERT_TRUE(
            eventually([&] { return shown(QStringLiteral("browser_org.mozilla.firefox")); }));
        QQuickItem* clean = named(QStringLiteral("cleanSelectedBrowsers"));
        ASSERT_NE(clean, nullptr);
        if (!clean->isEnabled()) {
            click(named(QStringLiteral("selectAllBrowsers")));
        }
        ASSERT_TRUE(eventually([&] { return clean->isEnabled(); }));
        click(named(QStringLiteral("cleanSelectedBrowsers")));
        vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("confirmBrowserClean"));
        QTest::keyClick(window_, Qt::Key_Return);
        ASSERT_TRUE(
            eventually([&] { return shown(QStringLiteral("browserReceiptSheet")); }, 10000));
        vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("receiptDone"));
        if (round == 0) {
            vorlo::testing::waitForStillFrames(window_, 700);
            const auto tree = readAccessibleTree();
            ASSERT_TRUE(tree.has_value());
            const auto heard =
                vorlo::testing::heardDialog(*tree, QStringLiteral("Cleanup complete"));
            ASSERT_TRUE(heard.found) << vorlo::testing::shownDialogs(*tree).toStdString();
            EXPECT_EQ(heard.focused, QStringLiteral("push button: Done"));
            EXPECT_TRUE(heard.description.contains(text(QStringLiteral("receipt_movedBytesLine"))))
                << heard.description.toStdString();
            EXPECT_TRUE(heard.description.contains(QStringLiteral("1 item moved to Trash")))
                << heard.description.toStdString();
        }
        vorlo::testing::expectHoldsTheKeyboard(window_, QStringLiteral("browserReceipt"), 1);
        EXPECT_TRUE(eventually([&] { return shell_->browserCaches().receipt().isEmpty(); }));
        // The clean button went with its browsers: the screen's first control.
        vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("refreshButton"));
    }
}

// The menu's "Scan Everything" and its Ctrl+Shift+R start the store's whole
// scan; while a deletion runs the item is disabled and the key does nothing.
TEST_F(MainWindowTest, ScanEverythingStartsTheWholeScanExceptWhileDeleting) {
    open();
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    QObject* item = named<QObject>(QStringLiteral("scanEverythingItem"));
    ASSERT_NE(item, nullptr);
    cleaning_->values.isDeleting = true;
    cleaning_->publish();
    settle();
    EXPECT_FALSE(item->property("enabled").toBool());
    const std::size_t scansBefore = fake_.general.size();
    QTest::keyClick(window_, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_FALSE(store().isScanningAll());
    EXPECT_EQ(fake_.general.size(), scansBefore);

    cleaning_->values.isDeleting = false;
    cleaning_->publish();
    settle();
    EXPECT_TRUE(item->property("enabled").toBool());
    QTest::keyClick(window_, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(eventually([&] { return fake_.general.size() > scansBefore; }));
    EXPECT_TRUE(store().isScanningAll());
    // The scan ends as its sources finish.
    EXPECT_TRUE(eventually(
        [&] {
            finishEveryScanSource();
            return !store().isScanningAll();
        },
        10000));
}

// A scan says nothing while it runs and, as it ends, one line of what the
// header now shows: a notification, which a screen reader says as it shows.
TEST_F(MainWindowTest, TheEndOfAScanIsToldOnceAsANotification) {
    if (const auto why = startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    open();
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    settle();
    vorlo::testing::ShownNotifications told;
    QTest::keyClick(window_, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(eventually([&] { return store().isScanningAll(); }));
    settle();
    EXPECT_TRUE(told.names().isEmpty()) << told.names().join(" | ").toStdString();
    EXPECT_TRUE(eventually(
        [&] {
            finishEveryScanSource();
            return !store().isScanningAll() &&
                   !text(QStringLiteral("scanTimingText")).contains(QStringLiteral("elapsed"));
        },
        10000));
    ASSERT_TRUE(eventually([&] { return !told.names().isEmpty(); }));
    settle();
    ASSERT_EQ(told.names().size(), 1) << told.names().join(" | ").toStdString();
    const QString said = told.names().front();
    EXPECT_TRUE(said.contains(text(QStringLiteral("pageSubtitle")))) << said.toStdString();
    EXPECT_TRUE(said.endsWith(text(QStringLiteral("scanTimingText")))) << said.toStdString();
    EXPECT_FALSE(text(QStringLiteral("scanTimingText")).isEmpty());
}

namespace {

// The tool tip a control shows now, or nothing. (The attached tool tips of
// a window share one, shown for one control at a time.)
QObject* shownToolTip(QQuickItem* control) {
    for (QObject* child : control->children()) {
        if (child->inherits("QQuickToolTipAttached")) {
            auto* tip = child->property("toolTip").value<QObject*>();
            const bool shown = tip != nullptr && tip->property("visible").toBool() &&
                               tip->property("parent").value<QQuickItem*>() == control;
            return shown ? tip : nullptr;
        }
    }
    return nullptr;
}

// A tool tip of the page under the pointer goes when the cleaning outcome
// or a sheet comes over its control, and does not come back while it lies
// there.
TEST_F(MainWindowTest, ACoveredControlsToolTipCloses) {
    open(true, "light");
    scanCaches({{"com.example.Mail", 1'200'000'000}});
    QQuickItem* row = named(QStringLiteral("categoryRow_appCaches"));
    ASSERT_NE(row, nullptr);
    const auto hover = [&] {
        QTest::mouseMove(window_,
                         row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
        return eventually([&] { return shownToolTip(row) != nullptr; }, 3000);
    };
    ASSERT_TRUE(hover());
    EXPECT_TRUE(shownToolTip(row)->property("text").toString().startsWith("Scanned "));
    showOutcome();
    EXPECT_TRUE(eventually([&] { return shownToolTip(row) == nullptr; }));
    screenshot(QStringLiteral("outcome-over-a-tooltip-light.png"));
    dropOutcome();
    settle();

    ASSERT_TRUE(hover());
    model().chooseEntry(QStringLiteral("memory"));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("sheet_ramTools")); }));
    EXPECT_TRUE(eventually([&] { return shownToolTip(row) == nullptr; }));
    QTest::qWait(900);
    EXPECT_EQ(shownToolTip(row), nullptr) << "it stays away while the sheet lies over it";
    model().dismissSheet(QStringLiteral("ramTools"));
    settle();

    // A modal pop-up covers the page with its dimming, wherever its card lies
    // (the Overview's question before a safe clean sits at the window's top).
    ASSERT_TRUE(hover());
    QObject* question = search(window_->contentItem(), QStringLiteral("cleanSafeConfirmation"));
    ASSERT_NE(question, nullptr);
    QMetaObject::invokeMethod(question, "open");
    ASSERT_TRUE(eventually([&] { return question->property("opened").toBool(); }));
    EXPECT_TRUE(eventually([&] { return shownToolTip(row) == nullptr; }));
    // The pointer moving over the covered control does not bring it back.
    QTest::mouseMove(window_,
                     row->mapToScene(QPointF(row->width() / 2 + 8, row->height() / 2)).toPoint());
    QTest::qWait(900);
    EXPECT_EQ(shownToolTip(row), nullptr) << "it stays away while the pop-up lies over it";
    screenshot(QStringLiteral("pop-up-over-a-tooltip-light.png"));
    QMetaObject::invokeMethod(question, "close");
    settle();
}

bool hasVisibleRing(QQuickItem* item) {
    if (item->objectName() == QStringLiteral("focusRing") && item->isVisible()) {
        return true;
    }
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), hasVisibleRing);
}

}  // namespace

// Each screen, walked with Tab once round from its sidebar row: every control
// it reaches draws a ring and has an accessible name, and the sidebar, the
// chosen chip, the sort menu, the select-all box, the header's buttons and
// the rows are all in the order.
class TabWalkTest : public MainWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TabWalkTest, EveryControlOfEachScreenDrawsARingAndHasAName) {
    const std::string appearance = GetParam();
    {
        open(true, appearance);
        scanCaches({{"com.example.Mail", 1'200'000'000}, {"com.example.Photos", 340'000'000}});
        window_->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        struct Screen {
            const char* nav;
            std::vector<QString> mustReach;
            int rows;
        };
        const std::vector<Screen> screens = {
            // The chips are one group of choices: Tab reaches the chosen one.
            {"App Caches",
             {QStringLiteral("chip_safe"), QStringLiteral("sortMenu"),
              QStringLiteral("selectAllBox"), QStringLiteral("header_secondary")},
             2},
            {"Developer Tools", {QStringLiteral("sortMenu")}, 0},
            {"Overview", {}, 0},
            {"Large Files", {}, 0},
            {"App Uninstaller", {}, 0},
            {"Browser Caches", {}, 0},
            {"Protection", {}, 0},
            {"Settings", {}, 0},
        };
        for (const auto& screen : screens) {
            SCOPED_TRACE(screen.nav);
            QQuickItem* navRow = named(QStringLiteral("navRow_") + screen.nav);
            ASSERT_NE(navRow, nullptr);
            click(navRow);
            navRow->forceActiveFocus(Qt::TabFocusReason);
            settle();
            std::vector<QQuickItem*> reached;
            bool cameRound = false;
            for (int i = 0; i < 200 && !cameRound; ++i) {
                QTest::keyClick(window_, Qt::Key_Tab);
                QQuickItem* focused = window_->activeFocusItem();
                ASSERT_NE(focused, nullptr) << "Tab lost the focus after " << reached.size();
                cameRound = focused == navRow;
                if (!cameRound) {
                    reached.push_back(focused);
                }
            }
            ASSERT_TRUE(cameRound) << "the walk never came round";
            int rows = 0;
            std::set<QString> names;
            for (QQuickItem* item : reached) {
                // Focus only draws once its frame is rendered; the ring is an
                // item of the scene, so its visibility is enough here.
                item->forceActiveFocus(Qt::TabFocusReason);
                EXPECT_TRUE(item->isVisible() && item->isEnabled()) << describe(item);
                EXPECT_TRUE(hasVisibleRing(item)) << describe(item) << " draws no focus ring";
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
                EXPECT_TRUE(accessible != nullptr &&
                            !accessible->text(QAccessible::Name).trimmed().isEmpty())
                    << describe(item) << " has no accessible name";
                rows += item->property("rowId").toString().isEmpty() ? 0 : 1;
                names.insert(item->objectName());
            }
            for (const QString& entry :
                 {QStringLiteral("navRow_Overview"), QStringLiteral("navRow_App Caches"),
                  QStringLiteral("navRow_storage"), QStringLiteral("navRow_memory"),
                  QStringLiteral("navRow_Settings")}) {
                if (entry != navRow->objectName()) {
                    EXPECT_TRUE(names.count(entry) == 1) << entry.toStdString();
                }
            }
            for (const auto& name : screen.mustReach) {
                EXPECT_TRUE(names.count(name) == 1) << name.toStdString() << " is not in the order";
            }
            EXPECT_EQ(rows, screen.rows);
            if (std::string(screen.nav) == "App Caches") {
                named(QStringLiteral("chip_safe"))->forceActiveFocus(Qt::TabFocusReason);
                screenshot(QStringLiteral("window-tab-walk-chip-%1.png")
                               .arg(QString::fromStdString(appearance)));
                named(QStringLiteral("navRow_Settings"))->forceActiveFocus(Qt::TabFocusReason);
                screenshot(QStringLiteral("window-tab-walk-sidebar-%1.png")
                               .arg(QString::fromStdString(appearance)));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Appearances, TabWalkTest, ::testing::Values("light", "dark"));

namespace {

bool isTooltipPart(QQuickItem* item) {
    for (QObject* object = item; object != nullptr; object = object->parent()) {
        if (QByteArray(object->metaObject()->className()).contains("ToolTip")) {
            return true;
        }
    }
    return false;
}

// What a user sees of the window at rest: each visible item with its texts and
// states, in tree order. Hover, press and focus marks are left out, so a click
// that only focuses or highlights its control changes nothing here.
void collectLook(QQuickItem* item, QStringList& look) {
    if (!item->isVisible() || item->opacity() <= 0 || isTooltipPart(item) ||
        item->objectName() == QStringLiteral("focusRing")) {
        return;
    }
    QString line = QString::fromLatin1(item->metaObject()->className()) + '/' + item->objectName();
    for (const char* property :
         {"text", "title", "checked", "checkState", "currentIndex", "selected", "isCurrent",
          "isSelected", "expanded", "value", "count", "enabled", "accessibleName"}) {
        const QVariant value = item->property(property);
        if (value.isValid()) {
            line += QStringLiteral(" %1=%2").arg(QLatin1String(property), value.toString());
        }
    }
    look.append(line);
    const auto children = item->childItems();
    for (QQuickItem* child : children) {
        collectLook(child, look);
    }
}

// The centre of the item lies inside the window and inside every clipping
// ancestor, so a click there lands on the item and not on what scrolled over it.
bool reachableByPointer(QQuickWindow* window, QQuickItem* item) {
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    if (!QRectF(0, 0, window->width(), window->height()).contains(centre)) {
        return false;
    }
    for (QQuickItem* above = item->parentItem(); above != nullptr; above = above->parentItem()) {
        if (above->clip() && !above->mapRectToScene(QRectF(0, 0, above->width(), above->height()))
                                  .contains(centre)) {
            return false;
        }
    }
    return true;
}

bool isTextField(QQuickItem* item) {
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit") ||
           item->inherits("QQuickTextField") || item->inherits("QQuickTextArea");
}

// The controls a user can press on the window now: buttons of every kind and
// whatever Tab reaches, visible, enabled and not under a scrolled-out edge.
// With `disabledToo`, also those shown but disabled now (a screen's own
// controls while its scan runs).
void collectControls(QQuickWindow* window, QQuickItem* item, std::vector<QPointer<QQuickItem>>& out,
                     bool disabledToo = false) {
    if (!item->isVisible() || (!item->isEnabled() && !disabledToo) || item->opacity() <= 0) {
        return;
    }
    const bool control = item->inherits("QQuickAbstractButton") || item->activeFocusOnTab();
    if (control && !isTextField(item) &&
        !item->objectName().startsWith(QStringLiteral("navRow_")) && item->width() > 0 &&
        item->height() > 0 && reachableByPointer(window, item)) {
        out.emplace_back(item);
    }
    const auto children = item->childItems();
    for (QQuickItem* child : children) {
        collectControls(window, child, out, disabledToo);
    }
}

// Whether the desktop could do something with what it was handed here: a web
// address, or a file or folder (a path or a "file://" address, each line of a
// copied text) that exists. A link into the other system's settings, or a
// path that is not there, is nothing a Linux desktop can open.
bool namesSomethingReal(const std::string& handed) {
    if (handed.rfind("https://", 0) == 0 || handed.rfind("http://", 0) == 0) {
        return true;
    }
    std::istringstream lines(handed);
    std::string line;
    bool any = false;
    while (std::getline(lines, line)) {
        std::string path = line;
        if (path.rfind("file://", 0) == 0) {
            path = QUrl(QString::fromStdString(path)).toLocalFile().toStdString();
        }
        std::error_code error;
        if (path.empty() || path.front() != '/' || !std::filesystem::exists(path, error)) {
            return false;
        }
        any = true;
    }
    return any;
}

}  // namespace

// Every enabled control of every screen, and of every sheet, dialog and menu a
// control opens, clicked in turn. Each one changes what the window shows (a
// state, a text, a sheet, a page) or hands the desktop something it can open.
// Handing over is not enough by itself: what was handed must name something
// real here, and where the desktop refuses it (this desktop's opener refuses
// everything, and no file manager answers) the user must see that it did.
TEST_F(MainWindowTest, EveryEnabledControlOfEveryScreenAndSheetDoesSomething) {
    const std::string openerLog = dir_ / "opened.log";
    Locations::setOverride(
        "/usr/bin/xdg-open",
        dir_.writeScript("xdg-open", "printf '%s\\n' \"$1\" >> '" + openerLog + "'\nexit 3\n"));
    open(true, "light");
    scanCaches({{"com.example.Mail", 1'200'000'000}, {"com.example.Photos", 340'000'000}});
    std::vector<std::string> revealed;
    const auto savedReveal = FinderReveal::effects();
    FinderReveal::effects().reveal = [&](const std::vector<std::string>& paths,
                                         std::function<void()>) {
        revealed.insert(revealed.end(), paths.begin(), paths.end());
    };
    FinderReveal::effects().copyText = [&](const std::string& text) { revealed.push_back(text); };
    const auto openerCalls = [&] {
        std::vector<std::string> calls;
        std::ifstream log(openerLog);
        for (std::string line; std::getline(log, line);) {
            calls.push_back(line);
        }
        return calls;
    };
    // Everything handed to the desktop so far, in order.
    const auto handedSoFar = [&] {
        std::vector<std::string> all = handedOver_;
        all.insert(all.end(), revealed.begin(), revealed.end());
        const auto opened = openerCalls();
        all.insert(all.end(), opened.begin(), opened.end());
        return all;
    };
    const auto away = [&] {
        QTest::mouseMove(window_, QPoint(window_->width() - 2, window_->height() - 2));
        settle();
    };
    const auto look = [&] {
        QStringList lines;
        collectLook(window_->contentItem(), lines);
        return lines;
    };
    const auto controlsNow = [&] {
        std::vector<QPointer<QQuickItem>> controls;
        collectControls(window_, window_->contentItem(), controls);
        return controls;
    };
    // The controls of what lies under a layer, disabled ones included: a
    // screen's control that its own earlier click disabled for a while (a
    // scan still running) is not one of the layer's when it comes back.
    const auto controlsBelow = [&] {
        std::vector<QPointer<QQuickItem>> controls;
        collectControls(window_, window_->contentItem(), controls, true);
        std::set<QQuickItem*> below;
        for (const auto& known : controls) {
            below.insert(known.data());
        }
        return below;
    };
    const auto clickable = [&](QQuickItem* control) {
        // "Refresh" reads the disk again: with the disk as it was, the
        // screen rightly stays as it was. The chosen segment of a picker
        // is chosen already.
        return control != nullptr && control->isVisible() && control->isEnabled() &&
               reachableByPointer(window_, control) &&
               control->objectName() != QStringLiteral("refreshButton") &&
               !control->property("isCurrent").toBool();
    };
    std::vector<QString> navRows;
    for (const char* nav : {"Overview", "App Caches", "Browser Caches", "Protection",
                            "Developer Tools", "Large Files", "App Uninstaller", "Settings",
                            "storage", "privacy", "duplicates", "memory"}) {
        navRows.push_back(QStringLiteral("navRow_") + QLatin1String(nav));
    }
    // A folder chooser opens where the user left it last: a control of its
    // that moved it (a folder of the path bar, "Up one folder") would leave
    // the next opening in another folder, with another path bar and list, so
    // which control a later round clicks would depend on where the home lies
    // and what the folders above it hold. Each opening goes back to the
    // folder the chooser first opened in.
    std::map<QObject*, QVariant> chooserStarts;
    const auto restartOpenChooser = [&] {
        for (QQuickItem* layer : window_->contentItem()->childItems()) {
            if (!layer->inherits("QQuickOverlay")) {
                continue;
            }
            for (QQuickItem* popupItem : layer->childItems()) {
                QObject* chooser = popupItem->parent();
                if (!popupItem->isVisible() || chooser == nullptr ||
                    !chooser->inherits("QQuickFolderDialogImpl")) {
                    continue;
                }
                const auto [start, first] =
                    chooserStarts.try_emplace(chooser, chooser->property("currentFolder"));
                if (!first) {
                    chooser->setProperty("currentFolder", start->second);
                }
            }
        }
    };
    int clicked = 0;
    std::vector<std::string> dead;
    std::vector<std::string> badHandOffs;
    std::set<std::string> layersWalked;
    // Clicks one control and judges what it did.
    const auto judge = [&](QQuickItem* control, const std::string& what) {
        const QStringList before = look();
        const std::size_t handedBefore = handedSoFar().size();
        const std::size_t openedBefore = openerCalls().size();
        const QString page = text(QStringLiteral("pageTitle"));
        click(control);
        timers_.advance(1s);
        settle();
        away();
        ++clicked;
        const auto changed = [&] {
            return look() != before || text(QStringLiteral("pageTitle")) != page;
        };
        const auto opened = [&] { return openerCalls().size() != openedBefore; };
        // A control's work may show a few turns later than the settling above
        // allows for: a scan on the executor, or a hand-off the file manager
        // did not take, which goes to the opener on the executor.
        if (handedSoFar().size() == handedBefore && !changed()) {
            (void)QTest::qWaitFor([&] { return changed() || opened(); }, 2000);
        }
        // The opener's refusal is told on the GUI thread once it has ended.
        if (opened()) {
            (void)QTest::qWaitFor([&] { return look() != before; }, 3000);
        }
        const auto handed = handedSoFar();
        bool handedWell = handed.size() > handedBefore;
        for (std::size_t i = handedBefore; i < handed.size(); ++i) {
            if (!namesSomethingReal(handed[i])) {
                badHandOffs.push_back(what + " handed over \"" + handed[i] + "\"");
                handedWell = false;
            }
        }
        if (!handedWell && !changed()) {
            (void)QTest::qWaitFor(changed, 2000);
        }
        const bool seen = changed();
        const bool refused = opened();
        if (refused && !seen) {
            dead.push_back(what + " (the desktop refused it and nothing said so)");
        } else if (!seen && !handedWell) {
            dead.push_back(what);
        }
    };
    for (const QString& navName : navRows) {
        QQuickItem* navRow = named(navName);
        ASSERT_NE(navRow, nullptr);
        const auto backToScreen = [&] {
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(window_, Qt::Key_Escape);
            }
            settle();
            click(navRow);
            away();
        };
        backToScreen();
        const auto controls = controlsNow();
        for (const QPointer<QQuickItem>& control : controls) {
            // The work an earlier control started (a scan) may hold this one
            // disabled a while longer on a busy machine.
            if (!control.isNull() && !control->isEnabled()) {
                (void)QTest::qWaitFor([&] { return control.isNull() || control->isEnabled(); },
                                      3000);
            }
            if (control.isNull() || !clickable(control)) {
                continue;
            }
            const std::string what = navName.mid(7).toStdString() + ": " + describe(control) +
                                     " \"" + control->property("text").toString().toStdString() +
                                     "\"";
            const std::set<QQuickItem*> screenControls = controlsBelow();
            judge(control, what);
            // A sheet, dialog or menu the click opened: each of its controls
            // in turn, the layer opened afresh for each.
            const auto layerControls = [&] {
                std::vector<QPointer<QQuickItem>> layer;
                for (const auto& now : controlsNow()) {
                    if (!screenControls.contains(now.data()) && clickable(now)) {
                        layer.push_back(now);
                    }
                }
                return layer;
            };
            // The menu bar's menus hold the app's commands (Quit among them),
            // which the menu tests cover.
            bool inMenuBar = false;
            for (QQuickItem* above = control; above != nullptr; above = above->parentItem()) {
                inMenuBar = inMenuBar || above->objectName() == QStringLiteral("menuBar");
            }
            const std::size_t layerSize = inMenuBar ? 0 : layerControls().size();
            if (layerSize > 0 && layersWalked.insert(what).second) {
                for (std::size_t i = 0; i < layerSize; ++i) {
                    backToScreen();
                    if (control.isNull() || !clickable(control)) {
                        break;
                    }
                    click(control);
                    restartOpenChooser();
                    timers_.advance(1s);
                    settle();
                    away();
                    const auto layer = layerControls();
                    if (i >= layer.size() || layer[i].isNull()) {
                        continue;
                    }
                    judge(layer[i], what + " > " + describe(layer[i]) + " \"" +
                                        layer[i]->property("text").toString().toStdString() + "\"");
                }
            }
            backToScreen();
        }
    }
    // The sheets the store raises rather than a control of a screen: each of
    // their controls in turn, the sheet raised afresh for each.
    const LargeFile cloud = downloadedFromICloud();
    const RemovedAppLeftoverPlan leftovers = leftoversOfAGoneApp();
    const std::vector<std::pair<std::string, std::function<void()>>> raisedSheets = {
        {"look deeper",
         [&] {
             fake_.fullDiskAccess = false;
             store().setLookDeeperPresented(true);
         }},
        {"remove download", [&] { store().requestRemoveDownloads(cloud); }},
        {"removed app's leftovers", [&] { store().setRemovedAppLeftoverPlan(leftovers); }},
        {"cleanup receipt",
         [&] {
             DeletionReport report;
             report.deletedItems.emplace_back(dir_ / "gone", 10, std::nullopt, true);
             cleaning_->values.lastDeletionReport = report;
             cleaning_->publish();
         }},
    };
    QQuickItem* overview = named(QStringLiteral("navRow_Overview"));
    for (const auto& [sheet, raise] : raisedSheets) {
        const auto underIt = [&] {
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(window_, Qt::Key_Escape);
            }
            cleaning_->values.lastDeletionReport.reset();
            cleaning_->publish();
            fake_.fullDiskAccess = true;
            settle();
            click(overview);
            away();
        };
        underIt();
        const std::set<QQuickItem*> screenControls = controlsBelow();
        const auto sheetControls = [&] {
            raise();
            timers_.advance(1s);
            settle();
            away();
            std::vector<QPointer<QQuickItem>> controls;
            for (const auto& now : controlsNow()) {
                if (!screenControls.contains(now.data()) && clickable(now)) {
                    controls.push_back(now);
                }
            }
            return controls;
        };
        const std::size_t count = sheetControls().size();
        EXPECT_GT(count, 0u) << sheet << " has no control to press";
        std::cout << sheet << ": " << count << " controls" << std::endl;
        for (std::size_t i = 0; i < count; ++i) {
            underIt();
            const auto controls = sheetControls();
            if (i < controls.size() && !controls[i].isNull()) {
                judge(controls[i], sheet + " > " + describe(controls[i]) + " \"" +
                                       controls[i]->property("text").toString().toStdString() +
                                       "\"");
            }
        }
        underIt();
    }
    FinderReveal::effects() = savedReveal;
    Locations::resetForTesting();
    EXPECT_FALSE(chooserStarts.empty()) << "no folder chooser was opened";
    std::cout << "clicked " << clicked << " controls" << std::endl;
    EXPECT_GT(clicked, 60);
    const auto listed = [](const std::vector<std::string>& lines) {
        std::string all;
        for (const auto& line : lines) {
            all += line + "\n  ";
        }
        return all;
    };
    EXPECT_TRUE(dead.empty()) << "controls that did nothing:\n  " << listed(dead);
    EXPECT_TRUE(badHandOffs.empty())
        << "hand-offs this desktop cannot open:\n  " << listed(badHandOffs);
}

namespace {

// The list rows the window shows now: the name each is spoken by.
void collectVisibleRows(QQuickWindow* window, QQuickItem* item, QStringList& names) {
    if (!item->isVisible() || item->opacity() <= 0) {
        return;
    }
    static const QRegularExpression rowName(
        QStringLiteral("^(row|listRow|gridRow|leftover|tool)_"));
    const bool row = !item->property("rowId").toString().isEmpty() ||
                     rowName.match(item->objectName()).hasMatch();
    if (row && item->height() > 0 && reachableByPointer(window, item)) {
        if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item)) {
            names.append(accessible->text(QAccessible::Name));
        }
        return;
    }
    const auto children = item->childItems();
    for (QQuickItem* child : children) {
        collectVisibleRows(window, child, names);
    }
}

}  // namespace

namespace {

// The names of the controls the window shows now that cannot be used, less
// the names some usable control shown also carries.
std::set<QString> disabledControlNames(QQuickWindow* window) {
    std::vector<QPointer<QQuickItem>> controls;
    collectControls(window, window->contentItem(), controls, true);
    std::set<QString> disabled;
    std::set<QString> usable;
    for (const QPointer<QQuickItem>& control : controls) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control.data());
        if (accessible != nullptr) {
            (control->isEnabled() ? usable : disabled).insert(accessible->text(QAccessible::Name));
        }
    }
    for (const QString& name : usable) {
        disabled.erase(name);
    }
    return disabled;
}

}  // namespace

// Each screen read over AT-SPI as a screen reader reads it: no interactive
// element without a name, every list row the window shows is in the tree, and
// a control that cannot be used now (a dimmed "Delete Selected" with nothing
// chosen) is heard as unavailable: neither enabled nor sensitive.
TEST_F(MainWindowTest, AScreenReaderHearsEveryControlByNameAndEveryVisibleRow) {
    if (const auto why = startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    open(true, "light");
    scanCaches({{"com.example.Mail", 1'200'000'000}, {"com.example.Photos", 340'000'000}});
    int disabledHeard = 0;
    for (const char* nav :
         {"Overview", "storage", "App Caches", "Browser Caches", "privacy", "Protection",
          "Developer Tools", "Large Files", "duplicates", "App Uninstaller", "Settings"}) {
        SCOPED_TRACE(nav);
        click(named(QStringLiteral("navRow_") + QLatin1String(nav)));
        vorlo::testing::waitForStillFrames(window_, 300);
        const std::set<QString> disabled = disabledControlNames(window_);
        const auto tree = readAccessibleTree();
        ASSERT_TRUE(tree.has_value());
        int named = 0;
        std::vector<std::string> unnamed;
        std::set<QString> spoken;
        for (const SpokenElement& element : *tree) {
            spoken.insert(element.name);
            if (element.interactive && disabled.count(element.name) == 1) {
                ++disabledHeard;
                EXPECT_FALSE(element.has("enabled") || element.has("sensitive"))
                    << "\"" << element.name.toStdString() << "\" cannot be used, but reports "
                    << element.states.join(',').toStdString();
            }
            EXPECT_FALSE(element.name.contains(QStringLiteral("undefined")))
                << element.role.toStdString() << " \"" << element.name.toStdString() << "\"";
            if (!element.interactive) {
                continue;
            }
            if (element.name.trimmed().isEmpty()) {
                unnamed.push_back(element.role.toStdString());
            } else {
                ++named;
            }
        }
        QStringList rows;
        collectVisibleRows(window_, window_->contentItem(), rows);
        int rowsInTree = 0;
        for (const QString& row : rows) {
            const bool found = spoken.count(row) == 1;
            rowsInTree += found ? 1 : 0;
            EXPECT_TRUE(found) << "row \"" << row.toStdString() << "\" is not in the tree";
        }
        std::cout << nav << ": " << tree->size() << " elements showing, " << named
                  << " interactive named, " << unnamed.size() << " unnamed; " << rowsInTree
                  << " of " << rows.size() << " visible rows in the tree" << std::endl;
        EXPECT_GT(named, 5);
        EXPECT_TRUE(unnamed.empty()) << unnamed.size() << " unnamed, the first a "
                                     << (unnamed.empty() ? "" : unnamed.front());
        // Every line the window shows, the sidebar's figures too, is heard,
        // scrolled into view or not.
        const auto everything = readAccessibleTree(true);
        ASSERT_TRUE(everything.has_value());
        const QStringList unheard =
            vorlo::testing::unheardLines(window_->contentItem(), *everything);
        EXPECT_TRUE(unheard.isEmpty())
            << "lines not heard:\n  " << unheard.join(QStringLiteral("\n  ")).toStdString();
    }
    std::cout << disabledHeard << " controls heard that cannot be used" << std::endl;
    EXPECT_GT(disabledHeard, 0);
}

namespace {

// A layer that lies over the window: how to raise it, one of its own
// controls a screen reader must hear, and how to take it away.
struct Layer {
    const char* what;
    std::function<void()> show;
    const char* control;
    std::function<void()> hide;
};

// With each layer up in turn, `below` (a control of what it covers) is not
// heard and the layer's own control is; when what lies below has more
// controls than any layer, fewer interactive elements are read than
// uncovered. Once the last layer is gone `below` is heard again.
void expectOnlyTheTopLayerHeard(QQuickWindow* window, const QString& below,
                                const std::vector<Layer>& layers, bool belowHasMoreControls) {
    int interactive = 0;
    ASSERT_EQ(readNames(window, interactive).count(below), 1u) << below.toStdString();
    const int uncovered = interactive;
    for (const Layer& layer : layers) {
        SCOPED_TRACE(layer.what);
        layer.show();
        settleEvents();
        vorlo::testing::waitForStillFrames(window, 600);
        const auto covered = readNames(window, interactive);
        EXPECT_EQ(covered.count(below), 0u) << "a covered control is read";
        EXPECT_EQ(covered.count(QString::fromUtf8(layer.control)), 1u) << [&] {
            QStringList all;
            for (const QString& name : covered) {
                all.append(name);
            }
            return all.join(QStringLiteral(" | ")).toStdString();
        }();
        if (belowHasMoreControls) {
            EXPECT_LT(interactive, uncovered);
        }
        std::cout << layer.what << ": " << interactive << " interactive elements read, "
                  << uncovered << " uncovered" << std::endl;
        layer.hide();
        settleEvents();
        vorlo::testing::waitForStillFrames(window, 600);
    }
    // Each walk takes seconds: the uncovered tree is read again once, at the
    // end, when every layer is gone.
    EXPECT_EQ(readNames(window, interactive).count(below), 1u) << "the control is not read again";
}

}  // namespace

// What lies under a sheet, the outcome overlay or an alert (the store's, the
// quit question, a refusal) is not read: the sidebar's rows leave the tree
// while one is up, the covering layer's own controls are read, and the rows
// come back once it is gone.
TEST_F(MainWindowTest, AScreenReaderHearsOnlyTheLayerOnTop) {
    if (const auto why = startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    open(true, "light");
    expectOnlyTheTopLayerHeard(
        window_, QStringLiteral("Privacy Cleaner"),
        {
            {"sheet", [&] { click(named(QStringLiteral("navRow_memory"))); }, "Clear RAM Cache",
             [&] { QTest::keyClick(window_, Qt::Key_Escape); }},
            {"deletion sheet",
             [&] {
                 store().presentDeletionSheet();
                 cleaning_->values.showDeletionSheet = true;
                 cleaning_->publish();
             },
             "Cancel",
             [&] {
                 store().dismissDeletionSheet();
                 cleaning_->values.showDeletionSheet = false;
                 cleaning_->publish();
             }},
            {"alert", [&] { raiseAlert(); }, "Pause", [&] { dropAlert(); }},
            {"outcome overlay", [&] { showOutcome(); }, "Done", [&] { dropOutcome(); }},
            {"quit question", [&] { askToQuit(); }, "Keep Cleaning", [&] { answerKeepCleaning(); }},
            {"refusal",
             [&] {
                 shell_->outsideAlerts().showRefusal({"Glimbrook is busy", "Try later."});
             },
             "Glimbrook is busy", [&] { shell_->outsideAlerts().respond(0); }},
        },
        true);
}

// Every sheet and dialog is heard as a dialog with a name, each of its
// controls by a name of its own (two "Review" buttons say what each opens),
// and the deletion sheet's candidates as the lines of a list, as the Large
// Files sheets' are. The folder chooser's parts (its up button, its list of
// folders, its button bar) are named by what they do.
TEST_F(MainWindowTest, AScreenReaderHearsEverySheetByNameAndItsLines) {
    if (const auto why = startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    storeCleaning_ = true;
    open(true, "light");
    scanCaches({{"com.example.Mail", 1'200'000'000}, {"com.example.Photos", 340'000'000}});
    click(named(QStringLiteral("navRow_App Caches")));
    click(named(QStringLiteral("selectAllBox")));
    ASSERT_EQ(store().selectedCount(), 2);
    struct Sheet {
        const char* what;
        std::function<void()> show;
        std::function<void()> hide;
        const char* listItem;
    };
    const auto escape = [&] { QTest::keyClick(window_, Qt::Key_Escape); };
    // A file iCloud could take back, and the leftovers of an app removed
    // elsewhere: the store raises their sheets as it would for real rows.
    const LargeFile cloud = downloadedFromICloud();
    const RemovedAppLeftoverPlan leftovers = leftoversOfAGoneApp();
    const std::vector<Sheet> sheets = {
        {"RAM Booster", [&] { click(named(QStringLiteral("navRow_memory"))); }, escape, nullptr},
        {"deletion", [&] { click(named(QStringLiteral("header_primary"))); }, escape,
         "com.example.Mail"},
        {"look deeper",
         [&] {
             fake_.fullDiskAccess = false;
             store().setLookDeeperPresented(true);
         },
         [&] {
             escape();
             fake_.fullDiskAccess = true;
         },
         nullptr},
        {"remove download", [&] { store().requestRemoveDownloads(cloud); }, escape, "Trip.mov"},
        {"removed app's leftovers", [&] { store().setRemovedAppLeftoverPlan(leftovers); }, escape,
         nullptr},
        {"clean safe items",
         [&] {
             click(named(QStringLiteral("navRow_Overview")));
             emit shell_->headerActions().safeCleanConfirmationRequested();
         },
         escape, nullptr},
        {"folder chooser",
         [&] {
             click(named(QStringLiteral("navRow_App Uninstaller")));
             QMetaObject::invokeMethod(named<QObject>(QStringLiteral("appFolderDialog")), "open");
         },
         escape, nullptr},
    };
    for (const Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.what);
        sheet.show();
        settle();
        vorlo::testing::waitForStillFrames(window_, 600);
        const auto tree = vorlo::testing::readAccessibleTree();
        ASSERT_TRUE(tree.has_value());
        int dialogs = 0;
        bool listed = sheet.listItem == nullptr;
        QStringList heard;
        // Inside a dialog: how deep it is, and the names of its buttons.
        int dialogDepth = -1;
        std::set<QString> buttons;
        for (const SpokenElement& element : *tree) {
            heard.append(element.role + ":" + element.name);
            if (sheet.listItem != nullptr && element.role == QStringLiteral("list item") &&
                element.name.startsWith(QLatin1String(sheet.listItem))) {
                listed = true;
            }
            if (dialogDepth >= 0 && element.depth <= dialogDepth) {
                dialogDepth = -1;
            }
            if (element.role == QStringLiteral("dialog")) {
                ++dialogs;
                EXPECT_FALSE(element.name.isEmpty()) << "an unnamed dialog";
                dialogDepth = element.depth;
                buttons.clear();
                continue;
            }
            if (dialogDepth < 0) {
                continue;
            }
            const std::string where = element.role.toStdString() + " in a dialog";
            if (element.interactive || element.role == QStringLiteral("list") ||
                element.role == QStringLiteral("page tab list")) {
                EXPECT_FALSE(element.name.trimmed().isEmpty())
                    << "an unnamed " << where << ", after "
                    << heard.mid(std::max<qsizetype>(0, heard.size() - 4))
                           .join(QStringLiteral(" | "))
                           .toStdString();
            }
            if (element.role == QStringLiteral("push button")) {
                EXPECT_TRUE(buttons.insert(element.name).second)
                    << "two buttons named \"" << element.name.toStdString() << "\"";
            }
        }
        EXPECT_GE(dialogs, 1) << heard.join(QStringLiteral(" | ")).toStdString();
        if (QLatin1String(sheet.what) == QLatin1String("folder chooser")) {
            vorlo::testing::saveLightAndDarkScreenshots(window_, *defaults_,
                                                        QStringLiteral("window-folder-chooser"));
        }
        EXPECT_TRUE(listed) << heard.join(QStringLiteral(" | ")).toStdString();
        sheet.hide();
        settle();
    }
}

// What a screen does not show is not in the screen reader's tree either: on
// every tab, the whole tree (read with what is not showing) holds no hidden
// element of the Mac's own parts this desktop never shows (Full Disk Access,
// Time Machine snapshots, the configuration profile's guide), and no name in
// the Mac's words.
TEST_F(MainWindowTest, AScreenReadersTreeHoldsNoHiddenMacParts) {
    if (const auto why = startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    open(true, "light");
    scanCaches({{"com.example.Mail", 1'200'000'000}, {"com.example.Photos", 340'000'000}});
    for (const char* nav : {"Overview", "App Caches", "Browser Caches", "Protection",
                            "Developer Tools", "App Uninstaller", "Settings", "storage"}) {
        SCOPED_TRACE(nav);
        click(named(QStringLiteral("navRow_") + QLatin1String(nav)));
        vorlo::testing::waitForStillFrames(window_, 300);
        const auto tree = readAccessibleTree(true);
        ASSERT_TRUE(tree.has_value());
        EXPECT_GT(tree->size(), 20u);
        const QStringList mac = vorlo::testing::macElements(*tree);
        EXPECT_TRUE(mac.isEmpty()) << mac.join(QStringLiteral("\n")).toStdString();
    }
}

// Onboarding lies over the main window's content, which is not read; while
// an alert or the quit question lies over the onboarding step, the step's
// button is not read either. (The first clean's overlay over the step is
// read in the onboarding's own tests, which run that clean.)
TEST_F(MainWindowTest, AScreenReaderHearsOnlyTheLayerOnTopOfOnboarding) {
    if (const auto why = startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    defaults_->setBool("hasCompletedOnboarding", false);
    open(true, "light");
    ASSERT_TRUE(shown(QStringLiteral("onboardingFlow")));
    auto* primary = named(QStringLiteral("onboardingPrimary"));
    ASSERT_NE(primary, nullptr);
    const QString step = QAccessible::queryAccessibleInterface(primary)->text(QAccessible::Name);
    ASSERT_FALSE(step.isEmpty());
    int interactive = 0;
    EXPECT_EQ(readNames(window_, interactive).count(QStringLiteral("Privacy Cleaner")), 0u)
        << "the main window's sidebar is read under onboarding";
    expectOnlyTheTopLayerHeard(
        window_, step,
        {
            {"alert", [&] { raiseAlert(); }, "Pause", [&] { dropAlert(); }},
            {"quit question", [&] { askToQuit(); }, "Keep Cleaning", [&] { answerKeepCleaning(); }},
            {"refusal",
             [&] {
                 shell_->outsideAlerts().showRefusal({"Glimbrook is busy", "Try later."});
             },
             "Glimbrook is busy", [&] { shell_->outsideAlerts().respond(0); }},
        },
        false);
}

// Return presses the onboarding step's main button, but not while an alert
// lies over the step: there the alert's buttons are the user's choice.
TEST_F(MainWindowTest, UnderAnAlertReturnLeavesTheOnboardingStepAlone) {
    defaults_->setBool("hasCompletedOnboarding", false);
    open(true, "light");
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    const auto welcome = shell_->onboarding().step();
    // Onboarding shows the alerts over its own steps.
    const auto alertShown = [&] {
        QObject* flow = search(window_->contentItem(), QStringLiteral("onboardingFlow"));
        auto* alert =
            flow ? qobject_cast<QQuickItem*>(search(flow, QStringLiteral("alert_uncommittedGit")))
                 : nullptr;
        return alert != nullptr && alert->isVisible();
    };
    raiseAlert();
    ASSERT_TRUE(eventually(alertShown, 2000));
    QTest::keyClick(window_, Qt::Key_Return);
    settle();
    EXPECT_EQ(shell_->onboarding().step(), welcome);
    dropAlert();
    ASSERT_TRUE(eventually([&] { return !alertShown(); }, 2000));
    QTest::keyClick(window_, Qt::Key_Return);
    EXPECT_TRUE(eventually([&] { return shell_->onboarding().step() != welcome; }, 2000));
}

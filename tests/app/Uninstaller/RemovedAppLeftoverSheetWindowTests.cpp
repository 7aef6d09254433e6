#include <gtest/gtest.h>

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <filesystem>

#include "app/AccessibleTree.hpp"
#include "app/AppEnvironment.hpp"
#include "app/AppShell.hpp"
#include "app/FinderRevealRecorder.hpp"
#include "app/HeardDialog.hpp"
#include "app/WindowTestFixture.hpp"
#include "app/WindowTestSupport.hpp"
#include "core/Store/StoreFixture.hpp"
#include "core/Store/VorloStore.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/InstalledAppFixture.hpp"
#include "support/OwnCleanupRecords.hpp"
#include "support/TempDir.hpp"

// The review of what an app removed outside the app left behind, in the main
// window on a virtual display: the real store finds the leftovers of a
// fixture home, the sheet shows them with the icon of the bundle in the
// Trash, ticks its own copy, keeps the files on Escape and moves what stays
// ticked into the sandbox's Trash on confirm.

using namespace vorlo;
using vorlo::testing::FakeScanSources;
using vorlo::testing::QmlWarnings;
using vorlo::testing::ScopedEnv;
using vorlo::testing::settleEvents;
using vorlo::testing::TempDir;

namespace {

namespace fs = std::filesystem;

MainTask<void> offerReview(VorloStore& store, InstalledApp app, std::string trashed) {
    auto plan = co_await store.removedAppLeftoverPlan(std::move(app), {}, std::move(trashed));
    store.setRemovedAppLeftoverPlan(std::move(plan));
}

class RemovedAppLeftoverSheetWindow : public vorlo::testing::WindowTestFixture<> {
  protected:
    void SetUp() override {
        if (const auto why = vorlo::testing::missingSessionBus()) {
            GTEST_SKIP() << *why;
        }
        // Before the window: some tests read the tree as a screen reader does.
        startAccessibilityBusFirst();
        useOwnDataHome();
        Locations::setSystemRoot(dir_ / "system");
        dir_.makeDir("system/Applications");
        trashed_ = vorlo::testing::writeInstalledApp(dir_, "data/Trash/files/Gone.app",
                                                     std::string("com.gone.app"));
        dir_.writeFile("home/Library/Application Support/com.gone.app/data",
                       std::string(5000, 'd'));
        dir_.writeFile("home/Library/Preferences/com.gone.app.plist", std::string(100, 'p'));
        useOwnSettings();
        watchQmlWarnings();

        AppEnvironment::Options options;
        VorloStore::Dependencies deps;
        vorlo::testing::useOwnCleanupRecords(deps);
        deps.scanSources = fake_.make();
        deps.scanSources->fullAccessStep = [](ScanStep, bool) -> MainTask<void> { co_return; };
        deps.initialFullDiskAccess = [] { return true; };
        options.storeDependencies = std::move(deps);
        environment_ = std::make_unique<AppEnvironment>(*defaults_, std::move(options));
        shell_ = std::make_unique<AppShell>(*environment_, SystemColorScheme::live());
        ASSERT_TRUE(shell_->load());
        window_ = shell_->mainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
        settleEvents();
    }
    void TearDown() override {
        scope_.reset();
        shell_.reset();
        environment_.reset();
        Locations::setSystemRoot("");
        expectNoQmlWarnings();
    }

    VorloStore& store() { return environment_->store(); }
    QQuickItem* named(const QString& name) { return vorlo::testing::findItem(window_, name); }
    bool shown(const QString& name) {
        auto* item = named(name);
        return item != nullptr && item->isVisible();
    }
    void click(const QString& name) { vorlo::testing::clickItem(window_, named(name)); }
    std::string at(const std::string& relative) const { return dir_ / ("home/" + relative); }
    QString row(const std::string& relative) const {
        return QStringLiteral("leftoverReviewItem_") + QString::fromStdString(at(relative));
    }

    void review() {
        InstalledApp gone;
        gone.name = "Gone";
        gone.bundleURL = dir_ / "system/Applications/Gone.app";
        gone.bundleID = "com.gone.app";
        scope_->spawn(offerReview(store(), gone, trashed_));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown("removedAppLeftoverSheet"); }, 10000));
        settleEvents();
    }

    // The controls Tab reaches in the sheet, each with its ring and a name.
    QStringList tabOrder(int presses) { return vorlo::testing::tabOrder(window_, presses); }

    ScopedEnv home_{"HOME", dir_.makeDir("home")};
    FakeScanSources fake_;
    std::string trashed_;
    std::unique_ptr<AppEnvironment> environment_;
    std::unique_ptr<AppShell> shell_;
    QQuickWindow* window_ = nullptr;
    std::unique_ptr<TaskScope> scope_ = std::make_unique<TaskScope>();
};

}  // namespace

TEST_F(RemovedAppLeftoverSheetWindow, KeepsTheFilesOrMovesWhatStaysTicked) {
    // The sheet comes while the user is elsewhere in the window; closed, it
    // gives the focus back there.
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    QQuickItem* elsewhere = named("navRow_Settings");
    ASSERT_NE(elsewhere, nullptr);
    elsewhere->forceActiveFocus(Qt::TabFocusReason);
    review();
    LeftoverReviewSheetViewModel& sheet = shell_->removedAppLeftovers();
    EXPECT_EQ(sheet.title(), QStringLiteral("Gone left files behind"));
    EXPECT_EQ(sheet.iconBundlePath(), QString::fromStdString(trashed_));
    EXPECT_EQ(sheet.confirmTitle(), QStringLiteral("Move 2 to Trash"));
    EXPECT_TRUE(shown("leftoverReviewBundleIcon"));
    const QString support = row("Library/Application Support/com.gone.app");
    const QString preferences = row("Library/Preferences/com.gone.app.plist");
    ASSERT_TRUE(shown(support));
    ASSERT_TRUE(shown(preferences));

    // Every control is reached by Tab, rows first, then the two buttons, and
    // Tab stays inside the sheet.
    const QStringList order = tabOrder(5);
    EXPECT_EQ(order, (QStringList{support, preferences, QStringLiteral("leftoverReviewCancel"),
                                  QStringLiteral("leftoverReviewConfirm"), support}));
    vorlo::testing::saveLightAndDarkScreenshots(window_, *defaults_, "removed-app-leftovers");
    // A screen reader hears it as a dialog named by its title that says its
    // explanation and size line (where the bus runs).
    if (!missingAccessibilityBus_) {
        const auto tree = vorlo::testing::readAccessibleTree();
        ASSERT_TRUE(tree.has_value());
        const auto heard = vorlo::testing::heardDialog(*tree, sheet.title());
        ASSERT_TRUE(heard.found) << vorlo::testing::shownDialogs(*tree).toStdString();
        for (const QString& line : {sheet.explanation(), sheet.sizeLine()}) {
            ASSERT_FALSE(line.isEmpty());
            EXPECT_TRUE(heard.description.contains(line)) << heard.description.toStdString();
            EXPECT_TRUE(std::any_of(heard.inside.begin(), heard.inside.end(),
                                    [&](const auto& element) { return element.name == line; }))
                << line.toStdString();
        }
    }

    // Escape after any Tab keeps the files.
    vorlo::testing::expectHoldsTheKeyboard(window_, "removedAppLeftoverSheet", 4, elsewhere);
    settleEvents();
    EXPECT_FALSE(store().removedAppLeftoverPlan());
    EXPECT_FALSE(shown("removedAppLeftoverSheet"));
    EXPECT_TRUE(fs::exists(at("Library/Preferences/com.gone.app.plist")));

    // Unticking changes only the sheet's copy; nothing ticked, no confirm.
    review();
    click(preferences);
    EXPECT_EQ(sheet.confirmTitle(), QStringLiteral("Move 1 to Trash"));
    EXPECT_TRUE(store().removedAppLeftoverPlan()->items[1].isSelected);
    click(support);
    EXPECT_FALSE(named("leftoverReviewConfirm")->isEnabled());
    EXPECT_EQ(sheet.sizeLine(), QStringLiteral("Moving 0 bytes to Trash"));
    click(preferences);
    click("leftoverReviewConfirm");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !fs::exists(at("Library/Preferences/com.gone.app.plist")); }, 10000));
    EXPECT_TRUE(fs::exists(at("Library/Application Support/com.gone.app")));
    EXPECT_FALSE(shown("removedAppLeftoverSheet"));
    EXPECT_TRUE(fs::exists(dir_ / "data/Trash/files/com.gone.app.plist"));
}

// A row's right-click, or its Menu key, opens the file manager's menu for
// the item's one location; a choice there acts on that item and ticks
// nothing, and Escape closes the menu, not the sheet.
TEST_F(RemovedAppLeftoverSheetWindow, ARowsRightClickOrMenuKeyOffersItsLocation) {
    vorlo::testing::FinderRevealRecorder finder(
        vorlo::testing::FinderRevealRecorder::Copies::recorded);
    const auto& revealed = finder.revealed;
    const auto& copied = finder.copied;
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    review();
    const std::string plist = at("Library/Preferences/com.gone.app.plist");
    const std::string support = at("Library/Application Support/com.gone.app");
    QObject* menu = vorlo::testing::findObject(window_->contentItem(), "leftoverReviewItemMenu");
    ASSERT_NE(menu, nullptr);

    vorlo::testing::clickItem(window_, named(row("Library/Preferences/com.gone.app.plist")),
                              Qt::RightButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 2000));
    vorlo::testing::waitForStillFrames(window_, 400);
    const QStringList titles = vorlo::testing::menuTitles(menu);
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Show in File Manager"), QStringLiteral("Copy Path")}));
    EXPECT_TRUE(
        named(row("Library/Preferences/com.gone.app.plist"))->property("menuActive").toBool());
    vorlo::testing::saveLightAndDarkScreenshots(window_, *defaults_,
                                                "removed-app-leftover-row-menu");
    vorlo::testing::clickItem(window_, vorlo::testing::menuItems(menu).at(0));
    EXPECT_EQ(revealed, (std::vector<std::vector<std::string>>{{plist}}));
    EXPECT_TRUE(store().removedAppLeftoverPlan()->items[1].isSelected);
    EXPECT_EQ(shell_->removedAppLeftovers().confirmTitle(), QStringLiteral("Move 2 to Trash"));

    QQuickItem* supportRow = named(row("Library/Application Support/com.gone.app"));
    supportRow->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }, 2000));
    QTest::keyClick(window_, Qt::Key_Menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 2000));
    vorlo::testing::waitForStillFrames(window_, 400);
    vorlo::testing::clickItem(window_, vorlo::testing::menuItems(menu).at(1));
    EXPECT_EQ(copied, (std::vector<std::string>{support}));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }, 2000));
    QTest::keyClick(window_, Qt::Key_Menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 2000));
    vorlo::testing::waitForStillFrames(window_, 400);
    QTest::keyClick(window_, Qt::Key_Escape);
    settleEvents();
    EXPECT_FALSE(menu->property("visible").toBool());
    EXPECT_TRUE(shown("removedAppLeftoverSheet"));

    // Shift+F10 opens it too, and a screen reader has its two entries as the
    // row's actions.
    supportRow->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window_, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 2000));
    QTest::keyClick(window_, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }, 2000));
    vorlo::testing::actAsScreenReader(supportRow, QStringLiteral("Show in File Manager"));
    vorlo::testing::actAsScreenReader(supportRow, QStringLiteral("Copy Path"));
    EXPECT_EQ(revealed, (std::vector<std::vector<std::string>>{{plist}, {support}}));
    EXPECT_EQ(copied, (std::vector<std::string>{support, support}));
}

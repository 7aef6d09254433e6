#include <gtest/gtest.h>

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <filesystem>

#include "app/AppEnvironment.hpp"
#include "app/AppShell.hpp"
#include "app/WindowTestSupport.hpp"
#include "core/Store/StoreFixture.hpp"
#include "core/Store/VorloStore.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/InstalledAppFixture.hpp"
#include "support/TempDir.hpp"

// The App Uninstaller tab in the main window on a virtual display, over the
// real store and real app bundles of a fixture root: the grid with a suite's
// tray, the list with a suite expanded, search, the leftovers segment, adding
// an app folder from the apps segment and from the header's popover, and the
// removed-app watcher's sidebar card in each health.

using namespace vorlo;
using vorlo::testing::FakeScanSources;
using vorlo::testing::QmlWarnings;
using vorlo::testing::ScopedEnv;
using vorlo::testing::settleEvents;
using vorlo::testing::TempDir;

namespace {

class UninstallerWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
            GTEST_SKIP() << "needs a private session bus (scripts/test provides one)";
        }
        Locations::setSystemRoot(dir_ / "system");
        dir_.makeDir("data/Trash/files");
        defaults_ = std::make_unique<UserDefaults>(dir_ / "defaults.json");
        defaults_->setBool("hasCompletedOnboarding", true);
        warnings_ = std::make_unique<QmlWarnings>();
    }
    void TearDown() override {
        scope_.reset();
        shell_.reset();
        environment_.reset();
        Locations::setSystemRoot("");
        if (warnings_) {
            EXPECT_TRUE(warnings_->list().isEmpty()) << warnings_->list().join('\n').toStdString();
            warnings_.reset();
        }
    }

    // The bundles of /Applications: two apps and a suite of three (one its
    // uninstaller) signed by one team, found by the store as a scan would.
    void open() {
        const std::string apps = "system/Applications/";
        for (const char* name : {"Alpha", "Beta Notes"}) {
            paths_.push_back(vorlo::testing::writeInstalledApp(dir_, apps + name + ".app",
                                                               std::string("com.example.") + name));
        }
        for (const char* name : {"Studio", "Studio Helper", "Uninstall Studio"}) {
            paths_.push_back(vorlo::testing::writeInstalledApp(
                dir_, apps + "Studio Suite/" + name + ".app", std::string("com.studio.") + name));
        }
        AppEnvironment::Options options;
        VorloStore::Dependencies deps;
        deps.scanSources = fake_.make();
        // The apps come from the test, not from a launch scan racing it.
        deps.scanSources->fullAccessStep = [](ScanStep, bool) -> MainTask<void> { co_return; };
        deps.initialFullDiskAccess = [] { return true; };
        deps.appTeamIDReader = [](const std::string& bundle) -> std::optional<std::string> {
            return bundle.find("/Studio Suite/") != std::string::npos ? std::optional("TEAM000001")
                                                                      : std::nullopt;
        };
        deps.openApplication = [this](const std::string& path) { opened_.push_back(path); };
        options.storeDependencies = std::move(deps);
        options.diskReader = [] {
            return std::optional<VolumeCapacity>(VolumeCapacity{500'000'000'000, 120'000'000'000});
        };
        environment_ = std::make_unique<AppEnvironment>(*defaults_, std::move(options));
        shell_ = std::make_unique<AppShell>(*environment_, SystemColorScheme::live());
        ASSERT_TRUE(shell_->load());
        window_ = shell_->mainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
        store().refreshAppFolderPaths();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !store().appFolderPaths().roots.empty(); }, 5000));
        std::vector<InstalledApp> installed;
        std::int64_t size = 40'000'000;
        for (const auto& path : paths_) {
            InstalledApp app;
            app.bundleURL = path;
            app.name = std::filesystem::path(path).stem().string();
            app.bundleID = "com.example." + app.name;
            app.bundleSizeBytes = size;
            size += 35'000'000;
            installed.push_back(app);
        }
        store().setInstalledApps(installed);
        store().setHasCompletedInstalledAppsScan(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !store().appSuiteGroups().empty(); }, 5000));
        store().setSelectedTab(VorloStore::Tab::uninstaller);
        settleEvents();
    }
    VorloStore& store() { return environment_->store(); }
    QQuickItem* named(const QString& name) { return vorlo::testing::findItem(window_, name); }
    bool shown(const QString& name) {
        auto* item = named(name);
        return item != nullptr && item->isVisible();
    }
    void click(const QString& name) { vorlo::testing::clickItem(window_, named(name)); }
    void screenshots(const QString& name) {
        vorlo::testing::saveLightAndDarkScreenshots(window_, *defaults_, name);
    }
    std::string id(int index) const { return InstalledApp{.bundleURL = paths_[index]}.id(); }
    std::string suiteID() const { return dir_ / "system/Applications/Studio Suite"; }

    // The controls Tab reaches from the window's start; each focused one
    // shows its ring and has a name for screen readers.
    QStringList tabOrder(int presses) {
        window_->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_));
        QStringList names;
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(window_, Qt::Key_Tab);
            QQuickItem* focused = window_->activeFocusItem();
            if (focused == nullptr) {
                continue;
            }
            names.append(focused->objectName());
            if (auto* ring = qobject_cast<QQuickItem*>(
                    vorlo::testing::findObject(focused, QStringLiteral("focusRing")))) {
                EXPECT_TRUE(ring->isVisible()) << focused->objectName().toStdString();
            }
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(focused);
            EXPECT_TRUE(accessible != nullptr && !accessible->text(QAccessible::Name).isEmpty())
                << focused->objectName().toStdString() << " " << focused->metaObject()->className();
        }
        return names;
    }

    TempDir dir_;
    ScopedEnv dataHome_{"XDG_DATA_HOME", dir_.makeDir("data")};
    ScopedEnv home_{"HOME", dir_.makeDir("home")};
    FakeScanSources fake_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<AppEnvironment> environment_;
    std::unique_ptr<AppShell> shell_;
    QQuickWindow* window_ = nullptr;
    std::unique_ptr<QmlWarnings> warnings_;
    std::vector<std::string> paths_;
    std::vector<std::string> opened_;
    // Ends its tasks before the store goes.
    std::unique_ptr<TaskScope> scope_ = std::make_unique<TaskScope>();
};

}  // namespace

TEST_F(UninstallerWindow, GridOpensASuiteAndTicksApps) {
    open();
    ASSERT_TRUE(shown("appGrid"));
    // Two apps and the suite folded into one tile: one grid row.
    EXPECT_TRUE(shown("gridRow_row:0"));
    EXPECT_TRUE(shown("tile_" + QString::fromStdString(id(0))));
    const QString suiteTile = "tile_group:" + QString::fromStdString(suiteID());
    ASSERT_TRUE(shown(suiteTile));
    click("tile_" + QString::fromStdString(id(1)));
    EXPECT_EQ(store().uninstall().selectedAppIDs, (std::set<std::string>{id(1)}));

    click(suiteTile);
    EXPECT_EQ(store().uninstallerNavigation().openGridAppGroupID, suiteID());
    ASSERT_TRUE(shown("groupTray"));
    // The tray's check box ticks every app of the suite.
    click("trayCheckbox");
    EXPECT_EQ(store().uninstall().selectedAppIDs,
              (std::set<std::string>{id(1), id(2), id(3), id(4)}));
    click("openUninstaller");
    EXPECT_EQ(opened_, (std::vector<std::string>{paths_[4]}));
    screenshots("uninstaller-grid-suite-open");

    const auto order = tabOrder(40);
    EXPECT_TRUE(order.contains("sectionTab_installedApps") || order.contains("appSearch") ||
                order.contains("viewMode_list"))
        << order.join(", ").toStdString();
    click("trayClose");
    EXPECT_EQ(store().uninstallerNavigation().openGridAppGroupID, std::nullopt);
}

TEST_F(UninstallerWindow, ListExpandsASuiteAndSearchFindsOne) {
    open();
    click("viewMode_list");
    EXPECT_EQ(defaults_->stringForKey("view.uninstaller.mode"), "list");
    ASSERT_TRUE(shown("appList"));
    const QString group = "listRow_group:" + QString::fromStdString(suiteID());
    ASSERT_TRUE(shown(group));
    EXPECT_FALSE(shown("listRow_group:" + QString::fromStdString(suiteID()) + "#note"));
    click(group);
    EXPECT_TRUE(store().uninstallerNavigation().expandedListAppGroupIDs.contains(suiteID()));
    EXPECT_TRUE(shown(group + "#note"));
    EXPECT_TRUE(shown(group + "/" + QString::fromStdString(id(2))));
    screenshots("uninstaller-list-suite-expanded");

    shell_->uninstall().setSearchQuery(QStringLiteral("beta"));
    settleEvents();
    EXPECT_TRUE(shown("listRow_" + QString::fromStdString(id(1))));
    EXPECT_FALSE(shown(group));
    screenshots("uninstaller-list-search");

    shell_->uninstall().setSearchQuery(QStringLiteral("zzz"));
    settleEvents();
    EXPECT_TRUE(shown("appsEmptyState"));
    screenshots("uninstaller-no-match");
}

TEST_F(UninstallerWindow, LeftoversSegmentTicksLiveRowsOnly) {
    open();
    std::vector<UninstallItem> live(2);
    live[0].path = dir_ / "home/Library/Caches/com.gone.Writer";
    live[0].sizeBytes = 12'000'000;
    live[0].category = UninstallCategory::caches;
    live[0].matchReason = MatchReason::bundleID;
    live[0].safetyInfo.headline = "com.gone.Writer";
    live[1].path = dir_ / "home/Library/Application Support/Writer";
    live[1].sizeBytes = 3'000'000;
    live[1].category = UninstallCategory::applicationSupport;
    live[1].matchReason = MatchReason::appName;
    live[1].safetyInfo.headline = "Writer";
    UninstallItem restored;
    restored.path = dir_ / "home/Library/Logs/Writer";
    restored.sizeBytes = 1'000;
    restored.category = UninstallCategory::logs;
    restored.matchReason = MatchReason::appName;
    restored.safetyInfo.headline = "Writer logs";
    auto selected = std::make_shared<std::set<std::string>>();
    UninstallerSources sources;
    sources.orphanLeftovers = [live] { return live; };
    sources.lastScanOrphanLeftovers = [restored] { return std::vector<UninstallItem>{restored}; };
    sources.orphanSelectedIDs = [selected] { return *selected; };
    sources.toggleOrphanSelected = [selected](const std::string& id) {
        if (selected->erase(id) == 0) {
            selected->insert(id);
        }
    };
    sources.setAllOrphansSelected = [selected](bool on, const std::vector<std::string>& ids) {
        for (const auto& id : ids) {
            on ? (void)selected->insert(id) : (void)selected->erase(id);
        }
    };
    shell_->uninstall().setSources(sources);
    settleEvents();
    ASSERT_TRUE(shown("sectionTabs"));
    click("sectionTab_leftovers");
    EXPECT_EQ(store().uninstallSection(), UninstallSection::leftovers);
    ASSERT_TRUE(shown("leftoverList"));
    click("leftover_" + QString::fromStdString(live[0].id()));
    EXPECT_EQ(*selected, (std::set<std::string>{live[0].id()}));
    // A restored row cannot be ticked.
    click("leftover_" + QString::fromStdString(restored.id()));
    EXPECT_EQ(selected->size(), 1U);
    click("leftoversSelectAll");
    EXPECT_EQ(*selected, (std::set<std::string>{live[0].id(), live[1].id()}));
    screenshots("uninstaller-leftovers");
    // The header's action follows the segment.
    EXPECT_FALSE(shown("appFoldersLink"));
}

TEST_F(UninstallerWindow, AddsAppFoldersAndListsThemInThePopover) {
    open();
    const std::string added = dir_.makeDir("home/Games");
    vorlo::testing::writeInstalledApp(dir_, "home/Games/Racer.app", std::string("com.racer"));
    dir_.writeFile("home/notes.txt", "x");
    shell_->uninstall().setSearchQuery(QStringLiteral("racer"));
    settleEvents();
    ASSERT_TRUE(shown("appsEmptyState"));
    // The chooser's answer: a file is refused with its reason.
    QMetaObject::invokeMethod(
        named("uninstallerTab"), "chosenFolder",
        Q_ARG(QVariant, QString::fromStdString("file://" + (dir_ / "home/notes.txt"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("appFolderAlert"); }, 5000));
    screenshots("uninstaller-add-folder-refused");
    click("appFolderAlertOK");
    EXPECT_FALSE(shown("appFolderAlert"));
    QMetaObject::invokeMethod(named("uninstallerTab"), "chosenFolder",
                              Q_ARG(QVariant, QString::fromStdString("file://" + added)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store().appFolderSummary().isWorthShowing(); }, 5000))
        << shell_->uninstall().appFolderMessage().toStdString();
    shell_->uninstall().setSearchQuery(QString());
    settleEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("appFoldersLink"); }, 5000));

    click("appFoldersLink");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("appFoldersPopoverContent"); }, 2000));
    EXPECT_TRUE(shown("appFolder_Games"));
    QMetaObject::invokeMethod(named("appFoldersLink"), "chosenFolder",
                              Q_ARG(QVariant, QString::fromStdString("file://" + added)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("appFoldersMessage"); }, 5000));
    screenshots("uninstaller-app-folders-popover");
    click("appFoldersSettings");
    EXPECT_EQ(store().selectedTab(), VorloStore::Tab::settings);
}

TEST_F(UninstallerWindow, WatcherNoticeFollowsTheHealth) {
    open();
    struct Fake {
        WatcherHealth health = WatcherHealth::checking;
        bool restarting = false;
        int fixes = 0;
        std::function<void()> changed;
    };
    auto fake = std::make_shared<Fake>();
    DeletedAppsWatcherSource source;
    source.health = [fake] { return fake->health; };
    source.isRestarting = [fake] { return fake->restarting; };
    source.fix = [fake] { ++fake->fixes; };
    source.turnOff = [fake] {
        fake->health = WatcherHealth::off;
        fake->changed();
    };
    source.observe = [fake](std::function<void()> changed) {
        fake->changed = std::move(changed);
        return Subscription([fake] { fake->changed = nullptr; });
    };
    shell_->watcherNotice().setSource(source);
    settleEvents();
    EXPECT_FALSE(shown("watcherNotice"));
    const std::vector<std::pair<WatcherHealth, QString>> states = {
        {WatcherHealth::needsApproval, "approval"},
        {WatcherHealth::notRunning, "not-running"},
        {WatcherHealth::failedToStart, "failed"}};
    for (const auto& [health, name] : states) {
        fake->health = health;
        fake->changed();
        settleEvents();
        ASSERT_TRUE(shown("watcherNotice"));
        screenshots("uninstaller-watcher-" + name);
    }
    click("watcherFix");
    EXPECT_EQ(fake->fixes, 1);
    fake->restarting = true;
    fake->changed();
    settleEvents();
    EXPECT_FALSE(named("watcherFix")->isEnabled());
    click("watcherFix");
    EXPECT_EQ(fake->fixes, 1);
    for (auto quiet : {WatcherHealth::running, WatcherHealth::checking}) {
        fake->health = quiet;
        fake->changed();
        settleEvents();
        EXPECT_FALSE(shown("watcherNotice"));
    }
    fake->health = WatcherHealth::notRunning;
    fake->restarting = false;
    fake->changed();
    settleEvents();
    click("watcherTurnOff");
    EXPECT_FALSE(shown("watcherNotice"));
}

TEST_F(UninstallerWindow, ReviewSheetShowsTheAppWithItsLeftovers) {
    dir_.writeFile("home/Library/Caches/com.example.Beta Notes/cache.db", std::string(4000, 'c'));
    open();
    click("tile_" + QString::fromStdString(id(1)));
    scope_->spawn(store().requestUninstallSelectedApps());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("uninstallReviewSheet"); }, 10000));
    const auto& plan = *store().uninstall().uninstallPlan;
    ASSERT_EQ(plan.apps.size(), 1U);
    EXPECT_EQ(shell_->uninstallReview().title(), QStringLiteral("Uninstall Beta Notes?"));
    // The bundle is ticked and listed first.
    EXPECT_TRUE(shown("reviewItem_" + QString::fromStdString(id(1))));
    EXPECT_EQ(shell_->uninstallReview().primaryTitle(),
              QStringLiteral("Move %1 to Trash").arg(plan.totalSelectedItems()));
    click("reviewItem_" + QString::fromStdString(id(1)));
    EXPECT_EQ(shell_->uninstallReview().primaryTitle(),
              QStringLiteral("Move %1 to Trash").arg(plan.totalSelectedItems() - 1));
    // The store's copy is untouched by the sheet's ticks.
    EXPECT_TRUE(store().uninstall().uninstallPlan->apps[0].items[0].isSelected);
    screenshots("uninstaller-review-sheet");
    click("reviewCancel");
    EXPECT_FALSE(store().uninstall().uninstallPlan.has_value());
    EXPECT_FALSE(shown("uninstallReviewSheet"));
}

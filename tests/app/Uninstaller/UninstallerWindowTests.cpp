#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QJSValue>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "app/AccessibleTree.hpp"
#include "app/AppEnvironment.hpp"
#include "app/AppShell.hpp"
#include "app/FinderRevealRecorder.hpp"
#include "app/HeardDialog.hpp"
#include "app/HeardFocus.hpp"
#include "app/ShownFocus.hpp"
#include "app/ShownIndicators.hpp"
#include "app/TextContrast.hpp"
#include "app/WindowTestFixture.hpp"
#include "app/WindowTestSupport.hpp"
#include "core/LastScan/LastScanStore.hpp"
#include "core/Store/LastScanRowConversion.hpp"
#include "core/Store/StoreFixture.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/FinderReveal.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/InstalledAppFixture.hpp"
#include "support/OwnCleanupRecords.hpp"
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

class UninstallerWindow : public vorlo::testing::WindowTestFixture<> {
  protected:
    void SetUp() override {
        if (const auto why = vorlo::testing::missingSessionBus()) {
            GTEST_SKIP() << *why;
        }
        // Before the window: some tests read the tree as a screen reader does.
        startAccessibilityBusFirst();
        Locations::setSystemRoot(dir_ / "system");
        useOwnDataHome();
        useOwnSettings();
        watchQmlWarnings();
    }
    void TearDown() override {
        scope_.reset();
        shell_.reset();
        environment_.reset();
        Locations::setSystemRoot("");
        expectNoQmlWarnings();
    }

    // A removed app's cache folder, listed as its leftover.
    UninstallItem leaveWritersCache() {
        dir_.writeFile("home/Library/Caches/com.gone.Writer/data.bin", std::string(12'000, 'x'));
        UninstallItem leftover;
        leftover.path = dir_ / "home/Library/Caches/com.gone.Writer";
        leftover.sizeBytes = 12'000;
        leftover.category = UninstallCategory::caches;
        leftover.matchReason = MatchReason::bundleID;
        orphans_ = {leftover};
        return leftover;
    }

    // A command-line tool that Homebrew installed.
    PackageManagerTool installWget() {
        PackageManagerTool wget;
        wget.manager = PackageManager::homebrew;
        wget.name = "wget";
        wget.locations = {dir_.makeDir("brew/Cellar/wget")};
        wget.sizeBytes = 4'000'000;
        tools_.managed = {wget};
        return wget;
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
            paths_.push_back(
                vorlo::testing::writeInstalledApp(dir_, apps + suiteFolder_ + "/" + name + ".app",
                                                  std::string("com.studio.") + name));
        }
        AppEnvironment::Options options;
        VorloStore::Dependencies deps;
        vorlo::testing::useOwnCleanupRecords(deps);
        deps.scanSources = fake_.make();
        // The apps come from the test, not from a launch scan racing it.
        deps.scanSources->fullAccessStep = [](ScanStep, bool) -> MainTask<void> { co_return; };
        deps.initialFullDiskAccess = [] { return true; };
        deps.appTeamIDReader = [suite = "/" + suiteFolder_ + "/"](
                                   const std::string& bundle) -> std::optional<std::string> {
            return bundle.find(suite) != std::string::npos ? std::optional("TEAM000001")
                                                           : std::nullopt;
        };
        deps.openApplication = [this](const std::string& path) { opened_.push_back(path); };
        // The leftovers and tools a scan finds are the test's; removing them
        // goes through the store's real deleter into the fixture's Trash.
        deps.scanSources->commandLineTools = [this]() -> MainTask<CommandLineToolScanResult> {
            co_return tools_;
        };
        LeftoverEffects leftovers;
        leftovers.home = dir_ / "home";
        leftovers.orphanStream = [this] {
            ScanEventStream<UninstallItem> stream;
            for (const auto& item : orphans_) {
                stream.inbox.push(item);
            }
            stream.inbox.finish();
            return stream;
        };
        leftovers.installedAppIndex = [] { return OrphanLeftoverScanPolicy::InstalledAppIndex{}; };
        leftovers.isOwnerPresent = [](const std::string&) { return false; };
        deps.leftoverEffects = leftovers;
        // None of the apps runs; the check is held while the test looks at
        // the window between the review and the outcome (bounded).
        auto uninstalling = UninstallEffects::live(dir_ / "home");
        uninstalling.runningInstances = [this](const InstalledApp&) {
            for (int i = 0; i < 1000 && holdQuitCheck_.load(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return std::vector<ListedProcess>{};
        };
        deps.uninstallEffects = std::move(uninstalling);
        CommandLineToolEffects tools;
        tools.home = dir_ / "home";
        tools.packageManagerUninstall = [this](const PackageManagerTool& tool) {
            std::lock_guard lock(managerRunsMutex_);
            managerRuns_.push_back(tool.name);
            return PackageManagerUninstaller::Outcome::removed();
        };
        tools.check.launchctl = [](const std::string&, const std::vector<std::string>&) {
            return std::optional(ProcessRunner::Output{});
        };
        // One listing in which nothing holds the tools' files.
        tools.check.openFiles = [this] {
            // Held while the test looks at the review mid-check (bounded).
            for (int i = 0; i < 1000 && holdCheck_.load(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return std::optional<std::string>("p1\ncbash\nn/dev/null\n");
        };
        tools.check.pause = [] {};
        tools.capacity = [](const std::string&) { return std::optional<VolumeCapacity>(); };
        deps.commandLineToolEffects = tools;
        deps.lastScanStore = lastScan_;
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
    std::string suiteID() const { return dir_ / ("system/Applications/" + suiteFolder_); }

    // Presses the control from the keyboard (the focus on it, then Space);
    // returns it.
    QQuickItem* pressFromTheKeyboard(const QString& name) {
        window_->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_));
        QQuickItem* control = named(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        if (control != nullptr) {
            control->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(window_, Qt::Key_Space);
        }
        return control;
    }

    // The controls Tab reaches from the window's start; each focused one
    // shows its ring and has a name for screen readers.
    QStringList tabOrder(int presses) { return vorlo::testing::tabOrder(window_, presses); }

    // Runs a store task to its end.
    void run(MainTask<void> task) {
        auto handle = scope_->spawn(std::move(task));
        ASSERT_TRUE(QTest::qWaitFor([&] { return handle.isFinished(); }, 10000));
    }
    bool inTrash(const std::string& name) {
        return std::filesystem::exists(dir_ / ("data/Trash/files/" + name));
    }

    ScopedEnv home_{"HOME", dir_.makeDir("home")};
    FakeScanSources fake_;
    std::unique_ptr<AppEnvironment> environment_;
    std::unique_ptr<AppShell> shell_;
    QQuickWindow* window_ = nullptr;
    std::vector<std::string> paths_;
    // The folder of the suite in /Applications.
    std::string suiteFolder_ = "Studio Suite";
    std::vector<std::string> opened_;
    std::vector<UninstallItem> orphans_;
    // The previous run's last-scan file, when the test has one.
    std::shared_ptr<LastScanStore> lastScan_;
    CommandLineToolScanResult tools_;
    std::mutex managerRunsMutex_;
    std::vector<std::string> managerRuns_;
    std::atomic<bool> holdCheck_ = false;
    std::atomic<bool> holdQuitCheck_ = false;
    // Ends its tasks before the store goes.
    std::unique_ptr<TaskScope> scope_ = std::make_unique<TaskScope>();
};

// The shown items below `root` whose names start with `prefix`, by name.
std::multimap<QString, QQuickItem*> shownNamed(QQuickItem* root, const QString& prefix) {
    std::multimap<QString, QQuickItem*> found;
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible()) {
            continue;
        }
        if (child->objectName().startsWith(prefix)) {
            found.emplace(child->objectName(), child);
        }
        found.merge(shownNamed(child, prefix));
    }
    return found;
}

// The `id` in the values a row or tile shows.
QString shownID(const QQuickItem* item) {
    const QVariant values = item->property("values");
    if (values.metaType() == QMetaType::fromType<QJSValue>()) {
        return qvariant_cast<QJSValue>(values).property(QStringLiteral("id")).toString();
    }
    return values.toMap().value(QStringLiteral("id")).toString();
}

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
                order.contains("viewMode_grid"))
        << order.join(", ").toStdString();
    click("trayClose");
    EXPECT_EQ(store().uninstallerNavigation().openGridAppGroupID, std::nullopt);
}

// A suite whose folder is named in markup (bold, an image from a server) is
// hinted by that name as it reads on disk: the hint draws plain text and
// fetches nothing.
TEST_F(UninstallerWindow, AMarkupSuiteNameIsHintedAsItsLiteralText) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // A name on disk holds no slash: the image's address is written in
    // entities, as markup may, and the bold is left open.
    suiteFolder_ =
        "<b>Studio <img src=\"http:&#47;&#47;127.0.0.1:" + std::to_string(server.serverPort()) +
        "&#47;x.png\">";
    open();
    QQuickItem* tile = named("tile_group:" + QString::fromStdString(suiteID()));
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->isVisible(); }, 5000));
    // The hint shown now under `item`, or nothing.
    const std::function<QObject*(QQuickItem*)> shownHint = [&](QQuickItem* item) -> QObject* {
        for (QObject* child : item->children()) {
            if (child->inherits("QQuickToolTipAttached")) {
                auto* tip = child->property("toolTip").value<QObject*>();
                if (tip != nullptr && tip->property("visible").toBool() &&
                    tip->property("parent").value<QQuickItem*>() == item) {
                    return tip;
                }
            }
        }
        for (QQuickItem* child : item->childItems()) {
            if (QObject* tip = shownHint(child)) {
                return tip;
            }
        }
        return nullptr;
    };
    QTest::mouseMove(window_,
                     tile->mapToScene(QPointF(tile->width() / 2, tile->height() - 8)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownHint(tile) != nullptr; }, 5000));
    const auto* label = shownHint(tile)->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->property("text").toString().contains(QString::fromStdString(suiteFolder_)))
        << label->property("text").toString().toStdString();
    EXPECT_EQ(label->property("textFormat").toInt(), int(Qt::PlainText));
    screenshots("uninstaller-markup-suite-hint");
    vorlo::testing::waitForStillFrames(window_, 2000);
    settleEvents();
    EXPECT_FALSE(server.hasPendingConnections()) << "the image was fetched";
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

// A screen reader's press on a view's button shows that view as a click does.
TEST_F(UninstallerWindow, AScreenReadersPressChoosesTheView) {
    open();
    vorlo::testing::actAsScreenReader(named("viewMode_list"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown("appList"); }, 2000));
    EXPECT_EQ(defaults_->stringForKey("view.uninstaller.mode"), "list");
}

// A screen reader hears the view switch as the group "App view" of two radio
// buttons, the view shown checked, and the check follows a new choice.
TEST_F(UninstallerWindow, AScreenReaderHearsWhichViewIsChosen) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    open();
    const auto heard = [&] {
        vorlo::testing::waitForStillFrames(window_, 300);
        const auto tree = vorlo::testing::readAccessibleTree();
        EXPECT_TRUE(tree.has_value());
        QStringList said;
        int groupDepth = -1;
        for (const auto& element : tree.value_or(std::vector<vorlo::testing::SpokenElement>{})) {
            if (groupDepth >= 0 && element.depth <= groupDepth) {
                groupDepth = -1;
            }
            if (element.role == QStringLiteral("panel") && element.name == "App view") {
                groupDepth = element.depth;
            } else if (groupDepth >= 0 && element.role == QStringLiteral("radio button")) {
                said.append(element.name +
                            (element.has("checked") ? QStringLiteral(":checked") : QString()));
            }
        }
        return said.join(QStringLiteral(" | ")).toStdString();
    };
    EXPECT_EQ(heard(), "List | Grid:checked");
    click("viewMode_list");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown("appList"); }, 2000));
    EXPECT_EQ(heard(), "List:checked | Grid");
}

// "Sort apps" is a pop-up list: opened by a click or by Space, it has the
// keyboard on the order in force, heard checked, not on its first option;
// Escape closes it back on its chip.
TEST_F(UninstallerWindow, TheSortListOpensOnTheOrderInForceByClickAndByKeyboard) {
    if (missingAccessibilityBus_) {
        GTEST_SKIP() << *missingAccessibilityBus_;
    }
    open();
    // A scan of the apps measures what each would free: every order can be chosen.
    run(store().scanInstalledApps());
    ASSERT_TRUE(QTest::qWaitFor([&] { return store().hasMeasuredAllRemovableTotals(); }, 10000));
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    QQuickItem* sort = named("appSortMenu");
    ASSERT_NE(sort, nullptr);
    const QVariantList options = sort->property("options").toList();
    const auto chosen = std::find_if(options.begin(), options.end(), [&](const QVariant& option) {
        return option.toMap().value("raw") == sort->property("current");
    });
    ASSERT_NE(chosen, options.end());
    ASSERT_NE(chosen, options.begin()) << "the test needs an order in force past the first";
    const QString title = chosen->toMap().value("title").toString();
    EXPECT_EQ(title, QStringLiteral("Name (A to Z)"));
    EXPECT_TRUE(options.front().toMap().value("enabled").toBool());
    const auto heardFocus = [&] { return vorlo::testing::heardFocus(window_); };
    const std::vector<std::pair<const char*, std::function<void()>>> openings{
        {"click",
         [&] {
             vorlo::testing::clickItem(
                 window_, qobject_cast<QQuickItem*>(
                              vorlo::testing::findObject(sort, QStringLiteral("sortChip"))));
         }},
        {"Space", [&] {
             sort->forceActiveFocus(Qt::TabFocusReason);
             QTest::keyClick(window_, Qt::Key_Space);
         }}};
    for (const auto& [how, opening] : openings) {
        SCOPED_TRACE(how);
        opening();
        EXPECT_EQ(heardFocus(), ("menu item: " + title + " (checked)").toStdString());
        QTest::keyClick(window_, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window_->activeFocusItem() == sort; }, 3000))
            << "the keyboard is not back on the list's chip";
    }
}

// A search field is heard as a field that takes typing: the node of its name
// is an editable text that has the focus while the user types, and what the
// user types and deletes is its text as it changes.
TEST_F(UninstallerWindow, TheSearchFieldIsHeardAsEditableText) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    open();
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    QQuickItem* search = named("appSearch");
    ASSERT_NE(search, nullptr);
    auto* editor = qobject_cast<QQuickItem*>(
        vorlo::testing::findObject(search, QStringLiteral("searchEditor")));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    editor->forceActiveFocus(Qt::TabFocusReason);
    // The editor's insertions and removals, as the bridge to the reader gets
    // them.
    static QStringList edits;
    edits.clear();
    const QAccessible::UpdateHandler bridge =
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (event->type() == QAccessible::TextInserted) {
                edits.append("+" + static_cast<QAccessibleTextInsertEvent*>(event)->textInserted());
            } else if (event->type() == QAccessible::TextRemoved) {
                edits.append("-" + static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved());
            }
        });
    for (const char key : {'b', 'e', 't', 'x'}) {
        QTest::keyClick(window_, key);
    }
    QTest::keyClick(window_, Qt::Key_Backspace);
    settleEvents();
    QAccessible::installUpdateHandler(bridge);
    EXPECT_EQ(edits.join(' ').toStdString(), "+b +e +t +x -x");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(editor);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->textInterface(), nullptr);
    EXPECT_EQ(accessible->textInterface()->text(0, -1), QStringLiteral("bet"));

    vorlo::testing::waitForStillFrames(window_, 300);
    const auto tree = vorlo::testing::readAccessibleTree();
    ASSERT_TRUE(tree.has_value());
    std::vector<vorlo::testing::SpokenElement> fields;
    for (const auto& element : *tree) {
        if (element.name == QStringLiteral("Search apps by name")) {
            fields.push_back(element);
        }
    }
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].role.toStdString(), "text");
    EXPECT_TRUE(fields[0].has("editable")) << fields[0].states.join(',').toStdString();
    EXPECT_TRUE(fields[0].has("focused")) << fields[0].states.join(',').toStdString();
}

// A screen reader hears an app's tile and row and a command-line tool's row
// with the Finder menu's actions (in this desktop's words), and a suite's
// tile and row with their own; each does what its menu entry or click does.
TEST_F(UninstallerWindow, AScreenReaderRunsTheNamedActionsOfAppsSuitesAndTools) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    const PackageManagerTool wget = installWget();
    const UninstallItem leftover = leaveWritersCache();
    open();
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    vorlo::testing::FinderRevealRecorder finder;
    const QString showInFinder =
        QString::fromStdString(PlatformWords::onThisDesktop("Show in Finder"));
    ASSERT_NE(showInFinder, QStringLiteral("Show in Finder"));
    const auto heard = [&](const QString& item) {
        QQuickItem* found = named(item);
        // A grid cell holds its tile.
        if (auto* tile =
                found != nullptr ? found->property("item").value<QQuickItem*>() : nullptr) {
            found = tile;
        }
        QAccessibleInterface* accessible =
            found != nullptr ? QAccessible::queryAccessibleInterface(found) : nullptr;
        EXPECT_NE(accessible, nullptr) << item.toStdString();
        return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
    };
    const auto actions = [](const QString& name) {
        const auto elements = vorlo::testing::readAccessibleElements(name);
        return elements.size() == 1 ? elements.front().actions : QStringList{};
    };
    const auto descriptions = [](const QString& name) {
        const auto elements = vorlo::testing::readAccessibleElements(name);
        return elements.size() == 1 ? elements.front().description : QString();
    };
    const auto finderActionsWork = [&](const QString& item, const std::string& path) {
        SCOPED_TRACE(item.toStdString());
        const QString name = heard(item);
        EXPECT_EQ(actions(name).mid(actions(name).size() - 2),
                  (QStringList{showInFinder, "Copy Path"}));
        finder.revealed.clear();
        ASSERT_TRUE(vorlo::testing::doAccessibleAction(name, showInFinder));
        EXPECT_TRUE_WITHIN(finder.revealed == std::vector<std::vector<std::string>>{{path}}, 2000);
        ASSERT_TRUE(vorlo::testing::doAccessibleAction(name, "Copy Path"));
        EXPECT_EQ_WITHIN(QGuiApplication::clipboard()->text().toStdString(), path, 2000);
    };
    const std::set<std::string> suite = {id(2), id(3), id(4)};

    vorlo::testing::waitForStillFrames(window_, 300);
    finderActionsWork("tile_" + QString::fromStdString(id(0)), paths_[0]);
    const QString suiteTile = heard("tile_group:" + QString::fromStdString(suiteID()));
    EXPECT_TRUE(descriptions(suiteTile).endsWith(QStringLiteral("Expand group")));
    ASSERT_TRUE(vorlo::testing::doAccessibleAction(suiteTile, "Select every app in the group"));
    EXPECT_EQ_WITHIN(store().uninstall().selectedAppIDs, suite, 2000);
    EXPECT_TRUE_WITHIN(actions(suiteTile).contains("Clear every app in the group"), 2000);
    ASSERT_TRUE(vorlo::testing::doAccessibleAction(suiteTile, "Clear every app in the group"));
    EXPECT_TRUE_WITHIN(store().uninstall().selectedAppIDs.empty(), 2000);

    click("viewMode_list");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("appList"); }, 2000));
    vorlo::testing::waitForStillFrames(window_, 300);
    finderActionsWork("listRow_" + QString::fromStdString(id(1)), paths_[1]);
    const QString suiteRow = heard("listRow_group:" + QString::fromStdString(suiteID()));
    EXPECT_EQ(descriptions(suiteRow), QStringLiteral("Expand group"));
    ASSERT_TRUE(vorlo::testing::doAccessibleAction(suiteRow, "Expand group"));
    EXPECT_TRUE_WITHIN(store().uninstallerNavigation().expandedListAppGroupIDs.contains(suiteID()),
                       2000);
    EXPECT_TRUE_WITHIN(actions(suiteRow).contains("Collapse group"), 2000);

    run(store().scanOrphanLeftovers());
    // The leftovers tab is made once the scan's result reaches the window.
    settleEvents();
    click("sectionTab_leftovers");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("leftoverList"); }, 2000));
    vorlo::testing::waitForStillFrames(window_, 300);
    finderActionsWork("leftover_" + QString::fromStdString(leftover.id()), leftover.path);

    run(store().scanCommandLineTools());
    click("sectionTab_commandLineTools");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("toolsSegment"); }, 2000));
    vorlo::testing::waitForStillFrames(window_, 300);
    finderActionsWork("tool_" + QString::fromStdString(wget.id()), wget.locations.front());
}

// Each section tab switches the section when clicked and from the keyboard,
// in the list view.
TEST_F(UninstallerWindow, EachSectionTabSwitchesTheSectionOnAClickAndFromTheKeyboard) {
    const UninstallItem leftover = leaveWritersCache();
    const PackageManagerTool wget = installWget();
    open();
    click("viewMode_list");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("appList"); }, 2000));
    run(store().scanOrphanLeftovers());
    run(store().scanCommandLineTools());
    settleEvents();
    struct Case {
        const char* tab;
        UninstallSection section;
    };
    const std::vector<Case> cases = {
        {"sectionTab_installedApps", UninstallSection::installedApps},
        {"sectionTab_leftovers", UninstallSection::leftovers},
        {"sectionTab_commandLineTools", UninstallSection::commandLineTools},
        {"sectionTab_installedApps", UninstallSection::installedApps}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        click(c.tab);
        EXPECT_EQ(store().uninstallSection(), c.section) << "clicked";
        vorlo::testing::waitForStillFrames(window_, 300);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        pressFromTheKeyboard(c.tab);
        settleEvents();
        EXPECT_EQ(store().uninstallSection(), c.section) << "Space";
        vorlo::testing::waitForStillFrames(window_, 300);
    }
}

// Only the view shown follows the search: the other one, shown next, still
// shows what the search finds then, and nothing it found before.
TEST_F(UninstallerWindow, TheOtherViewShowsTheSearchMadeWhileItWasHidden) {
    open();
    const QString alphaRow = "listRow_" + QString::fromStdString(id(0));
    const QString betaRow = "listRow_" + QString::fromStdString(id(1));
    const QString alphaTile = "tile_" + QString::fromStdString(id(0));
    const QString betaTile = "tile_" + QString::fromStdString(id(1));
    click("viewMode_list");
    ASSERT_TRUE(shown("appList"));
    ASSERT_TRUE(shown(alphaRow));

    shell_->uninstall().setSearchQuery(QStringLiteral("beta"));
    settleEvents();
    click("viewMode_grid");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("appGrid"); }, 2000));
    settleEvents();
    EXPECT_TRUE(shown(betaTile));
    EXPECT_FALSE(shown(alphaTile));

    shell_->uninstall().setSearchQuery(QStringLiteral("alpha"));
    settleEvents();
    EXPECT_TRUE(shown(alphaTile));
    EXPECT_FALSE(shown(betaTile));
    click("viewMode_list");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("appList"); }, 2000));
    settleEvents();
    EXPECT_TRUE(shown(alphaRow));
    EXPECT_FALSE(shown(betaRow));
}

// A keystroke in the search hands back the rows of apps that did not change
// (the list model finds them by pointer) and builds anew only the rows of apps
// that did: after a search, a tick made meanwhile and the search cleared, the
// list reads as a list built afresh from the same store.
TEST_F(UninstallerWindow, ASearchKeepsTheRowsOfUnchangedAppsAndRebuildsChangedOnes) {
    open();
    click("viewMode_list");
    ASSERT_TRUE(shown("appList"));
    auto& rows = *qobject_cast<ScanRowListModel*>(shell_->uninstall().listRows());
    const auto rowOf = [&rows](const std::string& id) {
        const int at = rows.indexOf(QString::fromStdString(id));
        return at < 0 ? nullptr : rows.rows()[static_cast<std::size_t>(at)];
    };
    const auto alpha = rowOf(id(0));
    const auto beta = rowOf(id(1));
    ASSERT_TRUE(alpha && beta);

    shell_->uninstall().setSearchQuery(QStringLiteral("beta"));
    settleEvents();
    ASSERT_EQ(rowOf(id(0)), nullptr);
    EXPECT_EQ(rowOf(id(1)), beta);
    shell_->uninstall().toggleApp(QString::fromStdString(id(1)));
    settleEvents();
    shell_->uninstall().setSearchQuery(QString());
    settleEvents();

    EXPECT_EQ(rowOf(id(0)), alpha);
    ASSERT_NE(rowOf(id(1)), nullptr);
    EXPECT_NE(rowOf(id(1)), beta);
    EXPECT_TRUE(rowOf(id(1))->extra.value(QStringLiteral("isSelected")).toBool());
    UninstallViewModel fresh(store(), *defaults_, {});
    const auto& freshRows = qobject_cast<ScanRowListModel*>(fresh.listRows())->rows();
    ASSERT_EQ(freshRows.size(), rows.rows().size());
    for (std::size_t i = 0; i < freshRows.size(); ++i) {
        EXPECT_EQ(*freshRows[i], *rows.rows()[i]) << freshRows[i]->id.toStdString();
    }
}

// Rows and tiles that scroll out are handed to the apps scrolling in: each
// one on show carries its own app, none shows twice (the ones set aside are
// hidden), and a grid cell turning from an app into the suite and back does
// so without a warning.
TEST_F(UninstallerWindow, ScrolledRowsAndTilesShowTheirOwnApps) {
    for (int i = 0; i < 60; ++i) {
        const std::string name = "App " + std::string(i < 10 ? "0" : "") + std::to_string(i);
        paths_.push_back(vorlo::testing::writeInstalledApp(
            dir_, "system/Applications/" + name + ".app", "com.example.many" + std::to_string(i)));
    }
    open();
    const auto scrollThrough = [&](QQuickItem* view) {
        const double end = view->property("contentHeight").toDouble() - view->height();
        ASSERT_GT(end, 1000);
        for (double y = 0; y <= end + 150; y += 150) {
            view->setProperty("contentY", std::min(y, end));
            QTest::qWait(20);
        }
    };
    const auto expectOwnApps = [&](const QString& prefix, bool throughLoader) {
        const auto shown = shownNamed(window_->contentItem(), prefix);
        ASSERT_GE(shown.size(), 4U);
        for (const auto& [name, item] : shown) {
            EXPECT_EQ(shown.count(name), 1U) << name.toStdString();
            const QQuickItem* view =
                throughLoader ? qvariant_cast<QQuickItem*>(item->property("item")) : item;
            ASSERT_NE(view, nullptr) << name.toStdString();
            const QString id = shownID(view);
            // A note row carries no app.
            if (!name.endsWith(QStringLiteral("#note"))) {
                EXPECT_TRUE(!id.isEmpty() && name.endsWith(id))
                    << name.toStdString() << " shows " << id.toStdString();
            }
        }
    };

    ASSERT_TRUE(shown("appGrid"));
    scrollThrough(named("appGrid"));
    // The last row holds the suite, in a cell that held apps higher up.
    const QString suiteTile = "tile_group:" + QString::fromStdString(suiteID());
    ASSERT_TRUE(shown(suiteTile));
    expectOwnApps(QStringLiteral("tile_"), true);
    named("appGrid")->setProperty("contentY", 0);
    settleEvents();
    EXPECT_FALSE(shown(suiteTile));
    EXPECT_TRUE(shown("tile_" + QString::fromStdString(id(0))));
    expectOwnApps(QStringLiteral("tile_"), true);

    click("viewMode_list");
    ASSERT_TRUE(shown("appList"));
    shell_->uninstall().toggleListGroup(QString::fromStdString(suiteID()));
    scrollThrough(named("appList"));
    expectOwnApps(QStringLiteral("listRow_"), false);
    named("appList")->setProperty("contentY", 0);
    settleEvents();
    expectOwnApps(QStringLiteral("listRow_"), false);
    EXPECT_TRUE(shown("listRow_" + QString::fromStdString(id(0))));
}

// The row under a resting pointer shows the hover. A scroll hands it to the
// row now under the pointer in the same turn, before the next frame is drawn
// (no frame shows the row the pointer has left still lit), and the pointer
// leaving the list takes it off.
TEST_F(UninstallerWindow, ListHoverFollowsTheRowsThroughAScroll) {
    for (int i = 0; i < 30; ++i) {
        paths_.push_back(vorlo::testing::writeInstalledApp(
            dir_, "system/Applications/App " + std::to_string(10 + i) + ".app",
            "com.example.many" + std::to_string(i)));
    }
    open();
    click("viewMode_list");
    QQuickItem* list = named("appList");
    ASSERT_TRUE(list != nullptr && list->isVisible());
    const auto rowsWhere = [&](const std::function<bool(QQuickItem*)>& test) {
        QStringList names;
        for (const auto& [name, item] : shownNamed(list, QStringLiteral("listRow_"))) {
            if (test(item)) {
                names.append(name);
            }
        }
        return names;
    };
    const auto rowsUnder = [&](QPointF scene) {
        return rowsWhere([&](QQuickItem* row) { return row->contains(row->mapFromScene(scene)); });
    };
    const auto lit = [&] {
        return rowsWhere([](QQuickItem* row) { return row->property("hovered").toBool(); })
            .join(", ")
            .toStdString();
    };

    const QPointF pointer = list->mapToScene(QPointF(list->width() / 2, 90));
    QTest::mouseMove(window_, pointer.toPoint());
    settleEvents();
    const QStringList first = rowsUnder(pointer);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(lit(), first[0].toStdString());

    list->setProperty("contentY", list->property("contentY").toDouble() + 200);
    const QStringList second = rowsUnder(pointer);
    ASSERT_EQ(second.size(), 1);
    ASSERT_NE(second, first);
    EXPECT_EQ(lit(), second[0].toStdString());
    settleEvents();
    EXPECT_EQ(lit(), second[0].toStdString());

    // In the gap between two rows (rows of 60 with 6 between), and then off
    // the list, no row is lit.
    list->setProperty("contentY", list->property("contentY").toDouble() + 104);
    ASSERT_TRUE(rowsUnder(pointer).isEmpty()) << rowsUnder(pointer).join(", ").toStdString();
    EXPECT_EQ(lit(), "");
    QTest::mouseMove(window_, list->mapToScene(QPointF(list->width() / 2, -20)).toPoint());
    settleEvents();
    EXPECT_EQ(lit(), "");
}

TEST_F(UninstallerWindow, LeftoversAreTickedReviewedAndMovedToTheTrash) {
    const auto orphan = [&](const std::string& path, std::int64_t size, UninstallCategory category,
                            MatchReason reason, const std::string& headline) {
        dir_.writeFile(path + "/data.bin", std::string(static_cast<std::size_t>(size), 'x'));
        UninstallItem item;
        item.path = dir_ / path;
        item.sizeBytes = size;
        item.category = category;
        item.matchReason = reason;
        item.safetyInfo.headline = headline;
        return item;
    };
    orphans_ = {orphan("home/Library/Caches/com.gone.Writer", 12'000, UninstallCategory::caches,
                       MatchReason::bundleID, "com.gone.Writer"),
                orphan("home/Library/Application Support/Writer", 3'000,
                       UninstallCategory::applicationSupport, MatchReason::appName, "Writer")};
    const auto& live = orphans_;
    // The previous run saw a leftover and an app that this run has not
    // listed (yet): both show as restored rows that cannot be ticked.
    UninstallItem restored = orphan("home/Library/Logs/Writer", 1'000, UninstallCategory::logs,
                                    MatchReason::appName, "Writer logs");
    InstalledApp remembered;
    remembered.name = "Gamma";
    remembered.bundleURL =
        vorlo::testing::writeInstalledApp(dir_, "system/Applications/Gamma.app", "com.example.g");
    LastScanSnapshot previous(LastScanSnapshot::currentAppBuild());
    previous.apps = LastScanSnapshot::Section<SavedInstalledApp>{
        0, {LastScanRowConversion::saved(remembered, 9'000'000)}};
    previous.leftovers =
        LastScanSnapshot::Section<SavedLeftover>{0, {LastScanRowConversion::saved(restored)}};
    lastScan_ = std::make_shared<LastScanStore>(dir_ / "data/last-scan.json",
                                                LastScanSnapshot::currentAppBuild(), dir_ / "home");
    lastScan_->save({LastScanSection::apps, LastScanSection::leftovers}, previous);
    lastScan_->flush();
    open();
    run(store().loadLastScan());
    settleEvents();
    const QString gammaTile = "tile_" + QString::fromStdString(remembered.id());
    ASSERT_TRUE(shown(gammaTile));
    click(gammaTile);
    EXPECT_TRUE(store().uninstall().selectedAppIDs.empty());
    // Dimmed, as a row from the last scan.
    auto* tile = qvariant_cast<QQuickItem*>(named(gammaTile)->property("item"));
    ASSERT_NE(tile, nullptr);
    EXPECT_DOUBLE_EQ(tile->opacity(), 0.55);
    ASSERT_TRUE(shown("sectionTabs"));
    click("sectionTab_leftovers");
    EXPECT_EQ(store().uninstallSection(), UninstallSection::leftovers);
    ASSERT_TRUE(shown("leftoverList"));
    const QString restoredRow = "leftover_" + QString::fromStdString(restored.id());
    ASSERT_TRUE(shown(restoredRow));
    click(restoredRow);
    EXPECT_TRUE(store().orphanSelectedIDs().empty());
    EXPECT_TRUE(
        named("pageSubtitle")->property("text").toString().startsWith("From the last scan"));
    screenshots("uninstaller-leftovers-restored");

    // The finished scan stands in for the restored row.
    run(store().scanOrphanLeftovers());
    ASSERT_EQ(store().orphanLeftovers().size(), 2U);
    settleEvents();
    EXPECT_FALSE(shown(restoredRow));
    click("leftover_" + QString::fromStdString(live[0].id()));
    EXPECT_EQ(store().orphanSelectedIDs(), (std::set<std::string>{live[0].id()}));
    click("leftoversSelectAll");
    EXPECT_EQ(store().orphanSelectedIDs(), (std::set<std::string>{live[0].id(), live[1].id()}));
    // The header counts the leftovers and what is ticked.
    EXPECT_EQ(named("pageSubtitle")->property("text").toString(),
              QStringLiteral("2 items · 2 selected · 15 KB"));
    screenshots("uninstaller-leftovers");
    // The header's action follows the segment.
    EXPECT_FALSE(shown("appFoldersLink"));

    // "Remove", pressed from the keyboard, opens the review, which holds the
    // keyboard; Escape after any Tab leaves everything where it is and the
    // focus goes back to "Remove".
    QQuickItem* remove = pressFromTheKeyboard("header_primary");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("orphanReviewSheet"); }, 5000));
    EXPECT_EQ(shell_->orphanReview().confirmTitle(), QStringLiteral("Move 2 to Trash"));
    const QStringList reached =
        vorlo::testing::expectHoldsTheKeyboard(window_, "orphanReviewSheet", 4, remove);
    EXPECT_TRUE(reached.contains("leftoverReviewConfirm")) << reached.join(',').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("orphanReviewSheet"); }, 5000));
    EXPECT_FALSE(store().orphanCleanupPlan().has_value());
    EXPECT_TRUE(std::filesystem::exists(live[0].path));

    click("header_primary");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("orphanReviewSheet"); }, 5000));
    const QString second = "leftoverReviewItem_" + QString::fromStdString(live[1].id());
    ASSERT_TRUE(shown(second));
    click(second);
    EXPECT_EQ(shell_->orphanReview().confirmTitle(), QStringLiteral("Move 1 to Trash"));
    // The store's plan keeps its ticks; only the sheet's copy changed.
    EXPECT_EQ(store().orphanCleanupPlan()->totalSelectedItems(), 2);
    screenshots("uninstaller-orphan-review");
    // Tab leads from the sheet through its rows to its buttons, each named.
    QStringList chain;
    for (QQuickItem* item = named("orphanReviewSheet")->nextItemInFocusChain(true);
         item != nullptr && chain.size() < 4; item = item->nextItemInFocusChain(true)) {
        chain.append(item->objectName());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
        EXPECT_TRUE(accessible != nullptr && !accessible->text(QAccessible::Name).isEmpty())
            << item->objectName().toStdString();
    }
    EXPECT_EQ(chain, (QStringList{"leftoverReviewItem_" + QString::fromStdString(live[0].id()),
                                  second, "leftoverReviewCancel", "leftoverReviewConfirm"}));

    named("orphanReviewSheet")->forceActiveFocus();
    QTest::keyClick(window_, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inTrash("com.gone.Writer"); }, 10000));
    EXPECT_FALSE(std::filesystem::exists(live[0].path));
    // The unticked leftover stays, listed and on disk.
    EXPECT_TRUE(std::filesystem::exists(live[1].path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store().orphanLeftovers().size() == 1; }, 5000));
    // The window takes the closed sheet off on its next refresh.
    EXPECT_TRUE_WITHIN(!shown("orphanReviewSheet"), 2000);
}

TEST_F(UninstallerWindow, CommandLineToolsAreTickedAndRemovedThroughTheirReview) {
    StandaloneCommandLineTool rye;
    rye.install.name = "rye";
    rye.install.folder = dir_.makeDir("home/.rye");
    dir_.writeFile("home/.rye/bin/rye", std::string(5000, 'r'));
    dir_.writeFile("home/.local/bin/rye", "#!/bin/sh\n");
    rye.install.shims = {dir_ / "home/.local/bin/rye"};
    rye.install.launchAgents = {
        {"dev.rye.sync", dir_ / "home/Library/LaunchAgents/dev.rye.sync.plist"}};
    dir_.writeFile("home/Library/LaunchAgents/dev.rye.sync.plist", "<plist/>");
    rye.sizeBytes = 5000;
    rye.settingsFiles = {"config.toml", "credentials"};
    PackageManagerTool wget;
    wget.manager = PackageManager::homebrew;
    wget.name = "wget";
    wget.locations = {dir_ / "brew/Cellar/wget"};
    wget.executable = "/usr/bin/true";
    wget.sizeBytes = 4'000'000;
    PackageManagerTool leftPad;
    leftPad.manager = PackageManager::npm;
    leftPad.name = "left pad";
    leftPad.locations = {dir_ / "npm/lib/node_modules/left pad"};
    leftPad.context = "Node 20.11.1";
    leftPad.sizeBytes = 30'000;
    tools_.standalone = {rye};
    tools_.managed = {wget, leftPad};
    open();
    std::vector<std::string> copied;
    const auto copyText = FinderReveal::effects().copyText;
    FinderReveal::effects().copyText = [&](const std::string& text) { copied.push_back(text); };
    run(store().scanCommandLineTools());
    settleEvents();
    click("sectionTab_commandLineTools");
    ASSERT_TRUE(shown("toolsSegment"));
    const QString ryeRow = "tool_" + QString::fromStdString(rye.id());
    ASSERT_TRUE(shown(ryeRow));
    EXPECT_TRUE(shown("runsInBackgroundBadge"));
    click(ryeRow);
    EXPECT_EQ(store().commandLineToolSelectedIDs(), (std::set<std::string>{rye.id()}));
    click("toolsSelectAll");
    EXPECT_EQ(store().commandLineToolSelectedIDs().size(), 3U);
    click("toolsSelectAll");
    EXPECT_TRUE(store().commandLineToolSelectedIDs().empty());
    click("toolsSelectAll");
    EXPECT_EQ(named("pageSubtitle")->property("text").toString(),
              QStringLiteral("3 tools · 3 selected · 4 MB"));
    screenshots("uninstaller-command-line-tools");
    const auto order = tabOrder(30);
    EXPECT_TRUE(order.contains("toolsSelectAll")) << order.join(", ").toStdString();

    // The review holds the keyboard until Escape, which leaves every tool.
    QQuickItem* remove = pressFromTheKeyboard("header_primary");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("toolReviewSheet"); }, 5000));
    const QStringList reached =
        vorlo::testing::expectHoldsTheKeyboard(window_, "toolReviewSheet", 2, remove);
    EXPECT_TRUE(reached.contains("toolReviewAction")) << reached.join(',').toStdString();
    EXPECT_FALSE(store().commandLineToolRemovalPlan().has_value());
    EXPECT_TRUE(managerRuns_.empty());

    click("header_primary");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("toolReviewSheet"); }, 5000));
    EXPECT_EQ(shell_->toolReview().title(), QStringLiteral("Remove 3 command-line tools?"));
    // It opens on its confirm button, the one Return presses.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window_->activeFocusItem() == named("toolReviewAction"); }, 3000));
    // Only the tool whose manager is missing offers its command to copy.
    const QString copyLeftPad = "copyCommand_" + QString::fromStdString(leftPad.id());
    ASSERT_TRUE(shown(copyLeftPad));
    EXPECT_FALSE(shown("copyCommand_" + QString::fromStdString(wget.id())));
    QMetaObject::invokeMethod(named(copyLeftPad), "clicked");
    EXPECT_EQ(copied, (std::vector<std::string>{"npm uninstall -g 'left pad'"}));
    screenshots("uninstaller-tool-review");

    // While the tools are checked the confirm button sweeps beside
    // "Checking...", and keeps its name.
    EXPECT_EQ(vorlo::testing::shownIndicators(named("toolReviewAction")), QStringList());
    holdCheck_ = true;
    QMetaObject::invokeMethod(named("toolReviewAction"), "clicked");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto& plan = store().commandLineToolRemovalPlan();
            return plan && plan->phase == CommandLineToolRemovalPlan::Phase::checking;
        },
        5000));
    settleEvents();
    EXPECT_EQ(named("toolReviewAction")->property("text").toString(),
              QStringLiteral("Checking..."));
    EXPECT_EQ(vorlo::testing::shownIndicators(named("toolReviewAction")),
              QStringList{vorlo::testing::sweepingInButton});
    QAccessibleInterface* confirm =
        QAccessible::queryAccessibleInterface(named("toolReviewAction"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->text(QAccessible::Name), QStringLiteral("Checking..."));
    vorlo::testing::pinSweepingMidSwing(shell_->engine());
    screenshots("uninstaller-tool-review-checking");
    holdCheck_ = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto& plan = store().commandLineToolRemovalPlan();
            return plan && plan->phase == CommandLineToolRemovalPlan::Phase::finished;
        },
        10000))
        << (store().commandLineToolRemovalPlan()
                ? static_cast<int>(store().commandLineToolRemovalPlan()->phase)
                : -1)
        << " "
        << store()
               .commandLineToolRemovalPlan()
               .value_or(CommandLineToolRemovalPlan({}, {}))
               .refusal.value_or("")
        << " " << store().errorMessage().value_or("");
    settleEvents();
    // Homebrew removed its own; npm was not found, so nothing ran for it. The
    // deleter refuses a tool folder no catalogue knows: the card says so and
    // the folder stays where it was.
    EXPECT_EQ(managerRuns_, (std::vector<std::string>{"wget"}));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "home/.rye/bin/rye"));
    const auto& plan = *store().commandLineToolRemovalPlan();
    EXPECT_EQ(plan.state(rye.id()).kind, CommandLineToolRemovalPlan::ItemState::Case::failed);
    EXPECT_EQ(plan.state(wget.id()).kind,
              CommandLineToolRemovalPlan::ItemState::Case::removedByManager);
    EXPECT_EQ(plan.state(leftPad.id()).kind,
              CommandLineToolRemovalPlan::ItemState::Case::managerMissing);
    EXPECT_TRUE(shown("toolFailure"));
    EXPECT_EQ(vorlo::testing::shownIndicators(named("toolReviewAction")), QStringList());
    EXPECT_EQ(shell_->toolReview().title(), QStringLiteral("Some tools weren\u2019t removed"));
    EXPECT_EQ(shell_->toolReview().footer().value("text").toString(),
              QStringLiteral("2 not removed"));
    screenshots("uninstaller-tool-review-finished");
    // Return closes the finished review.
    named("toolReviewSheet")->forceActiveFocus();
    QTest::keyClick(window_, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("toolReviewSheet"); }, 5000));
    EXPECT_FALSE(store().commandLineToolRemovalPlan().has_value());
    FinderReveal::effects().copyText = copyText;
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
        std::string problem;
        int fixes = 0;
        std::function<void()> changed;
    };
    auto fake = std::make_shared<Fake>();
    DeletedAppsWatcherSource source;
    source.health = [fake] { return fake->health; };
    source.isRestarting = [fake] { return fake->restarting; };
    source.problem = [fake] { return fake->problem; };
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
    // A start the system refused says why at once, and the card can be tried
    // again.
    fake->problem = "This system runs no systemd, which keeps the background services.";
    fake->changed();
    settleEvents();
    EXPECT_EQ(named("watcherMessage")->property("text").toString(),
              QStringLiteral("The background watcher couldn't start, so deleted apps go "
                             "unnoticed. This system runs no systemd, which keeps the background "
                             "services."));
    EXPECT_TRUE(named("watcherFix")->isEnabled());
    EXPECT_EQ(named("watcherFix")->property("text").toString(), QStringLiteral("Try Again"));
    if (shown("watcherEntry")) {
        click("watcherEntry");
    }
    screenshots("uninstaller-watcher-failed-reason");
    fake->problem.clear();
    // The card sits below the sidebar's rows, as one line that opens it where
    // it has no room whole: focusing its button brings it into view.
    if (shown("watcherEntry")) {
        click("watcherEntry");
    }
    named("watcherFix")->forceActiveFocus(Qt::TabFocusReason);
    settleEvents();
    EXPECT_EQ(vorlo::testing::shownIndicators(named("watcherFix")), QStringList());
    click("watcherFix");
    EXPECT_EQ(fake->fixes, 1);
    fake->restarting = true;
    fake->changed();
    settleEvents();
    EXPECT_FALSE(named("watcherFix")->isEnabled());
    // While the agent restarts the button sweeps beside "Restarting…", in the
    // middle of the card, and keeps its name.
    EXPECT_EQ(named("watcherFix")->property("text").toString(), QStringLiteral("Restarting…"));
    EXPECT_EQ(vorlo::testing::shownIndicators(named("watcherFix")),
              QStringList{vorlo::testing::sweepingInButton});
    QQuickItem* label = named("watcherFix")->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(label, nullptr);
    const QRectF labelRow = label->childItems().front()->mapRectToItem(
        named("watcherFix"), label->childItems().front()->boundingRect());
    EXPECT_NEAR(labelRow.center().x(), named("watcherFix")->width() / 2, 1);
    QAccessibleInterface* fix = QAccessible::queryAccessibleInterface(named("watcherFix"));
    ASSERT_NE(fix, nullptr);
    EXPECT_EQ(fix->text(QAccessible::Name), QStringLiteral("Restarting…"));
    vorlo::testing::pinSweepingMidSwing(shell_->engine());
    screenshots("uninstaller-watcher-restarting");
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
    if (shown("watcherEntry")) {
        click("watcherEntry");
    }
    named("watcherTurnOff")->forceActiveFocus(Qt::TabFocusReason);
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
    // A screen reader hears the sheet as a dialog named by its title that
    // says its intro and size line, each also a line of its own (where the
    // bus runs).
    if (!missingAccessibilityBus_) {
        const auto tree = vorlo::testing::readAccessibleTree();
        ASSERT_TRUE(tree.has_value());
        const auto heard =
            vorlo::testing::heardDialog(*tree, QStringLiteral("Uninstall Beta Notes?"));
        ASSERT_TRUE(heard.found) << vorlo::testing::shownDialogs(*tree).toStdString();
        for (const QString& line :
             {shell_->uninstallReview().intro(), shell_->uninstallReview().sizeLine()}) {
            ASSERT_FALSE(line.isEmpty());
            EXPECT_TRUE(heard.description.contains(line)) << heard.description.toStdString();
            EXPECT_TRUE(std::any_of(heard.inside.begin(), heard.inside.end(),
                                    [&](const auto& element) { return element.name == line; }))
                << line.toStdString();
        }
    }
    screenshots("uninstaller-review-sheet");
    click("reviewCancel");
    EXPECT_FALSE(store().uninstall().uninstallPlan.has_value());
    EXPECT_FALSE(shown("uninstallReviewSheet"));

    // Opened again from the keyboard, the sheet holds it: the check boxes and
    // buttons, never the sidebar behind; Escape after any Tab closes it and
    // the focus goes back to the tile.
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    QQuickItem* tile = named("tile_" + QString::fromStdString(id(1)));
    ASSERT_NE(tile, nullptr);
    tile->forceActiveFocus(Qt::TabFocusReason);
    scope_->spawn(store().requestUninstallSelectedApps());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("uninstallReviewSheet"); }, 10000));
    // It opens on its confirm button, the one Return presses.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window_->activeFocusItem() == named("reviewConfirm"); }, 3000));
    EXPECT_TRUE(named("reviewConfirm")->property("visualFocus").toBool());
    const QStringList reached = vorlo::testing::expectHoldsTheKeyboard(
        window_, QStringLiteral("uninstallReviewSheet"), 3, tile);
    for (const char* control : {"reviewCancel", "reviewConfirm"}) {
        EXPECT_TRUE(reached.contains(QLatin1String(control)))
            << control << " " << reached.join(',').toStdString();
    }
    EXPECT_FALSE(store().uninstall().uninstallPlan.has_value());
}

// Space on a review row unticks it and ticks it again while the focus stays
// on that row with its ring, heard with its new state; the app rows and
// tiles behind say their choice only by their checked state, with no line
// of "Selected" or "Not selected".
TEST_F(UninstallerWindow, AReviewRowKeepsTheFocusAsItIsTickedAndRowsSayNoSelectionLine) {
    dir_.writeFile("home/Library/Caches/com.example.Beta Notes/cache.db", std::string(4000, 'c'));
    open();
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    if (!missingAccessibilityBus_) {
        const auto tree = vorlo::testing::readAccessibleTree();
        ASSERT_TRUE(tree.has_value());
        int checkBoxes = 0;
        for (const auto& element : *tree) {
            if (element.role == QLatin1String("check box")) {
                ++checkBoxes;
                EXPECT_FALSE(element.description.contains(QStringLiteral("elected")))
                    << element.name.toStdString() << ": " << element.description.toStdString();
            }
        }
        EXPECT_GT(checkBoxes, 0);
    }
    click("tile_" + QString::fromStdString(id(1)));
    scope_->spawn(store().requestUninstallSelectedApps());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("uninstallReviewSheet"); }, 10000));
    const QString row = "reviewItem_" + QString::fromStdString(id(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(row); }, 3000));
    named(row)->forceActiveFocus(Qt::TabFocusReason);
    const QString ticked = shell_->uninstallReview().primaryTitle();
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "ticked again" : "unticked");
        QTest::keyClick(window_, Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (shell_->uninstallReview().primaryTitle() == ticked) == selected; },
            3000));
        QQuickItem* focused = vorlo::testing::shownFocusedControl(window_);
        ASSERT_NE(focused, nullptr) << "nothing shown has the focus";
        EXPECT_EQ(focused->objectName(), row);
        if (!missingAccessibilityBus_) {
            const auto heard = vorlo::testing::focusedElement();
            ASSERT_TRUE(heard.has_value());
            EXPECT_EQ(heard->role, QStringLiteral("check box"));
            EXPECT_EQ(heard->has("checked"), selected);
        }
    }
    click("reviewCancel");
}

// The review's select-all box says the state it shows: partly checked
// ("indeterminate" alone) with one of the app's rows unticked, then checked
// and not checked as Space moves it on.
TEST_F(UninstallerWindow, TheReviewsSelectAllBoxIsHeardInEachState) {
    if (missingAccessibilityBus_) {
        GTEST_SKIP() << "no accessibility bus";
    }
    dir_.writeFile("home/Library/Application Support/Beta Notes/notes.db", std::string(4000, 'n'));
    dir_.writeFile("home/Library/Preferences/com.example.Beta Notes.plist", std::string(400, 'p'));
    open();
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    click("tile_" + QString::fromStdString(id(1)));
    scope_->spawn(store().requestUninstallSelectedApps());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("uninstallReviewSheet"); }, 10000));
    // The bundle and its leftovers, one of them unticked.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store().uninstall().uninstallPlan->totalSelectedItems() >= 2; }, 5000))
        << store().uninstall().uninstallPlan->totalSelectedItems();
    const QString cache =
        QString::fromStdString(store().uninstall().uninstallPlan->apps[0].items[1].id());
    click("reviewItem_" + cache);
    // The section's header is made again as its rows change: it is looked up
    // afresh each time.
    const auto box = [&] { return named(QStringLiteral("reviewHeader_0")); };
    ASSERT_NE(box(), nullptr);
    ASSERT_EQ(box()->property("triState").toString(), QStringLiteral("mixed"));
    box()->forceActiveFocus(Qt::TabFocusReason);
    QStringList shown;
    for (int press = 0; press < 3; ++press) {
        if (press > 0) {
            const QString before = box()->property("triState").toString();
            QTest::keyClick(window_, Qt::Key_Space);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return box() != nullptr && box()->property("triState").toString() != before;
                },
                3000));
            ASSERT_TRUE(QTest::qWaitFor([&] { return window_->activeFocusItem() == box(); }, 3000));
        }
        const QString state = box()->property("triState").toString();
        SCOPED_TRACE(state.toStdString());
        shown.append(state);
        const auto heard = vorlo::testing::focusedElement();
        ASSERT_TRUE(heard.has_value());
        EXPECT_EQ(heard->role, QStringLiteral("check box"));
        EXPECT_EQ(heard->name,
                  QAccessible::queryAccessibleInterface(box())->text(QAccessible::Name));
        EXPECT_EQ(heard->has("checked"), state == QLatin1String("all"))
            << heard->states.join(',').toStdString();
        EXPECT_EQ(heard->has("indeterminate"), state == QLatin1String("mixed"))
            << heard->states.join(',').toStdString();
    }
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"all", "mixed", "none"}));
    click("reviewCancel");
}

// In the review, a row's right-click or Menu key opens the file manager's
// menu for that item alone; what is chosen there acts on the item.
TEST_F(UninstallerWindow, AReviewRowsRightClickOrMenuKeyOffersItsLocation) {
    open();
    // After the shell, which installs the live pasteboard.
    vorlo::testing::FinderRevealRecorder finder(
        vorlo::testing::FinderRevealRecorder::Copies::recorded);
    const auto& revealed = finder.revealed;
    const auto& copied = finder.copied;
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    click("tile_" + QString::fromStdString(id(1)));
    scope_->spawn(store().requestUninstallSelectedApps());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("uninstallReviewSheet"); }, 10000));
    QObject* menu = vorlo::testing::findObject(window_->contentItem(), "reviewItemMenu");
    ASSERT_NE(menu, nullptr);
    const QString bundleRow = "reviewItem_" + QString::fromStdString(id(1));
    const QString confirmTitle = shell_->uninstallReview().primaryTitle();

    vorlo::testing::clickItem(window_, named(bundleRow), Qt::RightButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 2000));
    vorlo::testing::waitForStillFrames(window_, 400);
    EXPECT_EQ(vorlo::testing::menuTitles(menu),
              (QStringList{QStringLiteral("Show in File Manager"), QStringLiteral("Copy Path")}));
    EXPECT_TRUE(named(bundleRow)->property("menuActive").toBool());
    // Every title reads against the menu in both appearances, the highlighted
    // one too.
    QQuickItem* frame = menu->property("contentItem").value<QQuickItem*>()->parentItem();
    for (const char* mode : {"light", "dark"}) {
        defaults_->setString("appearance.mode", mode);
        menu->setProperty("currentIndex", 0);
        settleEvents();
        vorlo::testing::expectReadableTexts(frame, mode, 2);
    }
    screenshots("uninstaller-review-row-menu");
    vorlo::testing::clickItem(window_, vorlo::testing::menuItems(menu).at(0));
    EXPECT_EQ(revealed, (std::vector<std::vector<std::string>>{{paths_[1]}}));
    EXPECT_EQ(shell_->uninstallReview().primaryTitle(), confirmTitle) << "nothing was unticked";
    EXPECT_TRUE(shown("uninstallReviewSheet"));

    named(bundleRow)->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }, 2000));
    QTest::keyClick(window_, Qt::Key_Menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 2000));
    vorlo::testing::waitForStillFrames(window_, 400);
    vorlo::testing::clickItem(window_, vorlo::testing::menuItems(menu).at(1));
    EXPECT_EQ(copied, (std::vector<std::string>{paths_[1]}));

    // A screen reader has the same two as the row's actions.
    vorlo::testing::actAsScreenReader(named(bundleRow), QStringLiteral("Show in File Manager"));
    vorlo::testing::actAsScreenReader(named(bundleRow), QStringLiteral("Copy Path"));
    EXPECT_EQ(revealed, (std::vector<std::vector<std::string>>{{paths_[1]}, {paths_[1]}}));
    EXPECT_EQ(copied, (std::vector<std::string>{paths_[1], paths_[1]}));
}

// While the search field edits, a click on a tile ends the editing and still
// ticks the tile; a click inside the text keeps the editing.
TEST_F(UninstallerWindow, AClickElsewhereEndsTheSearchsEditingAndStillReachesWhatWasClicked) {
    open();
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    QQuickItem* field = named("appSearch");
    ASSERT_NE(field, nullptr);
    QQuickItem* editor =
        qobject_cast<QQuickItem*>(vorlo::testing::findObject(field, "searchEditor"));
    ASSERT_NE(editor, nullptr);
    vorlo::testing::clickItem(window_, field);
    ASSERT_TRUE(editor->hasActiveFocus());
    vorlo::testing::clickItem(window_, editor);
    EXPECT_TRUE(editor->hasActiveFocus());

    click("tile_" + QString::fromStdString(id(0)));
    EXPECT_FALSE(editor->hasActiveFocus());
    EXPECT_FALSE(field->property("model").value<QObject*>()->property("focused").toBool());
    EXPECT_EQ(store().uninstall().selectedAppIDs, (std::set<std::string>{id(0)}));
}

// An outside request to uninstall an app searches for it and ticks it alone;
// cancelling the review it opened leaves the search and the ticks as the
// request found them.
TEST_F(UninstallerWindow, CancellingAnOutsideRequestsReviewPutsTheSearchAndTicksBack) {
    open();
    click("tile_" + QString::fromStdString(id(0)));
    shell_->uninstall().setSearchQuery(QStringLiteral("al"));
    settleEvents();
    ASSERT_EQ(store().uninstall().selectedAppIDs, (std::set<std::string>{id(0)}));

    scope_->spawn(shell_->router().showUninstaller(id(1), "Beta Notes"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("uninstallReviewSheet"); }, 10000));
    EXPECT_EQ(shell_->uninstall().searchQuery(), QStringLiteral("Beta Notes"));
    EXPECT_EQ(store().uninstall().selectedAppIDs, (std::set<std::string>{id(1)}));
    click("reviewCancel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("uninstallReviewSheet"); }, 5000));
    EXPECT_EQ(shell_->uninstall().searchQuery(), QStringLiteral("al"));
    EXPECT_EQ(named("appSearch")->property("query").toString(), QStringLiteral("al"));
    EXPECT_EQ(store().uninstall().selectedAppIDs, (std::set<std::string>{id(0)}));
    EXPECT_TRUE(shown("tile_" + QString::fromStdString(id(0))));
    EXPECT_FALSE(shown("tile_" + QString::fromStdString(id(1))));
    screenshots("uninstaller-after-cancelled-request");
}

TEST_F(UninstallerWindow, AnUninstallEndsInTheOutcomeWithTheBundleInTheTrash) {
    dir_.writeFile("home/Library/Caches/com.example.Alpha/cache.db", std::string(3000, 'c'));
    open();
    click("tile_" + QString::fromStdString(id(0)));
    scope_->spawn(store().requestUninstallSelectedApps());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("uninstallReviewSheet"); }, 10000));
    click("reviewConfirm");

    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("outcomeOverlay"); }, 15000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return inTrash("Alpha.app"); }, 15000));
    EXPECT_FALSE(std::filesystem::exists(paths_[0]));
    EXPECT_TRUE(std::filesystem::exists(paths_[1])) << "an app not ticked stays";
    EXPECT_FALSE(shown("uninstallReviewSheet"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::none_of(store().installedApps().begin(), store().installedApps().end(),
                                [&](const InstalledApp& app) { return app.id() == id(0); });
        },
        15000));
    // The overlay ends with its summary and a Done button.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return named("outcomeDone") != nullptr && named("outcomeDone")->isEnabled(); },
        15000));
    screenshots("uninstaller-outcome");
}

// An uninstall run from the keyboard alone: Space ticks a tile, Tab reaches
// "Uninstall", Space opens the review and Space on its confirm button moves
// the app to the Trash. The tile goes with the app and "Uninstall" is
// disabled with nothing left ticked, yet after "Done" the focus is back on a
// control of the App Uninstaller screen with its ring, as a screen reader
// hears it too, and never on the sidebar meanwhile.
TEST_F(UninstallerWindow, AfterAnUninstallFromTheKeyboardDoneGivesTheFocusBackToTheScreen) {
    open();
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    const QString tileName = "tile_" + QString::fromStdString(id(0));
    ASSERT_NE(named(tileName), nullptr);
    QQuickItem* tile = named(tileName)->property("item").value<QQuickItem*>();
    ASSERT_NE(tile, nullptr);
    tile->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window_, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store().uninstall().selectedAppIDs == std::set<std::string>{id(0)}; }, 3000));
    QQuickItem* uninstall = named("header_primary");
    ASSERT_NE(uninstall, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return uninstall->isEnabled(); }, 3000));
    for (int presses = 0; presses < 40 && window_->activeFocusItem() != uninstall; ++presses) {
        QTest::keyClick(window_, Qt::Key_Tab);
    }
    ASSERT_EQ(window_->activeFocusItem(), uninstall);
    QTest::keyClick(window_, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("uninstallReviewSheet"); }, 10000));
    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("reviewConfirm"));

    QQuickItem* sidebar = named("sidebar");
    ASSERT_NE(sidebar, nullptr);
    QQuickItem* elsewhere = nullptr;
    const auto noteFocusElsewhere = [&] {
        QQuickItem* focused = window_->activeFocusItem();
        if (elsewhere == nullptr && focused != nullptr && sidebar->isAncestorOf(focused)) {
            elsewhere = focused;
        }
    };
    QObject watching;
    QObject::connect(window_, &QQuickWindow::activeFocusItemChanged, &watching, noteFocusElsewhere);
    // The review goes as the app's quit check starts; the outcome shows only
    // once that check is over, however long it takes.
    holdQuitCheck_ = true;
    QTest::keyClick(window_, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("uninstallReviewSheet"); }, 10000));
    EXPECT_NE(vorlo::testing::shownFocusedControl(window_, nullptr, 10000), nullptr)
        << "nothing shown has the focus once the review went";
    EXPECT_EQ(elsewhere, nullptr) << "the focus went to " << elsewhere->objectName().toStdString()
                                  << " as the review went";
    holdQuitCheck_ = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return inTrash("Alpha.app"); }, 15000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return window_->activeFocusItem() != nullptr &&
                   window_->activeFocusItem()->objectName() == QLatin1String("outcomeDone") &&
                   window_->activeFocusItem()->isEnabled();
        },
        15000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return named(tileName) == nullptr; }, 15000))
        << "the uninstalled app's tile stays";

    vorlo::testing::HeardFocus heard;
    const bool listens = !missingAccessibilityBus_ && heard.start();
    QTest::keyClick(window_, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("outcomeOverlay"); }, 10000));
    QQuickItem* screen = named("detailColumn");
    ASSERT_NE(screen, nullptr);
    QQuickItem* focused = vorlo::testing::shownFocusedControl(window_, screen, 10000);
    ASSERT_NE(focused, nullptr) << (window_->activeFocusItem()
                                        ? window_->activeFocusItem()->objectName().toStdString()
                                        : std::string("nothing has the focus"));
    EXPECT_EQ(elsewhere, nullptr) << "the focus went to " << elsewhere->objectName().toStdString();
    auto* ring = qobject_cast<QQuickItem*>(vorlo::testing::findObject(focused, "focusRing"));
    EXPECT_TRUE(ring != nullptr && ring->isVisible())
        << focused->objectName().toStdString() << " shows no ring";
    if (listens) {
        vorlo::testing::expectHeardOnTheScreenOnly(
            heard, QAccessible::queryAccessibleInterface(focused)->text(QAccessible::Name));
    }
}

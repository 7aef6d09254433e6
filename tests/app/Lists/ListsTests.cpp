#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/AccessibleTree.hpp"
#include "app/AppCaches/AppCachesViewModel.hpp"
#include "app/BrowserCaches/BrowserCachesViewModel.hpp"
#include "app/FinderRevealRecorder.hpp"
#include "app/HeardDialog.hpp"
#include "app/HeardEvents.hpp"
#include "app/Lists/BrandIconProvider.hpp"
#include "app/Lists/PageHeaderActionsViewModel.hpp"
#include "app/Shell/DeletionSheetViewModel.hpp"
#include "app/Shell/ThemeViewModel.hpp"
#include "app/ShownFocus.hpp"
#include "app/ShownIndicators.hpp"
#include "app/ShownNotifications.hpp"
#include "app/WindowTestSupport.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Safety/UserOverridesStore.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/JSONPathStore.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/CannedCacheScan.hpp"
#include "support/FixedColorScheme.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;

namespace {

// The desktop's scheme never changes here: the setting decides.
using vorlo::testing::FixedColorScheme;

// Both tabs and the sheet in one window, as the main window lays them out.
const char* hostQml = R"(
import QtQuick
import Glimbrook
import QtQuick.Controls
import "AppCaches"
import "BrowserCaches"
import "Lists"
import "Shell"
ApplicationWindow {
    id: host
    objectName: "listsHost"
    required property AppCachesViewModel appCaches
    required property BrowserCachesViewModel browserCaches
    required property DeletionSheetViewModel deletionSheet
    required property PageHeaderActionsViewModel headerActions
    width: 920
    height: 680
    visible: true
    color: Theme.colors.surfaceBase
    font: Theme.fonts.body
    property string page: "appCaches"
    header: Item {
        height: 52
        PageHeaderActionBar {
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            viewModel: host.headerActions
        }
    }
    AppCachesView { objectName: "appCachesView"; anchors.fill: parent; visible: host.page === "appCaches"; viewModel: host.appCaches }
    BrowserCachesView { anchors.fill: parent; visible: host.page === "browserCaches"; viewModel: host.browserCaches; offersAppCaches: false }
    DeletionConfirmSheet { viewModel: host.deletionSheet }
    FocusSuccessor {}
    HeardResult {}
}
)";

// Lets the event loop run until `done` holds or `ms` have passed.
template <class F>
bool waitUntil(F&& done, int ms = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) {
            return false;
        }
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
    return true;
}

// Waits for the two to become equal, then compares them (so a mismatch fails
// with both values shown).
#define EXPECT_EVENTUALLY_EQ(a, b)             \
    do {                                       \
        waitUntil([&] { return (a) == (b); }); \
        EXPECT_EQ(a, b);                       \
    } while (false)

// The canned repository answers, once `gate` (when set) is opened: a clean
// that asks waits there while the test looks at the window.
MainTask<GitStatusMap> answerWhenOpened(
    std::shared_ptr<std::optional<MainFuture<bool>>> gate,
    std::function<MainTask<GitStatusMap>(std::vector<std::string>)> canned,
    std::vector<std::string> paths) {
    if (auto held = *gate) {
        (void)co_await *held;
    }
    co_return co_await canned(std::move(paths));
}

struct Row {
    const char* name;
    SafetyLevel level;
    std::int64_t bytes;
    int ageDays;
};

// Five App Caches rows: three "Safe to Clean", two "Check First".
const std::vector<Row> kRows = {
    {"Slack", SafetyLevel::safe, 412'000'000, 2},
    {"Spotify", SafetyLevel::safe, 1'250'000'000, 10},
    {"Figma", SafetyLevel::medium, 96'000'000, 1},
    {"Zoom", SafetyLevel::safe, 38'000'000, 30},
    {"Adobe Media Cache", SafetyLevel::medium, 2'700'000'000, 5},
};

class Lists : public ::testing::Test {
  protected:
    void SetUp() override {
        ExcludedPathsStore::resetForTesting();
        UserOverridesStore::resetForTesting();
        // The deletion gate offers only what lies in the user's own Library:
        // the fixture's home.
        home_ = std::getenv("HOME");
        tag_ = std::filesystem::path(dir_.path()).filename().string();
        defaults_ = std::make_unique<UserDefaults>(dir_.path() + "/defaults.json");
        defaults_->setString("appearance.mode", "light");
        theme_ = std::make_unique<ThemeViewModel>(*defaults_, scheme_);

        std::vector<vorlo::testing::CannedCacheRow> rows;
        // No folder sits in a repository with changes.
        vorlo::testing::CannedDeveloperRows developer;
        const auto now = std::chrono::system_clock::now();
        for (const auto& row : kRows) {
            const std::string relative =
                std::string("Library/Caches/com.example.") + row.name + "." + tag_;
            std::filesystem::create_directories(home_ + "/" + relative);
            developer.gitStatuses[home_ + "/" + relative] = GitWorktreeStatus::clean;
            rows.push_back({vorlo::testing::cannedCacheItem(
                                home_, relative, row.name, row.level,
                                row.level == SafetyLevel::safe
                                    ? "Temporary files the app downloads again when needed."
                                    : "Media the app keeps; some of it may be yours."),
                            row.bytes, now - std::chrono::hours(24 * row.ageDays)});
        }
        VorloStore::Dependencies deps;
        deps.scanSources =
            vorlo::testing::cannedCacheSources(std::move(rows), std::move(developer));
        deps.scanSources->gitStatuses = [gate = gitGate_, canned = deps.scanSources->gitStatuses](
                                            std::vector<std::string> paths) {
            return answerWhenOpened(gate, canned, std::move(paths));
        };
        deps.initialFullDiskAccess = [] { return true; };
        store_ = std::make_unique<VorloStore>(*defaults_, std::move(deps));
        scope_ = std::make_unique<TaskScope>();
        scope_->spawn(store_->scanGeneral());
        ASSERT_TRUE(waitUntil(
            [&] {
                return !store_->isScanningGeneral() && store_->cacheItems().size() == kRows.size();
            },
            5000))
            << store_->cacheItems().size() << " rows";

        appCaches_ =
            std::make_unique<AppCachesViewModel>(*store_, *defaults_, AppCachesState::Hooks{});
        deletionSheet_ = std::make_unique<DeletionSheetViewModel>(
            *store_, DeletionSheetViewModel::storeSource(*store_));
        headerActions_ = std::make_unique<PageHeaderActionsViewModel>(*store_);
        const auto tabName = rawValue(VorloStore::Tab::appCaches);
        headerActions_->setTab(
            QString::fromUtf8(tabName.data(), static_cast<qsizetype>(tabName.size())));
        BrowserCachesState::Effects effects;
        effects.installedBrowsers = [this] { return browsers_; };
        effects.runningBundleIDs = [this] { return running_; };
        effects.clean = [this](const std::vector<BrowserCacheEntry>& entries) {
            ++cleanCalls_;
            // Held while the test looks at the tab mid-clean (bounded).
            for (int i = 0; i < 1000 && holdClean_.load(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return BrowserCacheCleaner::CleanResult{static_cast<int>(entries.size()), 0, 0};
        };
        browserCaches_ = std::make_unique<BrowserCachesViewModel>(effects);

        engine_ = std::make_unique<QQmlEngine>();
        ThemeViewModel::provide(*engine_, *theme_);
        engine_->addImageProvider(QStringLiteral("brandicon"), new BrandIconProvider);
        QQmlComponent component(engine_.get());
        component.setData(hostQml, QUrl(QStringLiteral("qrc:/qml/Glimbrook/ListsTestHost.qml")));
        window_.reset(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
            {{QStringLiteral("appCaches"), QVariant::fromValue(appCaches_.get())},
             {QStringLiteral("deletionSheet"), QVariant::fromValue(deletionSheet_.get())},
             {QStringLiteral("browserCaches"), QVariant::fromValue(browserCaches_.get())},
             {QStringLiteral("headerActions"), QVariant::fromValue(headerActions_.get())}})));
        ASSERT_NE(window_, nullptr) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        settle();
    }
    void TearDown() override {
        window_.reset();
        engine_.reset();
        browserCaches_.reset();
        headerActions_.reset();
        deletionSheet_.reset();
        appCaches_.reset();
        scope_.reset();
        store_.reset();
        EXPECT_TRUE(warnings_.list().isEmpty()) << warnings_.list().join('\n').toStdString();
    }

    static QObject* find(QObject* root, const QString& name) {
        return vorlo::testing::findObject(root, name);
    }
    template <class T = QObject>
    T* named(const char* objectName) {
        const QString name = QString::fromLatin1(objectName);
        QObject* found = find(window_.get(), name);
        if (found == nullptr) {
            found = find(window_->contentItem(), name);
        }
        T* typed = qobject_cast<T*>(found);
        if (typed == nullptr) {
            ADD_FAILURE() << "no object named " << objectName;
        }
        return typed;
    }
    // A shown item with this text anywhere in the window, popups included.
    QQuickItem* visibleItemWithText(const QString& text) {
        QQuickItem* root = window_->contentItem();
        while (root->parentItem() != nullptr) {
            root = root->parentItem();
        }
        std::vector<QQuickItem*> pending = {root};
        while (!pending.empty()) {
            QQuickItem* item = pending.back();
            pending.pop_back();
            if (item->isVisible() && item->property("text").toString() == text) {
                return item;
            }
            for (QQuickItem* child : item->childItems()) {
                pending.push_back(child);
            }
        }
        return nullptr;
    }
    void click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) {
        ASSERT_NE(item, nullptr);
        const QPointF center = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window_.get(), button, Qt::NoModifier, center.toPoint());
        settle();
    }
    void settle() {
        for (int i = 0; i < 8; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(15);
        }
    }
    void screenshot(const QString& name) {
        settle();
        vorlo::testing::saveScreenshotAtRest(window_.get(), name);
    }
    void setDark(bool dark) {
        defaults_->setString("appearance.mode", dark ? "dark" : "light");
        settle();
    }
    // The titles of the rows the list model holds, in order.
    std::vector<std::string> shownTitles() {
        std::vector<std::string> titles;
        const auto& model = appCaches_->rowModel();
        for (int i = 0; i < model.rowCount(); ++i) {
            titles.push_back(
                model.data(model.index(i), ScanRowListModel::TitleRole).toString().toStdString());
        }
        return titles;
    }
    std::string idOf(const std::string& appName) {
        for (const auto& item : store_->cacheItems()) {
            if (item.appName == appName) {
                return item.id();
            }
        }
        ADD_FAILURE() << "no row " << appName;
        return {};
    }
    QQuickItem* rowItem(const std::string& appName) {
        const std::string name = "row_" + idOf(appName);
        return named<QQuickItem>(name.c_str());
    }

    TempDir dir_;
    // The test's own home and data folder, so its rows and the exclusions the
    // window writes never reach the user's.
    ScopedEnv homeEnv_{"HOME", dir_.makeDir("home")};
    ScopedEnv dataEnv_{"XDG_DATA_HOME", dir_.makeDir("data")};
    std::string home_;
    std::string tag_;
    vorlo::testing::QmlWarnings warnings_;
    FixedColorScheme scheme_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<ThemeViewModel> theme_;
    std::unique_ptr<VorloStore> store_;
    std::unique_ptr<TaskScope> scope_;
    std::unique_ptr<AppCachesViewModel> appCaches_;
    std::unique_ptr<DeletionSheetViewModel> deletionSheet_;
    std::unique_ptr<BrowserCachesViewModel> browserCaches_;
    std::unique_ptr<PageHeaderActionsViewModel> headerActions_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
    std::vector<BrowserCacheEntry> browsers_ = {
        {"org.mozilla.firefox",
         "Firefox",
         "/Applications/Firefox.app",
         {"/h/Library/Caches/Firefox/Profiles/a/cache2", "/h/Library/Caches/org.mozilla.firefox"}},
        {"com.google.Chrome",
         "Google Chrome",
         "/Applications/Google Chrome.app",
         {"/h/Library/Application Support/Google/Chrome/Default/Cache"}},
        {"com.apple.Safari", "Safari", "/Applications/Safari.app", {}},
    };
    std::set<std::string> running_;
    std::atomic<int> cleanCalls_ = 0;
    std::atomic<bool> holdClean_ = false;
    // Set: the store's next repository check waits until the test opens it.
    std::shared_ptr<std::optional<MainFuture<bool>>> gitGate_ =
        std::make_shared<std::optional<MainFuture<bool>>>();
};

// Slack and Zoom carry a category the user chose, stored before the window
// opens.
class ListsWithManualCategories : public Lists {
  protected:
    void SetUp() override {
        const std::string tag = std::filesystem::path(dir_.path()).filename().string();
        std::string entries;
        for (const char* name : {"Slack", "Zoom"}) {
            entries += std::string(entries.empty() ? "" : ",") + "\"" + std::getenv("HOME") +
                       "/Library/Caches/com.example." + name + "." + tag +
                       R"(": {"originalTag": "medium", "overrideDate": "2025-02-03T10:00:00Z",
                             "overrideTag": "safe"})";
        }
        dir_.writeFile("data/local.glimbrook.vavez.orvell.app/user_overrides.json",
                       "{" + entries + "}");
        Lists::SetUp();
    }
    std::string cachePath(const char* name) const {
        return home_ + "/Library/Caches/com.example." + name + "." + tag_;
    }
};

}  // namespace

TEST_F(Lists, ChipsAndTheSortMenuChangeTheRowsShown) {
    // No stored filter: "Safe to Clean", largest first; the chips count every level.
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Spotify", "Slack", "Zoom"}));
    auto* allChip = named<QQuickItem>("chip_all");
    ASSERT_NE(allChip, nullptr);
    EXPECT_EQ(allChip->property("count").toInt(), 5);
    EXPECT_EQ(named<QQuickItem>("chip_checkFirst")->property("count").toInt(), 2);
    auto* list = named<QQuickItem>("cacheList");
    EXPECT_EVENTUALLY_EQ(list->property("count").toInt(), 3);

    click(allChip);
    EXPECT_EQ(defaults_->stringForKey("filter.appCaches"), "all");
    EXPECT_EQ(shownTitles(),
              (std::vector<std::string>{"Adobe Media Cache", "Spotify", "Slack", "Figma", "Zoom"}));
    EXPECT_EVENTUALLY_EQ(list->property("count").toInt(), 5);
    screenshot(QStringLiteral("app-caches-light.png"));

    click(named<QQuickItem>("chip_checkFirst"));
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Adobe Media Cache", "Figma"}));

    // The sort menu: the chip opens it, an item picks the order and it is kept.
    click(named<QQuickItem>("chip_all"));
    click(named<QQuickItem>("sortChip"));
    QQuickItem* nameItem = visibleItemWithText(QStringLiteral("Name (A to Z)"));
    ASSERT_NE(nameItem, nullptr) << "the sort menu did not open";
    click(nameItem);
    EXPECT_EQ(defaults_->stringForKey("sort.appCaches"), "nameAZ");
    EXPECT_EQ(shownTitles(),
              (std::vector<std::string>{"Adobe Media Cache", "Figma", "Slack", "Spotify", "Zoom"}));
    EXPECT_EQ(named<QQuickItem>("sortChip")->property("label").toString(), QStringLiteral("Name"));

    setDark(true);
    click(named<QQuickItem>("chip_safe"));
    screenshot(QStringLiteral("app-caches-dark.png"));
}

// The safety chips are heard as the radio buttons of the group "Safety
// filter", the chosen chip alone checked. A chip chosen from the keyboard
// keeps the focus, though the chips are made anew as their values change.
TEST_F(Lists, TheChipsAreHeardAsAFilterChoiceAndKeepTheFocus) {
    const auto bus = vorlo::testing::startAccessibilityBus();
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    for (const char* filter : {"chip_all", "chip_checkFirst", "chip_safe", "chip_all"}) {
        SCOPED_TRACE(filter);
        named<QQuickItem>(filter)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window_.get(), Qt::Key_Space);
        settle();
        EXPECT_TRUE(waitUntil([&] {
            QQuickItem* focused = window_->activeFocusItem();
            return focused != nullptr && focused->objectName() == QLatin1String(filter) &&
                   focused->property("selected").toBool();
        }));
    }
    EXPECT_EQ(defaults_->stringForKey("filter.appCaches"), "all");

    if (bus) {
        GTEST_SKIP() << *bus;
    }
    vorlo::testing::waitForStillFrames(window_.get(), 300);
    const auto tree = vorlo::testing::readAccessibleTree();
    ASSERT_TRUE(tree.has_value());
    QStringList heard;
    int groupDepth = -1;
    for (const auto& element : *tree) {
        if (groupDepth >= 0 && element.depth <= groupDepth) {
            groupDepth = -1;
        }
        if (element.role == QStringLiteral("panel") && element.name == "Safety filter") {
            groupDepth = element.depth;
        } else if (groupDepth >= 0 && element.role == QStringLiteral("radio button")) {
            heard.append(QStringLiteral("%1%2%3").arg(
                element.name.section(',', 0, 0),
                element.has("checked") ? QStringLiteral(":checked") : QString(),
                element.has("focused") ? QStringLiteral(":focused") : QString()));
        }
    }
    EXPECT_EQ(heard.join(QStringLiteral(" | ")).toStdString(),
              "All:checked:focused | Safe to Clean | Check First");
}

// A screen reader's press on a sort menu item picks that order as a click does.
TEST_F(Lists, AScreenReadersPressOnASortItemPicksTheOrder) {
    // As with a screen reader on: the toolkit describes its controls to it.
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    click(named<QQuickItem>("chip_all"));
    click(named<QQuickItem>("sortChip"));
    QQuickItem* nameItem = visibleItemWithText(QStringLiteral("Name (A to Z)"));
    ASSERT_NE(nameItem, nullptr) << "the sort menu did not open";
    ASSERT_TRUE(nameItem->inherits("QQuickMenuItem"));
    vorlo::testing::actAsScreenReader(nameItem);
    EXPECT_EVENTUALLY_EQ(defaults_->stringForKey("sort.appCaches"), std::string("nameAZ"));
    EXPECT_EQ(shownTitles(),
              (std::vector<std::string>{"Adobe Media Cache", "Figma", "Slack", "Spotify", "Zoom"}));
}

TEST_F(Lists, SelectAllPicksSafeRowsFirstAndTheLinkAddsCheckFirstRows) {
    click(named<QQuickItem>("chip_all"));
    auto* box = named<QQuickItem>("selectAllBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->property("text").toString(), QStringLiteral("Select All Safe"));
    click(box);
    EXPECT_EVENTUALLY_EQ(store_->scanSelection().cacheIDs.size(), std::size_t{3});
    EXPECT_EQ(store_->scanSelection().cacheIDs,
              (std::set<std::string>{idOf("Slack"), idOf("Spotify"), idOf("Zoom")}));
    settle();
    EXPECT_EQ(box->property("triState").toString(), QStringLiteral("mixed"));
    auto* link = named<QQuickItem>("checkFirstLink");
    EXPECT_EVENTUALLY_EQ(link->property("text").toString(),
                         QStringLiteral("Also select 2 Check First items (2.8 GB)"));
    screenshot(QStringLiteral("app-caches-selected-light.png"));
    click(link);
    EXPECT_EVENTUALLY_EQ(store_->scanSelection().cacheIDs.size(), std::size_t{5});
    EXPECT_EVENTUALLY_EQ(box->property("triState").toString(), QStringLiteral("all"));
    EXPECT_TRUE(waitUntil([&] { return !link->isVisible(); }));

    // A click on a row toggles it alone.
    click(rowItem("Figma"));
    EXPECT_EVENTUALLY_EQ(store_->scanSelection().cacheIDs.size(), std::size_t{4});
    EXPECT_FALSE(store_->scanSelection().cacheIDs.contains(idOf("Figma")));
}

// A screen reader's toggle on the select-all box asks as a click does; the
// box shows the state the selection gives, not the one the toggle set.
TEST_F(Lists, AScreenReadersToggleOnSelectAllSelectsAsAClickDoes) {
    click(named<QQuickItem>("chip_all"));
    auto* box = named<QQuickItem>("selectAllBox");
    ASSERT_NE(box, nullptr);
    vorlo::testing::actAsScreenReader(box, QAccessibleActionInterface::toggleAction());
    EXPECT_EVENTUALLY_EQ(store_->scanSelection().cacheIDs,
                         (std::set<std::string>{idOf("Slack"), idOf("Spotify"), idOf("Zoom")}));
    EXPECT_EVENTUALLY_EQ(box->property("triState").toString(), QStringLiteral("mixed"));
    EXPECT_EQ(box->property("checkState").toInt(), int(Qt::PartiallyChecked));
}

// Space on the focused select-all box is heard as a screen reader hears a
// box: each state it shows is one over AT-SPI (partly checked as
// "indeterminate" alone) and comes with the state change a reader speaks on;
// the Check First link that comes in beside the box is told as it comes.
TEST_F(Lists, SpaceOnSelectAllIsHeardAsTheStateTheBoxShows) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    click(named<QQuickItem>("chip_all"));
    auto* box = named<QQuickItem>("selectAllBox");
    ASSERT_NE(box, nullptr);
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    box->forceActiveFocus(Qt::TabFocusReason);
    settle();
    vorlo::testing::HeardEvents mixedEvents("object:state-changed:indeterminate");
    vorlo::testing::HeardEvents checkedEvents("object:state-changed:checked");
    auto* link = named<QQuickItem>("checkFirstLink");
    ASSERT_NE(link, nullptr);
    struct Step {
        const char* key;
        const char* shows;
        bool checked;
        bool mixed;
        vorlo::testing::HeardEvents* event;
        const char* heard;
    };
    // Safe first, Space moves between the safe rows and none; the link then
    // adds the Check First rows.
    const Step steps[] = {
        {"Space", "mixed", false, true, &mixedEvents,
         "object:state-changed:indeterminate 1 Select All Safe"},
        {"Space", "none", false, false, &mixedEvents,
         "object:state-changed:indeterminate 0 Select All Safe"},
        {"Space", "mixed", false, true, &mixedEvents,
         "object:state-changed:indeterminate 1 Select All Safe"},
        {"link", "all", true, false, &checkedEvents, "object:state-changed:checked 1 Select All"},
        {"Space", "none", false, false, &checkedEvents,
         "object:state-changed:checked 0 Select All Safe"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.key) + " to " + step.shows);
        const qsizetype before = step.event->lines().count(QString::fromLatin1(step.heard));
        if (QLatin1String(step.key) == QLatin1String("link")) {
            link->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(window_.get(), Qt::Key_Space);
            EXPECT_TRUE(waitUntil([&] { return !link->isVisible(); }));
            box->forceActiveFocus(Qt::BacktabFocusReason);
        } else {
            QTest::keyClick(window_.get(), Qt::Key_Space);
        }
        EXPECT_EVENTUALLY_EQ(box->property("triState").toString(), QString::fromLatin1(step.shows));
        EXPECT_TRUE(waitUntil(
            [&] { return step.event->lines().count(QString::fromLatin1(step.heard)) > before; },
            10000))
            << step.event->lines().join(" | ").toStdString();
        // All the tree holds: the notification line takes no room and is
        // heard as it shows.
        const auto tree = vorlo::testing::readAccessibleTree(true);
        ASSERT_TRUE(tree.has_value());
        std::optional<vorlo::testing::SpokenElement> focused;
        bool toldLink = false;
        for (const auto& element : *tree) {
            if (!element.hidden && element.has("focused") &&
                element.role != QLatin1String("frame")) {
                focused = element;
            }
            toldLink = toldLink || (element.role == QLatin1String("notification") &&
                                    element.name == link->property("text").toString());
        }
        ASSERT_TRUE(focused.has_value());
        EXPECT_EQ(focused->name, box->property("text").toString());
        EXPECT_EQ(focused->has("checked"), step.checked) << focused->states.join(',').toStdString();
        EXPECT_EQ(focused->has("indeterminate"), step.mixed)
            << focused->states.join(',').toStdString();
        // The link that comes in beside the box is told in the window's
        // notification line.
        EXPECT_EQ(toldLink, step.mixed);
    }
    // A partly checked box, light and dark.
    QTest::keyClick(window_.get(), Qt::Key_Space);
    EXPECT_EVENTUALLY_EQ(box->property("triState").toString(), QStringLiteral("mixed"));
    for (const bool dark : {false, true}) {
        setDark(dark);
        screenshot(dark ? QStringLiteral("app-caches-select-all-partly-dark.png")
                        : QStringLiteral("app-caches-select-all-partly-light.png"));
    }
}

TEST_F(Lists, TheContextMenusExcludeRemovesTheRowAndTheExclusionPersists) {
    const std::string path = home_ + "/Library/Caches/com.example.Slack." + tag_;
    click(rowItem("Slack"), Qt::RightButton);
    auto* menu = named<QObject>("rowMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(waitUntil([&] { return menu->property("visible").toBool(); }));
    QQuickItem* exclude = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, exclude), Q_ARG(int, 0));
    ASSERT_NE(exclude, nullptr);
    EXPECT_EQ(exclude->property("text").toString(), QStringLiteral("Exclude from scans"));
    screenshot(QStringLiteral("app-caches-menu-light.png"));
    click(exclude);

    EXPECT_EVENTUALLY_EQ(store_->cacheItems().size(), kRows.size() - 1);
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Spotify", "Zoom"}));
    EXPECT_EVENTUALLY_EQ(named<QQuickItem>("cacheList")->property("count").toInt(), 2);
    // Read back from the file, as on the next launch.
    ExcludedPathsStore::resetForTesting();
    EXPECT_TRUE(ExcludedPathsStore::isExcluded(path));
    // That file is the test's own, not the user's.
    const std::string file = JSONPathStoreFile::path(ExcludedPathsStore::kFileName);
    EXPECT_TRUE(file.starts_with(dir_.path() + "/")) << file;
    EXPECT_TRUE(path.starts_with(dir_.path() + "/")) << path;
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

// A screen reader hears a row's named actions and the sort control by the
// order in force; the actions do what the row's menu entries do.
TEST_F(Lists, AScreenReadersNamedActionsOnARowRevealCopyAndExcludeIt) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    click(named<QQuickItem>("chip_all"));
    vorlo::testing::FinderRevealRecorder finder;
    const std::string path = home_ + "/Library/Caches/com.example.Slack." + tag_;
    EXPECT_EQ(vorlo::testing::readAccessibleElements("Sort by Size (largest first)").size(), 1u);
    const auto rows = vorlo::testing::readAccessibleElements("Slack");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].actions.mid(rows[0].actions.size() - 3),
              (QStringList{"Exclude from scans", "Show in Finder", "Copy Path"}));

    ASSERT_TRUE(vorlo::testing::doAccessibleAction("Slack", "Show in Finder"));
    EXPECT_TRUE(waitUntil([&] { return !finder.revealed.empty(); }));
    EXPECT_EQ(finder.revealed, std::vector<std::vector<std::string>>{{path}});
    ASSERT_TRUE(vorlo::testing::doAccessibleAction("Slack", "Copy Path"));
    EXPECT_EVENTUALLY_EQ(QGuiApplication::clipboard()->text().toStdString(), path);
    ASSERT_TRUE(vorlo::testing::doAccessibleAction("Slack", "Exclude from scans"));
    EXPECT_EVENTUALLY_EQ(store_->cacheItems().size(), kRows.size() - 1);
    EXPECT_EVENTUALLY_EQ(named<QQuickItem>("cacheList")->property("count").toInt(), 4);
    ExcludedPathsStore::resetForTesting();
    EXPECT_TRUE(ExcludedPathsStore::isExcluded(path));
}

TEST_F(Lists, TheConfirmationSheetShowsSizesAndTextsForNormalAndUnidentifiedSelections) {
    // The header's clean button waits for a selection, then names its size.
    auto* clean = named<QQuickItem>("header_primary");
    ASSERT_NE(clean, nullptr);
    EXPECT_FALSE(clean->isEnabled());
    EXPECT_EQ(clean->property("text").toString(), QStringLiteral("Clean Selected"));
    store_->setAllCachesSelected(true, {idOf("Spotify"), idOf("Slack"), idOf("Figma")});
    EXPECT_EVENTUALLY_EQ(clean->property("text").toString(),
                         QStringLiteral("Clean Selected (1.76 GB)"));
    EXPECT_TRUE(clean->isEnabled());
    click(clean);
    EXPECT_TRUE(store_->showDeletionSheet());
    auto* sheet = named<QObject>("deletionSheet");
    EXPECT_TRUE(waitUntil([&] { return sheet->property("visible").toBool(); }));
    EXPECT_EQ(named<QObject>("sheetTitle")->property("text").toString(),
              QStringLiteral("Move selected items to Trash?"));
    EXPECT_EQ(named<QObject>("sheetSizeLine")->property("text").toString(),
              QStringLiteral("Moving 1.76 GB to Trash"));
    EXPECT_EQ(named<QObject>("sheetConfirm")->property("text").toString(),
              QStringLiteral("Move 3 to Trash"));
    // Opened, it is heard as its dialog: its message, then its total as the
    // sentence after it.
    if (!vorlo::testing::startAccessibilityBus().has_value()) {
        const auto tree = vorlo::testing::readAccessibleTree();
        ASSERT_TRUE(tree.has_value());
        const auto heard =
            vorlo::testing::heardDialog(*tree, QStringLiteral("Move selected items to Trash?"));
        ASSERT_TRUE(heard.found) << vorlo::testing::shownDialogs(*tree).toStdString();
        EXPECT_EQ(heard.description, named<QObject>("sheetMessage")->property("text").toString() +
                                         QStringLiteral(" Moving 1.76 GB to Trash"));
    }
    screenshot(QStringLiteral("deletion-sheet-light.png"));
    setDark(true);
    screenshot(QStringLiteral("deletion-sheet-dark.png"));

    // Return presses the focused "Cancel", not the sheet's default "Move".
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    named<QQuickItem>("sheetCancel")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window_.get(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !store_->showDeletionSheet(); }));
    EXPECT_TRUE(waitUntil([&] { return !sheet->property("visible").toBool(); }));
    EXPECT_FALSE(store_->isDeleting());
    EXPECT_EQ(store_->selectedCount(), 3);

    // A folder nothing could identify turns the sheet to its elevated layout.
    auto candidates = store_->deletionCandidates();
    DeletionCandidate unknown;
    unknown.title = "Mystery Folder";
    unknown.path = home_ + "/Library/Caches/com.example.Mystery";
    unknown.sizeBytes = 5'000'000;
    unknown.safetyInfo.level = SafetyLevel::unknown;
    unknown.safetyInfo.explanation = "Glimbrook has no record of this folder.";
    candidates.push_back(unknown);
    store_->presentDeletionSheet(candidates);
    EXPECT_TRUE(waitUntil([&] { return sheet->property("visible").toBool(); }));
    EXPECT_EQ(named<QObject>("sheetTitle")->property("text").toString(),
              QStringLiteral("Some of these aren't identified"));
    EXPECT_EQ(named<QObject>("sheetConfirm")->property("text").toString(),
              QStringLiteral("Continue"));
    EXPECT_EQ(named<QObject>("sheetSizeLine")->property("text").toString(),
              QStringLiteral("Moving 1.76 GB to Trash"));
    screenshot(QStringLiteral("deletion-sheet-elevated-dark.png"));
    setDark(false);
    screenshot(QStringLiteral("deletion-sheet-elevated-light.png"));
}

// Ticking a browser and unticking it again from the keyboard keeps the focus
// on its box, made anew with its row, with its ring, heard with its new state.
TEST_F(Lists, TickingABrowserKeepsTheFocusOnItsBox) {
    const auto bus = vorlo::testing::startAccessibilityBus();
    window_->setProperty("page", QStringLiteral("browserCaches"));
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    settle();
    const QString name = QStringLiteral("browserCheck_org.mozilla.firefox");
    named<QQuickItem>(name.toLatin1().constData())->forceActiveFocus(Qt::TabFocusReason);
    for (const bool ticked : {true, false}) {
        SCOPED_TRACE(ticked ? "ticked" : "unticked");
        QTest::keyClick(window_.get(), Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return browserCaches_->canClearSelection() == ticked; }));
        settle();
        QQuickItem* focused = vorlo::testing::shownFocusedControl(window_.get());
        ASSERT_NE(focused, nullptr) << "nothing shown has the focus";
        EXPECT_EQ(focused->objectName(), name);
        EXPECT_TRUE(focused->property("visualFocus").toBool());
        if (!bus) {
            const auto heard = vorlo::testing::focusedElement();
            ASSERT_TRUE(heard.has_value());
            EXPECT_EQ(heard->name, QStringLiteral("Firefox"));
            EXPECT_EQ(heard->has("checked"), ticked);
        }
    }
}

// Refresh, the focus staying on it, is told as it ends with what the list
// then shows: each browser with its cache folders, each press again.
TEST_F(Lists, ARefreshIsToldWithTheBrowsersItLists) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ASSERT_TRUE(waitUntil([] { return QAccessible::isActive(); }, 10000));
    window_->setProperty("page", QStringLiteral("browserCaches"));
    settle();
    vorlo::testing::ShownNotifications told;
    const QString listed = QStringLiteral(
        "Firefox, 2 cache folder(s); Google Chrome, 1 cache folder(s); "
        "Safari, No accessible cache folders found");
    click(named<QQuickItem>("refreshButton"));
    EXPECT_TRUE(waitUntil([&] { return told.names() == QStringList{listed}; }))
        << told.names().join(" | ").toStdString();
    browsers_.pop_back();
    click(named<QQuickItem>("refreshButton"));
    const QString fewer =
        QStringLiteral("Firefox, 2 cache folder(s); Google Chrome, 1 cache folder(s)");
    EXPECT_TRUE(waitUntil([&] {
        return told.names() == QStringList({listed, fewer});
    })) << told.names().join(" | ").toStdString();
}

TEST_F(Lists, ABrowserCleanWithTheBrowserRunningIsRefusedWithTheQuitSentence) {
    const auto bus = vorlo::testing::startAccessibilityBus();
    window_->setProperty("page", QStringLiteral("browserCaches"));
    settle();
    EXPECT_FALSE(named<QQuickItem>("cleanSelectedBrowsers")->isEnabled());
    screenshot(QStringLiteral("browser-caches-light.png"));

    running_ = {"org.mozilla.firefox"};
    browserCaches_->setSelected(QStringLiteral("org.mozilla.firefox"), true);
    settle();
    click(named<QQuickItem>("cleanSelectedBrowsers"));
    auto* dialog = named<QObject>("browserConfirmation");
    EXPECT_TRUE(waitUntil([&] { return dialog->property("visible").toBool(); }));
    EXPECT_EQ(named<QObject>("browserConfirmationMessage")->property("text").toString(),
              QStringLiteral("Firefox"));
    // While the cleaner runs the tab says so beside the sweeping indicator.
    auto* tab = named<QQuickItem>("browserCachesTab");
    EXPECT_EQ(vorlo::testing::shownIndicators(tab), QStringList());
    holdClean_ = true;
    click(named<QQuickItem>("confirmBrowserClean"));
    ASSERT_TRUE(waitUntil([&] { return cleanCalls_ == 1; }));
    settle();
    EXPECT_TRUE(browserCaches_->cleaning());
    EXPECT_NE(visibleItemWithText(QStringLiteral("Sweeping browser caches…")), nullptr);
    EXPECT_EQ(vorlo::testing::shownIndicators(tab),
              QStringList{vorlo::testing::sweepingInBrowserCaches});
    vorlo::testing::pinSweepingMidSwing(*engine_);
    for (const bool dark : {false, true}) {
        setDark(dark);
        vorlo::testing::saveScreenshot(window_.get(),
                                       dark ? QStringLiteral("browser-caches-sweeping-dark.png")
                                            : QStringLiteral("browser-caches-sweeping-light.png"));
    }
    setDark(false);
    holdClean_ = false;
    auto* message = named<QObject>("browserMessage");
    EXPECT_EVENTUALLY_EQ(
        message->property("text").toString(),
        QStringLiteral("Moved 0 cache folder(s) to the Trash. Quit Firefox to clean its caches."));
    // The cleaner ran with nothing to move, and nothing was recorded.
    EXPECT_EQ(cleanCalls_, 1);
    EXPECT_TRUE(browserCaches_->receipt().isEmpty());
    EXPECT_EQ(vorlo::testing::shownIndicators(tab), QStringList());
    setDark(true);
    screenshot(QStringLiteral("browser-caches-dark.png"));
    // A screen reader hears the outcome, as every other line of the tab.
    if (bus) {
        GTEST_SKIP() << *bus;
    }
    vorlo::testing::waitForStillFrames(window_.get(), 300);
    const auto tree = vorlo::testing::readAccessibleTree();
    ASSERT_TRUE(tree.has_value());
    const QStringList unheard = vorlo::testing::unheardLines(tab, *tree);
    EXPECT_TRUE(unheard.isEmpty())
        << "lines not heard:\n  " << unheard.join(QStringLiteral("\n  ")).toStdString();
}

TEST_F(Lists, CacheRowsDrawTheirResolvedIconAndBrowserRowsTheirAppsIcon) {
    // No glyph ships and no brand app is installed here: each cache row falls
    // back to the symbol the service resolved for it.
    QQuickItem* slack = rowItem("Slack");
    ASSERT_NE(slack, nullptr);
    auto* slackIcon = find(slack, QStringLiteral("leadingIcon"));
    ASSERT_NE(slackIcon, nullptr);
    EXPECT_EQ(slackIcon->property("kind").toString(), QStringLiteral("symbol"));
    EXPECT_FALSE(slackIcon->property("identifier").toString().isEmpty());
    EXPECT_FALSE(slackIcon->property("drawnAsImage").toBool());

    window_->setProperty("page", QStringLiteral("browserCaches"));
    settle();
    // A browser row draws its app's own icon, in colour; a bundle missing here
    // still gets an image (the generic tile).
    auto* firefox = named<QQuickItem>("browserIcon_org.mozilla.firefox");
    ASSERT_NE(firefox, nullptr);
    EXPECT_EQ(firefox->property("kind").toString(), QStringLiteral("appIcon"));
    EXPECT_EQ(firefox->property("identifier").toString(),
              QStringLiteral("/Applications/Firefox.app"));
    EXPECT_FALSE(firefox->property("greyscale").toBool());
    auto* image = find(firefox, QStringLiteral("brandIconImage"));
    ASSERT_NE(image, nullptr);
    EXPECT_EVENTUALLY_EQ(image->property("status").toInt(), 1);  // Image.Ready
}

// While the Overview's safe clean runs, the header's clean button sweeps
// beside "Cleaning..."; before and after, it shows its symbol and no
// indicator.
TEST_F(Lists, TheOverviewHeadersCleanSweepsWhileItRuns) {
    using vorlo::testing::shownIndicators;
    const auto overview = rawValue(VorloStore::Tab::overview);
    headerActions_->setTab(QString::fromUtf8(overview.data(), qsizetype(overview.size())));
    settle();
    auto* clean = named<QQuickItem>("header_primary");
    ASSERT_TRUE(clean->isVisible());
    EXPECT_EQ(clean->property("text").toString(), QStringLiteral("Clean Safe Items"));
    EXPECT_EQ(shownIndicators(clean), QStringList());

    // The header's title rolls to its new one over 0.4 s.
    auto* title = qobject_cast<QQuickItem*>(find(clean, QStringLiteral("labelTitle")));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("duration").toInt(), 400);
    QSignalSpy rolled(title, &QQuickItem::clipChanged);

    // The clean waits at its repository check until the test lets it go on.
    MainFuture<bool> gate;
    *gitGate_ = gate;
    ASSERT_TRUE(store_->cleanSafeItemsFromOverview(false).has_value());
    ASSERT_TRUE(waitUntil([&] { return clean->property("text").toString() == "Cleaning..."; }));
    EXPECT_TRUE(waitUntil([&] { return !rolled.isEmpty(); }));
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Cleaning..."));
    EXPECT_TRUE(store_->isInteractiveSafeCleanupInProgress());
    EXPECT_EQ(shownIndicators(clean), QStringList{vorlo::testing::sweepingInButton});
    EXPECT_EQ(shownIndicators(named<QQuickItem>("header_secondary")), QStringList());
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(clean);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Cleaning..."));
    vorlo::testing::pinSweepingMidSwing(*engine_);
    for (const bool dark : {false, true}) {
        setDark(dark);
        screenshot(dark ? QStringLiteral("header-cleaning-dark.png")
                        : QStringLiteral("header-cleaning-light.png"));
    }
    setDark(false);

    gitGate_->reset();
    gate.set(true);
    ASSERT_TRUE(waitUntil([&] { return !store_->isInteractiveSafeCleanupInProgress(); }, 10000));
    settle();
    EXPECT_EQ(shownIndicators(clean), QStringList());
}

// The "Manual category" badge is a button of its own: reached by Tab, heard
// as a button by its name, and a press of Space or a screen reader's press
// resets the row's category as a click does.
TEST_F(ListsWithManualCategories, TheManualCategoryBadgeIsAButtonForTheKeyboardAndScreenReaders) {
    click(named<QQuickItem>("chip_all"));
    auto badgeOf = [&](const char* name) {
        return qobject_cast<QQuickItem*>(find(rowItem(name), QStringLiteral("resetToAutomatic")));
    };
    QQuickItem* slack = badgeOf("Slack");
    ASSERT_NE(slack, nullptr);
    ASSERT_NE(badgeOf("Zoom"), nullptr);
    EXPECT_EQ(badgeOf("Spotify"), nullptr);
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(slack);
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->role(), QAccessible::Button);
    EXPECT_EQ(heard->text(QAccessible::Name), QStringLiteral("Manual category"));

    // Tab goes from the row to its badge; Space there resets the row.
    rowItem("Slack")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window_.get(), Qt::Key_Tab);
    settle();
    EXPECT_TRUE(slack->hasActiveFocus());
    for (const bool dark : {false, true}) {
        setDark(dark);
        screenshot(dark ? QStringLiteral("manual-category-focused-dark.png")
                        : QStringLiteral("manual-category-focused-light.png"));
    }
    setDark(false);
    QTest::keyClick(window_.get(), Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return !UserOverridesStore::read(cachePath("Slack")); }));
    EXPECT_TRUE(UserOverridesStore::read(cachePath("Zoom")).has_value());
    // The badge went with the reset; its row keeps the focus.
    settle();
    EXPECT_EQ(window_->activeFocusItem(), rowItem("Slack"));

    // A screen reader's press does the same.
    QQuickItem* zoom = badgeOf("Zoom");
    ASSERT_NE(zoom, nullptr);
    QAccessibleInterface* zoomHeard = QAccessible::queryAccessibleInterface(zoom);
    ASSERT_TRUE(zoomHeard != nullptr && zoomHeard->actionInterface() != nullptr);
    zoomHeard->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(waitUntil([&] { return !UserOverridesStore::read(cachePath("Zoom")); }));
    EXPECT_TRUE(waitUntil([&] { return store_->userOverridePaths().empty(); }));
}

// A row that arrives in the list rises from 12 points below its place, at
// 0.985 of its size and transparent, and settles there; under Reduce Motion
// it only fades in.
TEST_F(Lists, ArrivingRowsRiseIntoPlaceAndOnlyFadeUnderReduceMotion) {
    for (const bool reduceMotion : {false, true}) {
        named<QQuickItem>("appCachesView")->setProperty("reduceMotion", reduceMotion);
        click(named<QQuickItem>("chip_safe"));
        ASSERT_TRUE(waitUntil([&] { return shownTitles().size() == 3; }));
        settle();
        QQuickItem* chip = named<QQuickItem>("chip_all");
        QTest::mouseClick(
            window_.get(), Qt::LeftButton, Qt::NoModifier,
            chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2)).toPoint());
        struct Sample {
            qreal y, scale, opacity;
        };
        std::vector<Sample> samples;
        const QString figma = QString::fromStdString("row_" + idOf("Figma"));
        QPointer<QQuickItem> row;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 900) {
            QCoreApplication::processEvents();
            if (!row) {
                row = qobject_cast<QQuickItem*>(find(window_->contentItem(), figma));
            }
            if (row) {
                samples.push_back({row->y(), row->scale(), row->opacity()});
            }
            QTest::qWait(5);
        }
        ASSERT_TRUE(row) << "the Check First row never arrived";
        ASSERT_FALSE(samples.empty());
        // The place the arrival settles at: where it was last seen fading
        // in. Once it has settled the list may lay its rows out again, for
        // places that changed while they moved.
        qreal place = samples.front().y;
        for (const auto& sample : samples) {
            if (sample.opacity < 0.999) {
                place = sample.y;
            }
        }
        qreal lowest = 0;
        qreal smallest = 1;
        bool faded = false;
        for (const auto& sample : samples) {
            if (sample.opacity < 0.999) {
                lowest = std::max(lowest, sample.y - place);
            }
            smallest = std::min(smallest, sample.scale);
            faded = faded || sample.opacity < 0.99;
        }
        EXPECT_TRUE(faded) << "reduce motion " << reduceMotion;
        if (reduceMotion) {
            EXPECT_EQ(lowest, 0);
            EXPECT_EQ(smallest, 1);
        } else {
            EXPECT_GT(lowest, 0);
            EXPECT_LE(lowest, 12.01);
            EXPECT_LT(smallest, 1);
            EXPECT_GE(smallest, 0.985);
            EXPECT_EQ(row->transformOrigin(), QQuickItem::Top);
        }
        EXPECT_EQ(row->scale(), 1);
        EXPECT_EQ(row->opacity(), 1);
        // Settled, it lies below the row above it, not over it.
        for (QQuickItem* other : row->parentItem()->childItems()) {
            if (other != row && other->isVisible() && other->objectName().startsWith("row_") &&
                other->y() < row->y()) {
                EXPECT_LE(other->y() + other->height(), row->y())
                    << "reduce motion " << reduceMotion;
            }
        }
    }
}

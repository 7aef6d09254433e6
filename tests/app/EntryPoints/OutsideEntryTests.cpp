#include <gtest/gtest.h>

#include <sdbus-c++/sdbus-c++.h>
#include <QAccessible>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QTest>
#include <cstdlib>
#include <future>
#include <memory>

#include "app/AppEnvironment.hpp"
#include "app/AppShell.hpp"
#include "app/EntryPoints/TaskbarEntry.hpp"
#include "app/WindowTestFixture.hpp"
#include "app/WindowTestSupport.hpp"
#include "core/Store/StoreFixture.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/FakeCleaningPresentation.hpp"
#include "support/FakeStatusNotifierWatcher.hpp"
#include "support/FixedColorScheme.hpp"
#include "support/PrivateBus.hpp"
#include "support/TempDir.hpp"

// The doors from outside the window on a fixture store: the refusal alert and
// the add-folder offer over the main window, and the menu-bar panel (opened
// without a tray host, where no item is shown, and through a tray host on a
// bus of the test's own).

using namespace vorlo;
using vorlo::testing::FakeCleaningPresentation;
using vorlo::testing::FakeScanSources;
using vorlo::testing::FakeStatusNotifierWatcher;
using vorlo::testing::findItem;
using vorlo::testing::QmlWarnings;
using vorlo::testing::settleEvents;
using vorlo::testing::TempDir;

namespace {

// Asks whether to add the Desktop and keeps the answer.
MainTask<void> askToAddDesktop(OutsideRequestAlerts& alerts, std::optional<bool>* out) {
    Refusal offer;
    offer.title = "Gamma isn't in a folder Glimbrook lists apps from";
    offer.detail = "Add “Desktop” to uninstall Gamma here.";
    bool added = co_await alerts.offerToAddFolder(offer);
    *out = added;
}

using vorlo::testing::FixedColorScheme;

// The desktop's taskbar as the app last set it for each window.
struct FakeTaskbar final : TaskbarEntry {
    std::vector<bool> calls;
    bool setShown(QWindow&, bool shown) override {
        calls.push_back(shown);
        return true;
    }
    bool canHide() const override { return true; }
};

class OutsideEntryWindow : public vorlo::testing::WindowTestFixture<> {
  protected:
    void SetUp() override {
        useOwnSettings().setString("appearance.mode", "light");
        UserDefaults::setStandardForTesting(defaults_);
        watchQmlWarnings();
        AppEnvironment::Options options;
        VorloStore::Dependencies deps;
        deps.scanSources = fake_.make();
        deps.initialFullDiskAccess = [this] { return fake_.fullDiskAccess; };
        options.storeDependencies = std::move(deps);
        options.diskReader = [] {
            return std::optional<VolumeCapacity>(VolumeCapacity{500'000'000'000, 120'000'000'000});
        };
        options.cleaning = std::make_unique<FakeCleaningPresentation>();
        options.timerActor = &timers_;
        options.taskbar = &taskbar_;
        environment_ = std::make_unique<AppEnvironment>(*defaults_, std::move(options));
        shell_ = std::make_unique<AppShell>(*environment_, scheme_);
        ASSERT_TRUE(shell_->load());
        window_ = shell_->mainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
        settleEvents();
    }
    void TearDown() override {
        shell_.reset();
        environment_.reset();
        UserDefaults::setStandardForTesting(nullptr);
        expectNoQmlWarnings();
    }
    bool focused(const QString& name) {
        QQuickItem* item = findItem(window_, name);
        return item != nullptr && item->hasActiveFocus();
    }

    FakeScanSources fake_;
    ManualMainActor timers_;
    FixedColorScheme scheme_;
    FakeTaskbar taskbar_;
    std::unique_ptr<AppEnvironment> environment_;
    std::unique_ptr<AppShell> shell_;
    QQuickWindow* window_ = nullptr;
};

TEST_F(OutsideEntryWindow, RefusalsQueueAndTheAddFolderOfferAnswersFromTheKeyboard) {
    auto& alerts = shell_->outsideAlerts();
    alerts.showRefusal({"Choose one app", "Glimbrook uninstalls one app at a time from Finder."});
    alerts.showRefusal({"Second", "Shown after the first."});
    settleEvents();

    QQuickItem* card = findItem(window_, QStringLiteral("refusalAlert"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(findItem(window_, QStringLiteral("refusalDetail"))->property("text").toString(),
              QStringLiteral("Glimbrook uninstalls one app at a time from the file manager."));
    EXPECT_TRUE(focused(QStringLiteral("refusalButton_0")));
    vorlo::testing::saveLightAndDarkScreenshots(window_, *defaults_,
                                                QStringLiteral("refusal-alert"));
    QTest::keyClick(window_, Qt::Key_Return);
    settleEvents();
    EXPECT_EQ(alerts.title(), QStringLiteral("Second")) << "the next alert opens after the first";
    QTest::keyClick(window_, Qt::Key_Escape);
    settleEvents();
    EXPECT_FALSE(alerts.asking());

    // The offer: two buttons in the Tab order; Escape is "Cancel".
    std::optional<bool> added;
    TaskScope scope;
    scope.spawn(askToAddDesktop(alerts, &added));
    settleEvents();
    ASSERT_EQ(alerts.buttons(),
              (QStringList{QStringLiteral("Add Folder"), QStringLiteral("Cancel")}));
    vorlo::testing::saveLightAndDarkScreenshots(window_, *defaults_,
                                                QStringLiteral("add-folder-offer"));
    QTest::keyClick(window_, Qt::Key_Tab);
    settleEvents();
    EXPECT_TRUE(focused(QStringLiteral("refusalButton_1")));
    EXPECT_TRUE(findItem(window_, QStringLiteral("refusalButton_1"))->isVisible());
    QTest::keyClick(window_, Qt::Key_Escape);
    settleEvents();
    ASSERT_TRUE(added);
    EXPECT_FALSE(*added);
}

TEST_F(OutsideEntryWindow, WithoutATrayHostThePanelStillOpensWithItsRows) {
    defaults_->setBool("startup.showMenuBarIcon", true);
    settleEvents();
    StatusItemController* item = shell_->statusItem();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->hasItem()) << "no tray host on this display";
    // Without the item the window keeps its taskbar entry, whatever the
    // setting says: it would be lost otherwise.
    defaults_->setBool("startup.hideDockIcon", true);
    settleEvents();
    EXPECT_FALSE(item->hidesTaskbarEntry());
    EXPECT_TRUE(taskbar_.calls.empty());

    item->openPanel();
    settleEvents();
    QQuickWindow* panel = item->panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    settleEvents();
    for (const char* name : {"menuClean", "menuScan", "menuOpen", "menuQuit"}) {
        QQuickItem* row = findItem(panel, QString::fromLatin1(name));
        ASSERT_NE(row, nullptr) << name;
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(row) == nullptr) << name;
        EXPECT_FALSE(row->property("text").toString().isEmpty()) << name;
    }
    // Checking: nothing to clean yet, and no new scan while one is asked for.
    EXPECT_FALSE(findItem(panel, QStringLiteral("menuClean"))->isEnabled());
    EXPECT_TRUE(findItem(panel, QStringLiteral("menuOpen"))->isEnabled());
    for (const bool dark : {false, true}) {
        defaults_->setString("appearance.mode", dark ? "dark" : "light");
        settleEvents();
        vorlo::testing::waitForStillFrames(panel, 300);
        vorlo::testing::saveScreenshot(panel, dark ? QStringLiteral("menu-bar-panel-dark.png")
                                                   : QStringLiteral("menu-bar-panel-light.png"));
    }
    item->toggle();
    settleEvents();
    EXPECT_FALSE(panel->isVisible());

    // Opened again, the focus leaving an earlier showing, reported only now
    // (as a loaded desktop can after a quick close and reopen), leaves it
    // open; the focus leaving this showing closes it.
    EXPECT_TRUE_WITHIN(QGuiApplication::focusWindow() != panel, 3000);
    item->toggle();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_FALSE(panel->isActive());
    Q_EMIT panel->activeChanged();
    EXPECT_TRUE(panel->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    window_->requestActivate();
    EXPECT_TRUE_WITHIN(!panel->isVisible(), 5000);
}

// The process that plays the app beside a tray host of its own: the whole
// session bus is the test's, from the start of that process.
constexpr const char* trayHostBusVariable = "GLIMBROOK_TEST_TRAY_HOST_BUS";

// Runs `call` on a thread of its own while the main thread goes on serving
// Qt: the status item answers the bus from the main thread.
template <class Call>
auto whileServingQt(Call call) {
    auto answer = std::async(std::launch::async, std::move(call));
    while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return answer.get();
}

// What a tray host reads of a status item to show it.
struct TrayItemView {
    std::string title;
    std::string status;
    std::string toolTipTitle;
    std::string menu;
    bool itemIsMenu = true;
    // The largest image of the item's icon: its side and whether any pixel shows.
    int iconWidth = 0;
    int iconHeight = 0;
    bool iconDrawn = false;
};

using Pixmaps = std::vector<sdbus::Struct<std::int32_t, std::int32_t, std::vector<std::uint8_t>>>;
constexpr const char* itemInterface = "org.kde.StatusNotifierItem";

// A caller of its own on the session bus (the library's default is the system bus).
std::unique_ptr<sdbus::IProxy> sessionProxy(const std::string& service, const std::string& path) {
    return sdbus::createProxy(sdbus::createSessionBusConnection(), service, path);
}

TrayItemView readTrayItem(const FakeStatusNotifierWatcher::Item& item) {
    auto proxy = sessionProxy(item.service, item.path);
    auto get = [&](const char* name) {
        return proxy->getProperty(name).onInterface(itemInterface);
    };
    TrayItemView view;
    view.title = get("Title").get<std::string>();
    view.status = get("Status").get<std::string>();
    view.menu = get("Menu").get<sdbus::ObjectPath>();
    view.itemIsMenu = get("ItemIsMenu").get<bool>();
    using ToolTip = sdbus::Struct<std::string, Pixmaps, std::string, std::string>;
    view.toolTipTitle = std::get<2>(get("ToolTip").get<ToolTip>());
    for (const auto& image : get("IconPixmap").get<Pixmaps>()) {
        const std::int32_t width = std::get<0>(image);
        const std::int32_t height = std::get<1>(image);
        const auto& argb = std::get<2>(image);
        if (width < view.iconWidth ||
            argb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
            continue;
        }
        view.iconWidth = width;
        view.iconHeight = height;
        // Network byte order ARGB: every fourth byte, from the first, is alpha.
        view.iconDrawn = false;
        for (std::size_t i = 0; i < argb.size(); i += 4) {
            view.iconDrawn = view.iconDrawn || argb[i] != 0;
        }
    }
    return view;
}

void activate(const FakeStatusNotifierWatcher::Item& item) {
    whileServingQt([item] {
        auto proxy = sessionProxy(item.service, item.path);
        proxy->callMethod("Activate")
            .onInterface(itemInterface)
            .withArguments(std::int32_t(40), std::int32_t(10));
        return true;
    });
}

bool ownsName(const std::string& service) {
    return whileServingQt([service] {
        auto bus = sessionProxy("org.freedesktop.DBus", "/org/freedesktop/DBus");
        bool owned = false;
        bus->callMethod("NameHasOwner")
            .onInterface("org.freedesktop.DBus")
            .withArguments(service)
            .storeResultsTo(owned);
        return owned;
    });
}

// The tray host's side of the menu-bar item, end to end: the item registers
// with the host, shows its icon and names, opens the panel when activated and
// leaves the bus when the setting is switched off.
TEST_F(OutsideEntryWindow, ATrayHostShowsTheItemAndActivatingItOpensThePanel) {
    // Qt's tray item comes with the desktop platform's theme; the offscreen
    // platform has none.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "a tray item needs a display's platform (run under xvfb-run)";
    }
    if (std::getenv(trayHostBusVariable) == nullptr) {
        // Qt decides once per process whether a tray host exists and keeps
        // its session bus for good: the app's side runs in a process of its
        // own on a bus of its own.
        TempDir busFolder;
        vorlo::testing::PrivateBus bus(busFolder.path());
        if (!bus.ready()) {
            GTEST_SKIP() << "dbus-daemon could not start a private bus";
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QString::fromStdString(bus.address()));
        environment.insert(QString::fromLatin1(trayHostBusVariable), QStringLiteral("1"));
        QProcess app;
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=OutsideEntryWindow."
                                  "ATrayHostShowsTheItemAndActivatingItOpensThePanel")});
        ASSERT_TRUE(app.waitForFinished(120000));
        const std::string output = app.readAll().toStdString();
        EXPECT_EQ(app.exitCode(), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        return;
    }

    FakeStatusNotifierWatcher host;
    defaults_->setBool("startup.showMenuBarIcon", true);
    StatusItemController* controller = shell_->statusItem();
    ASSERT_NE(controller, nullptr);
    const auto item =
        whileServingQt([&host] { return host.waitForItems(1, std::chrono::seconds(10)); });
    ASSERT_TRUE(item) << "the item never registered with the tray host";
    EXPECT_TRUE(controller->hasItem());

    const TrayItemView view = whileServingQt([&item] { return readTrayItem(*item); });
    // Hosts list the item under the app's name.
    EXPECT_EQ(view.title, QGuiApplication::applicationDisplayName().toStdString());
    EXPECT_EQ(view.status, "Active");
    EXPECT_EQ(view.toolTipTitle, "Glimbrook Vavez");
    // No menu of its own: a click activates it, which opens the panel.
    EXPECT_EQ(view.menu, "/NO_DBUSMENU");
    EXPECT_FALSE(view.itemIsMenu);
    EXPECT_GT(view.iconWidth, 0);
    EXPECT_EQ(view.iconWidth, view.iconHeight);
    EXPECT_TRUE(view.iconDrawn);

    // With the item shown, hiding the Dock icon takes the window out of the
    // taskbar; showing it again, or the item going, brings the entry back.
    EXPECT_TRUE(taskbar_.calls.empty());
    defaults_->setBool("startup.hideDockIcon", true);
    EXPECT_TRUE_WITHIN(controller->hidesTaskbarEntry(), 3000);
    EXPECT_EQ(taskbar_.calls, std::vector<bool>{false});
    defaults_->setBool("startup.hideDockIcon", false);
    EXPECT_TRUE_WITHIN(!controller->hidesTaskbarEntry(), 3000);
    EXPECT_EQ(taskbar_.calls, (std::vector<bool>{false, true}));
    defaults_->setBool("startup.hideDockIcon", true);
    EXPECT_TRUE_WITHIN(controller->hidesTaskbarEntry(), 3000);

    // Setting it on again, or any other setting, leaves the one item.
    defaults_->setBool("startup.showMenuBarIcon", true);
    defaults_->setString("appearance.mode", "dark");
    QTest::qWait(300);
    EXPECT_EQ(host.registrations(), 1u);

    // A click opens the panel, the next closes it, a third opens it again.
    activate(*item);
    QQuickWindow* panel = nullptr;
    EXPECT_TRUE_WITHIN((panel = controller->panel()) != nullptr && panel->isVisible(), 5000);
    ASSERT_NE(panel, nullptr);
    activate(*item);
    EXPECT_TRUE_WITHIN(!panel->isVisible(), 5000);
    activate(*item);
    EXPECT_TRUE_WITHIN(panel->isVisible(), 5000);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));

    // Its "Open Glimbrook" brings the hidden main window back.
    window_->hide();
    settleEvents();
    QQuickItem* open = findItem(panel, QStringLiteral("menuOpen"));
    ASSERT_NE(open, nullptr);
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier,
                      open->mapToScene(QPointF(open->width() / 2, open->height() / 2)).toPoint());
    EXPECT_TRUE_WITHIN(window_->isVisible(), 5000);

    // Switched off while the panel is open: the panel closes and the item
    // leaves the bus.
    activate(*item);
    if (!panel->isVisible()) {
        activate(*item);
    }
    EXPECT_TRUE_WITHIN(panel->isVisible(), 5000);
    defaults_->setBool("startup.showMenuBarIcon", false);
    EXPECT_TRUE_WITHIN(!panel->isVisible(), 5000);
    EXPECT_FALSE(controller->hasItem());
    EXPECT_FALSE(controller->hidesTaskbarEntry()) << "the window is back in the taskbar";
    EXPECT_EQ(taskbar_.calls.back(), true);
    EXPECT_TRUE_WITHIN(!ownsName(item->service), 5000);
}

}  // namespace

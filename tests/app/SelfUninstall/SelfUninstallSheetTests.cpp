#include <gtest/gtest.h>

#include <QAccessible>
#include <QQuickItem>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "app/AccessibleTree.hpp"
#include "app/AppEnvironment.hpp"
#include "app/AppShell.hpp"
#include "app/HeardDialog.hpp"
#include "app/HeardFocus.hpp"
#include "app/WindowTestFixture.hpp"
#include "app/WindowTestSupport.hpp"
#include "core/Screens/SelfUninstall/SelfUninstallSheet.hpp"
#include "core/Screens/Shell/DesktopHandOff.hpp"
#include "core/SelfUninstall/AdminHelperPart.hpp"
#include "core/SelfUninstall/CleanupReminderPart.hpp"
#include "core/SelfUninstall/DeletedAppsWatcherPart.hpp"
#include "core/SelfUninstall/FinderServicePart.hpp"
#include "core/SelfUninstall/LiveSelfUninstallFileMover.hpp"
#include "core/SelfUninstall/LoginItemPart.hpp"
#include "core/SelfUninstall/SelfUninstallState.hpp"
#include "core/Store/StoreFixture.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/AppBundleFixture.hpp"
#include "support/FakeCleaningPresentation.hpp"
#include "support/FixedColorScheme.hpp"
#include "support/OwnCleanupRecords.hpp"
#include "support/TempDir.hpp"

// The self-uninstall sheet on a fixture install of the app: its background
// parts registered as this desktop registers them (systemd user and system
// units, the polkit action, the file-manager entries, the reminder timer and
// the autostart entry), its data in the freedesktop places and its bundle in
// an Applications folder. The sheet is driven through every page with the
// real registry, the real Trash and a fake systemctl.

using namespace vorlo;
using vorlo::testing::FakeCleaningPresentation;
using vorlo::testing::FakeScanSources;
using vorlo::testing::findItem;
using vorlo::testing::findObject;
using vorlo::testing::QmlWarnings;
using vorlo::testing::ScopedEnv;
using vorlo::testing::settleEvents;
using vorlo::testing::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr const char* ownID = "local.glimbrook.vavez.orvell.app";
constexpr const char* watchPlist = "local.glimbrook.vavez.orvell.watch.plist";
constexpr const char* helperPlist = "local.glimbrook.vavez.orvell.helper.plist";

using vorlo::testing::FixedColorScheme;

// A part whose first check waits until the test lets it answer: the sheet's
// reading page stays up until then.
class SlowPart final : public SelfUninstallPartControl {
  public:
    SelfUninstallPart part() const override { return SelfUninstallPart::finderService; }
    MainTask<bool> isOn(bool) override {
        const bool on = co_await answer;
        co_return on;
    }
    MainTask<void> turnOff() override { co_return; }
    MainFuture<bool> answer;
};

class SelfUninstallWindow : public vorlo::testing::WindowTestFixture<> {
  protected:
    void SetUp() override {
        // Before the window: the tests that read the tree as a screen reader
        // does need the bus whichever test of the program runs first.
        startAccessibilityBusFirst();
        installFixture();
        defaults_ = std::make_shared<UserDefaults>(settingsFile());
        UserDefaults::setStandardForTesting(defaults_);
        defaults_->setBool("hasCompletedOnboarding", true);
        defaults_->setBool("removedApps.offerLeftoverReview", true);
        defaults_->setString("appearance.mode", "light");
        watchQmlWarnings();
        AppEnvironment::Options options;
        VorloStore::Dependencies deps;
        vorlo::testing::useOwnCleanupRecords(deps);
        deps.scanSources = fake_.make();
        deps.initialFullDiskAccess = [] { return true; };
        options.storeDependencies = std::move(deps);
        options.diskReader = [] {
            return std::optional<VolumeCapacity>(VolumeCapacity{500'000'000'000, 120'000'000'000});
        };
        options.cleaning = std::make_unique<FakeCleaningPresentation>();
        options.timerActor = &timers_;
        environment_ = std::make_unique<AppEnvironment>(*defaults_, std::move(options));
        shell_ = std::make_unique<AppShell>(*environment_, scheme_);
        ASSERT_TRUE(shell_->load());
        window_ = shell_->mainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
        SelfUninstallState::effects().terminate = [this] { ++terminations_; };
        SelfUninstallState::setDefaultsDomainToClear(std::nullopt);
        settleEvents();
    }
    void TearDown() override {
        SelfUninstallState::setDefaultsDomainToClear(std::nullopt);
        shell_.reset();
        environment_.reset();
        ServiceRegistry::setSharedForTesting(nullptr);
        Locations::resetForTesting();
        expectNoQmlWarnings();
    }

    std::string settingsFile() const {
        return dir_ / (std::string("config/") + ownID + "/defaults.json");
    }
    std::string userUnits() const { return dir_ / "config/systemd/user"; }
    std::string trashed(const std::string& name) const {
        return dir_ / ("data/Trash/files/" + name);
    }

    // The app as this desktop installs it, every background part switched on.
    void installFixture() {
        Locations::setOverride("/run/systemd/system", dir_.makeDir("run-systemd"));
        Locations::setOverride("/etc/systemd/system", dir_.makeDir("etc-systemd"));
        Locations::setOverride("/usr/share/polkit-1/actions", dir_.makeDir("polkit-actions"));
        Locations::setOverride(
            "/usr/bin/systemctl",
            dir_.writeScript("systemctl",
                             "echo \"$*\" >> '" + (dir_ / "systemctl.log") + "'\nexit 0"));
        ServiceRegistry::setSharedForTesting(&registry_);
        ASSERT_FALSE(VavezAppService::agent(watchPlist).registerService());
        ASSERT_FALSE(VavezAppService::daemon(helperPlist).registerService());
        ASSERT_FALSE(VavezAppService::mainApp().registerService());
        ASSERT_FALSE(ServiceRegistry::shared().registerTimer(
            "local.glimbrook.vavez.orvell.app.scheduled-clean",
            std::chrono::system_clock::now() + std::chrono::hours(24),
            {"-postScheduledCleanReminder", "YES"}));
        actionFile_ = dir_.writeFile(
            "polkit-actions/local.glimbrook.vavez.orvell.helper.remove-admin-locked-app.policy",
            "<policyconfig/>");
        auto entries = FinderServicePart::liveEntryFiles();
        entries.push_back(*FinderServicePart::liveDesktopEntry());
        for (const auto& entry : entries) {
            fs::create_directories(fs::path(entry).parent_path());
            dir_.writeFile(fs::relative(entry, dir_.path()).string(), "[Desktop Entry]\n");
        }
        bundle_ = vorlo::testing::writeAppBundle(dir_, "Applications/Glimbrook.app", ownID);
        executable_ = dir_.writeFile("Applications/Glimbrook.app/Contents/MacOS/Glimbrook", "app");
        dir_.writeFile(std::string("data/") + ownID + "/cleanup_history.json", "[]");
        dir_.writeFile(std::string("cache/") + ownID + "/thumbnails", "t");
        dir_.writeFile("cache/Glimbrook/qmlcache/Main.qmlc", "c");
    }

    // The uninstaller over the fixture: the live controls, with the watch and
    // the helper reached through the registry as the monitor and the helper
    // store reach it.
    std::shared_ptr<SelfUninstaller> makeModel(bool stubbornHelper) {
        DeletedAppsWatcherPart::Effects watcher;
        watcher.isEnabled = [this] {
            return defaults_->boolForKey("removedApps.offerLeftoverReview");
        };
        watcher.isAgentRegistered = [] {
            return VavezAppService::agent(watchPlist).status() == VavezAppService::Status::enabled;
        };
        watcher.ownAgentAnswers = [this](std::function<void(bool)> done) {
            done(agentRunsByHand_);
        };
        watcher.turnOff = [this](std::function<void()> done) {
            defaults_->setBool("removedApps.offerLeftoverReview", false);
            VavezAppService::agent(watchPlist).unregisterService();
            // Held until the test lets it finish, so the working page shows.
            pendingWatcherDone_ = std::move(done);
        };
        AdminHelperPart::Effects helper;
        helper.status = [] { return VavezAppService::daemon(helperPlist).status(); };
        helper.turnOff = [this, stubbornHelper] {
            if (!stubbornHelper || helperAttempts_++ > 0) {
                VavezAppService::daemon(helperPlist).unregisterService();
            }
        };
        helper.actionFile = actionFile_;
        LiveSelfUninstallFileMover::Options mover;
        mover.bundleURL = bundle_;
        mover.bundleIdentifier = ownID;
        mover.roots = SelfUninstallPolicy::DataRoots{
            dir_ / "data",   dir_ / "cache", "", dir_ / (std::string("config/") + ownID),
            "defaults.json", "Glimbrook"};
        mover.runningExecutable = executable_;
        mover.otherCopies = [] { return std::vector<std::string>{}; };
        return std::make_shared<SelfUninstaller>(
            std::vector<std::shared_ptr<SelfUninstallPartControl>>{
                std::make_shared<DeletedAppsWatcherPart>(watcher),
                std::make_shared<AdminHelperPart>(helper), std::make_shared<FinderServicePart>(),
                std::make_shared<CleanupReminderPart>(), std::make_shared<LoginItemPart>()},
            std::make_shared<LiveSelfUninstallFileMover>(mover),
            [this](bool running) { environment_->store().setUninstallingVorlo(running); });
    }
    // The uninstaller of one part over a bundle whose program is not the one
    // running: it cannot confirm the copy is its own, and ends on the
    // warning page.
    std::shared_ptr<SelfUninstaller> modelOfAnotherProgram(
        std::shared_ptr<SelfUninstallPartControl> part) {
        LiveSelfUninstallFileMover::Options mover;
        mover.bundleURL = bundle_;
        mover.bundleIdentifier = ownID;
        mover.roots =
            SelfUninstallPolicy::DataRoots{dir_ / "data", dir_ / "cache", "", dir_ / "config", "x"};
        mover.runningExecutable = dir_.writeFile("elsewhere/Glimbrook", "other");
        mover.otherCopies = [] { return std::vector<std::string>{}; };
        return std::make_shared<SelfUninstaller>(
            std::vector<std::shared_ptr<SelfUninstallPartControl>>{std::move(part)},
            std::make_shared<LiveSelfUninstallFileMover>(mover));
    }
    void open(std::shared_ptr<SelfUninstaller> model) {
        tasks_.spawn(environment_->store().openSelfUninstall(std::move(model)));
    }

    SelfUninstallViewModel& sheet() { return shell_->selfUninstall(); }
    using Page = SelfUninstallViewModel::Page;
    // The sheet takes the focus itself: a reader says it with the lines shown
    // in it and then its description. The subtitle is a line of it, said once.
    void expectSubtitleSaidOnce() {
        ASSERT_FALSE(sheet().heroSubtitle().isEmpty());
        const auto tree = vorlo::testing::readAccessibleTree();
        ASSERT_TRUE(tree.has_value());
        const auto dialog = vorlo::testing::heardDialog(*tree, sheet().heroTitle());
        ASSERT_TRUE(dialog.found) << vorlo::testing::shownDialogs(*tree).toStdString();
        const QStringList said = QStringList{sheet().heroTitle()} +
                                 vorlo::testing::unrelatedLabels(dialog, sheet().heroTitle()) +
                                 QStringList{dialog.description};
        EXPECT_EQ(vorlo::testing::timesSaid(said, sheet().heroSubtitle()), 1)
            << said.join(QStringLiteral(" / ")).toStdString();
        EXPECT_TRUE(std::any_of(dialog.inside.begin(), dialog.inside.end(), [&](const auto& line) {
            return line.name.contains(sheet().heroSubtitle());
        })) << "the subtitle is not a line of the dialog";
    }
    Page page() {
        settleEvents();
        return sheet().page();
    }
    bool shown(const QString& name) {
        QQuickItem* found = findItem(window_, name);
        return found != nullptr && found->isVisible();
    }
    QQuickItem* item(const QString& name) {
        QQuickItem* found = findItem(window_, name);
        EXPECT_NE(found, nullptr) << "no item " << name.toStdString();
        return found;
    }
    void press(const QString& button) {
        vorlo::testing::clickItem(window_, item("button_" + button));
    }
    void screenshots(const QString& name) {
        vorlo::testing::saveLightAndDarkScreenshots(window_, *defaults_, name);
    }
    // The controls Tab reaches from the sheet, each with its ring and a name.
    QStringList tabOrder(int presses) {
        return vorlo::testing::tabOrder(window_, presses,
                                        {.settleEachPress = true, .ringRequired = true});
    }

    ScopedEnv config_{"XDG_CONFIG_HOME", dir_ / "config"};
    ScopedEnv data_{"XDG_DATA_HOME", dir_ / "data"};
    ScopedEnv cache_{"XDG_CACHE_HOME", dir_ / "cache"};
    ScopedEnv home_{"HOME", dir_.makeDir("home")};
    // Root installed the app: its helper and every folder above are root's alone.
    SystemdServiceRegistry registry_{
        {"", [](const std::string&) {
             return std::optional<RootOwnedPath::Entry>(RootOwnedPath::Entry{0, 0755});
         }}};
    FixedColorScheme scheme_;
    ManualMainActor timers_;
    FakeScanSources fake_;
    std::unique_ptr<AppEnvironment> environment_;
    std::unique_ptr<AppShell> shell_;
    QQuickWindow* window_ = nullptr;
    TaskScope tasks_;
    std::string bundle_, executable_, actionFile_;
    std::function<void()> pendingWatcherDone_;
    int helperAttempts_ = 0;
    int terminations_ = 0;
    // The watch agent answers its ping although nothing registered it.
    bool agentRunsByHand_ = false;
};

TEST_F(SelfUninstallWindow, AnInstallIsTurnedOffAndMovedToTheTrashPageByPage) {
    auto model = makeModel(/*stubbornHelper=*/true);
    open(model);
    EXPECT_EQ_WITHIN(page(), Page::Confirm, 5000);
    settleEvents();
    ASSERT_TRUE(shown("selfUninstallSheet"));
    for (const char* part :
         {"deletedAppsWatcher", "adminHelper", "finderService", "cleanupReminder", "loginItem"}) {
        EXPECT_TRUE(shown(QStringLiteral("fact_") + part)) << part;
    }
    EXPECT_EQ(tabOrder(3), (QStringList{"dataChoice", "button_cancel", "button_uninstall"}));
    screenshots("self-uninstall-confirm");

    vorlo::testing::clickItem(window_, item("dataChoice"));
    EXPECT_TRUE(model->movesData());
    // A screen reader's toggle changes the choice as a click does.
    vorlo::testing::actAsScreenReader(item("dataChoice"),
                                      QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(model->movesData());
    EXPECT_FALSE(item("dataChoice")->property("checked").toBool());
    vorlo::testing::actAsScreenReader(item("dataChoice"),
                                      QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(model->movesData());
    press("uninstall");
    EXPECT_EQ_WITHIN(page(), Page::Working, 5000);
    EXPECT_TRUE_WITHIN(pendingWatcherDone_ != nullptr, 5000);
    EXPECT_TRUE(environment_->store().isUninstallingVorlo());
    screenshots("self-uninstall-working");

    // The helper's system units stay on the first time: the run stops there.
    std::exchange(pendingWatcherDone_, nullptr)();
    EXPECT_EQ_WITHIN(page(), Page::StepFailed, 8000);
    EXPECT_EQ(sheet().heroTitle(), QStringLiteral("Couldn’t turn off Admin helper"));
    EXPECT_TRUE(shown("fix_adminHelper"));
    // A screen reader hears the page as a dialog named by its headline that
    // says its subtitle once, the line under the headline (where the bus runs).
    if (!missingAccessibilityBus_) {
        expectSubtitleSaidOnce();
    }
    EXPECT_TRUE(fs::exists(bundle_));
    EXPECT_EQ(tabOrder(4), (QStringList{"fix_adminHelper", "button_uninstallAnyway",
                                        "button_cancel", "button_tryAgain"}));
    screenshots("self-uninstall-step-failed");

    // The helper's row says what it is on this desktop and why it stayed; its
    // fix opens the folder of the system's services, where it is registered.
    // Nothing opens that folder here, so the sheet says where it is.
    EXPECT_EQ(item("fact_adminHelper")->property("detail").toString(),
              QStringLiteral("Still a system service: only an administrator can remove it"));
    EXPECT_EQ(item("fix_adminHelper")->property("text").toString(),
              QStringLiteral("Open System Services"));
    const std::string openerLog = dir_ / "opened.log";
    Locations::setOverride(
        "/usr/bin/xdg-open",
        dir_.writeScript("xdg-open", "printf '%s\\n' \"$1\" >> '" + openerLog + "'\nexit 4\n"));
    vorlo::testing::clickItem(window_, item("fix_adminHelper"));
    EXPECT_TRUE_WITHIN(shown("loginItemsNote"), 8000);
    std::ifstream opened(openerLog);
    const std::string openedText((std::istreambuf_iterator<char>(opened)),
                                 std::istreambuf_iterator<char>());
    EXPECT_NE(openedText.find("etc-systemd"), std::string::npos) << openedText;
    EXPECT_EQ(item("loginItemsNote")->property("text").toString().toStdString(),
              DesktopHandOff::folderNotShownNote(dir_ / "etc-systemd"));
    QStringList texts;
    vorlo::testing::collectShownTexts(item("selfUninstallSheet"), texts);
    EXPECT_TRUE(vorlo::testing::inMacWords(texts, QStringLiteral("sheet")).isEmpty())
        << vorlo::testing::inMacWords(texts, QStringLiteral("sheet")).join('\n').toStdString();
    screenshots("self-uninstall-fix-not-opened");
    item("button_tryAgain")->forceActiveFocus(Qt::TabFocusReason);

    // Return answers "Try Again": only the helper is turned off again. The
    // page that follows says only its own words.
    QTest::keyClick(window_, Qt::Key_Return);
    EXPECT_EQ_WITHIN(page(), Page::Done, 10000);
    EXPECT_FALSE(shown("loginItemsNote"));
    EXPECT_EQ(sheet().heroSubtitle(), QStringLiteral("Settings and history too."));
    screenshots("self-uninstall-done");

    // Every part this desktop installs is gone, and the data and bundle are
    // in the Trash with their records.
    EXPECT_FALSE(fs::exists(userUnits() + "/local.glimbrook.vavez.orvell.watch.service"));
    EXPECT_FALSE(fs::exists(dir_ / "etc-systemd/local.glimbrook.vavez.orvell.helper.service"));
    EXPECT_FALSE(fs::exists(dir_ / "etc-systemd/local.glimbrook.vavez.orvell.helper.socket"));
    EXPECT_FALSE(fs::exists(actionFile_));
    EXPECT_FALSE(
        fs::exists(userUnits() + "/local.glimbrook.vavez.orvell.app.scheduled-clean.timer"));
    EXPECT_FALSE(fs::exists(dir_ / "config/autostart/local.glimbrook.vavez.orvell.app.desktop"));
    for (const auto& entry : FinderServicePart::liveEntryFiles()) {
        EXPECT_FALSE(fs::exists(entry)) << entry;
    }
    EXPECT_FALSE(fs::exists(*FinderServicePart::liveDesktopEntry()));
    EXPECT_TRUE(fs::exists(trashed("local.glimbrook.vavez.orvell.app.desktop")));
    EXPECT_TRUE(fs::exists(trashed(std::string(ownID) + "/cleanup_history.json")));
    EXPECT_FALSE(fs::exists(dir_ / (std::string("cache/") + ownID)));
    // The settings folder itself, not a copy, with its real place as the
    // origin (what the app writes there until it quits goes at quit), and
    // the toolkit's cache.
    std::set<std::string> origins;
    for (const auto& record : fs::directory_iterator(dir_ / "data/Trash/info")) {
        std::ifstream in(record.path());
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("Path=", 0) == 0) {
                origins.insert(line.substr(5));
            }
        }
    }
    EXPECT_EQ(origins.count(dir_ / (std::string("config/") + ownID)), 1u);
    EXPECT_EQ(origins.count(dir_ / "cache/Glimbrook"), 1u);
    EXPECT_FALSE(fs::exists(dir_ / "cache/Glimbrook"));
    EXPECT_TRUE(fs::exists(trashed("Glimbrook.app/Contents/Info.plist")));
    EXPECT_TRUE(fs::exists(dir_ / "data/Trash/info/Glimbrook.app.trashinfo"));
    EXPECT_FALSE(fs::exists(bundle_));
    EXPECT_TRUE(SelfUninstallState::clearsDefaultsOnQuit());

    // This desktop has no Full Disk Access to take back: no note, no button
    // for it. Quitting closes the sheet first, then asks the app to end.
    EXPECT_FALSE(shown("fullDiskAccessNote"));
    EXPECT_FALSE(shown("button_quitAndOpenFullDiskAccess"));
    EXPECT_EQ(tabOrder(1), (QStringList{"button_quit"}));
    press("quit");
    EXPECT_FALSE(environment_->store().selfUninstall());
    EXPECT_EQ_WITHIN(terminations_, 1, 3000);
}

// A system that runs no systemd, with the watch agent started by hand: the
// watcher stays on after it is turned off, and its row says so in this
// system's terms, with no button for a folder of services that is not there.
TEST_F(SelfUninstallWindow, AWatcherStartedByHandWithoutSystemdSaysSoAndOffersNoFix) {
    Locations::setOverride("/run/systemd/system", dir_ / "no-run-systemd");
    fs::remove_all(dir_ / "config/systemd");
    agentRunsByHand_ = true;
    open(makeModel(false));
    EXPECT_EQ_WITHIN(page(), Page::Confirm, 5000);
    settleEvents();
    press("uninstall");
    EXPECT_TRUE_WITHIN(pendingWatcherDone_ != nullptr, 5000);
    std::exchange(pendingWatcherDone_, nullptr)();
    EXPECT_EQ_WITHIN(page(), Page::StepFailed, 8000);
    EXPECT_EQ(sheet().heroTitle(), QStringLiteral("Couldn’t turn off Deleted-app watcher"));
    const QString detail =
        QStringLiteral("Still running as a process of its own: no service manager holds it");
    EXPECT_EQ(item("fact_deletedAppsWatcher")->property("detail").toString(), detail);
    QAccessibleInterface* row =
        QAccessible::queryAccessibleInterface(item("fact_deletedAppsWatcher"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(QAccessible::Name), QStringLiteral("Deleted-app watcher, ") + detail);
    EXPECT_FALSE(shown("fix_deletedAppsWatcher"));
    EXPECT_EQ(tabOrder(3),
              (QStringList{"button_uninstallAnyway", "button_cancel", "button_tryAgain"}));
    screenshots("self-uninstall-no-service-manager");
}

TEST_F(SelfUninstallWindow, ReadingThenABundleThatIsNotThisAppEndsOnTheWarningPage) {
    auto slow = std::make_shared<SlowPart>();
    auto model = modelOfAnotherProgram(slow);
    // A model that arrives unloaded shows the reading page and loads itself.
    environment_->store().setSelfUninstall(model);
    EXPECT_EQ_WITHIN(page(), Page::Reading, 3000);
    EXPECT_TRUE(shown("readingProgress"));
    screenshots("self-uninstall-reading");
    EXPECT_EQ(tabOrder(1), QStringList{"button_cancel"});
    slow->answer.set(false);
    EXPECT_EQ_WITHIN(page(), Page::Confirm, 3000);
    EXPECT_EQ(sheet().heroSubtitle(), QStringLiteral("Moves Glimbrook to the Trash."));

    press("uninstall");
    EXPECT_EQ_WITHIN(page(), Page::CouldNotMove, 5000);
    EXPECT_EQ(sheet().heroSubtitle(),
              QStringLiteral("Glimbrook couldn’t confirm this copy is its own."));
    EXPECT_TRUE(fs::exists(bundle_));
    EXPECT_EQ(tabOrder(2), (QStringList{"button_quit", "button_showInFinderAndQuit"}));
    screenshots("self-uninstall-could-not-move");
}

// Where nothing on the desktop shows the app (no file manager on the bus,
// the opener fails), "Show in File Manager and Quit" says where the app is,
// as every reveal nothing answered does, and quits once the user closed it.
TEST_F(SelfUninstallWindow, ShowingTheAppWhereNothingOpensSaysWhereItIsThenQuits) {
    Locations::setOverride("/usr/bin/xdg-open", dir_.writeScript("xdg-open", "exit 4\n"));
    auto part = std::make_shared<SlowPart>();
    part->answer.set(false);
    open(modelOfAnotherProgram(part));
    EXPECT_EQ_WITHIN(page(), Page::Confirm, 5000);
    press("uninstall");
    EXPECT_EQ_WITHIN(page(), Page::CouldNotMove, 5000);
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));

    press("showInFinderAndQuit");
    EXPECT_TRUE_WITHIN(shown("alert_folderNotShown"), 10000);
    EXPECT_FALSE(shown("selfUninstallSheet"));
    const std::string running = fs::path(Bundle::contentsDirectory()).parent_path().string();
    const std::string folder =
        fs::path(SelfUninstallSheet::revealTarget(running)).parent_path().string();
    QAccessibleInterface* heard =
        QAccessible::queryAccessibleInterface(item("alert_folderNotShown"));
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->role(), QAccessible::AlertMessage);
    EXPECT_EQ(heard->text(QAccessible::Name).toStdString(),
              DesktopHandOff::folderNotShownNote(folder));
    EXPECT_EQ(terminations_, 0) << "the app quit before saying where it is";
    screenshots("self-uninstall-app-not-shown");

    vorlo::testing::clickItem(window_, item("alertButton_0"));  // OK
    EXPECT_TRUE_WITHIN(!shown("alert_folderNotShown"), 3000);
    EXPECT_EQ_WITHIN(terminations_, 1, 3000);
}

// The sheet opens with the focus on itself: a screen reader hears it at once
// as a dialog named by its headline that says its subtitle once, and not the
// control behind it that had the focus.
TEST_F(SelfUninstallWindow, AScreenReaderHearsTheSheetAsItOpens) {
    if (missingAccessibilityBus_) {
        GTEST_SKIP() << *missingAccessibilityBus_;
    }
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    item("navRow_Settings")->forceActiveFocus(Qt::TabFocusReason);
    vorlo::testing::HeardFocus heard;
    ASSERT_TRUE(heard.start());
    open(makeModel(false));
    EXPECT_EQ_WITHIN(page(), Page::Confirm, 5000);
    ASSERT_FALSE(sheet().heroSubtitle().isEmpty());
    EXPECT_TRUE(heard.waitFor([&](const vorlo::testing::FocusedElement& element) {
        return element.role == QStringLiteral("dialog") && element.name == sheet().heroTitle();
    })) << heard.transcript();
    settleEvents();
    ASSERT_FALSE(heard.elements().empty());
    EXPECT_EQ(heard.elements().back().role, QStringLiteral("dialog")) << heard.transcript();
    expectSubtitleSaidOnce();
}

TEST_F(SelfUninstallWindow, EscapeCancelsTheConfirmPageAndTheMenuOpensTheSheet) {
    open(makeModel(false));
    EXPECT_EQ_WITHIN(page(), Page::Confirm, 5000);
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    // The sheet holds the keyboard: Tab goes round its own controls, and
    // Escape after any Tab cancels.
    vorlo::testing::expectHoldsTheKeyboard(window_, QStringLiteral("selfUninstallPopup"), 2);
    EXPECT_TRUE_WITHIN(environment_->store().selfUninstall() == nullptr, 3000);
    EXPECT_FALSE(shown("selfUninstallSheet"));
    EXPECT_EQ(page(), Page::Closed);
    EXPECT_TRUE(fs::exists(userUnits() + "/local.glimbrook.vavez.orvell.watch.service"));
    EXPECT_FALSE(environment_->store().isUninstallingVorlo());

    // The menu's "Uninstall Glimbrook…" in a hosted run: an uninstaller that
    // switches nothing off and refuses to move the bundle.
    ScopedEnv hosted{"XCTestSessionIdentifier", "self-uninstall"};
    ASSERT_TRUE(shell_->shell().uninstallEnabled());
    shell_->shell().uninstallApp();
    EXPECT_EQ_WITHIN(page(), Page::Confirm, 5000);
    EXPECT_FALSE(shell_->shell().uninstallEnabled());
    EXPECT_TRUE(sheet().rows().isEmpty());
    press("uninstall");
    EXPECT_EQ_WITHIN(page(), Page::CouldNotMove, 5000);
    EXPECT_TRUE(fs::exists(bundle_));
    EXPECT_TRUE(fs::exists(userUnits() + "/local.glimbrook.vavez.orvell.watch.service"));
}

}  // namespace

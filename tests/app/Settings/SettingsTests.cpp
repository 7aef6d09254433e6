#include <gtest/gtest.h>

#include <QAccessible>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/AccessibleTree.hpp"
#include "app/AppEnvironment.hpp"
#include "app/AppShell.hpp"
#include "app/EntryPoints/TrayAvailability.hpp"
#include "app/ShownFocus.hpp"
#include "app/WindowTestFixture.hpp"
#include "app/WindowTestSupport.hpp"
#include "core/Apps/PrivilegedHelperPreferenceStore.hpp"
#include "core/Developer/DevToolsStalenessOption.hpp"
#include "core/LargeFiles/LargeFileFilters.hpp"
#include "core/Scheduling/ScheduledCleaningPreferenceStore.hpp"
#include "core/Scheduling/StartupPreferenceStore.hpp"
#include "core/Screens/Shell/FullDiskAccessSettings.hpp"
#include "core/Store/StoreFixture.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/FakeCleaningPresentation.hpp"
#include "support/FixedColorScheme.hpp"
#include "support/RefusingServiceRegistry.hpp"
#include "support/TempDir.hpp"

// The Settings and Protection tabs where the main window mounts them, on their
// sidebar entries: each setting's control writes the stored value that the
// rest of the app reads, and the window follows at once.

using namespace vorlo;
using vorlo::testing::doAccessibleAction;
using vorlo::testing::FakeCleaningPresentation;
using vorlo::testing::FakeScanSources;
using vorlo::testing::findItem;
using vorlo::testing::findObject;
using vorlo::testing::QmlWarnings;
using vorlo::testing::RefusingServiceRegistry;
using vorlo::testing::settleEvents;
using vorlo::testing::TempDir;

namespace {

using vorlo::testing::FixedColorScheme;

class SettingsWindow : public vorlo::testing::WindowTestFixture<> {
  protected:
    void SetUp() override {
        FullDiskAccessSettings::setOfferedForTesting(accessOffered_);
        // The app's settings are its standard defaults: the stores of the
        // schedule and the start-up modes read them too.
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
        options.desktopHasTray = desktopHasTray_;
        fake_.fullDiskAccess = false;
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
        expectNoQmlWarnings();
    }

    QQuickItem* item(const QString& name, QObject* below = nullptr) {
        QObject* found = below ? findObject(below, name) : findItem(window_, name);
        EXPECT_NE(found, nullptr) << "no item " << name.toStdString();
        return qobject_cast<QQuickItem*>(found);
    }
    bool shown(const QString& name) {
        QQuickItem* found = findItem(window_, name);
        return found != nullptr && found->isVisible();
    }
    // Scrolls the tab until the item is in view, then clicks it.
    void click(QQuickItem* target) {
        ASSERT_NE(target, nullptr);
        reveal(target);
        vorlo::testing::clickItem(window_, target);
    }
    // Scrolls the tab until the item is in view.
    void reveal(QQuickItem* target) {
        if (auto* scroll = findItem(window_, QStringLiteral("settingsScroll"))) {
            auto* flickable = scroll->property("contentItem").value<QQuickItem*>();
            auto* content = flickable->property("contentItem").value<QQuickItem*>();
            if (content->isAncestorOf(target)) {
                const double y = target->mapToItem(content, QPointF(0, 0)).y();
                flickable->setProperty("contentY", std::max(0.0, y - 120));
                settleEvents();
            }
        }
    }
    // Ctrl+, in the active window opens Settings.
    void openByKeyboard() {
        window_->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        QTest::keyClick(window_, Qt::Key_Comma, Qt::ControlModifier);
        EXPECT_TRUE_WITHIN(shown(QStringLiteral("settingsView")), 3000);
    }
    void chooseSegment(const QString& key, const QString& value) {
        click(item(QStringLiteral("segment_") + value, item(QStringLiteral("picker_") + key)));
    }
    void screenshots(const QString& name) {
        vorlo::testing::saveLightAndDarkScreenshots(window_, *defaults_, name);
    }

    // As on a desktop that has the permission, unless a test says otherwise.
    std::optional<bool> accessOffered_ = true;
    // Whether the desktop shows tray icons; unset: the desktop's answer.
    std::function<bool()> desktopHasTray_;
    FixedColorScheme scheme_;
    ManualMainActor timers_;
    FakeScanSources fake_;
    std::unique_ptr<AppEnvironment> environment_;
    std::unique_ptr<AppShell> shell_;
    QQuickWindow* window_ = nullptr;
};

// This desktop's own answer: it has no such permission.
class SettingsWindowHere : public SettingsWindow {
  protected:
    SettingsWindowHere() { accessOffered_ = std::nullopt; }
};

TEST_F(SettingsWindowHere, WithoutFullDiskAccessOnTheDesktopItsCardIsAbsent) {
    std::vector<std::string> opened;
    FullDiskAccessSettings::setURLOpenerForTesting(
        [&](const std::string& url) { opened.push_back(url); });
    click(item(QStringLiteral("navRow_Settings")));
    ASSERT_TRUE(shown(QStringLiteral("settingsView")));
    EXPECT_FALSE(shown(QStringLiteral("accessCard")));
    EXPECT_FALSE(shown(QStringLiteral("openAccessSettings")));
    // Nothing hands the desktop the other system's settings link either.
    FullDiskAccessSettings::open();
    EXPECT_TRUE(opened.empty());
}

// A desktop with no tray to show the menu-bar icon in.
class SettingsWindowWithoutTray : public SettingsWindow {
  protected:
    SettingsWindowWithoutTray() {
        desktopHasTray_ = [] { return false; };
    }
};

// The menu-bar switch says, beside itself, why its icon does not show here
// and what closing the window does instead; a screen reader hears it with
// the switch.
TEST_F(SettingsWindowWithoutTray, TheMenuBarSwitchSaysWhyItsIconDoesNotShow) {
    click(item(QStringLiteral("navRow_Settings")));
    ASSERT_TRUE(shown(QStringLiteral("settingsView")));
    const QString key = QString::fromLatin1(StartupPreferenceStore::showMenuBarIconKey);
    const QString why = QStringLiteral(
        "This desktop shows no tray icons, so the icon does not show and closing the window "
        "quits Glimbrook.");
    QQuickItem* caption = item(QStringLiteral("caption_") + key);
    ASSERT_NE(caption, nullptr);
    reveal(caption);
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->property("text").toString(), why);
    QQuickItem* toggle = item(QStringLiteral("switch_") + key);
    ASSERT_NE(toggle, nullptr);
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(toggle);
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->text(QAccessible::Description), why);
    screenshots(QStringLiteral("settings-no-tray"));
}

// A desktop whose tray goes away while the app runs, and comes back.
class SettingsWindowWithPassingTray : public SettingsWindow {
  protected:
    SettingsWindowWithPassingTray() {
        desktopHasTray_ = [this] { return tray_; };
    }
    void SetUp() override {
        startAccessibilityBusFirst();
        SettingsWindow::SetUp();
    }
    bool tray_ = true;
};

// The menu-bar switch's text follows the tray as it goes and comes: a screen
// reader hears with the switch what closing the window does now, and closing
// does that.
TEST_F(SettingsWindowWithPassingTray, TheMenuBarSwitchFollowsTheTray) {
    if (missingAccessibilityBus_) {
        GTEST_SKIP() << *missingAccessibilityBus_;
    }
    defaults_->setBool(StartupPreferenceStore::showMenuBarIconKey, true);
    click(item(QStringLiteral("navRow_Settings")));
    ASSERT_TRUE(shown(QStringLiteral("settingsView")));
    const QString key = QString::fromLatin1(StartupPreferenceStore::showMenuBarIconKey);
    QQuickItem* toggle = item(QStringLiteral("switch_") + key);
    ASSERT_NE(toggle, nullptr);
    reveal(toggle);
    const QString name = QAccessible::queryAccessibleInterface(toggle)->text(QAccessible::Name);
    const QString keepsRunning =
        QStringLiteral("With it on, closing the window keeps Glimbrook running.");
    const QString quits = QStringLiteral(
        "This desktop shows no tray icons, so the icon does not show and closing the window "
        "quits Glimbrook.");
    const auto heard = [&] {
        const auto elements = vorlo::testing::readAccessibleElements(name);
        return elements.empty() ? QString() : elements.front().description;
    };
    // The app has looked at the tray once since the icon was switched on.
    timers_.advance(TrayAvailability::interval);
    struct Case {
        bool tray;
        const QString& caption;
    };
    for (const Case& c : {Case{false, quits}, Case{true, keepsRunning}}) {
        SCOPED_TRACE(c.tray ? "the tray is back" : "the tray went away");
        tray_ = c.tray;
        timers_.advance(TrayAvailability::interval);
        EXPECT_EQ_WITHIN(
            item(QStringLiteral("caption_") + key)->property("text").toString().toStdString(),
            c.caption.toStdString(), 3000);
        EXPECT_EQ(heard().toStdString(), c.caption.toStdString());
        EXPECT_EQ(environment_->showsMenuBarIcon(), c.tray);
    }
}

TEST_F(SettingsWindow, EachControlWritesItsSettingAndTheWindowFollows) {
    click(item(QStringLiteral("navRow_Settings")));
    ASSERT_TRUE(shown(QStringLiteral("settingsView")));
    // Shown without access: the hint, and a check that starts at once.
    EXPECT_EQ(item(QStringLiteral("accessState"))->property("text").toString(),
              QStringLiteral("Access not detected"));
    EXPECT_TRUE(shown(QStringLiteral("accessHint")));
    screenshots(QStringLiteral("settings"));
    // The large-file minimum size sits in the cleaning card, apart from the
    // other choices.
    const QString largeFiles = QStringLiteral("setting_filter.largeFiles.size");
    EXPECT_NE(findObject(item(QStringLiteral("cleaningCard")), largeFiles), nullptr);
    EXPECT_EQ(findObject(item(QStringLiteral("preferencesCard")), largeFiles), nullptr);
    EXPECT_NE(findObject(item(QStringLiteral("preferencesCard")),
                         QStringLiteral("setting_appearance.mode")),
              nullptr);

    chooseSegment(QStringLiteral("filter.largeFiles.size"), QStringLiteral("1024"));
    EXPECT_EQ(LargeFileSizeThresholds::current(*defaults_), LargeFileSizeThreshold::gb1);
    EXPECT_TRUE(item(QStringLiteral("segment_1024"))->property("isCurrent").toBool());

    chooseSegment(QStringLiteral("appearance.mode"), QStringLiteral("dark"));
    EXPECT_EQ(defaults_->stringForKey("appearance.mode"), "dark");
    EXPECT_TRUE(shell_->theme().dark());
    chooseSegment(QStringLiteral("appearance.mode"), QStringLiteral("light"));
    EXPECT_FALSE(shell_->theme().dark());

    chooseSegment(QString::fromLatin1(kDevToolsStalenessThresholdKey), QStringLiteral("730"));
    EXPECT_EQ(devToolsStalenessThresholdDays(*defaults_), 730);

    // The schedule and the menu-bar icon go through the stores the app reads.
    click(item(QStringLiteral("switch_scheduledClean.enabled")));
    EXPECT_TRUE(ScheduledCleaningPreferenceStore::shared().isEnabled());
    chooseSegment(QStringLiteral("scheduledClean.frequency"), QStringLiteral("quarterly"));
    EXPECT_EQ(ScheduledCleaningPreferenceStore::shared().frequency(),
              ScheduledCleaningFrequency::quarterly);
    // The custom interval is offered with the custom frequency only.
    const QString amount = QStringLiteral("spin_scheduledClean.customInterval.amount");
    EXPECT_FALSE(shown(amount));
    chooseSegment(QStringLiteral("scheduledClean.frequency"), QStringLiteral("custom"));
    ASSERT_TRUE(shown(amount));
    item(amount)->forceActiveFocus();
    QTest::keyClick(window_, Qt::Key_Up);
    EXPECT_EQ(ScheduledCleaningPreferenceStore::shared().customIntervalAmount(), 3);
    chooseSegment(QStringLiteral("scheduledClean.customInterval.unit"), QStringLiteral("day"));
    EXPECT_EQ(ScheduledCleaningPreferenceStore::shared().customIntervalUnit(),
              CustomCleaningIntervalUnit::day);
    screenshots(QStringLiteral("settings-custom-interval"));
    click(item(QStringLiteral("switch_startup.showMenuBarIcon")));
    EXPECT_TRUE(StartupPreferenceStore::persistedShowsMenuBarIcon(*defaults_));
    EXPECT_TRUE(StartupPreferenceStore::shared().showsMenuBarIcon());
    EXPECT_TRUE(
        item(QStringLiteral("switch_startup.showMenuBarIcon"))->property("checked").toBool());
    screenshots(QStringLiteral("settings-preferences"));

    // A value stored elsewhere shows here at once.
    defaults_->setInteger("filter.largeFiles.size", 50);
    EXPECT_TRUE_WITHIN(item(QStringLiteral("segment_50"))->property("isCurrent").toBool(), 2000);

    // Access granted in the system's settings: checking again shows it.
    fake_.fullDiskAccess = true;
    click(item(QStringLiteral("checkAccess")));
    EXPECT_TRUE_WITHIN(item(QStringLiteral("accessState"))->property("text").toString() ==
                           QStringLiteral("Access detected"),
                       3000);
    EXPECT_FALSE(shown(QStringLiteral("accessHint")));
}

TEST_F(SettingsWindow, TheHelperSwitchTurnsBackOffAndSaysWhyWhenItCannotBeTurnedOn) {
    RefusingServiceRegistry registry;
    ServiceRegistry::setSharedForTesting(&registry);
    struct Restore {
        ~Restore() { ServiceRegistry::setSharedForTesting(nullptr); }
    } restore;
    click(item(QStringLiteral("navRow_Settings")));
    ASSERT_TRUE(shown(QStringLiteral("helperCard")));
    QQuickItem* toggle = item(QStringLiteral("switch_helper"));
    QQuickItem* caption = item(QStringLiteral("caption_helper"));
    ASSERT_NE(caption, nullptr);
    const QString before = caption->property("text").toString();
    click(toggle);
    EXPECT_TRUE_WITHIN(registry.registrations == 1, 3000);
    settleEvents();
    EXPECT_FALSE(toggle->property("checked").toBool());
    const QString said = caption->property("text").toString();
    EXPECT_NE(said, before);
    EXPECT_TRUE(said.contains(QStringLiteral("root alone can change"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Ask an administrator"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("macOS"))) << said.toStdString();
    screenshots(QStringLiteral("settings-helper-refused"));

    // Turning it off again says nothing more, and leaves nothing for the
    // next window.
    PrivilegedHelperPreferenceStore::shared().setEnabled(false);
    settleEvents();
    EXPECT_TRUE_WITHIN(caption->property("text").toString() == before, 3000);
}

// A screen reader's "toggle" on a switch does what a click does: the setting
// is stored and applied (the menu-bar icon; the login entry in the desktop's
// autostart folder), the switch shows what holds, and a second toggle undoes
// it.
TEST_F(SettingsWindow, AScreenReadersToggleStoresAndAppliesTheSetting) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    // The desktop's autostart folder is this test's own.
    vorlo::testing::ScopedEnv config("XDG_CONFIG_HOME", dir_.makeDir("config"));
    const std::filesystem::path loginEntry =
        dir_ / "config/autostart/local.glimbrook.vavez.orvell.app.desktop";

    click(item(QStringLiteral("navRow_Settings")));
    ASSERT_TRUE(shown(QStringLiteral("settingsView")));
    const auto spokenName = [&](const QString& key) {
        QQuickItem* toggle = item(QStringLiteral("switch_") + key);
        reveal(toggle);
        vorlo::testing::waitForStillFrames(window_, 200);
        return toggle ? QAccessible::queryAccessibleInterface(toggle)->text(QAccessible::Name)
                      : QString();
    };
    const auto checked = [&](const QString& key) {
        return item(QStringLiteral("switch_") + key)->property("checked").toBool();
    };
    const QString menuBar = QString::fromLatin1(StartupPreferenceStore::showMenuBarIconKey);
    const QString login = QStringLiteral("startup.launchAtLogin");

    ASSERT_TRUE(doAccessibleAction(spokenName(menuBar), QStringLiteral("toggle")));
    EXPECT_TRUE_WITHIN(StartupPreferenceStore::persistedShowsMenuBarIcon(*defaults_), 3000);
    EXPECT_TRUE(StartupPreferenceStore::shared().showsMenuBarIcon());
    EXPECT_TRUE(checked(menuBar));

    ASSERT_TRUE(doAccessibleAction(spokenName(login), QStringLiteral("toggle")));
    EXPECT_TRUE_WITHIN(std::filesystem::exists(loginEntry), 3000);
    EXPECT_TRUE(StartupPreferenceStore::shared().launchesAtLogin());
    EXPECT_TRUE(checked(login));
    screenshots(QStringLiteral("settings-screen-reader-toggled"));

    ASSERT_TRUE(doAccessibleAction(spokenName(login), QStringLiteral("toggle")));
    EXPECT_TRUE_WITHIN(!std::filesystem::exists(loginEntry), 3000);
    EXPECT_FALSE(StartupPreferenceStore::shared().launchesAtLogin());
    EXPECT_FALSE(checked(login));
}

// Space on a switch turns it over where it is: the same switch keeps the
// focus, a screen reader finds it focused in its new state, the state changed
// once (each change is an event a screen reader speaks), and Shift+Tab goes
// on from there to the switch before it.
TEST_F(SettingsWindow, ASwitchTurnedBySpaceKeepsTheFocusAndChangesOnce) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    vorlo::testing::ScopedEnv config("XDG_CONFIG_HOME", dir_.makeDir("config"));

    click(item(QStringLiteral("navRow_Settings")));
    ASSERT_TRUE(shown(QStringLiteral("settingsView")));
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    // The menu-bar icon first: opening at login needs it.
    const QString menuBar = QString::fromLatin1(StartupPreferenceStore::showMenuBarIconKey);
    const QString login = QStringLiteral("startup.launchAtLogin");
    for (const QString& key : {menuBar, login}) {
        SCOPED_TRACE(key.toStdString());
        QPointer<QQuickItem> toggle = item(QStringLiteral("switch_") + key);
        ASSERT_FALSE(toggle.isNull());
        reveal(toggle);
        toggle->forceActiveFocus(Qt::TabFocusReason);
        const QString name = QAccessible::queryAccessibleInterface(toggle)->text(QAccessible::Name);
        QSignalSpy changes(toggle.data(), SIGNAL(checkedChanged()));
        QTest::keyClick(window_, Qt::Key_Space);
        settleEvents();
        EXPECT_TRUE_WITHIN(
            StartupPreferenceStore::shared().showsMenuBarIcon() &&
                (key == menuBar || StartupPreferenceStore::shared().launchesAtLogin()),
            3000);
        ASSERT_FALSE(toggle.isNull()) << "the switch was made again";
        EXPECT_TRUE(toggle->property("checked").toBool());
        EXPECT_EQ(window_->activeFocusItem(), toggle.data());
        EXPECT_EQ(changes.count(), 1);
        const auto focused = vorlo::testing::focusedElement();
        ASSERT_TRUE(focused.has_value()) << "a screen reader finds nothing focused";
        EXPECT_EQ(focused->name.toStdString(), name.toStdString());
        EXPECT_TRUE(focused->has("checked")) << focused->states.join(',').toStdString();
    }
    QTest::keyClick(window_, Qt::Key_Backtab, Qt::ShiftModifier);
    settleEvents();
    ASSERT_NE(window_->activeFocusItem(), nullptr);
    EXPECT_EQ(
        window_->activeFocusItem()->objectName(),
        QStringLiteral("switch_") + QString::fromLatin1(StartupPreferenceStore::hideDockIconKey));
}

// A screen reader's press on a choice stores it as a click does.
TEST_F(SettingsWindow, AScreenReadersPressOnAChoiceStoresIt) {
    click(item(QStringLiteral("navRow_Settings")));
    ASSERT_TRUE(shown(QStringLiteral("settingsView")));
    const auto segment = [&](const QString& key, const QString& value) {
        return item(QStringLiteral("segment_") + value, item(QStringLiteral("picker_") + key));
    };
    const auto press = [&](QQuickItem* target) { vorlo::testing::actAsScreenReader(target); };
    press(segment(QStringLiteral("filter.largeFiles.size"), QStringLiteral("1024")));
    EXPECT_TRUE_WITHIN(LargeFileSizeThresholds::current(*defaults_) == LargeFileSizeThreshold::gb1,
                       3000);
    EXPECT_TRUE_WITHIN(segment(QStringLiteral("filter.largeFiles.size"), QStringLiteral("1024"))
                           ->property("isCurrent")
                           .toBool(),
                       3000);
    press(segment(QStringLiteral("appearance.mode"), QStringLiteral("dark")));
    EXPECT_TRUE_WITHIN(defaults_->stringForKey("appearance.mode") == "dark", 3000);
    EXPECT_TRUE_WITHIN(shell_->theme().dark(), 3000);
}

// Over AT-SPI, every picker is a group of radio buttons named by its setting,
// as a screen reader says it on entering: the chosen segment alone is
// checked, and a new choice moves the check. Every line of text the screen
// shows (the explaining lines, the privacy line) is heard, as an element of
// its own or as what a control says.
TEST_F(SettingsWindow, AScreenReaderHearsTheChosenSegmentAndEveryLine) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    click(item(QStringLiteral("navRow_Settings")));
    ASSERT_TRUE(shown(QStringLiteral("settingsView")));
    // The radio buttons of the group of that name, each "name:checked" or
    // "name:-".
    const auto heardChoice = [&](const QString& group) {
        vorlo::testing::waitForStillFrames(window_, 300);
        const auto tree = vorlo::testing::readAccessibleTree();
        EXPECT_TRUE(tree.has_value());
        QStringList heard;
        int groupDepth = -1;
        for (const auto& element : tree.value_or(std::vector<vorlo::testing::SpokenElement>{})) {
            if (groupDepth >= 0 && element.depth <= groupDepth) {
                groupDepth = -1;
            }
            if (element.role == QStringLiteral("panel") && element.name == group) {
                groupDepth = element.depth;
            } else if (groupDepth >= 0) {
                heard.append(element.role + QStringLiteral(" ") + element.name +
                             (element.has("checked") ? QStringLiteral(":checked") : QString()));
            }
        }
        return heard.join(QStringLiteral(" | ")).toStdString();
    };
    const QString appearance = QStringLiteral("Appearance");
    chooseSegment(QStringLiteral("appearance.mode"), QStringLiteral("light"));
    EXPECT_EQ(heardChoice(appearance),
              "radio button System | radio button Light:checked | radio button Dark");
    chooseSegment(QStringLiteral("appearance.mode"), QStringLiteral("dark"));
    EXPECT_EQ(heardChoice(appearance),
              "radio button System | radio button Light | radio button Dark:checked");
    // A press on the chosen segment leaves it chosen, and heard so.
    chooseSegment(QStringLiteral("appearance.mode"), QStringLiteral("dark"));
    EXPECT_EQ(heardChoice(appearance),
              "radio button System | radio button Light | radio button Dark:checked");

    // The whole tree: what the tab holds scrolled out of view too.
    const auto tree = vorlo::testing::readAccessibleTree(true);
    ASSERT_TRUE(tree.has_value());
    const QStringList unheard =
        vorlo::testing::unheardLines(item(QStringLiteral("settingsView")), *tree);
    EXPECT_TRUE(unheard.isEmpty())
        << "lines not heard:\n  " << unheard.join(QStringLiteral("\n  ")).toStdString();
}

// A picker is a desktop's radio group: Ctrl+, opens Settings with the
// keyboard on the chosen option of its first picker; Right or Down and Left
// or Up move the choice, stored at once, round from one end to the other,
// and the keyboard goes with it, heard focused and checked.
TEST_F(SettingsWindow, CtrlCommaFocusesTheChosenOptionAndTheArrowsMoveTheChoice) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    defaults_->setInteger("filter.largeFiles.size", 100);
    ASSERT_NO_FATAL_FAILURE(openByKeyboard());
    const QVariantList options =
        item(QStringLiteral("picker_filter.largeFiles.size"))->property("options").toList();
    QStringList values, labels;
    for (const QVariant& option : options) {
        values << option.toMap().value("value").toString();
        labels << option.toMap().value("label").toString();
    }
    const auto focusedValue = [&] {
        QQuickItem* focused = window_->activeFocusItem();
        return focused != nullptr ? focused->objectName().remove(QStringLiteral("segment_"))
                                  : QString();
    };
    const auto expectChosen = [&](int index) {
        SCOPED_TRACE(labels.value(index).toStdString());
        EXPECT_TRUE_WITHIN(focusedValue() == values.value(index), 3000);
        EXPECT_EQ(QString::number(defaults_->integerForKey("filter.largeFiles.size")).toStdString(),
                  values.value(index).toStdString());
        vorlo::testing::waitForStillFrames(window_, 200);
        const auto focused = vorlo::testing::focusedElement();
        ASSERT_TRUE(focused.has_value()) << "a screen reader finds nothing focused";
        EXPECT_EQ((focused->role + ": " + focused->name).toStdString(),
                  ("radio button: " + labels.value(index)).toStdString());
        EXPECT_TRUE(focused->has("checked")) << focused->states.join(',').toStdString();
    };
    const int chosen = static_cast<int>(values.indexOf(QStringLiteral("100")));
    ASSERT_GT(chosen, 0) << "the test needs an option before the chosen one";
    const int last = static_cast<int>(values.size()) - 1;
    expectChosen(chosen);
    QTest::keyClick(window_, Qt::Key_Right);
    expectChosen(chosen + 1);
    QTest::keyClick(window_, Qt::Key_Up);
    expectChosen(chosen);
    for (int press = 0; press < chosen; ++press) {
        QTest::keyClick(window_, Qt::Key_Left);
    }
    expectChosen(0);
    QTest::keyClick(window_, Qt::Key_Left);
    expectChosen(last);
    QTest::keyClick(window_, Qt::Key_Down);
    expectChosen(0);
}

// A click on a choice hands it the keyboard, as in a desktop's radio group,
// with no ring drawn for the click: after a click on "Dark", Left chooses the
// appearance before it and leaves the Large Files size, where the keyboard
// was, as it was; the arrow's choice shows its ring.
TEST_F(SettingsWindow, AClickOnAChoiceHandsItTheKeyboardWithoutARing) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    defaults_->setInteger("filter.largeFiles.size", 100);
    ASSERT_NO_FATAL_FAILURE(openByKeyboard());
    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("segment_100"));
    const auto heardFocus = [&] { return vorlo::testing::heardFocus(window_); };
    const auto ringShown = [&] { return vorlo::testing::focusRingShown(window_); };

    chooseSegment(QStringLiteral("appearance.mode"), QStringLiteral("dark"));
    EXPECT_EQ(defaults_->stringForKey("appearance.mode"), "dark");
    ASSERT_NE(window_->activeFocusItem(), nullptr);
    EXPECT_EQ(window_->activeFocusItem()->objectName(), QStringLiteral("segment_dark"));
    EXPECT_EQ(heardFocus(), "radio button: Dark (checked)");
    EXPECT_FALSE(ringShown()) << "a click draws a focus ring";

    QTest::keyClick(window_, Qt::Key_Left);
    EXPECT_TRUE_WITHIN(defaults_->stringForKey("appearance.mode") == "light", 3000);
    EXPECT_EQ(defaults_->integerForKey("filter.largeFiles.size"), 100);
    EXPECT_EQ(heardFocus(), "radio button: Light (checked)");
    EXPECT_TRUE(ringShown()) << "the arrow's choice shows no focus ring";
}

TEST_F(SettingsWindow, TheProtectionTabAndTheRAMSheetOpenFromTheSidebar) {
    click(item(QStringLiteral("navRow_Protection")));
    EXPECT_TRUE(shown(QStringLiteral("protectionView")));
    EXPECT_TRUE(shown(QStringLiteral("scanCard")));
    click(item(QStringLiteral("navRow_memory")));
    EXPECT_TRUE(shown(QStringLiteral("ramToolsView")));
    EXPECT_TRUE(shown(QStringLiteral("memoryFigures")));
    QTest::keyClick(window_, Qt::Key_Escape);
    settleEvents();
    EXPECT_FALSE(shown(QStringLiteral("ramToolsView")));
}

}  // namespace

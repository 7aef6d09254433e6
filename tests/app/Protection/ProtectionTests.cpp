#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string_view>

#include "app/AccessibleTree.hpp"
#include "app/HeardDialog.hpp"
#include "app/Protection/ProtectionViewModel.hpp"
#include "app/QtMainActor.hpp"
#include "app/RAMTools/RAMToolsViewModel.hpp"
#include "app/Shell/DesktopWordsTranslator.hpp"
#include "app/Shell/ThemeViewModel.hpp"
#include "app/ShownNotifications.hpp"
#include "app/WindowTestFixture.hpp"
#include "app/WindowTestSupport.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/FileReveal/FileReveal.hpp"
#include "platform/KeyboardReaders/KeyboardReaders.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/FakeDesktopServices.hpp"
#include "support/FixedColorScheme.hpp"
#include "support/TempDir.hpp"

// The Protection tab and the "RAM Booster" sheet in a window on a virtual
// display: the tab over the fake scanner (idle, scanning, results, a removal
// into the freedesktop Trash with its receipt), the sheet over a fixed list
// of apps.

using namespace vorlo;
using vorlo::testing::clickItem;
using vorlo::testing::findItem;
using vorlo::testing::QmlWarnings;
using vorlo::testing::ScopedEnv;
using vorlo::testing::settleEvents;
using vorlo::testing::TempDir;

namespace {

using vorlo::testing::FixedColorScheme;

// The fixed list is deliberately untidy: PID 412 comes twice, has no name and stands before PID
// 88. The idle test expects two lines from these three entries, "keyd (PID 88)" and then "Process
// (PID 412)", so removing the duplicate, naming the nameless and ordering are all left to the code
// under test.
struct FixedKeyboards final : KeyboardReaders {
    // While this is set, readers() gives the failure instead of the list. Tests change it with the
    // window open, and the next press of the button has to pick up the new value.
    std::optional<Failure> failure;
    Expected<std::vector<KeyboardReader>, Failure> readers() const override {
        if (failure) {
            return unexpected(*failure);
        }
        return std::vector<KeyboardReader>{{412, ""}, {88, "keyd"}, {412, ""}};
    }
};

struct FixedApplications final : DesktopApplications {
    // Mutable because requestQuit() is const in the interface. It keeps the PIDs in the order they
    // were asked, so a test can tell both that a cancelled question asked nobody and that a
    // confirmed one asked the right process once.
    mutable std::vector<int> asked;
    std::vector<RunningDesktopApp> running() const override {
        // 302 and 304 share the name "Calculator", which forces the sheet to number them "(1)" and
        // "(2)". 303 has no name at all and must still get a row of its own.
        return {{301, "Text Editor", std::nullopt, true, false},
                {302, "Calculator", std::nullopt, true, false},
                {303, std::nullopt, std::nullopt, true, false},
                {304, "Calculator", std::nullopt, true, false}};
    }
    bool requestQuit(const RunningDesktopApp& app) const override {
        asked.push_back(app.pid);
        return true;
    }
};

// The view model is a required property, so the window can only be created with it supplied up
// front, as load() does. Motion is reduced here to keep the page still; the insect test turns it
// back on for the background alone.
const char* protectionHost = R"(
import QtQuick
import Glimbrook
import QtQuick.Controls
import "Protection"
ApplicationWindow {
    id: host
    required property ProtectionViewModel protection
    width: 1000
    height: 820
    visible: true
    color: Theme.colors.surfaceBase
    font: Theme.fonts.body
    ProtectionView { anchors.fill: parent; viewModel: host.protection; reduceMotion: true }
    HeardResult {}
}
)";

// The sheet only signals that it wants to close. The host turns that signal into the sheetClosed
// property, which a test can read from the window after pressing Escape.
const char* ramHost = R"(
import QtQuick
import Glimbrook
import QtQuick.Controls
import "RAMTools"
ApplicationWindow {
    id: host
    required property RAMToolsViewModel ramTools
    width: 900
    height: 760
    visible: true
    color: Theme.colors.surfaceBase
    font: Theme.fonts.body
    property bool sheetClosed: false
    RAMToolsView { anchors.fill: parent; viewModel: host.ramTools; reduceMotion: true; onClosed: host.sheetClosed = true }
    HeardResult {}
}
)";

// Shared ground for both views. A test calls openProtection() or loadRAMSheet() once its files and
// overrides are in place, or builds the model itself when it needs a different scanner. Everything
// the view models point to is a member here, so it outlives them.
class ProtectionWindow : public vorlo::testing::WindowTestFixture<> {
  protected:
    void SetUp() override {
        // The settings come first because the theme is built over them. A fixed light appearance
        // keeps the start the same whatever the desktop prefers.
        useOwnSettings(std::nullopt).setString("appearance.mode", "light");
        theme_ = std::make_unique<ThemeViewModel>(*defaults_, scheme_);
        watchQmlWarnings();
        // The app reads every text of its views in this desktop's words.
        QCoreApplication::installTranslator(&words_);
    }
    void TearDown() override {
        QCoreApplication::removeTranslator(&words_);
        // The order follows who uses whom: the window binds to the engine and the view models, and
        // the Protection view model is built over the model. Freeing a model first would leave
        // live bindings reading a destroyed object. The warnings are checked last, so those raised
        // while the window is torn down count too.
        window_.reset();
        engine_.reset();
        protection_.reset();
        ram_.reset();
        model_.reset();
        expectNoQmlWarnings();
    }

    // Here name is the host's required property and viewModel the object put into it. The theme is
    // provided before the component is created, because the host's colours and fonts read it
    // during creation.
    void load(const char* qml, const char* name, QObject* viewModel) {
        engine_ = std::make_unique<QQmlEngine>();
        ThemeViewModel::provide(*engine_, *theme_);
        QQmlComponent component(engine_.get());
        // No file needs to exist at this address. It gives the inline text a base, so that an
        // import such as "Protection" resolves to the folder of that name beside it.
        component.setData(qml, QUrl(QStringLiteral("qrc:/qml/Glimbrook/ProtectionTestHost.qml")));
        // Initial properties are set while the object is being created, which is what a required
        // property needs; setting it afterwards would be too late, and creation would fail. The
        // cast also gives null when the root is not a window.
        window_.reset(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
            {{QString::fromLatin1(name), QVariant::fromValue(viewModel)}})));
        ASSERT_NE(window_, nullptr) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        settleEvents();
    }
    // The RAM sheet over 17.18 GB of memory, 3.22 GB of it free and 268.4 MB
    // compressed, with the fixture's applications.
    void loadRAMSheet(std::function<void()> clearImageCaches = [] {}) {
        RAMToolsState::Effects effects;
        effects.readMemory = [] {
            // Free memory comes first, compressed memory second. The sheet shows decimal units:
            // 3,221,225,472 bytes divided by 1,000,000,000 reads as 3.22 GB, and 268,435,456
            // divided by 1,000,000 as 268.4 MB. Changing a figure here means changing the text the
            // accessibility test expects.
            return std::optional<MemoryStatistics::Figures>({3'221'225'472, 268'435'456});
        };
        effects.physicalMemory = [] { return std::uint64_t{17'179'869'184}; };
        // A plain pointer to the fixture's member, so the view model owns nothing here and a test
        // can inspect applications_.asked after pressing a button.
        effects.applications = &applications_;
        effects.clearImageCaches = std::move(clearImageCaches);
        ram_ = std::make_unique<RAMToolsViewModel>(effects);
        load(ramHost, "ramTools", ram_.get());
    }

    void openProtection() {
        // The effect is a function that returns an optional scanner. This one hands over the
        // fixture's clamscan; tests for a computer without ClamAV return an empty optional
        // instead. The model is made before the view model, which takes it by reference.
        model_ = std::make_unique<ProtectionModel>(
            actor_, ProtectionModel::Effects{[] {
                return std::optional<VirusScanner>(
                    VirusScanner{GLIMBROOK_FIXTURES_DIR "/clamscan/clamscan"});
            }});
        protection_ = std::make_unique<ProtectionViewModel>(*model_, keyboards_);
        load(protectionHost, "protection", protection_.get());
    }

    // For items the test needs to be there: a missing one is reported by name. Use shown() when
    // being absent is a valid outcome.
    QQuickItem* item(const char* name) {
        QQuickItem* found = findItem(window_.get(), QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << "no item " << name;
        return found;
    }
    // An item that was never created and one that is hidden both count as not shown, so a test
    // need not know whether the view unloads a line or only hides it.
    bool shown(const char* name) {
        QQuickItem* found = findItem(window_.get(), QString::fromLatin1(name));
        return found != nullptr && found->isVisible();
    }
    QString text(const char* name) { return item(name)->property("text").toString(); }
    bool enabled(const char* name) { return item(name)->isEnabled(); }
    // Sets what the scanner prints and the status it exits with. By clamscan's convention, 1 means
    // that something was found and 2 that an error occurred. Both files stay until they are
    // written again, so an answer also serves later runs in the same test.
    void answer(const std::string& output, int status) const {
        dir_.writeFile("control/output", output);
        dir_.writeFile("control/status", std::to_string(status));
    }
    void screenshots(const QString& name) {
        vorlo::testing::saveLightAndDarkScreenshots(window_.get(), *defaults_, name);
    }
    // The controls Tab reaches, in order, from the window's start.
    QStringList tabOrder(int presses) { return vorlo::testing::tabOrder(window_.get(), presses); }

    // The scoped variables are members, so they are in force before a test body builds any model
    // and are undone when the fixture goes. They are declared ahead of the view models and so
    // outlast them, since members are destroyed in reverse order.
    ScopedEnv scannerControl_{"FAKE_CLAMSCAN_DIR", dir_.makeDir("control")};
    // The freedesktop Trash lives under the data home. With this redirected, a removed file lands
    // in data/Trash/files inside the temporary folder and not in the real Trash of whoever runs
    // the tests.
    ScopedEnv trashHome_{"XDG_DATA_HOME", dir_.makeDir("data")};
    ScopedEnv home_{"HOME", dir_.makeDir("home")};
    // Kept in resolved form because the results test compares the shown scan location with this
    // very string. A link somewhere in the temporary path could otherwise make two spellings of
    // one folder differ.
    std::string root_ = PathContainment::resolved(dir_.makeDir("scan"));
    FixedColorScheme scheme_;
    QtMainActor actor_;
    FixedKeyboards keyboards_;
    FixedApplications applications_;
    DesktopWordsTranslator words_;
    std::unique_ptr<ThemeViewModel> theme_;
    std::unique_ptr<ProtectionModel> model_;
    std::unique_ptr<ProtectionViewModel> protection_;
    std::unique_ptr<RAMToolsViewModel> ram_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
};

// The first checks cover a page on which nothing has run: no timing, progress, message or count
// may show. The steps after them build on each other, since the mode chosen by the click decides
// which segment Tab should reach.
TEST_F(ProtectionWindow, IdleShowsOnlyTheCardAndItsControlsReachableByTab) {
    openProtection();
    EXPECT_TRUE(enabled("startScan"));
    EXPECT_TRUE(enabled("chooseFolder"));
    EXPECT_FALSE(shown("timingLabel"));
    EXPECT_FALSE(shown("progressRow"));
    EXPECT_FALSE(shown("protectionMessage"));
    EXPECT_FALSE(shown("detectionCount"));
    EXPECT_EQ(text("modeDescription"), QStringLiteral("Scan your home folder."));
    clickItem(window_.get(), item("segment_full"));
    EXPECT_EQ(text("modeDescription"),
              QStringLiteral("Scan accessible files across this computer."));

    // Tab reaches the mode picker once, on its chosen mode, as a desktop's
    // radio group.
    const QStringList order = tabOrder(7);
    for (const char* control :
         {"segment_full", "startScan", "chooseFolder", "checkKeyboard", "openLoginItems"}) {
        EXPECT_TRUE(order.contains(QString::fromLatin1(control)))
            << control << " " << order.join(',').toStdString();
    }
    EXPECT_FALSE(order.contains(QStringLiteral("segment_lite"))) << order.join(',').toStdString();
    clickItem(window_.get(), item("checkKeyboard"));
    EXPECT_EQ(text("keyboardResult"),
              QStringLiteral("Active keyboard listeners. Some may be legitimate.\n"
                             "keyd (PID 88)\nProcess (PID 412)"));
    // Every text the tab shows reads in this desktop's words.
    QStringList texts;
    // Collected after the keyboard check, so its answer is among the texts examined. inMacWords()
    // gives back the offending texts, and an empty list is the pass.
    vorlo::testing::collectShownTexts(item("protectionView"), texts);
    const QStringList mac = vorlo::testing::inMacWords(texts, QStringLiteral("protection"));
    EXPECT_TRUE(mac.isEmpty()) << mac.join('\n').toStdString();
    screenshots(QStringLiteral("protection-idle"));
}

// Where the keyboard devices cannot be listed, the line under the button
// says why, in one line of the card.
TEST_F(ProtectionWindow, AKeyboardCheckThatCannotListTheDevicesSaysWhy) {
    openProtection();
    const std::pair<KeyboardReaders::Failure, QString> failures[] = {
        {KeyboardReaders::Failure::noInputDevices,
         QStringLiteral(
             "The system could not list keyboard listeners: no input devices are readable.")},
        {KeyboardReaders::Failure::accessDenied,
         QStringLiteral("The system could not list keyboard listeners: access to the input "
                        "devices was denied.")},
    };
    // Both failures run in one window, so the second round also shows that a new answer replaces
    // the old one. The line count guards the layout: a sentence that wraps would make the row
    // taller.
    for (const auto& [failure, said] : failures) {
        keyboards_.failure = failure;
        clickItem(window_.get(), item("checkKeyboard"));
        EXPECT_EQ(text("keyboardResult"), said);
        EXPECT_EQ(item("keyboardResult")->property("lineCount").toInt(), 1) << said.toStdString();
    }
    screenshots(QStringLiteral("protection-keyboard-refused"));
}

// "Open System Settings" shows the login items: it opens the autostart folder
// itself (made when there is none yet). When nothing on the desktop opens it,
// the line under the button says so and names that folder.
TEST_F(ProtectionWindow, StartupItemsOpenTheAutostartFolderOrSayThatNothingOpenedIt) {
    const std::string config = dir_.makeDir("config");
    // Only the config folder is made here. The autostart folder is left out on purpose, so that
    // finding it at the end proves the app created it.
    const std::string autostart = config + "/autostart";
    ScopedEnv configHome{"XDG_CONFIG_HOME", config};
    const std::string log = dir_ / "opened.log";
    // The script writes the path it was given to a log and then exits with 4, which the app has to
    // treat as nothing having opened the folder. The log lets the test check the argument as well
    // as the message.
    Locations::setOverride(
        "/usr/bin/xdg-open",
        dir_.writeScript("xdg-open", "printf '%s\\n' \"$1\" >> '" + log + "'\nexit 4\n"));
    openProtection();
    // The login items are this desktop's Startup Applications, which the
    // file manager shows: the line and its button say so.
    EXPECT_EQ(text("startupItemsDetail"),
              QStringLiteral("Manage the apps that start at login in Startup Applications."));
    EXPECT_EQ(text("openLoginItems"), QStringLiteral("Open Startup Applications"));
    EXPECT_FALSE(shown("loginItemsNote"));
    clickItem(window_.get(), item("openLoginItems"));
    // The opener is a separate process, so its failure arrives some time after the click. The
    // generous limit is for that process; the wait ends as soon as the note shows.
    EXPECT_TRUE_WITHIN(shown("loginItemsNote"), 8000);
    EXPECT_EQ(text("loginItemsNote"),
              QStringLiteral("Nothing on this desktop opened the folder. It is at %1.")
                  .arg(QString::fromStdString(autostart)));
    // What the opener was handed: the autostart folder, which now exists.
    std::ifstream opened(log);
    std::string line;
    ASSERT_TRUE(std::getline(opened, line));
    EXPECT_EQ(line, autostart);
    EXPECT_TRUE(std::filesystem::is_directory(autostart));

    // A file manager that answers opens the folder itself, and the line goes.
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) {
        vorlo::testing::FakeFileManager fileManager;
        clickItem(window_.get(), item("openLoginItems"));
        EXPECT_EQ(fileManager.waitForShowFolders(std::chrono::seconds(5)),
                  std::vector<std::string>{FileReveal::fileURI(autostart)});
        EXPECT_TRUE_WITHIN(!shown("loginItemsNote"), 5000);
    }
    // The override belongs to the whole process and not to the fixture. Left in place, it would
    // send later tests to a script in a temporary folder.
    Locations::resetForTesting();
}

// The scan has to stand still long enough to be looked at. The hold file keeps it in progress
// after its output has been read, and it must be there before the scan starts. Pressing stop is
// then what ends the scan.
TEST_F(ProtectionWindow, AScanInProgressDisablesTheControlsUntilItStops) {
    const std::string infected = dir_.writeFile("scan/invoice.pdf.exe", "x");
    answer(infected + ": Win.Trojan.Agent-1 FOUND\n", 0);
    dir_.writeFile("control/hold", "");
    openProtection();
    protection_->scanFolder(QString::fromStdString(root_));
    // Waiting for the file's name proves that the scanner's output has reached the view. From then
    // on the progress state is settled, and the checks below can be made at once without polling.
    EXPECT_TRUE_WITHIN(text("currentFile") == QString::fromStdString(infected), 5000);
    EXPECT_TRUE(shown("progressRow"));
    EXPECT_EQ(text("progressLabel"), QStringLiteral("Scanning files…"));
    EXPECT_FALSE(enabled("startScan"));
    EXPECT_FALSE(enabled("chooseFolder"));
    EXPECT_FALSE(enabled("scanModePicker"));
    EXPECT_TRUE(enabled("stopScan"));
    screenshots(QStringLiteral("protection-scanning"));

    clickItem(window_.get(), item("stopScan"));
    EXPECT_TRUE_WITHIN(!shown("progressRow"), 5000);
    // A stopped scan keeps what it had found: the one detection read before the stop is still
    // counted, and the note says that the list covers only part of the folder.
    EXPECT_EQ(
        text("reportNote"),
        QStringLiteral("Scan stopped. Detections below are from files checked before stopping."));
    EXPECT_EQ(text("detectionCount"), QStringLiteral("Detections: 1"));
    EXPECT_TRUE(enabled("startScan"));
}

// Three rounds on the same row: the question cancelled after a click, cancelled again from the
// keyboard, then confirmed. After each cancelled round both the model and the disk are checked, so
// a move that began without showing would be noticed.
TEST_F(ProtectionWindow, ResultsLeadToAConfirmedMoveIntoTheTrashAndItsReceipt) {
    const std::string first = dir_.writeFile("scan/Downloads/setup.dmg", "12345678");
    const std::string second = dir_.writeFile("scan/Documents/macro.docm", "abc");
    answer(first + ": Osx.Trojan.Generic FOUND\n" + second + ": Doc.Dropper.Agent FOUND\n", 1);
    openProtection();
    protection_->scanFolder(QString::fromStdString(root_));
    EXPECT_TRUE_WITHIN(shown("detectionCount"), 5000);
    EXPECT_EQ(text("scanLocation"),
              QStringLiteral("Scan location: ") + QString::fromStdString(root_));
    EXPECT_EQ(text("detectionCount"), QStringLiteral("Detections: 2"));
    EXPECT_FALSE(shown("reportNote"));
    EXPECT_TRUE(shown("timingLabel"));
    screenshots(QStringLiteral("protection-results"));

    // Cancelling the question moves nothing.
    auto* firstRow = item(("detection_" + first).c_str());
    clickItem(window_.get(), qobject_cast<QQuickItem*>(vorlo::testing::findObject(
                                 firstRow, QStringLiteral("moveToTrash"))));
    EXPECT_TRUE(shown("moveDialog"));
    EXPECT_EQ(text("confirmationMessage"), QString::fromStdString(first));
    // A screen reader hears the question's message with its title.
    QAccessibleInterface* card = QAccessible::queryAccessibleInterface(item("confirmationCard"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->role(), QAccessible::Dialog);
    EXPECT_EQ(card->text(QAccessible::Description), QString::fromStdString(first));
    screenshots(QStringLiteral("protection-confirm"));
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    settleEvents();
    EXPECT_FALSE(shown("moveDialog"));
    EXPECT_FALSE(model_->removal());
    EXPECT_TRUE(std::filesystem::exists(first));
    // Asked from the keyboard, the question holds it until Escape, and the
    // focus goes back to the row's button.
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    auto* move = qobject_cast<QQuickItem*>(
        vorlo::testing::findObject(firstRow, QStringLiteral("moveToTrash")));
    move->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window_.get(), Qt::Key_Space);
    vorlo::testing::expectHoldsTheKeyboard(window_.get(), "moveDialog", 2, move);
    EXPECT_FALSE(model_->removal());
    EXPECT_TRUE(std::filesystem::exists(first));

    // Any scanner run from here on reports setup.dmg alone. The second file is not part of this
    // move, and its row must come through unchanged.
    answer(first + ": Osx.Trojan.Generic FOUND\n", 1);
    clickItem(window_.get(), qobject_cast<QQuickItem*>(vorlo::testing::findObject(
                                 firstRow, QStringLiteral("moveToTrash"))));
    clickItem(window_.get(), item("confirmationAction"));
    // The receipt marks the end of the removal, so it is awaited before the disk is read. Events
    // are then settled, because the rows and labels follow the model a little later.
    EXPECT_TRUE_WITHIN(model_->cleanupReceipt().has_value(), 5000);
    settleEvents();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "data/Trash/files/setup.dmg"));
    EXPECT_FALSE(std::filesystem::exists(first));
    // A moved file keeps its row and gains the "moved" label; it does not drop out of the results.
    // The other detection's button must still work, since one removal does not use up the whole
    // report.
    EXPECT_TRUE(shown(("detection_" + first).c_str()));
    EXPECT_TRUE(qobject_cast<QQuickItem*>(
                    vorlo::testing::findObject(firstRow, QStringLiteral("movedLabel")))
                    ->isVisible());
    EXPECT_EQ(protection_->receipt().value(QStringLiteral("movedCountLine")).toString(),
              QStringLiteral("1 item moved to Trash"));
    auto* secondRow = item(("detection_" + second).c_str());
    EXPECT_TRUE(qobject_cast<QQuickItem*>(
                    vorlo::testing::findObject(secondRow, QStringLiteral("moveToTrash")))
                    ->isEnabled());
    screenshots(QStringLiteral("protection-removed"));
}

// The model is built by hand with an effect that finds no scanner. The message is read straight
// after the click with no polling, so it has to be set by the press itself and not by a process
// that fails later.
TEST_F(ProtectionWindow, WithoutClamAVStartingAScanShowsTheInstallHint) {
    model_ = std::make_unique<ProtectionModel>(
        actor_, ProtectionModel::Effects{[] { return std::optional<VirusScanner>(); }});
    protection_ = std::make_unique<ProtectionViewModel>(*model_, keyboards_);
    load(protectionHost, "protection", protection_.get());
    clickItem(window_.get(), item("startScan"));
    EXPECT_EQ(
        text("protectionMessage"),
        QStringLiteral("Install ClamAV and update its signatures with freshclam before scanning."));
    EXPECT_FALSE(shown("progressRow"));
}

// Every status line (a failure, the progress and its file, the results, the
// keyboard check) takes a place of its own: no control moves under the pointer.
TEST_F(ProtectionWindow, StatusLinesTakeTheirPlaceWithoutMovingAnyControl) {
    const std::string infected = dir_.writeFile("scan/invoice.pdf.exe", "x");
    openProtection();
    // Gives the top left corner of each control in window coordinates, so a shift in any parent
    // shows up as well. The order of the names matters: the last check of this test picks entries
    // by position.
    const auto controlsAt = [&] {
        QList<QPointF> at;
        for (const char* control :
             {"startScan", "chooseFolder", "checkKeyboard", "openLoginItems"}) {
            at.append(item(control)->mapToScene(QPointF(0, 0)));
        }
        return at;
    };
    // Taken before any status line has appeared; each later state is compared with this one.
    // Measured after the first scan, it would already include a shift that scan had caused.
    const QList<QPointF> idle = controlsAt();

    // Without signatures the scan says so in plain words, in its own place.
    answer(
        "LibClamAV Error: cli_loaddbdir(): No supported database files found in "
        "/var/lib/clamav\nERROR: Can't open file or directory\n",
        2);
    protection_->scanFolder(QString::fromStdString(root_));
    EXPECT_TRUE_WITHIN(shown("protectionMessage"), 5000);
    EXPECT_EQ(text("protectionMessage"),
              QStringLiteral("ClamAV has no signatures yet. Fetch them with freshclam (in a "
                             "terminal: sudo freshclam), then start the scan again."));
    // The sentence must also fit whole in the room set aside for it. A line that held its place by
    // cutting off the advice at its end would pass the position check alone.
    EXPECT_FALSE(item("protectionMessage")->property("truncated").toBool());
    EXPECT_EQ(controlsAt(), idle);
    screenshots(QStringLiteral("protection-no-signatures"));

    answer(infected + ": Win.Trojan.Agent-1 FOUND\n", 0);
    dir_.writeFile("control/hold", "");
    protection_->scanFolder(QString::fromStdString(root_));
    EXPECT_TRUE_WITHIN(text("currentFile") == QString::fromStdString(infected), 5000);
    EXPECT_TRUE(shown("progressRow"));
    EXPECT_EQ(controlsAt(), idle);

    clickItem(window_.get(), item("stopScan"));
    EXPECT_TRUE_WITHIN(shown("detectionCount"), 5000);
    EXPECT_TRUE(shown("reportNote"));
    EXPECT_EQ(controlsAt(), idle);

    // The keyboard check's row keeps one line: a one-line answer moves
    // nothing; a longer list moves only what lies below it.
    keyboards_.failure = KeyboardReaders::Failure::noInputDevices;
    clickItem(window_.get(), item("checkKeyboard"));
    EXPECT_EQ(item("keyboardResult")->property("lineCount").toInt(), 1);
    EXPECT_EQ(controlsAt(), idle);
    keyboards_.failure.reset();
    clickItem(window_.get(), item("checkKeyboard"));
    // The heading and the two distinct listeners make three lines. The first three entries,
    // startScan, chooseFolder and checkKeyboard, must stay where they were; the fourth,
    // openLoginItems, lies below the answer and may move down.
    EXPECT_EQ(item("keyboardResult")->property("lineCount").toInt(), 3);
    EXPECT_EQ(controlsAt().mid(0, 3), idle.mid(0, 3));
}

// Every line the tab shows is heard, what a scan says afterwards included: the
// page's title and subtitle, why a scan could not run, the file being
// scanned, then the scanned place, the count, the note of a stopped scan and
// each detection's signature.
TEST_F(ProtectionWindow, EveryLineOfTheTabAndOfAScansResultsIsHeard) {
    // The call gives back a reason when the bus cannot be started, and nothing when it can. It
    // comes before the window is opened, and a machine without the bus skips the test and does not
    // fail it.
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    const std::string infected = dir_.writeFile("scan/invoice.pdf.exe", "x");
    openProtection();
    // Run once for each state of the page, with the trace naming the state in a failure. It waits
    // until the picture stops changing, so that the texts on screen and the tree read from outside
    // describe the same moment.
    const auto expectEveryLineHeard = [&](const char* when) {
        SCOPED_TRACE(when);
        vorlo::testing::waitForStillFrames(window_.get(), 300);
        const auto tree = vorlo::testing::readAccessibleTree(true);
        ASSERT_TRUE(tree.has_value());
        const QStringList unheard = vorlo::testing::unheardLines(item("protectionView"), *tree);
        EXPECT_TRUE(unheard.isEmpty())
            << "lines not heard:\n  " << unheard.join(QStringLiteral("\n  ")).toStdString();
    };
    answer(
        "LibClamAV Error: cli_loaddbdir(): No supported database files found in "
        "/var/lib/clamav\nERROR: Can't open file or directory\n",
        2);
    protection_->scanFolder(QString::fromStdString(root_));
    EXPECT_TRUE_WITHIN(shown("protectionMessage"), 5000);
    expectEveryLineHeard("without signatures");

    answer(infected + ": Win.Trojan.Agent-1 FOUND\n", 0);
    dir_.writeFile("control/hold", "");
    protection_->scanFolder(QString::fromStdString(root_));
    EXPECT_TRUE_WITHIN(text("currentFile") == QString::fromStdString(infected), 5000);
    expectEveryLineHeard("while scanning");

    clickItem(window_.get(), item("stopScan"));
    EXPECT_TRUE_WITHIN(shown("detectionCount"), 5000);
    EXPECT_EQ(text("detectionCount"), QStringLiteral("Detections: 1"));
    expectEveryLineHeard("stopped with a detection");
}

// The keyboard check's answer stands in a row of its own, under its button
// and above the startup items, and a screen reader hears it.
TEST_F(ProtectionWindow, TheKeyboardCheckAnswersInItsOwnRowAndIsHeard) {
    // The reason is kept and not acted on yet. The checks on text and layout need no bus, so they
    // run everywhere, and only the last part, about what is heard, is skipped without one.
    const auto bus = vorlo::testing::startAccessibilityBus();
    openProtection();
    keyboards_.failure = KeyboardReaders::Failure::noInputDevices;
    clickItem(window_.get(), item("checkKeyboard"));
    const QString said = text("keyboardResult");
    EXPECT_EQ(said,
              QStringLiteral("The system could not list keyboard listeners: no input devices are "
                             "readable."));
    // The answer and the buttons can sit in different parents, so their own coordinates cannot be
    // compared. Mapped to the scene, they share one vertical axis.
    const auto sceneRect = [&](const char* name) {
        QQuickItem* found = item(name);
        return found->mapRectToScene(QRectF(0, 0, found->width(), found->height()));
    };
    const QRectF result = sceneRect("keyboardResult");
    EXPECT_GE(result.top(), sceneRect("checkKeyboard").bottom());
    EXPECT_LE(result.bottom(), sceneRect("openLoginItems").top());
    if (bus) {
        GTEST_SKIP() << *bus;
    }
    int interactive = 0;
    // The count has to be exactly one: none means the answer is silent, and two would mean that a
    // reader hears it twice, for example from both the row and its text.
    EXPECT_EQ(vorlo::testing::readNames(window_.get(), interactive).count(said), 1u);
}

// A result that appears under its button, the focus staying there, is told
// as a notification as it shows: the keyboard check's answer (asked twice,
// told twice), the startup items' note and the message a scan could not
// start with.
TEST_F(ProtectionWindow, AnswersThatAppearUnderTheirButtonsAreToldAsTheyShow) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ScopedEnv configHome{"XDG_CONFIG_HOME", dir_.makeDir("config")};
    Locations::setOverride("/usr/bin/xdg-open", dir_.writeScript("xdg-open", "exit 4\n"));
    model_ = std::make_unique<ProtectionModel>(
        actor_, ProtectionModel::Effects{[] { return std::optional<VirusScanner>(); }});
    protection_ = std::make_unique<ProtectionViewModel>(*model_, keyboards_);
    load(protectionHost, "protection", protection_.get());
    // Qt passes on accessibility events only once accessibility is active. Listening or pressing
    // before that could lose the first notification and leave the list one short for the rest of
    // the loop.
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    vorlo::testing::ShownNotifications told;
    QStringList expected;
    // The keyboard check gives the same text both times, so the second press changes nothing on
    // the screen. The expected list still grows by an equal entry, which a notification sent only
    // when the text changes would miss.
    for (const char* button : {"checkKeyboard", "checkKeyboard", "openLoginItems", "startScan"}) {
        SCOPED_TRACE(button);
        // The names are compared as string views because comparing the bare pointers would compare
        // addresses and not letters.
        const char* line = std::string_view(button) == "checkKeyboard"    ? "keyboardResult"
                           : std::string_view(button) == "openLoginItems" ? "loginItemsNote"
                                                                          : "protectionMessage";
        clickItem(window_.get(), item(button));
        EXPECT_TRUE_WITHIN(shown(line) && !text(line).isEmpty(), 8000);
        expected.append(text(line));
        EXPECT_EQ_WITHIN(told.names(), expected, 5000);
    }
    Locations::resetForTesting();
}

namespace {

// The scene rectangles of the visible texts under `item`.
void collectTextRects(QQuickItem* item, QList<QRectF>& rects) {
    if (!item->isVisible()) {
        return;
    }
    if ((item->inherits("QQuickText") || item->inherits("QQuickTextEdit")) &&
        !item->property("text").toString().isEmpty()) {
        rects.append(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
    }
    const auto children = item->childItems();
    for (QQuickItem* child : children) {
        collectTextRects(child, rects);
    }
}

}  // namespace

// The background's insect walks only through room that holds no text, with or
// without results below the page's controls.
TEST_F(ProtectionWindow, TheInsectNeverCrossesAText) {
    const std::string infected = dir_.writeFile("scan/invoice.pdf.exe", "x");
    openProtection();
    QQuickItem* background = item("protectionBackground");
    ASSERT_NE(background, nullptr);
    // The host reduces motion, so without this the insect would not be there to test.
    background->setProperty("reduceMotion", false);
    // Nothing is waited for: insectAt gives the position for any time asked, so the walk is
    // sampled from t = 0 to 119.5 in steps of 0.5, which is 240 places. The texts and the reach
    // are read afresh on each call, because results change the layout between the two rounds.
    const auto crossings = [&] {
        QList<QRectF> texts;
        collectTextRects(window_->contentItem(), texts);
        const qreal reachX = background->property("reachX").toReal();
        const qreal reachY = background->property("reachY").toReal();
        QStringList crossed;
        for (double t = 0; t < 120; t += 0.5) {
            QVariant at;
            EXPECT_TRUE(QMetaObject::invokeMethod(background, "insectAt",
                                                  Q_RETURN_ARG(QVariant, at), Q_ARG(QVariant, t)));
            const QPointF centre = background->mapToScene(at.toPointF());
            // A box around the insect's centre. With a reach of 10 by 6, say, a centre at (100,
            // 50) gives a box from (90, 44) to (110, 56). The centre is mapped to the scene first,
            // since the text rectangles are in scene coordinates.
            const QRectF insect(centre.x() - reachX, centre.y() - reachY, 2 * reachX, 2 * reachY);
            for (const QRectF& text : texts) {
                if (insect.intersects(text)) {
                    crossed.append(QStringLiteral("t=%1").arg(t));
                    break;
                }
            }
        }
        return crossed;
    };
    settleEvents();
    // On the idle page the insect must be showing, or the check below would prove nothing. With
    // results on the page it may be hidden, and then there is nothing to measure, which is why the
    // second round only asks.
    ASSERT_TRUE(background->property("insectShown").toBool());
    EXPECT_TRUE(crossings().isEmpty()) << crossings().join(',').toStdString();

    answer(infected + ": Win.Trojan.Agent-1 FOUND\n", 1);
    protection_->scanFolder(QString::fromStdString(root_));
    EXPECT_TRUE_WITHIN(shown("detectionCount"), 5000);
    clickItem(window_.get(), item("checkKeyboard"));
    settleEvents();
    if (background->property("insectShown").toBool()) {
        EXPECT_TRUE(crossings().isEmpty()) << crossings().join(',').toStdString();
    }
}

// "Choose Folder…" starts in the home folder, not where the app was started.
TEST_F(ProtectionWindow, ChooseFolderStartsInTheHomeFolder) {
    openProtection();
    QObject* chooser = vorlo::testing::findObject(window_.get(), QStringLiteral("folderDialog"));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->property("currentFolder").toUrl(),
              QUrl::fromLocalFile(QString::fromLocal8Bit(qgetenv("HOME"))));
    // Guards the check above. If the tests happened to run from the home folder, a chooser that
    // starts in the current folder would look right as well.
    EXPECT_NE(QDir::currentPath(), QString::fromLocal8Bit(qgetenv("HOME")));
}

// "Choose Folder…" opened from the keyboard: Tab goes round the chooser's
// path bar, its list of folders and its buttons, each with its ring, and
// comes back to the list as Shift+Tab does; Escape gives the focus back to "Choose Folder…" with
// its ring.
TEST_F(ProtectionWindow, TheFolderChooserGoesRoundByTabAndGivesTheRingBack) {
    dir_.makeDir("home/Documents");
    dir_.makeDir("home/Music");
    openProtection();
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QQuickItem* choose = item("chooseFolder");
    choose->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window_.get(), Qt::Key_Space);
    QQuickItem* list = nullptr;
    // Opening takes a few frames, so list is looked up again on each try. The wait asks for focus
    // as well as visibility, because the round that follows counts its Tab presses from the list.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            list = findItem(window_.get(), QStringLiteral("folderDialogListView"));
            return list != nullptr && list->isVisible() && list->hasActiveFocus();
        },
        5000));
    const auto focused = [&] { return window_->activeFocusItem(); };
    // An item is not its own ancestor, so this asks for the focus to be on something within the
    // list and not on the list item itself.
    const auto inList = [&] { return focused() != nullptr && list->isAncestorOf(focused()); };
    settleEvents();
    // Forward from the list, round every control of the chooser and back.
    QStringList reached;
    QQuickItem* firstAfterList = nullptr;
    // One press at a time until the focus is back among the folders. The limit of 12 stops turns a
    // chooser that never returns there into a failure and not an endless loop. Each stop is
    // recorded by its accessible name, or by its class when it has none, so a failure message
    // shows the whole route.
    do {
        QTest::keyClick(window_.get(), Qt::Key_Tab);
        settleEvents();
        ASSERT_NE(focused(), nullptr);
        if (firstAfterList == nullptr) {
            firstAfterList = focused();
        }
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(focused());
        reached.append(accessible != nullptr
                           ? accessible->text(QAccessible::Name)
                           : QString::fromLatin1(focused()->metaObject()->className()));
        ASSERT_FALSE(choose->hasActiveFocus()) << "Tab left the chooser";
        EXPECT_TRUE(focused()->property("visualFocus").toBool()) << reached.join(',').toStdString();
    } while (!inList() && reached.size() < 12);
    EXPECT_TRUE(inList()) << "Tab never came back to the folders: "
                          << reached.join(',').toStdString();
    QQuickItem* listRing = findItem(window_.get(), QStringLiteral("folderListRing"));
    ASSERT_NE(listRing, nullptr);
    EXPECT_TRUE(listRing->isVisible());
    EXPECT_TRUE(reached.contains(QStringLiteral("Up one folder")))
        << reached.join(',').toStdString();
    // The return to the list is recorded as a stop too, so four entries mean at least three other
    // controls on the way round.
    EXPECT_GE(reached.size(), 4);
    // One step back from the control after the list is the list again.
    firstAfterList->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window_.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    settleEvents();
    EXPECT_TRUE(inList()) << focused()->metaObject()->className();
    screenshots(QStringLiteral("protection-folder-chooser"));

    QTest::keyClick(window_.get(), Qt::Key_Escape);
    EXPECT_TRUE_WITHIN(choose->hasActiveFocus(), 2000);
    QQuickItem* ring =
        qobject_cast<QQuickItem*>(vorlo::testing::findObject(choose, QStringLiteral("focusRing")));
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE_WITHIN(ring->isVisible(), 2000);
    screenshots(QStringLiteral("protection-choose-folder-ring"));
}

// Each folder of the chooser's list is heard by its name, also after the
// chooser moves into a folder.
TEST_F(ProtectionWindow, TheFolderChooserNamesEachFolder) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    dir_.makeDir("home/Documents/Letters");
    dir_.makeDir("home/Documents/Taxes");
    dir_.makeDir("home/Music");
    openProtection();
    QObject* chooser = vorlo::testing::findObject(window_.get(), QStringLiteral("folderDialog"));
    ASSERT_NE(chooser, nullptr);
    // The folders the list shows, by the names a screen reader hears.
    const auto heard = [&] {
        QStringList names;
        QQuickItem* list = findItem(window_.get(), QStringLiteral("folderDialogListView"));
        if (list == nullptr || !list->isVisible()) {
            return names;
        }
        // The list keeps its rows under contentItem, next to items that are not rows. Only rows
        // have a fileName, so that property picks them out. The names are sorted because the order
        // of child items need not be the order on screen.
        auto* folders = list->property("contentItem").value<QQuickItem*>();
        for (QQuickItem* folder : folders->childItems()) {
            if (folder->property("fileName").isValid()) {
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(folder);
                names.append(accessible != nullptr ? accessible->text(QAccessible::Name)
                                                   : QStringLiteral("(none)"));
            }
        }
        names.sort();
        return names;
    };
    QMetaObject::invokeMethod(chooser, "open");
    EXPECT_EQ_WITHIN(heard(), QStringList({"Documents", "Music"}), 5000);
    // Each folder's date is heard as its description, not as a label of its
    // own that the dialog would be heard with.
    QStringList dates;
    for (QQuickItem* folder : findItem(window_.get(), QStringLiteral("folderDialogListView"))
                                  ->property("contentItem")
                                  .value<QQuickItem*>()
                                  ->childItems()) {
        const QString name = folder->property("fileName").toString();
        // Whatever visible wording a row holds besides its folder's name is taken to be the date,
        // so the test depends on no date format. It is a std::function because it has to call
        // itself for the children.
        const std::function<void(QQuickItem*)> collect = [&](QQuickItem* at) {
            if (at->inherits("QQuickText") && !at->property("text").toString().isEmpty() &&
                at->property("text").toString() != name) {
                dates.append(at->property("text").toString());
            }
            for (QQuickItem* child : at->childItems()) {
                collect(child);
            }
        };
        collect(folder);
    }
    // Without at least one date, the loop below would have nothing to look for and would pass
    // without checking anything.
    ASSERT_FALSE(dates.isEmpty());
    const auto tree = vorlo::testing::readAccessibleTree();
    ASSERT_TRUE(tree.has_value());
    const auto dialog =
        vorlo::testing::heardDialog(*tree, QStringLiteral("Choose a Folder to Scan"));
    ASSERT_TRUE(dialog.found) << vorlo::testing::shownDialogs(*tree).toStdString();
    for (const QString& date : dates) {
        EXPECT_FALSE(dialog.description.contains(date)) << dialog.description.toStdString();
        for (const auto& element : dialog.inside) {
            if (element.name == date) {
                ADD_FAILURE() << "a bare date: " << element.role.toStdString() << ": "
                              << date.toStdString();
            }
        }
    }
    const auto documentsHeard = std::find_if(
        dialog.inside.begin(), dialog.inside.end(),
        [](const auto& element) { return element.name == QLatin1String("Documents"); });
    ASSERT_NE(documentsHeard, dialog.inside.end());
    // The other half of the rule: the date is not lost but attached to its folder, where a reader
    // hears it after the name.
    EXPECT_TRUE(dates.contains(documentsHeard->description))
        << documentsHeard->description.toStdString();
    // Into "Documents", as a double click on it goes.
    QQuickItem* documents = nullptr;
    for (QQuickItem* folder : findItem(window_.get(), QStringLiteral("folderDialogListView"))
                                  ->property("contentItem")
                                  .value<QQuickItem*>()
                                  ->childItems()) {
        // The row is found by its folder's name and clicked at its centre, so its place in the
        // list does not matter. Letters and Taxes exist only inside Documents, so hearing just
        // those two proves that the chooser moved.
        if (folder->property("fileName").toString() == QLatin1String("Documents")) {
            documents = folder;
        }
    }
    ASSERT_NE(documents, nullptr);
    QTest::mouseDClick(window_.get(), Qt::LeftButton, Qt::NoModifier,
                       documents->mapToScene(documents->boundingRect().center()).toPoint());
    EXPECT_EQ_WITHIN(heard(), QStringList({"Letters", "Taxes"}), 5000);
    QMetaObject::invokeMethod(chooser, "close");
}

// The effects are watched from both ends: the PIDs asked to quit and the number of cache clears. A
// press therefore has to do its work exactly once, besides showing the right message.
TEST_F(ProtectionWindow, TheRAMSheetListsAppsAndAsksOneToQuitAfterAConfirmation) {
    int clears = 0;
    loadRAMSheet([&] { ++clears; });
    EXPECT_TRUE(shown("app_303"));
    EXPECT_TRUE(shown("metric_Compressed (zswap)"));
    // Two copies of one app read apart, rows and buttons alike.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(item("quit_302"))->text(QAccessible::Name),
              QStringLiteral("Quit… Calculator (1)"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(item("quit_304"))->text(QAccessible::Name),
              QStringLiteral("Quit… Calculator (2)"));
    screenshots(QStringLiteral("ram-booster"));

    // Asked from the keyboard, the question holds it until Escape, and the
    // focus goes back to the app's quit button.
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QQuickItem* quit = item("quit_302");
    quit->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window_.get(), Qt::Key_Space);
    vorlo::testing::expectHoldsTheKeyboard(window_.get(), "quitDialog", 2, quit);
    EXPECT_TRUE(applications_.asked.empty());

    clickItem(window_.get(), item("quit_302"));
    EXPECT_TRUE(shown("quitDialog"));
    EXPECT_EQ(text("confirmationMessage"), QStringLiteral("Calculator (1)"));
    screenshots(QStringLiteral("ram-booster-quit"));
    clickItem(window_.get(), item("confirmationAction"));
    // Only 302 may be asked. 304 has the same name, so acting on the name and not on the process
    // would quit the wrong copy or both.
    EXPECT_EQ(applications_.asked, std::vector<int>{302});
    EXPECT_EQ(text("ramMessage"), QStringLiteral("Quit requested for Calculator (1)."));

    clickItem(window_.get(), item("clearRAMCache"));
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(text("ramMessage"), QStringLiteral("Glimbrook’s RAM cache cleared."));

    const QStringList order = tabOrder(8);
    for (const char* control : {"clearRAMCache", "quit_301", "ramRefresh", "ramDone"}) {
        EXPECT_TRUE(order.contains(QString::fromLatin1(control)))
            << control << " " << order.join(',').toStdString();
    }
    // Escape is handled through the focus, so the focus is first put on the card. The sheet then
    // signals that it is closed, and the host records it.
    item("ramToolsCard")->forceActiveFocus();
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    EXPECT_TRUE(window_->property("sheetClosed").toBool());

    // Opened again, the sheet keeps nothing of the last showing's message.
    ram_->appear();
    settleEvents();
    EXPECT_FALSE(shown("ramMessage"));
    EXPECT_EQ(ram_->message(), QString());
}

// The sheet's figures are heard as the focus enters it, and every result a
// press brings, the focus staying on the button, is told as a notification
// as it shows: the figures a refresh read, a clear's and a quit's message,
// each time again.
TEST_F(ProtectionWindow, TheRAMSheetsFiguresAndEveryResultOfAPressAreHeard) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    loadRAMSheet();
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    const QString figures = QStringLiteral(
        "Physical memory 17.18 GB, Free memory 3.22 GB, Compressed (zswap) 268.4 MB");
    QAccessibleInterface* sheet = QAccessible::queryAccessibleInterface(item("ramToolsCard"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->text(QAccessible::Description), figures);

    // Listening starts after the sheet has been loaded and its description read, so the expected
    // list begins with the first press.
    vorlo::testing::ShownNotifications told;
    const std::pair<const char*, QString> presses[] = {
        {"ramRefresh", figures},
        {"clearRAMCache", QStringLiteral("Glimbrook’s RAM cache cleared.")},
        {"clearRAMCache", QStringLiteral("Glimbrook’s RAM cache cleared.")},
    };
    QStringList expected;
    for (const auto& [button, result] : presses) {
        SCOPED_TRACE(button);
        clickItem(window_.get(), item(button));
        expected.append(result);
        EXPECT_EQ_WITHIN(told.names(), expected, 5000);
    }
    // The last message joins the figures in the sheet's description, once although it was told
    // twice. Someone who enters the sheet later therefore hears it too.
    EXPECT_EQ(sheet->text(QAccessible::Description),
              figures + QStringLiteral(", Glimbrook’s RAM cache cleared."));
}

// Every line of the RAM sheet is heard: its memory figures, the quit
// question's app and, once asked, what was requested.
TEST_F(ProtectionWindow, EveryLineOfTheRAMSheetAndItsQuitRequestIsHeard) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    loadRAMSheet();
    // Checked in three states in turn, because the question and the message after it add lines
    // that the opened sheet does not have. The search covers the whole RAM view, so the question's
    // own text is included.
    const auto expectEveryLineHeard = [&](const char* when) {
        SCOPED_TRACE(when);
        vorlo::testing::waitForStillFrames(window_.get(), 300);
        const auto tree = vorlo::testing::readAccessibleTree();
        ASSERT_TRUE(tree.has_value());
        const QStringList unheard = vorlo::testing::unheardLines(item("ramToolsView"), *tree);
        EXPECT_TRUE(unheard.isEmpty())
            << "lines not heard:\n  " << unheard.join(QStringLiteral("\n  ")).toStdString();
    };
    expectEveryLineHeard("opened");
    clickItem(window_.get(), item("quit_302"));
    ASSERT_TRUE(shown("quitDialog"));
    expectEveryLineHeard("asking to quit");
    // Confirming replaces the question with a message in the sheet. The text is checked first, so
    // that the last reading of the tree is known to include it.
    clickItem(window_.get(), item("confirmationAction"));
    EXPECT_EQ(text("ramMessage"), QStringLiteral("Quit requested for Calculator (1)."));
    expectEveryLineHeard("quit requested");
}

}  // namespace

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QProcess>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QTest>
#include <QTextLayout>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>

#include "app/AccessibleTree.hpp"
#include "app/AppShell.hpp"
#include "app/AutomatedAppEnvironment.hpp"
#include "app/QtMainActor.hpp"
#include "app/QuickLookPreview.hpp"
#include "app/Shell/CleanupReceiptValues.hpp"
#include "app/ShownFocus.hpp"
#include "app/WindowTestFixture.hpp"
#include "app/WindowTestSupport.hpp"
#include "core/Theme/AppColors.hpp"
#include "core/Theme/SystemSymbols.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/FakeDesktopServices.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::FakeSettingsPortal;
using vorlo::testing::QmlWarnings;
using vorlo::testing::saveScreenshot;
using vorlo::testing::settleEvents;
using vorlo::testing::TempDir;

namespace {

QColor hex(std::uint32_t rgb) {
    return QColor(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

class Shell : public vorlo::testing::WindowTestFixture<> {
  protected:
    void SetUp() override {
        if (const auto why = vorlo::testing::missingSessionBus()) {
            GTEST_SKIP() << *why;
        }
        watchQmlWarnings();
        portal_ = std::make_unique<FakeSettingsPortal>(2);
        useOwnSettings(std::nullopt);
        shell_ = std::make_unique<AppShell>(*defaults_, SystemColorScheme::live());
        ASSERT_TRUE(shell_->load());
        window_ = shell_->mainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    }
    void TearDown() override {
        shell_.reset();
        portal_.reset();
        expectNoQmlWarnings();
    }

    // Onboarding done and the menu's commands in, the window has the keyboard.
    void activateAfterOnboarding() {
        defaults_->setBool("hasCompletedOnboarding", true);
        EXPECT_TRUE_WITHIN(enabled("uninstallItem"), 2000);
        window_->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    }
    // The element a screen reader takes for focused once the window is
    // still, as "ROLE: NAME".
    std::string heardFocus() {
        vorlo::testing::waitForStillFrames(window_, 200);
        const auto focused = vorlo::testing::focusedElement();
        return (focused ? focused->role + ": " + focused->name : QStringLiteral("nothing"))
            .toStdString();
    }
    template <class T = QObject>
    T* named(const char* objectName) {
        auto* found =
            qobject_cast<T*>(vorlo::testing::findObject(window_, QString::fromLatin1(objectName)));
        if (found == nullptr) {
            ADD_FAILURE() << "no object named " << objectName;
        }
        return found;
    }
    bool enabled(const char* objectName) {
        QObject* object = named(objectName);
        return object != nullptr && object->property("enabled").toBool();
    }
    void settle() { settleEvents(); }
    void screenshot(const QString& name) { saveScreenshot(window_, name); }

    std::unique_ptr<FakeSettingsPortal> portal_;
    std::unique_ptr<AppShell> shell_;
    QQuickWindow* window_ = nullptr;
};

}  // namespace

TEST_F(Shell, AppearanceFollowsTheSettingAndForSystemTheDesktopsScheme) {
    const QColor lightBase = hex(AppColors::surfaceBase.light);
    const QColor darkBase = hex(AppColors::surfaceBase.dark);
    // Nothing stored: the window is dark, whatever the desktop prefers.
    EXPECT_EQ(window_->color(), darkBase);
    EXPECT_TRUE(shell_->theme().dark());
    screenshot(QStringLiteral("shell-dark.png"));

    defaults_->setString("appearance.mode", "light");
    EXPECT_EQ_WITHIN(window_->color(), lightBase, 2000);
    settle();
    screenshot(QStringLiteral("shell-light.png"));

    // "system" takes the desktop's scheme and follows its changes.
    defaults_->setString("appearance.mode", "system");
    settle();
    EXPECT_EQ(window_->color(), lightBase);
    portal_->setColorScheme(1);
    EXPECT_EQ_WITHIN(window_->color(), darkBase, 5000);
    // So does a text that names no mode.
    defaults_->setString("appearance.mode", "Dark");
    portal_->setColorScheme(2);
    EXPECT_EQ_WITHIN(window_->color(), lightBase, 5000);

    // A pinned mode ignores the desktop.
    defaults_->setString("appearance.mode", "dark");
    EXPECT_EQ_WITHIN(window_->color(), darkBase, 2000);
    portal_->setColorScheme(2);
    QTest::qWait(300);
    EXPECT_EQ(window_->color(), darkBase);
    // The window shows the welcome step: its title takes the pinned mode's text colour.
    EXPECT_EQ(named("welcomeTitle")->property("color").value<QColor>(),
              hex(AppColors::textPrimary.dark));
}

// A window opened with "system" stored draws the desktop's scheme from its
// first frame; a desktop that states no preference gets the light one.
TEST_F(Shell, AWindowOpenedOnSystemTakesTheDesktopsSchemeAtOnce) {
    shell_.reset();
    portal_.reset();
    portal_ = std::make_unique<FakeSettingsPortal>(1);
    defaults_->setString("appearance.mode", "system");
    shell_ = std::make_unique<AppShell>(*defaults_, SystemColorScheme::live());
    ASSERT_TRUE(shell_->load());
    window_ = shell_->mainWindow();
    EXPECT_TRUE(shell_->theme().dark());
    EXPECT_EQ(window_->color(), hex(AppColors::surfaceBase.dark));
    portal_->setColorScheme(0);
    EXPECT_EQ_WITHIN(window_->color(), hex(AppColors::surfaceBase.light), 5000);
    portal_->setColorScheme(1);
    EXPECT_EQ_WITHIN(window_->color(), hex(AppColors::surfaceBase.dark), 5000);
}

TEST_F(Shell, ReduceMotionFollowsTheDesktopWhileTheAppRuns) {
    // What the views bind to: the window's flag and the controls' singleton.
    QQmlExpression controls(qmlContext(window_), window_,
                            QStringLiteral("WindowControls.reduceMotion"));
    const auto viewsReduce = [&] { return controls.evaluate().toBool(); };
    EXPECT_FALSE(shell_->window().reduceMotion());
    EXPECT_FALSE(viewsReduce());

    portal_->setEnableAnimations(false);
    EXPECT_TRUE_WITHIN(shell_->window().reduceMotion(), 5000);
    EXPECT_TRUE(viewsReduce());

    // The portal's own key holds it while GNOME's switch is back on.
    portal_->setReducedMotion(1);
    portal_->setEnableAnimations(true);
    QTest::qWait(300);
    EXPECT_TRUE(shell_->window().reduceMotion());
    portal_->setReducedMotion(0);
    EXPECT_TRUE_WITHIN(!viewsReduce(), 5000);
    EXPECT_FALSE(shell_->window().reduceMotion());
}

// The menu bar answers the keyboard as a desktop app's does: F10 opens its
// first menu and Alt with a title's letter that menu, each on its first item
// that can be chosen, every time they are pressed; the arrows go on from
// there. The menu stays open when a screen reader, which looks at each key
// first, hands the Alt of Alt and a letter on after the letter.
TEST_F(Shell, F10AndAltWithATitlesLetterOpenTheMenusOnTheirFirstChoosableItem) {
    ASSERT_NO_FATAL_FAILURE(activateAfterOnboarding());
    // The menu's current item: the one the arrows go on from.
    const auto currentText = [&](QObject* menu) {
        const auto items = vorlo::testing::menuItems(menu);
        const int at = menu->property("currentIndex").toInt();
        return at >= 0 && at < static_cast<int>(items.size()) && items[at] != nullptr
                   ? items[at]->property("text").toString()
                   : QString();
    };
    struct Case {
        const char* menu;
        QKeyCombination keys;
        QString first;
    };
    for (const Case& key :
         {Case{"appMenu", QKeyCombination(Qt::Key_F10), "Settings…"},
          Case{"fileMenu", QKeyCombination(Qt::AltModifier, Qt::Key_F), "Scan Everything"},
          Case{"appMenu", QKeyCombination(Qt::AltModifier, Qt::Key_G), "Settings…"},
          Case{"viewMenu", QKeyCombination(Qt::AltModifier, Qt::Key_V), "Overview"}}) {
        SCOPED_TRACE(key.menu);
        QObject* menu = named(key.menu);
        ASSERT_NE(menu, nullptr);
        for (const char* time : {"first time", "once more"}) {
            SCOPED_TRACE(time);
            QTest::keyClick(window_, key.keys.key(), key.keys.keyboardModifiers());
            EXPECT_TRUE_WITHIN(menu->property("opened").toBool(), 2000);
            EXPECT_EQ_WITHIN(currentText(menu), key.first, 2000);
            QTest::keyPress(window_, Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(window_, Qt::Key_Alt);
            settle();
            EXPECT_TRUE(menu->property("visible").toBool()) << "a late Alt closed it";
            QMetaObject::invokeMethod(menu, "close");
            EXPECT_TRUE_WITHIN(!menu->property("visible").toBool(), 2000);
        }
    }
    // "Uninstall Glimbrook…" is one arrow below the first item.
    QTest::keyClick(window_, Qt::Key_F10);
    EXPECT_TRUE_WITHIN(named("appMenu")->property("opened").toBool(), 2000);
    QTest::keyClick(window_, Qt::Key_Down);
    EXPECT_EQ_WITHIN(currentText(named("appMenu")), QStringLiteral("Uninstall Glimbrook…"), 2000);
    QMetaObject::invokeMethod(named("appMenu"), "close");
}

// A screen reader hears the menu bar's titles without the "&" that marks
// their mnemonic, and an open menu by its title; Up on a menu's first item
// goes round to its last, Down on the last back to the first.
TEST_F(Shell, TheMenuBarIsHeardWithoutMnemonicMarksAndItsMenusGoRound) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ASSERT_NO_FATAL_FAILURE(activateAfterOnboarding());
    const auto tree = vorlo::testing::readAccessibleTree();
    ASSERT_TRUE(tree.has_value());
    QStringList titles;
    for (std::size_t i = 0; i < tree->size(); ++i) {
        if ((*tree)[i].role != QStringLiteral("menu bar")) {
            continue;
        }
        for (std::size_t j = i + 1; j < tree->size() && (*tree)[j].depth > (*tree)[i].depth; ++j) {
            titles << (*tree)[j].name;
        }
    }
    EXPECT_EQ(titles.join('|').toStdString(), "Glimbrook|File|Edit|View");

    QObject* appMenu = named("appMenu");
    QTest::keyClick(window_, Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return appMenu->property("opened").toBool(); }, 2000));
    EXPECT_EQ(heardFocus(), "menu item: Settings…");
    const auto open = vorlo::testing::readAccessibleTree();
    ASSERT_TRUE(open.has_value());
    EXPECT_TRUE(std::any_of(open->begin(), open->end(), [](const auto& element) {
        return element.role == QStringLiteral("popup menu") &&
               element.name == QStringLiteral("Glimbrook");
    })) << "the open menu is not named by its title";
    QTest::keyClick(window_, Qt::Key_Up);
    EXPECT_EQ(heardFocus(), "menu item: Quit Glimbrook");
    QTest::keyClick(window_, Qt::Key_Down);
    EXPECT_EQ(heardFocus(), "menu item: Settings…");
    QTest::keyClick(window_, Qt::Key_Escape);
    EXPECT_TRUE_WITHIN(!appMenu->property("visible").toBool(), 2000);
}

// Right and Left in an open menu go on to the menu beside it, round from the
// last to the first and back, and open it on its first item that can be
// chosen, drawn highlighted with the keyboard in it; a menu with nothing to
// choose (Edit, away from a text field) is passed over.
TEST_F(Shell, LeftAndRightGoToTheNextMenuOnItsFirstChoosableItem) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ASSERT_NO_FATAL_FAILURE(activateAfterOnboarding());
    // The keyboard is on the sidebar's row, with its ring, as at launch, once
    // the main content is made (later on a loaded machine).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return vorlo::testing::findObject(window_, QStringLiteral("navRow_Overview")); },
        10000));
    auto* row = named<QQuickItem>("navRow_Overview");
    ASSERT_NE(row, nullptr);
    row->forceActiveFocus(Qt::TabFocusReason);
    const char* menus[] = {"appMenu", "fileMenu", "editMenu", "viewMenu"};
    // Whether `name` is the one open menu and has the keyboard on `item`.
    const auto onlyOpen = [&](const char* name, const QString& item) {
        for (const char* menu : menus) {
            if (named(menu)->property("visible").toBool() != (menu == name)) {
                return false;
            }
        }
        const auto* focused = window_->activeFocusItem();
        return named(name)->property("opened").toBool() && focused != nullptr &&
               focused->property("text").toString() == item &&
               vorlo::testing::showsHighlight(named(name), focused);
    };
    struct Step {
        Qt::Key key;
        const char* menu;
        QString item;
    };
    const auto walk = [&](std::initializer_list<Step> steps) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.menu);
            QTest::keyClick(window_, step.key);
            EXPECT_TRUE(QTest::qWaitFor([&] { return onlyOpen(step.menu, step.item); }, 2000));
            EXPECT_EQ(heardFocus(), "menu item: " + step.item.toStdString());
        }
    };
    QTest::keyClick(window_, Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return onlyOpen("fileMenu", "Scan Everything"); }, 2000));
    walk({{Qt::Key_Right, "viewMenu", "Overview"}, {Qt::Key_Left, "fileMenu", "Scan Everything"}});

    // A search field on screen offers Find.
    shell_->shell().setFindAction(shell_->engine().evaluate(QStringLiteral("(function() {})")));
    ASSERT_TRUE(enabled("findItem"));
    walk({{Qt::Key_Right, "editMenu", "Find"},
          {Qt::Key_Right, "viewMenu", "Overview"},
          {Qt::Key_Right, "appMenu", "Settings…"},
          {Qt::Key_Left, "viewMenu", "Overview"},
          {Qt::Key_Left, "editMenu", "Find"},
          {Qt::Key_Left, "fileMenu", "Scan Everything"},
          {Qt::Key_Left, "appMenu", "Settings…"}});
    // The arrows go on in the menu that opened; Alt and a title's letter
    // open that menu from it.
    QTest::keyClick(window_, Qt::Key_Down);
    EXPECT_EQ(heardFocus(), "menu item: Uninstall Glimbrook…");
    QTest::keyClick(window_, Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return onlyOpen("viewMenu", "Overview"); }, 2000));
    QTest::keyClick(window_, Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return onlyOpen("appMenu", "Settings…"); }, 2000));
    QTest::keyClick(window_, Qt::Key_Down);
    EXPECT_EQ(heardFocus(), "menu item: Uninstall Glimbrook…");
    QTest::keyClick(window_, Qt::Key_Escape);
    EXPECT_TRUE_WITHIN(!named("appMenu")->property("visible").toBool(), 2000);
    EXPECT_TRUE_WITHIN(row->hasActiveFocus(), 2000);
    shell_->shell().setFindAction(QJSValue());
}

TEST_F(Shell, MenuItemsFollowOnboardingTheStoreAndTheFocusedFindAction) {
    // Before onboarding: only Scan Everything, Find (with a find action) and Quit.
    EXPECT_FALSE(enabled("settingsItem"));
    EXPECT_FALSE(enabled("uninstallItem"));
    EXPECT_TRUE(enabled("scanEverythingItem"));
    EXPECT_FALSE(enabled("findItem"));
    EXPECT_TRUE(enabled("quitItem"));
    for (const char* tab : {"tabItem1", "tabItem2", "tabItem3", "tabItem4", "tabItem5"}) {
        EXPECT_FALSE(enabled(tab)) << tab;
    }
    EXPECT_EQ(window_->findChild<QObject*>(QStringLiteral("tabItem6")), nullptr);

    defaults_->setBool("hasCompletedOnboarding", true);
    EXPECT_TRUE_WITHIN(enabled("settingsItem"), 2000);
    EXPECT_TRUE(enabled("uninstallItem"));
    EXPECT_TRUE(enabled("tabItem5"));

    ShellViewModel& shell = shell_->shell();
    shell.setStoreFlags({.isDeleting = true});
    EXPECT_FALSE(enabled("scanEverythingItem"));
    EXPECT_TRUE(enabled("uninstallItem"));
    shell.setStoreFlags({.isPreparingSelfUninstall = true});
    EXPECT_TRUE(enabled("scanEverythingItem"));
    EXPECT_FALSE(enabled("uninstallItem"));
    shell.setStoreFlags({});

    // A screen offers its find action; Ctrl+F reaches it.
    shell_->engine().globalObject().setProperty(QStringLiteral("findCalls"), 0);
    shell.setFindAction(
        shell_->engine().evaluate(QStringLiteral("(function() { findCalls += 1 })")));
    EXPECT_TRUE(enabled("findItem"));
    // A window shortcut reaches only the active window: wait for it, or a slow
    // machine sends the key before the window may take it.
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    QTest::keyClick(window_, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ_WITHIN(shell_->engine().globalObject().property(QStringLiteral("findCalls")).toInt(),
                     1, 2000);
    shell.setFindAction(QJSValue());
    EXPECT_FALSE(enabled("findItem"));

    // Ctrl+3 is Developer Tools, Ctrl+5 the App Uninstaller.
    QTest::keyClick(window_, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ_WITHIN(shell.selectedTab(), QStringLiteral("Developer Tools"), 2000);
    QTest::keyClick(window_, Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ_WITHIN(shell.selectedTab(), QStringLiteral("App Uninstaller"), 2000);
    // The App Uninstaller's search field offers Find while it is on screen.
    EXPECT_TRUE_WITHIN(enabled("findItem"), 2000);
    QTest::keyClick(window_, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ_WITHIN(shell.selectedTab(), QStringLiteral("Settings"), 2000);
    EXPECT_TRUE_WITHIN(!enabled("findItem"), 2000);

    // The Edit menu has no Undo or Redo.
    QObject* edit = named("editMenu");
    ASSERT_NE(edit, nullptr);
    for (QObject* child : edit->findChildren<QObject*>()) {
        const QString text = child->property("text").toString();
        EXPECT_FALSE(text.contains(QLatin1String("Undo")) || text.contains(QLatin1String("Redo")));
    }
}

TEST_F(Shell, EveryMappedSymbolIsOneMaterialIconsGlyph) {
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("Material Icons")));
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(24);
    for (const auto& [name, ligature] : SystemSymbols::table()) {
        QTextLayout layout(QString::fromUtf8(ligature.data(), static_cast<int>(ligature.size())),
                           font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        qsizetype glyphs = 0;
        for (const auto& run : layout.glyphRuns()) {
            glyphs += run.glyphIndexes().size();
        }
        EXPECT_EQ(glyphs, 1) << std::string(name) << " -> " << std::string(ligature)
                             << " is no ligature of the font";
    }
    EXPECT_EQ(shell_->theme().glyph(QStringLiteral("trash")), QStringLiteral("delete_outline"));
}

TEST_F(Shell, PreviewShowsImagesTextOrFactsInOneReusedWindow) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::string picture = dir_ / "shot.png";
    ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    const std::string notes = dir_.writeFile("notes.txt", "caf\xC3\xA9 1.2 GB\n");
    const std::string binary = dir_.writeFile("blob.bin", std::string("\x7F"
                                                                      "ELF\0\x01",
                                                                      6));
    // A long text cut inside a two-byte character still reads as text.
    const std::string longText = dir_.writeFile(
        "long.txt", std::string(QuickLookPreview::textPreviewBytes - 1, 'a') + "\xC3\xA9tail");

    QuickLookPreview& preview = shell_->preview();
    preview.show(QString::fromStdString(dir_.path() + "/./shot.png"));
    ASSERT_NE(preview.window(), nullptr);
    QQuickWindow* window = preview.window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(preview.path().toStdString(), picture);
    EXPECT_EQ(preview.kind(), QStringLiteral("image"));

    preview.show(QString::fromStdString(notes));
    EXPECT_EQ(preview.window(), window);
    EXPECT_EQ(preview.kind(), QStringLiteral("text"));
    auto* text = window->findChild<QObject*>(QStringLiteral("previewText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ_WITHIN(text->property("text").toString(), QStringLiteral("café 1.2 GB\n"), 2000);

    preview.show(QString::fromStdString(longText));
    EXPECT_EQ(preview.kind(), QStringLiteral("text"));
    EXPECT_EQ(preview.text().size(), QuickLookPreview::textPreviewBytes - 1);

    for (const std::string& other : {binary, dir_ / "gone.txt", dir_.path()}) {
        preview.show(QString::fromStdString(other));
        EXPECT_EQ(preview.kind(), QStringLiteral("facts")) << other;
    }
    EXPECT_EQ(preview.symbol(), QStringLiteral("folder.fill"));
    preview.show(QString::fromStdString(dir_ / "gone.txt"));
    auto* facts = window->findChild<QObject*>(QStringLiteral("previewFacts"));
    ASSERT_NE(facts, nullptr);
    EXPECT_EQ_WITHIN(facts->property("text").toString(),
                     QStringLiteral("This item is no longer there."), 2000);

    // Escape or Space closes it, whatever it shows, also while its text has
    // the keyboard.
    for (const std::string& item : {picture, notes, binary}) {
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Space}) {
            SCOPED_TRACE(item + (key == Qt::Key_Escape ? " Escape" : " Space"));
            preview.show(QString::fromStdString(item));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            settleEvents();
            if (preview.kind() == QStringLiteral("text")) {
                qobject_cast<QQuickItem*>(text)->forceActiveFocus();
                ASSERT_TRUE(qobject_cast<QQuickItem*>(text)->hasActiveFocus());
            }
            QTest::keyClick(window, key);
            EXPECT_TRUE_WITHIN(!window->isVisible(), 2000);
        }
    }
}

// Two real launches of the app: the second hands its URL to the first and ends.
TEST(AppInstanceHandOff, ASecondLaunchHandsItsURLToTheRunningAppAndEnds) {
    TempDir dir;
    const QProcessEnvironment environment =
        vorlo::testing::fixtureAppEnvironment(dir, QStringLiteral("offscreen"));

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(GLIMBROOK_APP_EXECUTABLE), {});
    ASSERT_TRUE(first.waitForStarted());
    const std::string socket = dir / "runtime/local.glimbrook.vavez.orvell.app/instance";
    for (int i = 0; i < 400 && !std::filesystem::exists(socket); ++i) {
        QTest::qWait(50);
    }
    ASSERT_TRUE(std::filesystem::exists(socket));

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(GLIMBROOK_APP_EXECUTABLE),
                 {QStringLiteral("glimbrook-vavez-orvell://removed-apps"),
                  QStringLiteral("evil://removed-apps")});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    QString log;
    for (int i = 0; i < 100 && !log.contains(QLatin1String("unknown URL scheme")); ++i) {
        first.waitForReadyRead(100);
        log += QString::fromUtf8(first.readAllStandardError());
    }
    EXPECT_TRUE(log.contains(QLatin1String("removed-apps URL"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("unknown URL scheme"))) << log.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(15000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(socket));
}

// Every receipt sheet (the main window's, the other drives', Protection's)
// reads its lines from one place: a clean the history could not record says so
// and why, and a recorded one shows no such line.
TEST(CleanupReceiptValues, ACleanThatWasNotRecordedSaysSoAndWhy) {
    vorlo::CleanupReceipt receipt;
    receipt.movedCount = 2;
    receipt.movedBytes = 4096;
    EXPECT_TRUE(vorlo::cleanupReceiptValues(receipt)
                    .value(QStringLiteral("unrecordedLine"))
                    .toString()
                    .isEmpty());

    receipt.recordingFailure = "Permission denied";
    const auto line =
        vorlo::cleanupReceiptValues(receipt).value(QStringLiteral("unrecordedLine")).toString();
    EXPECT_TRUE(line.contains(QStringLiteral("not recorded"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("Permission denied"))) << line.toStdString();
}

/*
 * Opens the app's real window over faked scans and a faked access answer, then checks by object
 * name what the window shows. Each test calls `open`, which builds the environment first and the
 * shell on top of it, and then acts through clicks, keys or the store. Two clocks are at work:
 * `advance` moves the timers handed to the app, while animations, rendering and the `_WITHIN`
 * checks go by real time. Tests that loop build a new window per round, so a round ends by
 * dropping what it mounted, then the shell, then the environment.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/AppEnvironment.hpp"
#include "app/AppShell.hpp"
#include "app/Shell/RendererChoice.hpp"
#include "app/WindowTestFixture.hpp"
#include "app/WindowTestSupport.hpp"
#include "core/Screens/Onboarding/LookDeeperState.hpp"
#include "core/Screens/Shell/FullDiskAccessSettings.hpp"
#include "core/Store/StoreFixture.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/TempDir.hpp"

// The launch intro, the radar dial, the Full Disk Access gates and the
// look-deeper sheet in the main window on a virtual display: the window's
// timers run on a virtual clock, and the access probe answers what the test
// says.

using namespace vorlo;
using namespace std::chrono_literals;
using vorlo::testing::FakeScanSources;
using vorlo::testing::findObject;
using vorlo::testing::QmlWarnings;
using vorlo::testing::saveScreenshot;
using vorlo::testing::settleEvents;
using vorlo::testing::TempDir;

namespace {

// Holds one open window and the fakes behind it. The fakes are read through `this` and through
// pointers, so they have to outlive the environment, which the order of the fields at the end of
// the class ensures.
class AccessAndIntro : public vorlo::testing::WindowTestFixture<> {
  protected:
    void SetUp() override {
        if (const auto why = vorlo::testing::missingSessionBus()) {
            GTEST_SKIP() << *why;
        }
        useOwnSettings();
        watchQmlWarnings();
    }
    // GoogleTest also calls this after a skip in `SetUp`, when both pointers are still empty and
    // the resets do nothing.
    void TearDown() override {
        // The shell was built on the environment and goes first. The warnings are checked last, so
        // those raised while the window is taken down count too.
        shell_.reset();
        environment_.reset();
        expectNoQmlWarnings();
    }

    // How a test wants the window to start. Tests name only the fields they change, as in
    // `open({.intro = true})`, and the names must keep the order used here, since designated
    // initializers have to follow the declaration.
    struct Opening {
        bool intro = false;
        bool fullDiskAccess = true;
        std::string appearance = "light";
    };
    // Returns void because GoogleTest's ASSERT macros leave the function with a plain return. May
    // be called again in the same test once the shell and the environment of the last round are
    // reset.
    void open(const Opening& how) {
        // Written before the environment and the shell exist, so the window loads with this
        // appearance from the start.
        defaults_->setString("appearance.mode", how.appearance);
        fake_.fullDiskAccess = how.fullDiskAccess;
        AppEnvironment::Options options;
        VorloStore::Dependencies deps;
        deps.scanSources = fake_.make();
        // Reads the fake when called instead of copying its value now, so a test that changes
        // `fake_.fullDiskAccess` later also changes the later answers.
        deps.initialFullDiskAccess = [this] { return fake_.fullDiskAccess; };
        // A separate answer from the one above: a window can open without access while
        // `probeAnswer_` decides what a later probe finds.
        deps.fullDiskAccessProbe = [this] { return probeAnswer_.load(); };
        options.storeDependencies = std::move(deps);
        // A fixed capacity keeps the real disk of the machine out of the screens and the
        // screenshots.
        options.diskReader = [] {
            return std::optional<VolumeCapacity>(VolumeCapacity{500'000'000'000, 120'000'000'000});
        };
        // With the test's own actor, the app's timers fire only when `advance` is called, so a
        // test can stop one millisecond before a deadline.
        options.timerActor = &timers_;
        options.showsLaunchIntro = how.intro;
        environment_ = std::make_unique<AppEnvironment>(*defaults_, std::move(options));
        shell_ = std::make_unique<AppShell>(*environment_, SystemColorScheme::live());
        ASSERT_TRUE(shell_->load());
        window_ = shell_->mainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
        settleEvents();
    }

    // Looks in the window's own tree first and then under its content item. Null means that
    // neither has the name, which is an answer in itself: the intro test relies on it to show that
    // `layout` has not been made yet.
    QObject* find(const QString& name) const {
        QObject* found = findObject(window_, name);
        return found != nullptr ? found : findObject(window_->contentItem(), name);
    }
    // For items that must exist. A missing name, or an object that is no QQuickItem, fails the
    // test but does not stop it, and the caller gets null.
    QQuickItem* item(const QString& name) const {
        auto* found = qobject_cast<QQuickItem*>(find(name));
        if (found == nullptr) {
            ADD_FAILURE() << "no item named " << name.toStdString();
        }
        return found;
    }
    // False both for a missing item and for a hidden one. QQuickItem counts an item as visible
    // only if its parents are too, but pays no heed to opacity: an item at opacity 0 is still
    // shown, which is why the fades are checked separately.
    bool shown(const QString& name) const {
        auto* found = qobject_cast<QQuickItem*>(find(name));
        return found != nullptr && found->isVisible();
    }
    // Fires the timers that fall due, then lets the events they caused reach the window, so that a
    // check right after it sees the outcome.
    void advance(std::chrono::milliseconds by) {
        timers_.advance(by);
        settleEvents();
    }
    // Lets animations of about `ms` run on the real clock, for a picture of
    // where they come to rest. A check of an animated value waits for that
    // value instead (`EXPECT_EQ_WITHIN`): a loaded machine draws the frames
    // that take an animation to its end later than a quiet one.
    void animate(int ms) {
        vorlo::testing::waitForStillFrames(window_, ms);
        settleEvents();
    }

    // Lays a piece of QML (importing from the app's own folders) over the
    // window's content, with the view models it names as initial properties.
    std::unique_ptr<QObject> mount(const char* qml, const QVariantMap& viewModels = {}) {
        // The component uses the shell's engine, so the host it makes has to be destroyed before
        // the shell. The tests reset the host first for that reason.
        QQmlComponent component(&shell_->engine());
        // The URL gives the text a place among the app's own QML, from which relative imports such
        // as `import "Shell"` are resolved.
        component.setData(qml, QUrl(QStringLiteral("qrc:/qml/Glimbrook/TestHost.qml")));
        // Initial properties are set during creation, which is what a `required property` in the
        // QML needs. An error in the text or a required property left out gives null, and the
        // component's error string goes into the failure.
        std::unique_ptr<QObject> host(component.createWithInitialProperties(viewModels));
        if (host == nullptr) {
            ADD_FAILURE() << component.errorString().toStdString();
            return host;
        }
        auto* root = qobject_cast<QQuickItem*>(host.get());
        // Sets the visual parent only. The object still belongs to the returned pointer, and
        // dropping that takes the piece out of the window.
        root->setParentItem(window_->contentItem());
        root->setZ(100);
        settleEvents();
        return host;
    }
    void scrollSidebarToEnd() {
        QQuickItem* rows = item(QStringLiteral("sidebarRows"));
        ASSERT_NE(rows, nullptr);
        // The farthest scroll position is the content height less the visible height: 700 of rows
        // in a view of 500 gives 200. If the rows fit, say 400 in 500, the difference is -100 and
        // the `max` below keeps the position at 0.
        const qreal end = rows->property("contentHeight").toReal() - rows->height();
        rows->setProperty("contentY", std::max<qreal>(0, end));
        settleEvents();
    }
    void click(const QString& name) {
        QQuickItem* target = item(name);
        ASSERT_NE(target, nullptr);
        // The click goes to a point in the window, not to the item itself, so it lands on whatever
        // lies on top there. The target has to be in view and uncovered, at its centre at least.
        const QPointF centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        settleEvents();
    }

    // Read anew at each probe, so a test can open the window with one answer and switch to the
    // other while it runs.
    std::atomic<bool> probeAnswer_{true};
    // Fields are destroyed from the last to the first, so the shell and the environment are gone
    // before the timers, the fake sources and the probe's answer they use.
    ManualMainActor timers_;
    FakeScanSources fake_;
    std::unique_ptr<AppEnvironment> environment_;
    std::unique_ptr<AppShell> shell_;
    // Taken from the shell by `open` and not owned here. It is of use only as long as that shell
    // lives.
    QQuickWindow* window_ = nullptr;
};

// In virtual time the intro enters its second phase by 800 ms and ends at 800 + 1349 + 1 = 2150
// ms. The real waits in between, for fades and pictures, do not move that clock.
TEST_F(AccessAndIntro, TheLaunchIntroRunsOnTheWindowsClockThenGivesWayToTheContent) {
    for (const char* appearance : {"light", "dark"}) {
        open({.intro = true, .appearance = appearance});
        int finished = 0;
        QObject::connect(&shell_->intro(), &LaunchIntroViewModel::finished,
                         [&finished] { ++finished; });
        ASSERT_TRUE(shown("launchIntro"));
        // The window's own content is made only once the intro gives way.
        EXPECT_EQ(find(QStringLiteral("layout")), nullptr);
        // No time has been advanced yet: the first phase begins with the window.
        EXPECT_EQ(shell_->intro().phase(), 1);
        EXPECT_EQ_WITHIN(item("launchIconAndTitle")->opacity(), 1.0, 5000);
        // However long the wait above took, the title cannot have started to appear, since the
        // timer for the second phase stands still until `advance`.
        EXPECT_EQ(item("launchTitle")->opacity(), 0.0);
        // The landscape is drawn once: blurred by a shader or, on the software
        // renderer, drawn small and scaled up, until it is sharp.
        const bool shaders = RendererChoice::drawsShaderEffects();
        QQuickItem* softened = item("launchLandscapeSoftened");
        EXPECT_EQ(item("launchLandscapeBlur")->isVisible(), shaders);
        EXPECT_EQ(softened->isVisible(), !shaders);
        // Lambdas instead of stored values, because the size changes as the picture sharpens and
        // has to be read again while the check waits.
        const auto texture = [softened] { return softened->property("textureSize").toSize(); };
        // The size in device pixels at which nothing is scaled up, with fractions rounded up: a
        // width of 333 at a ratio of 1.25 is 416.25, so 417 pixels.
        const auto sharp = [this, softened] {
            const qreal pixels = window_->devicePixelRatio();
            return QSize(int(std::ceil(softened->width() * pixels)),
                         int(std::ceil(softened->height() * pixels)));
        };
        // The soft picture starts at less than a quarter of the sharp width: for 1470 pixels, 367
        // passes (1468) and 368 does not (1472).
        if (!shaders) {
            EXPECT_LT(texture().width() * 4, sharp().width());
        }

        advance(800ms);
        EXPECT_EQ(shell_->intro().phase(), 2);
        EXPECT_EQ_WITHIN(item("launchTitle")->opacity(), 1.0, 5000);
        if (!shaders) {
            EXPECT_EQ_WITHIN(texture(), sharp(), 5000);
        }
        // The icon's shadow is a picture, drawn off the GUI thread.
        QQuickItem* shadow = item("launchIconShadow");
        ASSERT_NE(shadow, nullptr);
        EXPECT_TRUE_WITHIN(shadow->property("status").toInt() == 1, 2000);  // Image.Ready
        EXPECT_EQ(shadow->property("sourceSize").toSize(), QSize(216, 216));
        saveScreenshot(window_, QStringLiteral("launch-intro-%1.png").arg(appearance));

        // Stops at 2149 ms, one short of the end. The next single millisecond must finish the
        // intro, which pins the end from both sides.
        advance(1349ms);
        EXPECT_TRUE(shown("launchIntro"));
        advance(1ms);
        EXPECT_EQ(finished, 1);
        // The signal is checked at once, but the intro may take some real time to leave the
        // screen.
        EXPECT_TRUE_WITHIN(!shown("launchIntro"), 1000);
        EXPECT_TRUE(shown("layout"));
        shell_.reset();
        environment_.reset();
    }
}

TEST_F(AccessAndIntro, EscapeOrSkipIntroEndsItAtOnceAndOnlyOnce) {
    for (bool byKey : {true, false}) {
        open({.intro = true});
        int finished = 0;
        QObject::connect(&shell_->intro(), &LaunchIntroViewModel::finished,
                         [&finished] { ++finished; });
        // Keyboard focus belongs to the active window, so the Escape round has to wait for
        // activation. The click round goes the same way to keep both alike.
        window_->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        // Well inside the 2150 ms the intro takes by itself, so the end seen below comes from the
        // key or the click.
        advance(300ms);
        if (byKey) {
            QTest::keyClick(window_, Qt::Key_Escape);
        } else {
            click("skipIntro");
        }
        settleEvents();
        EXPECT_EQ(finished, 1) << (byKey ? "Escape" : "Skip Intro");
        EXPECT_FALSE(shown("launchIntro"));
        EXPECT_TRUE(shown("layout"));
        // Runs past the moment the intro would have ended on its own. A timer still pending from
        // it would raise the count to 2.
        advance(5s);
        EXPECT_EQ(finished, 1);
        shell_.reset();
        environment_.reset();
    }
}

TEST_F(AccessAndIntro, WithoutTheIntroTheWindowOpensOnItsContent) {
    open({});
    EXPECT_FALSE(shown("launchIntro"));
    EXPECT_TRUE(shown("layout"));
}

// Three dials as the screens place them: scanning, resting, and with app
// icons for the first tiles.
const char* radarHost = R"(
import QtQuick
import Glimbrook
import "Shell"
Rectangle {
    width: 560
    height: 220
    color: Theme.colors.surfaceBase
    Row {
        anchors.centerIn: parent
        spacing: 24
        ScanRadar {
            objectName: "scanningRadar"
            width: 156; height: 156
            isScanning: true
            symbols: ["doc", "folder", "gearshape", "shippingbox", "trash", "lock"]
        }
        ScanRadar {
            objectName: "restingRadar"
            width: 156; height: 200
            isScanning: false
            symbols: ["doc", "folder", "gearshape", "shippingbox", "trash", "lock"]
        }
        ScanRadar {
            objectName: "emptyRadar"
            width: 156; height: 156
            isScanning: true
            reduceMotion: true
            symbols: []
        }
    }
}
)";

TEST_F(AccessAndIntro, TheRadarPlacesItsTilesAndSweepsOnlyWhileScanning) {
    for (const char* appearance : {"light", "dark"}) {
        open({.appearance = appearance});
        std::unique_ptr<QObject> host = mount(radarHost);
        ASSERT_NE(host, nullptr);
        auto* root = qobject_cast<QQuickItem*>(host.get());

        // Searches the mounted piece only, so a dial elsewhere in the window cannot be found by
        // mistake.
        auto child = [&](const char* name) {
            return qobject_cast<QQuickItem*>(findObject(root, QString::fromLatin1(name)));
        };
        QQuickItem* scanning = child("scanningRadar");
        QQuickItem* resting = child("restingRadar");
        ASSERT_NE(scanning, nullptr);
        ASSERT_NE(resting, nullptr);
        // The first tile sits straight above the centre, 48.36 pt out, 29.64 pt wide.
        auto* dial = qobject_cast<QQuickItem*>(findObject(scanning, QStringLiteral("radarDial")));
        auto* first =
            qobject_cast<QQuickItem*>(findObject(scanning, QStringLiteral("radarTile_0")));
        ASSERT_NE(first, nullptr);
        // On a dial 156 wide the centre is at 78. Since y grows downwards, a tile 48.36 above it
        // has its centre at 78 - 48.36 = 29.64, and with a size of 29.64 its top edge is at 14.82.
        EXPECT_NEAR(first->width(), 29.64, 0.01);
        EXPECT_NEAR(first->x() + first->width() / 2, dial->width() / 2, 0.01);
        EXPECT_NEAR(dial->height() / 2 - (first->y() + first->height() / 2), 48.36, 0.01);
        // A 156 × 200 space holds a 156 dial, centred.
        auto* restingDial =
            qobject_cast<QQuickItem*>(findObject(resting, QStringLiteral("radarDial")));
        EXPECT_DOUBLE_EQ(restingDial->width(), 156);
        // Half of the height left over: (200 - 156) / 2 = 22.
        EXPECT_DOUBLE_EQ(restingDial->y(), 22);
        EXPECT_EQ(findObject(child("emptyRadar"), QStringLiteral("radarTile_0")), nullptr);

        auto sweep = [](QQuickItem* radar) {
            return qobject_cast<QQuickItem*>(findObject(radar, QStringLiteral("radarSweep")))
                ->rotation();
        };
        // The dial at rest and the empty one share the same fixed angle. The empty one is set to
        // scan as well, but with `reduceMotion`, so it must stay still too.
        EXPECT_DOUBLE_EQ(sweep(resting), -32);
        EXPECT_DOUBLE_EQ(sweep(child("emptyRadar")), -32);
        const double before = sweep(scanning);
        // The sweep is an animation and goes by real time, so the test waits instead of calling
        // `advance`.
        QTest::qWait(120);
        settleEvents();
        EXPECT_NE(sweep(scanning), before);
        saveScreenshot(window_, QStringLiteral("scan-radar-%1.png").arg(appearance));
        // Before the shell, whose engine created the piece.
        host.reset();
        shell_.reset();
        environment_.reset();
    }
}

TEST_F(AccessAndIntro, WithoutAccessTheGatesShowAndAGrantReplacesThemWithTheScreens) {
    for (const char* appearance : {"light", "dark"}) {
        open({.fullDiskAccess = false, .appearance = appearance});
        // Belongs to this round's environment, so the reference is taken anew after each `open`.
        VorloStore& store = environment_->store();
        EXPECT_TRUE(shown("limitedScanNotice"));
        // The notice leaves less room than the rows need: a bar says more
        // rows lie below.
        EXPECT_TRUE(shown("sidebarScrollBar"));
        store.setSelectedTab(VorloStore::Tab::largeFiles);
        EXPECT_TRUE_WITHIN(shown("lockedFeatureView"), 2000);
        EXPECT_EQ(find("lockedFeatureTitle")->property("text").toString(),
                  QStringLiteral("Large Files needs a look inside your folders"));
        // The gates' fixed texts reach the notice and the button.
        EXPECT_EQ(find("lockedFeatureButton")->property("text").toString(),
                  QStringLiteral("Look deeper"));
        QAccessibleInterface* notice =
            QAccessible::queryAccessibleInterface(find("limitedScanNotice"));
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->text(QAccessible::Name),
                  QStringLiteral("Limited scan. Let Glimbrook look deeper."));
        saveScreenshot(window_, QStringLiteral("access-locked-large-files-%1.png").arg(appearance));
        // Both locked tabs use the same object name for their title, so the check waits for the
        // text to change and not just for an item to appear.
        store.setSelectedTab(VorloStore::Tab::uninstaller);
        EXPECT_EQ_WITHIN(find("lockedFeatureTitle")->property("text").toString(),
                         QStringLiteral("The uninstaller needs full access"), 2000);

        // The header's "Look deeper" is on the Overview, App Caches and
        // Developer Tools only.
        for (auto [tab, expected] : {std::pair{VorloStore::Tab::overview, true},
                                     std::pair{VorloStore::Tab::appCaches, true},
                                     std::pair{VorloStore::Tab::devTools, true},
                                     std::pair{VorloStore::Tab::browserCaches, false},
                                     std::pair{VorloStore::Tab::settings, false}}) {
            // Browser Caches comes right after Developer Tools, where the button shows, so its
            // check sees the button go away.
            store.setSelectedTab(tab);
            // Puts the tab's number into a failure message, which would otherwise not tell which
            // round of the loop failed.
            SCOPED_TRACE(static_cast<int>(tab));
            EXPECT_EQ_WITHIN(shown("headerLookDeeper"), expected, 2000);
        }

        // Granted: every later check of the access sees it too.
        fake_.fullDiskAccess = true;
        // Hands the grant straight to the store. The way from a probe's answer to a grant is the
        // subject of the sheet's own test below.
        store.applyFullDiskAccess(true);
        // Back to a tab that was locked a moment ago, so the same screen is seen on both sides of
        // the grant.
        store.setSelectedTab(VorloStore::Tab::largeFiles);
        EXPECT_TRUE_WITHIN(!shown("limitedScanNotice"), 2000);
        EXPECT_FALSE(shown("lockedFeatureView"));
        store.setSelectedTab(VorloStore::Tab::overview);
        EXPECT_TRUE_WITHIN(!shown("headerLookDeeper"), 2000);
        shell_.reset();
        environment_.reset();
    }
}

TEST_F(AccessAndIntro, TheLookDeeperSheetAsksAndClosesOnceTheProbeSeesAGrant) {
    for (const char* appearance : {"light", "dark"}) {
        // The round before left this at true, so it is put back before the window opens.
        probeAnswer_ = false;
        open({.fullDiskAccess = false, .appearance = appearance});
        std::vector<std::string> opened;
        // As on a desktop that has the permission and its settings.
        FullDiskAccessSettings::setOfferedForTesting(true);
        // Collects the addresses in a list in place of opening them, so the test can see what the
        // button asked for and leaves the desktop alone.
        FullDiskAccessSettings::setURLOpenerForTesting(
            [&opened](const std::string& url) { opened.push_back(url); });
        VorloStore& store = environment_->store();
        // Leaves the Overview on purpose: the check further down that the grant opens the Overview
        // would prove nothing if that tab were selected all along.
        store.setSelectedTab(VorloStore::Tab::largeFiles);
        // Below the last tab the notice may lie partly out of the sidebar's
        // view at the opening height: scrolled to first, as a user would.
        scrollSidebarToEnd();
        click("limitedScanNotice");
        EXPECT_TRUE(store.isLookDeeperPresented());
        EXPECT_TRUE_WITHIN(shown("lookDeeperAsking"), 2000);
        EXPECT_FALSE(shown("lookDeeperHint"));
        animate(900);
        saveScreenshot(window_, QStringLiteral("look-deeper-sheet-asking-%1.png").arg(appearance));

        click("lookDeeperSheetLetIn");
        // Compares the whole list, so a second opening from one click would fail as well.
        EXPECT_EQ(opened, std::vector<std::string>{FullDiskAccessSettings::url});
        EXPECT_TRUE_WITHIN(shown("lookDeeperHint"), 2000);
        animate(300);
        saveScreenshot(window_, QStringLiteral("look-deeper-sheet-hint-%1.png").arg(appearance));

        // Still missing a second later; granted in the settings, the next
        // probe notices: the Overview opens and the sheet closes.
        advance(1000ms);
        EXPECT_TRUE(store.isLookDeeperPresented());
        // Changed between two steps of the clock: the probe during the first second said no, and
        // the one during the next says yes.
        probeAnswer_ = true;
        advance(1000ms);
        EXPECT_TRUE_WITHIN(!store.isLookDeeperPresented(), 3000);
        EXPECT_TRUE(store.hasFullDiskAccess());
        EXPECT_EQ(store.selectedTab(), VorloStore::Tab::overview);
        EXPECT_TRUE_WITHIN(!shown("lookDeeperSheet"), 2000);
        EXPECT_TRUE_WITHIN(!shown("limitedScanNotice"), 2000);
        // Both overrides are static and would outlast this window, so they are taken back by hand.
        // The opener also refers to this round's `opened`.
        FullDiskAccessSettings::setURLOpenerForTesting({});
        FullDiskAccessSettings::setOfferedForTesting(std::nullopt);
        shell_.reset();
        environment_.reset();
    }
}

TEST_F(AccessAndIntro, NotNowAndEscapeCloseTheSheet) {
    for (bool byKey : {false, true}) {
        probeAnswer_ = false;
        open({.fullDiskAccess = false});
        // Opens the sheet through the store, since the way in by the sidebar notice is tested
        // above.
        environment_->store().setLookDeeperPresented(true);
        // The sheet has to be on screen before the key or the click, or there would be nothing yet
        // to receive it.
        EXPECT_TRUE_WITHIN(shown("lookDeeperAsking"), 2000);
        if (byKey) {
            window_->requestActivate();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
            QTest::keyClick(window_, Qt::Key_Escape);
            settleEvents();
        } else {
            click("lookDeeperNotNow");
        }
        EXPECT_TRUE_WITHIN(!environment_->store().isLookDeeperPresented(), 2000);
        // Closing the sheet is not a grant: with the probe still saying no, the access stays
        // missing.
        EXPECT_FALSE(environment_->store().hasFullDiskAccess());
        shell_.reset();
        environment_.reset();
    }
}

// The onboarding's look-deeper step on its own, with a probe that answers at
// once and a scan of the locked places that takes 0.4 s on the window clock.
const char* onboardingHost = R"(
import QtQuick
import Glimbrook
import "Onboarding"
Rectangle {
    id: host
    required property LookDeeperFactory lookDeeper
    width: 980
    height: 680
    color: Theme.colors.surfaceBase
    LookDeeperView {
        objectName: "onboardingLookDeeper"
        factory: host.lookDeeper
        anchors.centerIn: parent
        width: 620
        context: "onboarding"
        didClean: true
    }
}
)";

TEST_F(AccessAndIntro, InOnboardingTheGrantScansTheLockedPlacesAndRevealsWhatWasFound) {
    struct Case {
        const char* name;
        LockedPlacesFindings findings;
        const char* appearance;
    };
    using Kind = OnboardingResultsCategory::Kind;
    // The first number is the sum of the categories: 900 + 550 = 1450 million bytes in the large
    // case and 12 million in the small one. The two sizes lead to different endings, and each is
    // run in both appearances.
    const Case cases[] = {
        {"large",
         {1'450'000'000,
          {{Kind::devArtifacts, 900'000'000}, {Kind::appCaches, 550'000'000}},
          false},
         "light"},
        {"large",
         {1'450'000'000,
          {{Kind::devArtifacts, 900'000'000}, {Kind::appCaches, 550'000'000}},
          false},
         "dark"},
        {"small", {12'000'000, {{Kind::appCaches, 12'000'000}}, true}, "light"},
        {"small", {12'000'000, {{Kind::appCaches, 12'000'000}}, true}, "dark"},
    };
    for (const Case& c : cases) {
        open({.fullDiskAccess = false, .appearance = c.appearance});
        bool granted = false;
        // Replaced before the view is mounted, so the view works with the test's probe, scan and
        // clock from its first moment.
        LookDeeperState::Effects& effects = shell_->lookDeeper().effects;
        effects.probe = [&granted]() -> MainTask<bool> { co_return granted; };
        // A lambda's captures live in the lambda and not in the coroutine it starts. `findings` is
        // read after the wait, so the lambda has to stay stored in `effects` until the scan has
        // ended.
        effects.scanLockedPlaces = [this,
                                    findings = c.findings]() -> MainTask<LockedPlacesFindings> {
            co_await sleepFor(timers_, 400ms);
            co_return findings;
        };
        effects.timers = &timers_;
        // Tells the time from the same clock that drives the timers, in seconds: after 1000 ms and
        // 1499 ms it reads 2.499. With the real clock, measured spans would not match the timers.
        effects.now = [this] {
            return VavezClock::Instant{std::chrono::duration<double>(timers_.now()).count()};
        };
        std::unique_ptr<QObject> host =
            mount(onboardingHost,
                  {{QStringLiteral("lookDeeper"), QVariant::fromValue(&shell_->lookDeeper())}});
        ASSERT_NE(host, nullptr);
        EXPECT_TRUE_WITHIN(shown("lookDeeperAsking"), 2000);
        EXPECT_EQ(find("lookDeeperLead")->property("text").toString(),
                  QStringLiteral(
                      "That was the easy part. More clutter hides in folders macOS keeps locked."));
        EXPECT_FALSE(shown("lookDeeperSheetLetIn"));
        if (std::string(c.name) == "large") {
            animate(900);
            saveScreenshot(
                window_, QStringLiteral("look-deeper-onboarding-asking-%1.png").arg(c.appearance));
        }

        // The probe holds a reference to this flag, so its next run, within the second advanced
        // below, sees the grant.
        granted = true;
        advance(1000ms);
        EXPECT_TRUE_WITHIN(shown("lookDeeperScanning"), 2000);
        // The scan is done after 400 ms, yet the scanning phase is still there at 1499 ms and
        // gives way only at 1500. Findings that come early are held back, so the phase does not
        // just flash by.
        advance(1499ms);
        EXPECT_TRUE(shown("lookDeeperScanning"));
        if (std::string(c.name) == "large") {
            animate(400);
            saveScreenshot(window_,
                           QStringLiteral("look-deeper-scanning-%1.png").arg(c.appearance));
        }
        advance(1ms);
        EXPECT_TRUE_WITHIN(shown("lookDeeperRevealed"), 2000);
        // Faded in, also when it followed the scanning phase's own fade.
        EXPECT_EQ_WITHIN(item("lookDeeperRevealed")->opacity(), 1.0, 5000);
        if (std::string(c.name) == "large") {
            EXPECT_TRUE(shown("lookDeeperAmount"));
            EXPECT_EQ(find("lookDeeperFinish")->property("text").toString(),
                      QStringLiteral("Show me"));
        } else {
            EXPECT_TRUE(shown("lookDeeperSeesEverything"));
            // The expected text comes from the same function the state offers, so this checks that
            // the message for these findings reaches the screen, not how it is worded.
            EXPECT_EQ(find("lookDeeperMessage")->property("text").toString(),
                      QString::fromStdString(LookDeeperState::smallFindingsMessage(c.findings)));
            EXPECT_EQ(find("lookDeeperFinish")->property("text").toString(),
                      QStringLiteral("Continue"));
        }
        saveScreenshot(window_,
                       QStringLiteral("look-deeper-revealed-%1-%2.png").arg(c.name, c.appearance));
        // The view uses the shell's look-deeper state and engine, so it goes before them.
        host.reset();
        shell_.reset();
        environment_.reset();
    }
}

}  // namespace

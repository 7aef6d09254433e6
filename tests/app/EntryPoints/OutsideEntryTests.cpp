#include <gtest/gtest.h>

#include <QAccessible>
#include <QQuickItem>
#include <QTest>
#include <memory>

#include "app/AppEnvironment.hpp"
#include "app/AppShell.hpp"
#include "app/WindowTestSupport.hpp"
#include "core/Store/StoreFixture.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/FakeCleaningPresentation.hpp"
#include "support/FixedColorScheme.hpp"
#include "support/TempDir.hpp"

// The doors from outside the window on a fixture store: the refusal alert and
// the add-folder offer over the main window, and the menu-bar panel (opened
// without a tray host, where no item is shown).

using namespace vorlo;
using vorlo::testing::FakeCleaningPresentation;
using vorlo::testing::FakeScanSources;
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

class OutsideEntryWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        defaults_ = std::make_shared<UserDefaults>(dir_ / "defaults.json");
        UserDefaults::setStandardForTesting(defaults_);
        defaults_->setBool("hasCompletedOnboarding", true);
        defaults_->setString("appearance.mode", "light");
        warnings_ = std::make_unique<QmlWarnings>();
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
        if (warnings_) {
            EXPECT_TRUE(warnings_->list().isEmpty()) << warnings_->list().join('\n').toStdString();
        }
    }
    bool focused(const QString& name) {
        QQuickItem* item = findItem(window_, name);
        return item != nullptr && item->hasActiveFocus();
    }

    TempDir dir_;
    std::shared_ptr<UserDefaults> defaults_;
    std::unique_ptr<QmlWarnings> warnings_;
    FakeScanSources fake_;
    ManualMainActor timers_;
    FixedColorScheme scheme_;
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
        QTest::qWait(300);
        vorlo::testing::saveScreenshot(panel, dark ? QStringLiteral("menu-bar-panel-dark.png")
                                                   : QStringLiteral("menu-bar-panel-light.png"));
    }
    item->toggle();
    settleEvents();
    EXPECT_FALSE(panel->isVisible());
}

}  // namespace

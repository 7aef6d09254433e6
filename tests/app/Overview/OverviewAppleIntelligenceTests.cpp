/*
 * Drives the row and the guide with real clicks and key presses, then reads the answers back from
 * item texts, the view models and what the fake services recorded. The fixture builds the store
 * from lambdas over its own fields, then the view models on the store and shared panel, then one
 * host window bound to both models. Store work runs inline unless a test holds it, so a click
 * normally carries through by the time events settle. The guide panel is shared by the whole
 * process, so it is hidden again after each test.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>
#include <tuple>

#include "app/Overview/OverviewAppleIntelligenceRowViewModel.hpp"
#include "app/Overview/SettingsGuidePanelViewModel.hpp"
#include "app/Shell/ThemeViewModel.hpp"
#include "app/ShownIndicators.hpp"
#include "app/WindowTestFixture.hpp"
#include "app/WindowTestSupport.hpp"
#include "core/AppleIntelligence/AppleIntelligenceCatalog.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/FixedColorScheme.hpp"
#include "support/TempDir.hpp"

// The Overview's model-sets row, its removal confirmation and the settings
// guide panel in a window on a virtual display, over a model store whose
// readings, profile state and worker answers are set by the test.

using namespace vorlo;
using vorlo::testing::clickItem;
using vorlo::testing::findItem;
using vorlo::testing::QmlWarnings;
using vorlo::testing::settleEvents;
using vorlo::testing::TempDir;

namespace {

using vorlo::testing::FixedColorScheme;

// Both required properties must be passed at creation under exactly these names, or the component
// fails to build. The row and the guide sit in the same window, so one item lookup reaches either
// of them.
const char* hostQml = R"(
import QtQuick
import QtQuick.Controls
import Glimbrook
import "Overview"
ApplicationWindow {
    id: host
    required property OverviewAppleIntelligenceRowViewModel rowModel
    required property SettingsGuidePanelViewModel guideModel
    width: 720
    height: 900
    visible: true
    color: Theme.colors.surfaceBase
    font: Theme.fonts.body
    Rectangle {
        x: 24
        y: 780
        width: 672
        height: modelsRow.implicitHeight
        radius: 12
        color: Theme.colors.surfaceRaised
        OverviewAppleIntelligenceRow {
            id: modelsRow
            objectName: "modelsRow"
            width: parent.width
            viewModel: host.rowModel
        }
    }
    SettingsGuideView {
        objectName: "guideView"
        x: 24
        y: 24
        visible: host.guideModel.shown
        viewModel: host.guideModel
    }
}
)";

// The index is a position in the catalogue, so the readings and the expected texts below depend on
// the catalogue's order as well as its content.
AppleIntelligenceSetReading present(std::size_t index, std::optional<std::int64_t> bytes) {
    return {AppleIntelligenceCatalog::sets()[index], 2, 0, bytes,
            AppleIntelligenceFolderState::holdsFiles};
}
AppleIntelligenceSetReading absent(std::size_t index) {
    return {AppleIntelligenceCatalog::sets()[index], 0, 0, 0,
            AppleIntelligenceFolderState::missing};
}

// Each field captured by a service lambda is read when the store calls it, not when SetUp runs, so
// a test can change a field and see the next call answer differently.
class OverviewAppleIntelligenceWindow : public vorlo::testing::WindowTestFixture<> {
  protected:
    void SetUp() override {
        useOwnSettings(std::nullopt).setString("appearance.mode", "light");
        theme_ = std::make_unique<ThemeViewModel>(*defaults_, scheme_);
        watchQmlWarnings();

        // The present sets add up to 3.2 + 1.1 + 0.45 = 4.75 GB. The row rounds this to "About 4.8
        // GB" while the confirmation quotes 4.75 GB, so changing one size here changes both
        // expected texts.
        reading_.sets = {present(0, 3'200'000'000), present(1, 1'100'000'000), absent(2),
                         present(3, 450'000'000), absent(4)};
        AppleIntelligenceModelStore::Services services;
        services.read = [this] { return reading_; };
        services.installedBlocks = [this] { return blocks_; };
        // Each request is recorded before it is refused, so a test can tell which operation was
        // tried even though none succeeds. The error text given here turns up word for word at the
        // end of the row's detail line.
        services.runWorker = [this](const std::string& op, const nlohmann::json&, double) {
            operations_.push_back(op);
            return AppleIntelligenceWorker::Outcome{false, nlohmann::json::object(),
                                                    std::string("the asset service is busy")};
        };
        // The two usages cover both wordings in the confirmation: unknown reads "can't tell" and
        // the other reads "uses Apple Intelligence".
        services.otherAccounts = [] {
            return std::vector<AppleIntelligenceAccount>{
                {"kim", AppleIntelligenceAccount::Usage::unknown},
                {"sam", AppleIntelligenceAccount::Usage::usesAppleIntelligence}};
        };
        services.now = [] { return std::chrono::system_clock::now(); };
        services.hideGuide = [] { SettingsGuidePanel::shared().hide(); };
        // Download Again waits for the profile's removal: no settings pane
        // opens here, and the guide stays hidden.
        services.open = [](const std::string&) { return false; };
        // The callback is dropped here, so a wait started through the store cannot be cancelled
        // from the guide; the test ends it through the row's view model.
        services.showGuide = [](SettingsGuidePanelGuide, std::function<void()>) {};
        AppleIntelligenceModelStore::Environment environment;
        // The store's work off the main thread runs at once, or waits for the
        // test while it looks at the row mid-work.
        environment.offMain = [this](std::function<void()> job) {
            if (holdWork_) {
                heldWork_.push_back(std::move(job));
            } else {
                job();
            }
        };
        environment.supported = true;
        store_ = std::make_unique<AppleIntelligenceModelStore>(*defaults_, services, environment);
        // The first reading is taken before the row's view model and the window exist, so the row
        // starts out with the sets above.
        store_->launch(store_->refresh());
        settleEvents();

        // The counter lets a test see that a run has finished, not merely that the store is idle.
        row_ = std::make_unique<OverviewAppleIntelligenceRowViewModel>(*store_,
                                                                       [this] { ++refreshes_; });
        guide_ = std::make_unique<SettingsGuidePanelViewModel>(SettingsGuidePanel::shared());
        engine_ = std::make_unique<QQmlEngine>();
        ThemeViewModel::provide(*engine_, *theme_);
        QQmlComponent component(engine_.get());
        // The URL names no file that has to exist; it is the base against which the relative
        // import of "Overview" is resolved.
        component.setData(
            hostQml, QUrl(QStringLiteral("qrc:/qml/Glimbrook/OverviewAppleIntelligenceHost.qml")));
        window_.reset(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
            {{QStringLiteral("rowModel"), QVariant::fromValue(row_.get())},
             {QStringLiteral("guideModel"), QVariant::fromValue(guide_.get())}})));
        // A failed creation or cast leaves the pointer null. A fatal failure in SetUp skips the
        // test body but still runs TearDown, which copes because resetting an empty unique_ptr
        // does nothing.
        ASSERT_NE(window_, nullptr) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        settleEvents();
    }
    // Users go before what they use: the window before the engine that runs its bindings and
    // before the view models they read, and the row before the store it refers to. The warnings
    // are checked last so that any raised while the window is taken down count too.
    void TearDown() override {
        SettingsGuidePanel::shared().hide();
        window_.reset();
        engine_.reset();
        guide_.reset();
        row_.reset();
        store_.reset();
        expectNoQmlWarnings();
    }

    QQuickItem* item(const char* name) {
        QQuickItem* found = findItem(window_.get(), QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << "no item " << name;
        return found;
    }
    // A missing item and a hidden one both answer false, whereas item() reports a missing one as a
    // test failure. Visibility here includes the parents', so a visible item inside a hidden one
    // is not shown.
    bool shown(const char* name) {
        QQuickItem* found = findItem(window_.get(), QString::fromLatin1(name));
        return found != nullptr && found->isVisible();
    }
    std::string text(const char* name) {
        return item(name)->property("text").toString().toStdString();
    }
    void screenshots(const QString& name) {
        vorlo::testing::saveLightAndDarkScreenshots(window_.get(), *defaults_, name);
    }
    QStringList tabOrder(int presses) { return vorlo::testing::tabOrder(window_.get(), presses); }

    FixedColorScheme scheme_;
    std::unique_ptr<ThemeViewModel> theme_;
    AppleIntelligenceReading reading_;
    // One installed block is what makes the row say "downloads blocked" and makes Download Again
    // wait for the profile to go.
    std::vector<std::string> blocks_ = {"com.apple.MobileAsset.UAF.FM.Visual"};
    std::vector<std::string> operations_;
    int refreshes_ = 0;
    bool holdWork_ = false;
    // Jobs kept back while holdWork_ is set, in the order the store handed them over.
    std::vector<std::function<void()>> heldWork_;
    std::unique_ptr<AppleIntelligenceModelStore> store_;
    std::unique_ptr<OverviewAppleIntelligenceRowViewModel> row_;
    std::unique_ptr<SettingsGuidePanelViewModel> guide_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
};

TEST_F(OverviewAppleIntelligenceWindow, TheRowOffersBothActionsAndTabReachesThem) {
    EXPECT_EQ(text("modelsTitle"), "Apple Intelligence models");
    EXPECT_EQ(text("modelsDetail"), "About 4.8 GB (Apple's number), downloads blocked");
    EXPECT_TRUE(shown("modelsDownloadAgain"));
    EXPECT_TRUE(shown("modelsRemove"));
    EXPECT_FALSE(shown("modelsStop"));
    EXPECT_EQ(tabOrder(3), (QStringList{"modelsInfo", "modelsDownloadAgain", "modelsRemove"}));
    screenshots(QStringLiteral("overview-models-row"));
}

TEST_F(OverviewAppleIntelligenceWindow, RemoveAsksFirstThenTheStoreRuns) {
    clickItem(window_.get(), item("modelsRemove"));
    settleEvents();
    ASSERT_TRUE(row_->hasPlan());
    // rfind from position 0 can match only at the very start, so this checks the line's beginning
    // and leaves the rest of it open.
    EXPECT_EQ(text("confirmationSizeLine").rfind("Apple says these take 4.75 GB", 0), 0u)
        << text("confirmationSizeLine");
    EXPECT_EQ(text("confirmationAccounts"),
              "The models are shared by every account on this Mac: kim (can't tell), sam (uses "
              "Apple Intelligence).");
    EXPECT_EQ(text("breakdownValue2"), "None");
    screenshots(QStringLiteral("overview-models-confirmation"));

    // Escape cancels and starts nothing.
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    settleEvents();
    EXPECT_FALSE(row_->hasPlan());
    EXPECT_TRUE(operations_.empty());

    // Asked from the keyboard, the question and the explanation each hold
    // it until Escape, and give the focus back to the button that opened them.
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    // The number is how many Tab stops the popup has: two in the confirmation, one in the
    // explanation.
    for (const auto& [button, popup, stops] : {std::tuple{"modelsRemove", "modelsConfirmPopup", 2},
                                               std::tuple{"modelsInfo", "modelsInfoPopup", 1}}) {
        SCOPED_TRACE(popup);
        QQuickItem* opener = item(button);
        ASSERT_NE(opener, nullptr);
        opener->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window_.get(), Qt::Key_Space);
        vorlo::testing::expectHoldsTheKeyboard(window_.get(), QString::fromLatin1(popup), stops,
                                               opener);
    }
    EXPECT_FALSE(row_->hasPlan());
    EXPECT_TRUE(operations_.empty());

    clickItem(window_.get(), item("modelsRemove"));
    settleEvents();
    clickItem(window_.get(), item("confirmationRemove"));
    // The store is also idle before the click takes effect, so waiting for idleness alone could
    // pass too early. The refresh count, still 0 after the cancelled questions, shows that the run
    // really ended.
    EXPECT_TRUE_WITHIN(!store_->isBusy() && refreshes_ == 1, 3000);
    // The failed lookup is the only request: no removal follows for a set the worker could not
    // look up.
    EXPECT_EQ(operations_, std::vector<std::string>{"asset-type"});
    EXPECT_EQ(
        text("modelsDetail"),
        "Glimbrook couldn't look up Core Apple Intelligence models, so it left them alone: the "
        "asset service is busy");
}

// While the store works the row's disabled "Working..." sweeps; "Remove"
// has the same cleaning label, idle.
TEST_F(OverviewAppleIntelligenceWindow, WhileTheStoreWorksTheRowSweepsBesideWorking) {
    using vorlo::testing::shownIndicators;
    EXPECT_EQ(shownIndicators(item("modelsRemove")), QStringList());
    auto* removeLabel = item("modelsRemove")->property("contentItem").value<QObject*>();
    ASSERT_NE(removeLabel, nullptr);
    EXPECT_EQ(removeLabel->property("title").toString(), QStringLiteral("Remove"));
    EXPECT_FALSE(removeLabel->property("isCleaning").toBool());

    // Set before the click, because otherwise the job would run inside it and the working state
    // could be over before it is looked at.
    holdWork_ = true;
    clickItem(window_.get(), item("modelsDownloadAgain"));
    settleEvents();
    ASSERT_TRUE(shown("modelsWorking"));
    EXPECT_EQ(text("modelsWorking"), "Working...");
    EXPECT_FALSE(item("modelsWorking")->isEnabled());
    EXPECT_FALSE(shown("modelsRemove"));
    EXPECT_EQ(shownIndicators(item("modelsWorking")),
              QStringList{vorlo::testing::sweepingInButton});
    vorlo::testing::pinSweepingMidSwing(*engine_);
    screenshots(QStringLiteral("overview-models-working"));

    // The store goes on to wait for the profile's removal: "Cancel", no
    // indicator.
    holdWork_ = false;
    // The flag is cleared first, so work started from within these jobs runs at once instead of
    // being added to the list while it is walked.
    for (std::size_t i = 0; i < heldWork_.size(); ++i) {
        heldWork_[i]();
    }
    settleEvents();
    EXPECT_TRUE(shown("modelsCancelWait"));
    EXPECT_FALSE(shown("modelsWorking"));
    EXPECT_EQ(shownIndicators(item("modelsRow")), QStringList());
    // Nothing else ends this wait: blocks_ still names the installed block, and the guide's
    // callback was dropped in SetUp.
    row_->cancelWaiting();
    settleEvents();
}

TEST_F(OverviewAppleIntelligenceWindow, TheGuidePanelShowsItsStepsAndCancelEndsTheWait) {
    int cancelled = 0;
    // The guide is shown directly on the shared panel, without the store, so the counter sees
    // exactly what Cancel calls.
    SettingsGuidePanel::shared().show(SettingsGuidePanel::Guide::removeProfile,
                                      [&] { ++cancelled; });
    settleEvents();
    EXPECT_TRUE(shown("guideView"));
    EXPECT_EQ(text("guideTitle"), "Remove the Glimbrook profile");
    EXPECT_EQ(text("guideStep1"), "Click the minus button below the list, then Remove.");
    screenshots(QStringLiteral("settings-guide-panel"));

    // The floating panel: shown with the guide, in the top-right corner of the screen.
    QQmlComponent panelComponent(engine_.get());
    panelComponent.setData(R"(
import QtQuick
import "Overview"
SettingsGuidePanel {}
)",
                           QUrl(QStringLiteral("qrc:/qml/Glimbrook/SettingsGuidePanelHost.qml")));
    // Held locally, the panel is destroyed when the test body ends, before TearDown resets the
    // view model and engine it uses.
    std::unique_ptr<QWindow> panel(
        qobject_cast<QWindow*>(panelComponent.createWithInitialProperties(
            {{QStringLiteral("viewModel"), QVariant::fromValue(guide_.get())}})));
    ASSERT_NE(panel, nullptr) << panelComponent.errorString().toStdString();
    EXPECT_TRUE_WITHIN(panel->isVisible(), 2000);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() is left + width - 1, hence the + 1. On an area 1920 wide starting at 0 it
    // gives 1919, so the panel's right edge is expected at 1919 + 1 - 16 = 1904.
    EXPECT_EQ_WITHIN(panel->x() + panel->width(), available.right() + 1 - 16, 2000);
    EXPECT_EQ_WITHIN(panel->y(), available.top() + 16, 2000);

    // The click lands on the view in the host window, yet the floating panel must close too, since
    // both follow the same view model.
    clickItem(window_.get(), item("guideCancel"));
    settleEvents();
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(shown("guideView"));
    EXPECT_FALSE(panel->isVisible());
}

}  // namespace

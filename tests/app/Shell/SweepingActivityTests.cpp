#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "app/Shell/SweepingActivityViewModel.hpp"
#include "app/ShownIndicators.hpp"
#include "app/ThemedQmlHost.hpp"
#include "app/WindowTestSupport.hpp"

// The busy indicator in a window on a virtual display, its clock pinned where
// a test needs one moment: how its box scales to the frame it is given, where
// the broom and the stars stand, and that it draws frames only while it moves.

using namespace vorlo;
using namespace std::chrono_literals;
using vorlo::testing::findItem;
using vorlo::testing::settleEvents;

namespace {

// 1 January 2001 00:00 UTC, where the swing's clock starts.
const std::chrono::system_clock::time_point referenceDate{978'307'200s};

// Indicators at the sizes the checks need, and large ones to look at. A
// switch shows the moving ones; the still ones stay.
const char* host = R"(
import QtQuick
import Glimbrook
Window {
    id: host
    width: 640
    height: 300
    visible: true
    color: Theme.colors.surfaceBase
    property bool moving: true
    property int clicks: 0
    MouseArea {
        anchors.fill: parent
        onClicked: host.clicks += 1
    }
    Row {
        x: 16
        y: 16
        spacing: 16
        Column {
            spacing: 16
            SweepingActivity { objectName: "half"; width: 32; height: 17; visible: host.moving }
            SweepingActivity { objectName: "square"; width: 64; height: 64; visible: host.moving }
        }
        SweepingActivity { objectName: "large"; width: 256; height: 136; visible: host.moving }
        SweepingActivity { objectName: "still"; width: 256; height: 136; reduceMotion: true }
    }
}
)";

class SweepingActivityTest : public vorlo::testing::ThemedQmlHost {
  protected:
    void SetUp() override {
        show(host, "SweepingTestHost.qml");
        if (HasFatalFailure()) {
            return;
        }
        sweeping()->setClock([this] { return now_.load(); });
        settleEvents();
    }

    SweepingActivityViewModel* sweeping() {
        return engine_.singletonInstance<SweepingActivityViewModel*>(
            qmlTypeId("Glimbrook", 1, 0, "Sweeping"));
    }
    // Pins the clock and lets a frame pass.
    void pin(std::chrono::system_clock::duration sinceReference) {
        now_ = referenceDate + sinceReference;
        QTest::qWait(60);
        settleEvents();
    }
    QQuickItem* part(const char* indicator, const char* name) {
        QQuickItem* found = findItem(window_.get(), QString::fromLatin1(indicator));
        EXPECT_NE(found, nullptr) << indicator;
        auto* item =
            qobject_cast<QQuickItem*>(vorlo::testing::findObject(found, QString::fromLatin1(name)));
        EXPECT_NE(item, nullptr) << indicator << " " << name;
        return item;
    }
    // A part's rectangle in its indicator's points, its transforms applied.
    QRectF drawn(const char* indicator, const char* name) {
        QQuickItem* item = part(indicator, name);
        return item->mapRectToItem(findItem(window_.get(), QString::fromLatin1(indicator)),
                                   QRectF(0, 0, item->width(), item->height()));
    }
    int framesOver(std::chrono::milliseconds span) {
        std::atomic<int> frames{0};
        const auto connection = QObject::connect(
            window_.get(), &QQuickWindow::frameSwapped, window_.get(), [&] { ++frames; },
            Qt::DirectConnection);
        QTest::qWait(static_cast<int>(span.count()));
        QObject::disconnect(connection);
        return frames.load();
    }

    std::atomic<std::chrono::system_clock::time_point> now_{referenceDate};
};

TEST_F(SweepingActivityTest, TheBoxScalesAboutItsCentreToTheFrameItIsGiven) {
    // 32 × 17: half scale, filling the frame.
    const QRectF half = drawn("half", "sweepingBox");
    EXPECT_DOUBLE_EQ(part("half", "sweepingBox")->scale(), 0.5);
    EXPECT_NEAR(half.x(), 0, 1e-9);
    EXPECT_NEAR(half.y(), 0, 1e-9);
    EXPECT_NEAR(half.width(), 32, 1e-9);
    EXPECT_NEAR(half.height(), 17, 1e-9);
    // 64 × 64: full scale, centred vertically.
    EXPECT_EQ(drawn("square", "sweepingBox"), QRectF(0, 15, 64, 34));
    // The floor: 56 × 3, its centre 13 below the box's centre.
    EXPECT_EQ(drawn("square", "sweepingFloor"), QRectF(4, 15 + 28.5, 56, 3));
    // 256 × 136: four times.
    EXPECT_EQ(drawn("large", "sweepingBox"), QRectF(0, 0, 256, 136));
}

TEST_F(SweepingActivityTest, AtTheTopOfTheSwingTheBroomLeansFarRightAndTheStarsLeftAndLit) {
    for (const char* appearance : {"light", "dark"}) {
        defaults_->setString("appearance.mode", appearance);
        pin(400ms);  // p = 1
        QQuickItem* broom = part("square", "sweepingBroom");
        EXPECT_NEAR(broom->rotation(), 54, 1e-6);
        // The column's top centre: 19 right of the box's centre, 3 above its
        // resting place (the 25 high column centred in the 34 high box).
        const QPointF top =
            broom->mapToItem(part("square", "sweepingBox"), QPointF(broom->width() / 2, 0));
        EXPECT_NEAR(top.x(), 32 + 19, 1e-6);
        EXPECT_NEAR(top.y(), 4.5 - 3, 1e-6);
        // Leaning right, the head swings left of the handle's top.
        const QRectF head = drawn("square", "sweepingHead");
        EXPECT_LT(head.center().x(), 32 + 19);
        QQuickItem* stars = part("square", "sweepingStars");
        EXPECT_NEAR(stars->x() + stars->width() / 2, 32 - 7, 1e-6);
        EXPECT_NEAR(stars->y() + stars->height() / 2, 17 + 6, 1e-6);
        EXPECT_NEAR(stars->opacity(), 1, 1e-6);
        vorlo::testing::saveScreenshot(
            window_.get(), QStringLiteral("sweeping-activity-swing-%1.png").arg(appearance));

        pin(std::chrono::nanoseconds(1'600'000'000LL * 7 / 12));  // p = -0.5: on the way back
        EXPECT_NEAR(broom->rotation(), 6, 1e-6);
        EXPECT_NEAR(stars->x() + stars->width() / 2, 32 + 3.5, 1e-6);
        EXPECT_NEAR(stars->opacity(), 0.7, 1e-6);
        vorlo::testing::saveScreenshot(
            window_.get(), QStringLiteral("sweeping-activity-midswing-%1.png").arg(appearance));
    }
}

TEST_F(SweepingActivityTest, WithReduceMotionThePictureStandsStillAndDrawsNoFrame) {
    pin(400ms);
    QQuickItem* broom = part("still", "sweepingBroom");
    QQuickItem* box = part("still", "sweepingBox");
    EXPECT_DOUBLE_EQ(broom->rotation(), 22);
    EXPECT_NEAR(broom->mapToItem(box, QPointF(broom->width() / 2, 0)).x(), 32, 1e-9);
    EXPECT_DOUBLE_EQ(part("still", "sweepingStars")->opacity(), 1);

    // The moving indicators draw frame after frame; hidden, they stop, and
    // the still one alone draws nothing.
    sweeping()->setClock([] { return std::chrono::system_clock::now(); });
    EXPECT_GT(framesOver(300ms), 3);
    window_->setProperty("moving", false);
    settleEvents();
    vorlo::testing::waitForStillFrames(window_.get(), 450);
    EXPECT_EQ(framesOver(500ms), 0);
    EXPECT_FALSE(findItem(window_.get(), QStringLiteral("large"))->property("redrawing").toBool());
    EXPECT_FALSE(findItem(window_.get(), QStringLiteral("still"))->property("redrawing").toBool());

    for (const char* appearance : {"light", "dark"}) {
        defaults_->setString("appearance.mode", appearance);
        settleEvents();
        vorlo::testing::saveScreenshotAtRest(
            window_.get(), QStringLiteral("sweeping-activity-still-%1.png").arg(appearance));
    }
    // A click on it reaches what lies beneath.
    QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier,
                      box->mapToScene(QPointF(32, 17)).toPoint());
    EXPECT_EQ(window_->property("clicks").toInt(), 1);
}

// The labels that carry an indicator in a button, in each state: the page
// header's label sweeps while its clean runs and rings while its scan runs;
// the cleaning label sweeps in place of its symbol. Idle, only the symbol.
const char* labels = R"(
import QtQuick
import Glimbrook
Window {
    width: 520
    height: 200
    visible: true
    color: Theme.colors.surfaceBase
    Column {
        x: 16
        y: 16
        spacing: 12
        VorloButton {
            objectName: "headerCleaning"; role: "primary"; text: "Cleaning..."
            contentItem: MorphingActionLabel { title: "Cleaning..."; isBusy: true; isCleaning: true; color: Theme.colors.onActionPrimary }
        }
        VorloButton {
            objectName: "headerScanning"; text: "Scanning..."
            contentItem: MorphingActionLabel { title: "Scanning..."; isBusy: true }
        }
        VorloButton {
            objectName: "headerIdle"; role: "primary"; text: "Clean Safe Items"
            contentItem: MorphingActionLabel { title: "Clean Safe Items"; systemImage: "trash.fill"; color: Theme.colors.onActionPrimary }
        }
        CleaningButton { objectName: "buttonCleaning"; size: "small"; text: "Removing..."; symbol: "trash"; isCleaning: true }
        CleaningButton { objectName: "buttonIdle"; size: "small"; text: "Remove"; symbol: "trash" }
    }
}
)";

TEST_F(SweepingActivityTest, ButtonLabelsShowTheirStatesIndicatorAtItsSize) {
    QQmlComponent component(&engine_);
    component.setData(labels, QUrl(QStringLiteral("qrc:/qml/Glimbrook/LabelsTestHost.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    ASSERT_NE(window, nullptr) << component.errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    pin(std::chrono::nanoseconds(1'600'000'000LL * 7 / 12));
    const struct {
        const char* button;
        QStringList indicators;
        bool symbolShown;
    } cases[] = {
        {"headerCleaning", {vorlo::testing::sweepingInButton}, false},
        {"headerScanning", {vorlo::testing::scanningInHeader}, false},
        {"headerIdle", {}, true},
        {"buttonCleaning", {vorlo::testing::sweepingInButton}, false},
        {"buttonIdle", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        QQuickItem* button = findItem(window.get(), QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(vorlo::testing::shownIndicators(button), c.indicators);
        // The label's symbol: a shown symbol icon outside the indicators
        // (the scanning ring draws one of its own).
        int symbols = 0;
        std::function<void(QQuickItem*)> count = [&](QQuickItem* item) {
            for (QQuickItem* child : item->childItems()) {
                if (!child->isVisible() ||
                    child->objectName() == QStringLiteral("scanningActivity")) {
                    continue;
                }
                if (child->property("symbol").isValid() && child->inherits("QQuickText")) {
                    ++symbols;
                }
                count(child);
            }
        };
        count(button);
        EXPECT_EQ(symbols, c.symbolShown ? 1 : 0);
        // The label stands in the middle of its button.
        QQuickItem* label = button->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(label, nullptr);
        EXPECT_NEAR(label->mapToItem(button, QPointF(label->width() / 2, 0)).x(),
                    button->width() / 2, 1);
    }
    for (const char* appearance : {"light", "dark"}) {
        defaults_->setString("appearance.mode", appearance);
        QTest::qWait(60);
        settleEvents();
        vorlo::testing::saveScreenshot(
            window.get(), QStringLiteral("sweeping-activity-labels-%1.png").arg(appearance));
    }
}

TEST_F(SweepingActivityTest, EveryIndicatorFollowsTheRealClockInStep) {
    sweeping()->setClock([] { return std::chrono::system_clock::now(); });
    QQuickItem* small = part("square", "sweepingBroom");
    QQuickItem* large = part("large", "sweepingBroom");
    const double before = small->rotation();
    QTest::qWait(150);
    settleEvents();
    EXPECT_NE(small->rotation(), before);
    EXPECT_DOUBLE_EQ(small->rotation(), large->rotation());
}

}  // namespace

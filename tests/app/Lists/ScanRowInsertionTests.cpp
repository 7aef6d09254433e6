#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

#include "app/ThemedQmlHost.hpp"

// A result row that arrives in a list (its arrival fades it in) keeps the
// dimming of a row that cannot be ticked, such as one restored from the last
// scan, once it has arrived, and follows its dimming as it changes.

using vorlo::testing::findObject;
using vorlo::testing::settleEvents;

namespace {

const char* arrivalHost = R"(
import QtQuick
import Glimbrook
Window {
    id: host
    width: 480
    height: 320
    visible: true
    color: Theme.colors.surfaceBase
    property bool reduceMotion: false
    function arrive(dimming) { rows.append({ rowId: "restored", dimming: dimming }) }
    function arriveBeside() { rows.append({ rowId: "fresh", dimming: 1.0 }) }
    function setDimming(dimming) { rows.setProperty(0, "dimming", dimming) }
    function clear() { rows.clear() }
    ListModel { id: rows }
    ListView {
        objectName: "rows"
        anchors.fill: parent
        anchors.margins: 16
        model: rows
        delegate: ScanResultRow {
            required property string rowId
            required property real dimming
            objectName: "row_" + rowId
            width: 440
            title: rowId === "restored" ? "Slack" : "Zoom"
            formattedSize: "12 MB"
            rowOpacity: dimming
        }
        add: ScanRowInsertion { reduceMotion: host.reduceMotion }
    }
}
)";

class ScanRowInsertionTest : public vorlo::testing::ThemedQmlHost {
  protected:
    // The opacity the row's size is drawn with: its own and every holder's.
    qreal drawnOpacity() {
        auto* row = qobject_cast<QQuickItem*>(findObject(window_.get(), "row_restored"));
        auto* size =
            row != nullptr ? qobject_cast<QQuickItem*>(findObject(row, "rowSize")) : nullptr;
        if (size == nullptr) {
            ADD_FAILURE() << "the row has not arrived";
            return -1;
        }
        qreal opacity = 1;
        for (QQuickItem* item = size; item != nullptr; item = item->parentItem()) {
            opacity *= item->opacity();
        }
        return opacity;
    }
    // Until the row is in the list and its arrival has run out, however
    // slowly the frames come (the list starts the arrival as it lays the
    // row out).
    void waitForTheArrival(const QString& row) {
        QObject* list = findObject(window_.get(), QStringLiteral("rows"));
        ASSERT_NE(list, nullptr);
        QObject* arrival = list->property("add").value<QObject*>();
        ASSERT_NE(arrival, nullptr);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return findObject(window_.get(), row) != nullptr; }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !arrival->property("running").toBool(); }, 5000));
        settleEvents();
    }
};

TEST_F(ScanRowInsertionTest, ADimmedRowStaysDimmedOnceArrivedAndFollowsItsDimming) {
    show(arrivalHost, "ScanRowInsertionTestHost.qml");
    for (const bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion ? "reduce motion" : "full motion");
        window_->setProperty("reduceMotion", reduceMotion);
        QMetaObject::invokeMethod(window_.get(), "arrive", Q_ARG(QVariant, 0.55));
        waitForTheArrival(QStringLiteral("row_restored"));
        EXPECT_NEAR(drawnOpacity(), 0.55, 0.001);

        QMetaObject::invokeMethod(window_.get(), "setDimming", Q_ARG(QVariant, 1.0));
        settleEvents();
        EXPECT_NEAR(drawnOpacity(), 1.0, 0.001);
        QMetaObject::invokeMethod(window_.get(), "setDimming", Q_ARG(QVariant, 0.55));
        settleEvents();
        EXPECT_NEAR(drawnOpacity(), 0.55, 0.001);
        if (!reduceMotion) {
            // A dimmed row beside one that is not, as they are drawn.
            QMetaObject::invokeMethod(window_.get(), "arriveBeside");
            waitForTheArrival(QStringLiteral("row_fresh"));
            vorlo::testing::saveLightAndDarkScreenshots(window_.get(), *defaults_,
                                                        "arrived-dimmed-row");
        }
        QMetaObject::invokeMethod(window_.get(), "clear");
        settleEvents();
    }
}

}  // namespace

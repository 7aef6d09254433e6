#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

#include "app/AccessibleTree.hpp"
#include "app/HeardEvents.hpp"
#include "app/ThemedQmlHost.hpp"

namespace {

// Thirty rows of 40 in a scroll view 200 high below a 60 high header, scrolled
// down by ten rows: the view draws no clip, so the first rows slide under the
// header, and rows 10 to 14 are the ones shown; scrolled back to the top, rows
// 0 to 4.
const char* const scrolledHost = R"(
import QtQuick
import QtQuick.Controls
Window {
    width: 300
    height: 400
    visible: true
    Flickable {
        objectName: "view"
        y: 60
        width: 300
        height: 200
        contentHeight: rows.height
        contentY: 400
        Column {
            id: rows
            Repeater {
                model: 30
                Button { width: 300; height: 40; text: "Row " + index }
            }
        }
    }
    Rectangle {
        width: 300
        height: 60
        color: "white"
        Label { text: "Header" }
    }
    Label { objectName: "fading"; y: 300; text: "Fading in"; opacity: 0 }
    Label { objectName: "probe"; y: 340; text: "Probe" }
}
)";

class ScrolledOutOfView : public vorlo::testing::ThemedQmlHost {};

const QString showingKind = QStringLiteral("object:state-changed:showing ");

// The bridge sends an event only once it knows someone listens: the probe's
// own visibility, which Qt Quick announces, shows when it does.
bool bridgeSends(QQuickWindow* window, vorlo::testing::HeardEvents& heard) {
    auto* probe = vorlo::testing::findItem(window, QStringLiteral("probe"));
    if (probe == nullptr) {
        return false;
    }
    const auto probeHeard = [&] {
        return heard.lines().contains(showingKind + QStringLiteral("0 Probe"));
    };
    for (int i = 0; i < 60 && !probeHeard(); ++i) {
        probe->setVisible(true);
        probe->setVisible(false);
        (void)QTest::qWaitFor(probeHeard, 500);
    }
    return probeHeard();
}

}  // namespace

// What a scroll view shows is read as showing; what lies above or below its
// viewport (under the header, past its bottom) is in the tree but not
// showing, and scrolling brings it back.
TEST_F(ScrolledOutOfView, RowsOutsideAScrollViewsViewportAreNotShowing) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    show(scrolledHost, "ScrolledOutOfViewTestHost.qml");
    const auto showing = [](const std::vector<vorlo::testing::SpokenElement>& tree,
                            const QString& name) {
        for (const auto& element : tree) {
            if (element.name == name) {
                return element.has("showing") && !element.hidden;
            }
        }
        ADD_FAILURE() << "no element " << name.toStdString();
        return false;
    };
    vorlo::testing::waitForStillFrames(window_.get(), 300);
    auto tree = vorlo::testing::readAccessibleTree(true);
    ASSERT_TRUE(tree.has_value());
    struct Case {
        const char* name;
        bool shown;
    };
    // Each of the hidden rows lies inside the window, so only the viewport
    // hides it.
    for (const Case& row :
         {Case{"Header", true}, Case{"Row 8", false}, Case{"Row 9", false}, Case{"Row 10", true},
          Case{"Row 14", true}, Case{"Row 15", false}, Case{"Row 16", false}}) {
        EXPECT_EQ(showing(*tree, QString::fromLatin1(row.name)), row.shown) << row.name;
    }

    auto* view = vorlo::testing::findObject(window_.get(), "view");
    ASSERT_NE(view, nullptr);
    view->setProperty("contentY", 0);
    vorlo::testing::waitForStillFrames(window_.get(), 300);
    tree = vorlo::testing::readAccessibleTree(true);
    ASSERT_TRUE(tree.has_value());
    EXPECT_TRUE(showing(*tree, QStringLiteral("Row 0")));
    EXPECT_TRUE(showing(*tree, QStringLiteral("Row 4")));
    EXPECT_FALSE(showing(*tree, QStringLiteral("Row 6")));
}

// A reader that remembers what it was told of each element hears every item
// that starts or stops showing without its own visibility changing: rows a
// scroll moves out of the viewport and back in, and text that fades in after
// the reader has seen the window. Rows the scroll leaves where they were are
// not announced.
TEST_F(ScrolledOutOfView, ItemsThatStartOrStopShowingAreAnnounced) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    show(scrolledHost, "ScrolledOutOfViewTestHost.qml");
    vorlo::testing::waitForStillFrames(window_.get(), 300);
    // The reader has met every element before anything changes.
    ASSERT_TRUE(vorlo::testing::readAccessibleTree(true).has_value());
    vorlo::testing::HeardEvents heard("object:state-changed:showing");
    ASSERT_TRUE(heard.lines().contains(QStringLiteral("listening")));
    ASSERT_TRUE(bridgeSends(window_.get(), heard)) << heard.lines().join('\n').toStdString();

    vorlo::testing::findObject(window_.get(), QStringLiteral("view"))->setProperty("contentY", 0);
    vorlo::testing::findObject(window_.get(), QStringLiteral("fading"))->setProperty("opacity", 1);
    const QStringList expected{
        showingKind + QStringLiteral("0 Row 10"), showingKind + QStringLiteral("0 Row 14"),
        showingKind + QStringLiteral("1 Row 0"), showingKind + QStringLiteral("1 Row 4"),
        showingKind + QStringLiteral("1 Fading in")};
    const auto allHeard = [&] {
        for (const QString& line : expected) {
            if (!heard.lines().contains(line)) {
                return false;
            }
        }
        return true;
    };
    (void)QTest::qWaitFor(allHeard, 15000);
    EXPECT_TRUE(allHeard()) << heard.lines().join('\n').toStdString();
    for (const char* untouched : {" Row 7", " Row 20", " Header"}) {
        for (const QString& line : heard.lines()) {
            EXPECT_FALSE(line.endsWith(QLatin1String(untouched))) << line.toStdString();
        }
    }
}

// A reader that remembers each element's states (Orca's flat review, through
// the AT-SPI library's cache) and met every element before anything changed
// takes what has since started to show for showing and visible: rows a scroll
// brings back and text that fades in. What the scroll moved out, or never
// showed, it takes for hidden.
TEST_F(ScrolledOutOfView, AReaderThatRemembersStatesReviewsWhatStartedShowing) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    show(scrolledHost, "ScrolledOutOfViewTestHost.qml");
    vorlo::testing::waitForStillFrames(window_.get(), 300);
    vorlo::testing::HeardEvents reader("accessible-review.py", {});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return reader.lines().contains(QStringLiteral("met")); }, 60000))
        << reader.lines().join('\n').toStdString();
    ASSERT_TRUE(bridgeSends(window_.get(), reader)) << reader.lines().join('\n').toStdString();

    vorlo::testing::findObject(window_.get(), QStringLiteral("view"))->setProperty("contentY", 0);
    vorlo::testing::findObject(window_.get(), QStringLiteral("fading"))->setProperty("opacity", 1);
    // Reviewed once the reader has heard of each change.
    const auto heard = [&] {
        for (const char* shown : {"1 Row 0", "1 Row 4", "1 Fading in"}) {
            if (!reader.lines().contains(showingKind + QLatin1String(shown))) {
                return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(heard, 15000)) << reader.lines().join('\n').toStdString();
    vorlo::testing::waitForStillFrames(window_.get(), 300);
    reader.ask();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.lines().contains(QStringLiteral("reviewed")); },
                                60000));

    struct Case {
        const char* name;
        bool shown;
    };
    for (const Case& element :
         {Case{"Row 0", true}, Case{"Row 4", true}, Case{"Fading in", true}, Case{"Header", true},
          Case{"Row 10", false}, Case{"Row 14", false}, Case{"Row 7", false}}) {
        const QString line = QLatin1String(element.name) +
                             (element.shown ? QLatin1String("\tshowing and visible")
                                            : QLatin1String("\tnot showing and visible"));
        EXPECT_TRUE(reader.lines().contains(line)) << line.toStdString() << "\n"
                                                   << reader.lines().join('\n').toStdString();
    }
}

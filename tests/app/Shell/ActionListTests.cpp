#include <gtest/gtest.h>

#include <QAccessible>
#include <QSet>
#include <QTest>
#include <string>
#include <vector>

#include "app/AccessibleTree.hpp"
#include "app/ThemedQmlHost.hpp"

// A screen reader reads each control's actions over AT-SPI: every action a
// control offers is listed once, whether the toolkit offers it for the role,
// the app answers it (a button's press) or the item answers it itself (a
// result row's toggle and press, beside its named actions).

namespace {

const char* actionHost = R"(
import QtQuick
import QtQuick.Controls
import Glimbrook
Window {
    width: 420
    height: 420
    visible: true
    color: Theme.colors.surfaceBase
    Column {
        x: 16
        y: 16
        width: 380
        spacing: 8
        VorloButton { text: "Cancel" }
        FocusRingButton { text: "Keep" }
        Button { text: "Open" }
        AbstractButton { width: 200; height: 24; Accessible.name: "Row" }
        CheckBox { text: "Include" }
        Switch { text: "Show" }
        ScanResultRow {
            width: 380
            rowId: "slack"
            title: "Slack"
            formattedSize: "12 MB"
            hasMenu: true
            canExclude: true
            canReveal: true
        }
    }
}
)";

class ActionListTest : public vorlo::testing::ThemedQmlHost {
  protected:
    void SetUp() override {
        if (const auto why = vorlo::testing::startAccessibilityBus()) {
            GTEST_SKIP() << *why;
        }
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
        show(actionHost, "ActionListTestHost.qml");
        vorlo::testing::settleEvents();
    }
};

TEST_F(ActionListTest, EachControlListsEachOfItsActionsOnceOverTheBus) {
    struct Case {
        const char* name;
        // Actions the control must offer, among the ones it lists.
        std::vector<const char*> offers;
    };
    const std::vector<Case> cases = {
        {"Cancel", {"Press"}},
        {"Keep", {"Press"}},
        {"Open", {"Press"}},
        {"Row", {"Press"}},
        {"Include", {"Toggle", "Press"}},
        {"Show", {"Toggle", "Press"}},
        {"Slack", {"Toggle", "Press", "Exclude from scans", "Show in Finder", "Copy Path"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto heard = vorlo::testing::readAccessibleElements(QString::fromLatin1(c.name));
        ASSERT_EQ(heard.size(), 1U);
        const QStringList& actions = heard.front().actions;
        EXPECT_EQ(QSet<QString>(actions.begin(), actions.end()).size(), actions.size())
            << actions.join('|').toStdString();
        for (const char* action : c.offers) {
            EXPECT_TRUE(actions.contains(QString::fromLatin1(action)))
                << action << " in " << actions.join('|').toStdString();
        }
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <QAccessible>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

#include "app/AccessibleTree.hpp"
#include "app/ThemedQmlHost.hpp"
#include "core/Theme/SystemSymbols.hpp"

// The administrator panel as a screen reader reads it while a retry of its
// items runs with secure removal on: the main button keeps its name though
// its title gives way to a spinner, and no glyph of the panel is read out.

using vorlo::testing::findObject;

namespace {

// The panel of one app that waits, secure removal on, its retry running.
const char* workingPanelHost = R"(
import QtQuick
import Glimbrook
Window {
    width: 460
    height: 420
    visible: true
    color: Theme.colors.surfaceBase
    AdministratorPanel {
        x: 20
        y: 20
        width: 400
        viewModel: null
        panel: ({
            title: "The system needs your permission",
            explanation: "An administrator installed Zoom.",
            statusText: "Secure removal is on",
            secureRemovalOn: true,
            primaryTitle: "Remove Zoom",
            showsRevealInFinder: true,
            trustLine: "It will go to the Trash, not be deleted, so you can restore it anytime.",
            isWorking: true
        })
    }
}
)";

class AdministratorPanelTest : public vorlo::testing::ThemedQmlHost {};

TEST_F(AdministratorPanelTest, WhileARetryRunsTheButtonKeepsItsNameAndNoGlyphIsRead) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    show(workingPanelHost, "AdministratorPanelTestHost.qml");
    auto* primary = qobject_cast<QQuickItem*>(
        findObject(window_.get(), QStringLiteral("administratorPrimary")));
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->property("text").toString(), QString()) << "the spinner stands for it";
    EXPECT_FALSE(primary->isEnabled());
    vorlo::testing::saveScreenshotAtRest(window_.get(),
                                         QStringLiteral("administrator-panel-working.png"));

    // Both symbols are marked as nothing to read, as Qt's tree leaves out
    // what is so marked.
    for (const char* symbol : {"administratorSymbol", "administratorSeal"}) {
        QObject* glyph = findObject(window_.get(), QString::fromLatin1(symbol));
        ASSERT_NE(glyph, nullptr) << symbol;
        EXPECT_TRUE(QQmlProperty(glyph, QStringLiteral("Accessible.ignored"), qmlContext(glyph))
                        .read()
                        .toBool())
            << symbol;
    }
    const auto tree = vorlo::testing::readAccessibleTree();
    ASSERT_TRUE(tree.has_value());
    QStringList glyphs;
    for (const char* symbol : {"lock.shield", "checkmark.seal.fill"}) {
        const auto glyph = vorlo::SystemSymbols::materialGlyph(symbol);
        ASSERT_TRUE(glyph.has_value()) << symbol;
        glyphs.append(QString::fromUtf8(glyph->data(), static_cast<int>(glyph->size())));
    }
    bool buttonNamed = false;
    QStringList misheard;
    for (const auto& element : *tree) {
        buttonNamed = buttonNamed || (element.interactive && element.name == "Remove Zoom");
        if (glyphs.contains(element.name) || (element.interactive && element.name.isEmpty())) {
            misheard.append(element.role + ": " + element.name);
        }
    }
    EXPECT_TRUE(buttonNamed);
    EXPECT_TRUE(misheard.isEmpty()) << misheard.join('\n').toStdString();
    EXPECT_TRUE(std::any_of(tree->begin(), tree->end(), [](const auto& element) {
        return element.name == "Secure removal is on";
    }));
}

}  // namespace

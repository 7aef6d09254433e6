#pragma once

// A test fixture that shows a piece of QML (importing the app's own types)
// in a window of its own, with the palette of a light appearance, and fails
// the test on any QML warning.

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>
#include <memory>

#include "app/Shell/ThemeViewModel.hpp"
#include "app/WindowTestSupport.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/FixedColorScheme.hpp"
#include "support/TempDir.hpp"

namespace vorlo::testing {

class ThemedQmlHost : public ::testing::Test {
  protected:
    // Shows `qml` as the window `fileName` (a name under the app's module,
    // so its types resolve) and waits until it is exposed.
    void show(const char* qml, const char* fileName) {
        defaults_ = std::make_unique<UserDefaults>(dir_ / "defaults.json");
        defaults_->setString("appearance.mode", "light");
        theme_ = std::make_unique<ThemeViewModel>(*defaults_, scheme_);
        ThemeViewModel::provide(engine_, *theme_);
        QQmlComponent component(&engine_);
        component.setData(qml,
                          QUrl(QStringLiteral("qrc:/qml/Glimbrook/") + QLatin1String(fileName)));
        window_.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_NE(window_, nullptr) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    void TearDown() override {
        window_.reset();
        EXPECT_TRUE(warnings_.list().isEmpty()) << warnings_.list().join('\n').toStdString();
    }

    TempDir dir_;
    FixedColorScheme scheme_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<ThemeViewModel> theme_;
    QmlWarnings warnings_;
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
};

}  // namespace vorlo::testing

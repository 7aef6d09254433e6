#pragma once

// The set-up every window test's fixture shares: a folder of the test's own,
// a settings file in it, a data home in it holding the freedesktop Trash the
// app moves files into, and the QML warnings printed while the test runs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/AccessibleTree.hpp"
#include "app/WindowTestSupport.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/TempDir.hpp"

namespace vorlo::testing {

// Why a window test that reaches the desktop through the session bus cannot
// run here, or nothing when there is a bus.
inline std::optional<std::string> missingSessionBus() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        return "needs a private session bus (scripts/test provides one)";
    }
    return std::nullopt;
}

// A window test's fixture: `Base` is the GoogleTest class it runs as (a
// parameterised one too). Its SetUp picks what it uses; its TearDown, once
// the window is gone, calls `expectNoQmlWarnings`.
template <class Base = ::testing::Test>
class WindowTestFixture : public Base {
  protected:
    // The data home of the app, below the test's folder, with the Trash's
    // two folders; returns the one that takes the trashed files.
    std::string useOwnDataHome() {
        dataHome_.emplace("XDG_DATA_HOME", dir_.makeDir("data"));
        dir_.makeDir("data/Trash/info");
        return dir_.makeDir("data/Trash/files");
    }

    // The settings file of the test (`defaults_`), its first run done or not
    // yet; `std::nullopt` leaves the first run's key unwritten.
    UserDefaults& useOwnSettings(std::optional<bool> onboarded = true) {
        defaults_ = std::make_shared<UserDefaults>(dir_ / "defaults.json");
        if (onboarded.has_value()) {
            defaults_->setBool("hasCompletedOnboarding", *onboarded);
        }
        return *defaults_;
    }

    // Starts the accessibility bus before the test's window, so a test that
    // reads the tree as a screen reader does finds the app on it whichever
    // test of the program ran first; `missingAccessibilityBus_` says why not.
    void startAccessibilityBusFirst() { missingAccessibilityBus_ = startAccessibilityBus(); }

    // Collects the QML warnings printed from now on.
    void watchQmlWarnings() { warnings_ = std::make_unique<QmlWarnings>(); }

    // Fails the test on every QML warning printed since `watchQmlWarnings`.
    void expectNoQmlWarnings() {
        if (warnings_) {
            EXPECT_TRUE(warnings_->list().isEmpty()) << warnings_->list().join('\n').toStdString();
            warnings_.reset();
        }
    }

    TempDir dir_;
    std::shared_ptr<UserDefaults> defaults_;
    std::unique_ptr<QmlWarnings> warnings_;
    std::optional<std::string> missingAccessibilityBus_;

  private:
    std::optional<ScopedEnv> dataHome_;
};

}  // namespace vorlo::testing

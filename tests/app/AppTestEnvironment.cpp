// The environment every window test program runs in: one application object
// for the whole program, as in the app, with the Qt main actor.

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <optional>

#include "app/AppShell.hpp"
#include "app/QtMainActor.hpp"

using namespace vorlo;

namespace {

class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_app";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        AppShell::configureApplication();
        MainActor::setShared(&actor_.emplace());
    }
    void TearDown() override {
        MainActor::setShared(nullptr);
        actor_.reset();
        app_.reset();
    }

  private:
    std::unique_ptr<QApplication> app_;
    std::optional<QtMainActor> actor_;
};

const auto* environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

// The environment every window test program runs in: one application object
// for the whole program, as in the app, with the Qt main actor. What the
// machine runs and mounts never shows on a screen under test: the screens read
// a process table of their own (no other program runs in it) and an empty
// folder of drives (a test that wants drives brings its own).

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <optional>

#include "app/AppShell.hpp"
#include "app/QtMainActor.hpp"
#include "core/Utilities/ProcessCaches.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/ProcessTable/ProcessTable.hpp"
#include "support/TempDir.hpp"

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
        ProcessTable::setLiveForTesting(&processes_);
        // Registered after the reset of every override, so it holds from the
        // start of each test.
        ProcessCaches::registerReset("window tests' own drives",
                                     [drives = drives_.emplace().makeDir("Volumes")] {
                                         Locations::setOverride("/Volumes", drives);
                                     });
    }
    void TearDown() override {
        ProcessTable::setLiveForTesting(nullptr);
        MainActor::setShared(nullptr);
        actor_.reset();
        app_.reset();
        drives_.reset();
    }

  private:
    std::unique_ptr<QApplication> app_;
    std::optional<QtMainActor> actor_;
    FakeProcessTable processes_;
    std::optional<vorlo::testing::TempDir> drives_;
};

const auto* environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

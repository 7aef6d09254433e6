// The environment every window test program runs in: one application object
// for the whole program, as in the app, with the Qt main actor. What the
// machine runs, mounts and has installed never shows on a screen under test:
// the screens read a process table of their own (no other program runs in
// it), an empty folder of drives and of input devices, and find no virus
// scanner (a test that wants any of them brings its own). Nor does what other
// programs keep in a home: each program has a home and per-user folders of its
// own (settings, data, caches, the runtime folder the accessibility bus puts
// its socket in), so screen programs run side by side, or beside the user's
// own session, never meet each other's files. A test that makes QML print a
// warning or an error fails, whatever it checks itself.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <list>
#include <memory>
#include <optional>
#include <utility>

#include "app/AppShell.hpp"
#include "app/QtMainActor.hpp"
#include "app/WindowTestSupport.hpp"
#include "core/Protection/VirusScanner.hpp"
#include "core/Utilities/ProcessCaches.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/ProcessTable/ProcessTable.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;

namespace {

class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        const auto& home = ownHome_.emplace();
        for (const auto& [name, folder] : {std::pair{"HOME", "home"},
                                           {"XDG_CONFIG_HOME", "config"},
                                           {"XDG_DATA_HOME", "data"},
                                           {"XDG_CACHE_HOME", "cache"},
                                           {"XDG_RUNTIME_DIR", "runtime"}}) {
            ownFolders_.emplace_back(name, home.makeDir(folder));
        }
        ::chmod((home / "runtime").c_str(), 0700);
        vorlo::testing::QmlMessages::install();
        static int argc = 1;
        static char name[] = "test_app";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        AppShell::configureApplication();
        MainActor::setShared(&actor_.emplace());
        ProcessTable::setLiveForTesting(&processes_);
        const std::string machine = home.makeDir("machine");
        home.makeDir("machine/Volumes");
        home.makeDir("machine/input");
        // Registered after the reset of every override, so it holds from the
        // start of each test.
        ProcessCaches::registerReset("window tests' own machine", [machine] {
            Locations::setOverride("/Volumes", machine + "/Volumes");
            Locations::setOverride("/dev/input", machine + "/input");
            for (const std::string& scanner : VirusScanner::installPaths()) {
                Locations::setOverride(scanner, machine + "/no-scanner/clamscan");
            }
        });
    }
    void TearDown() override {
        ProcessTable::setLiveForTesting(nullptr);
        MainActor::setShared(nullptr);
        actor_.reset();
        app_.reset();
        ownFolders_.clear();
        ownHome_.reset();
    }

  private:
    std::unique_ptr<QApplication> app_;
    std::optional<QtMainActor> actor_;
    FakeProcessTable processes_;
    std::optional<vorlo::testing::TempDir> ownHome_;
    std::list<vorlo::testing::ScopedEnv> ownFolders_;
};

// Objects a test let go of are deleted before its messages are read, so
// what they print on the way out counts against that test, not the next.
class NoQmlWarnings : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        start_ = vorlo::testing::QmlMessages::count();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList printed = vorlo::testing::QmlMessages::since(start_);
        EXPECT_TRUE(printed.isEmpty()) << "QML printed:\n" << printed.join('\n').toStdString();
    }
    qsizetype start_ = 0;
};

const auto* environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
const auto* noQmlWarnings = [] {
    auto* listener = new NoQmlWarnings;
    ::testing::UnitTest::GetInstance()->listeners().Append(listener);
    return listener;
}();

}  // namespace

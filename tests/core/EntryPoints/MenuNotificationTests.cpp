/*
 * Follows one round trip over the bus: a finished scan becomes a notice, and the button on that
 * notice starts a clean, which posts a notice in turn. SetUp hooks the process-wide notification
 * client and presentation delegate to a model owned by the fixture, so TearDown has to unhook them
 * before that model goes. Waiting mixes the fixture's own clock with real sleeps, because the bus
 * does not follow that clock.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "core/EntryPoints/MenuScanNotifier.hpp"
#include "core/EntryPoints/MenuViewModel.hpp"
#include "core/Scheduling/ScheduledNotificationPresentationDelegate.hpp"
#include "core/Store/CleaningFixture.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Notifications/Notifications.hpp"
#include "support/FakeNotificationServer.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;
using testing::CleaningFixture;
using testing::FakeNotificationServer;
using State = MenuState::Kind;

// The menu-bar model with the live notification client, against a fake
// notification server on the test's session bus, over a store whose scans
// bring one safe App Caches folder.
class MenuNotificationTest : public CleaningFixture {
  protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp at once, with the base fixture not set up and model still
        // null. gtest runs TearDown even so, and the null model is how it knows there is nothing
        // to undo.
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
            GTEST_SKIP() << "needs a session bus (run under dbus-run-session)";
        }
        CleaningFixture::SetUp();
        server = std::make_unique<FakeNotificationServer>();
        safeCache = folder("Library/Caches/com.example.Safe", 2);
        answerGit({safeCache}, GitWorktreeStatus::clean);
        rows.caches = {{cacheRow("Library/Caches/com.example.Safe"), 8192}};
        makeStore();
        MenuViewModel::Effects effects;
        effects.isLowPowerMode = [] { return false; };
        // The callback is dropped and no observation is handed back, so wakes play no part in this
        // fixture.
        effects.observeWake = [](std::function<void()>) { return nullptr; };
        model = std::make_unique<MenuViewModel>(effects);
        MenuScanNotifier::configure();
        auto& delegate = ScheduledNotificationPresentationDelegate::shared();
        delegate.onCleanAction = [this] { model->performCleanFromNotification(); };
        delegate.install(Notifications::shared());
    }
    void TearDown() override {
        if (!model) {
            return;
        }
        // Both hooks are cleared while the model still exists: onCleanAction holds this fixture's
        // pointer inside an object that outlives the test.
        Notifications::shared().setResponseHandler(nullptr);
        ScheduledNotificationPresentationDelegate::shared().onCleanAction = nullptr;
        model.reset();
        CleaningFixture::TearDown();
    }

    // The bus answers on its own thread, so time passes for real too.
    void answerScansUntil(const std::function<bool()>& done, std::size_t answered) {
        CleaningFixture::answerScansUntil(rows, done, answered);
    }
    // Gives up after 1000 rounds, which is 20 s on the fixture's clock and at least 5 s of real
    // sleep, without failing; the caller's next expectation reports it.
    void pumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 1000 && !done(); ++i) {
            advance(20ms);
            std::this_thread::sleep_for(5ms);
        }
    }

    Rows rows;
    std::string safeCache;
    std::unique_ptr<FakeNotificationServer> server;
    std::unique_ptr<MenuViewModel> model;
};

TEST_F(MenuNotificationTest, TheScanNoticesCleanButtonCleansThroughTheMenu) {
    model->attach(*store, true);
    answerScansUntil([&] { return model->state().kind == State::ready; }, 0);
    EXPECT_FALSE(server->waitForNotice(100ms)) << "the launch scan posts nothing";

    // The panel's own scan ends after the panel closed: its result is posted.
    model->setPanelVisible(false);
    // The model leaves ready as soon as scanNow is called, so the wait below cannot be met by the
    // launch scan's figure.
    model->scanNow();
    answerScansUntil([&] { return model->state().kind == State::ready; }, fake.general.size());
    const auto ready = model->state().bytes;
    advance(600ms);
    auto notice = server->waitForNotice(5s);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->summary, "Scan complete");
    EXPECT_EQ(notice->body, formatBytes(ready) + " ready to clean.");
    // The list alternates identifier and label, so a single button makes two entries.
    EXPECT_EQ(notice->actions, (std::vector<std::string>{MenuScanNotifier::cleanActionIdentifier,
                                                         "Clean Safe Files"}));

    // The user presses "Clean Safe Files" on the notice.
    server->invokeAction(notice->id, MenuScanNotifier::cleanActionIdentifier);
    pumpUntil([&] { return model->state().kind == State::cleaned; });
    EXPECT_EQ(trashedPaths().count(safeCache), 1u) << "the safe folder went to the Trash";
    auto moved = server->waitForNotice(5s);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->summary, "Moved " + formatBytes(model->state().bytes) + " to Trash");
    EXPECT_TRUE(moved->actions.empty());
}

}  // namespace
}  // namespace vorlo

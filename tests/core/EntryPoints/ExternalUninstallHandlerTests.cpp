/*
 * Drives the handling of uninstall requests from outside through scripted effects and a main actor
 * that the test runs by hand. A request is resolved off the main actor, and its answer then
 * returns there to open the uninstaller, show a refusal or offer to add a folder. Adding the
 * folder resolves the same selection again. The counter and flags that the resolving code touches
 * are atomic, while the recorded calls are plain vectors. Each test starts a request and then
 * pumps the actor until the expected effect is seen.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/EntryPoints/ExternalUninstallHandler.hpp"
#include "platform/MainActor/ManualMainActor.hpp"

namespace vorlo {
namespace {

using Kind = ExternalUninstallRequest::Outcome::Kind;
using Outcome = ExternalUninstallRequest::Outcome;

// A handler whose resolutions, alerts and folder adding the test scripts.
class ExternalUninstallHandlerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The shared actor is only asked for on the main thread; elsewhere the value to restore is
        // null.
        previous = MainActor::isOnMainThread() ? &MainActor::shared() : nullptr;
        MainActor::setShared(&actor);
        ExternalUninstallHandler::Effects effects;
        effects.resolve = [this](const std::vector<std::string>& urls) {
            // Counted before the wait, so a request that is being held already shows in the total.
            ++resolutions;
            // The first request of a test may be held while a second one starts.
            while (hold.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            const auto& path = urls.front();
            // Gamma.app is refused only until its folder has been added, so resolving the same
            // path a second time leads to the uninstaller.
            if (path == "/home/ann/Desktop/Gamma.app" && !desktopAdded) {
                return ExternalUninstallHandler::Resolution{
                    {Kind::outsideApplications, {}, "Gamma", "/home/ann/Desktop"}, desktopAddable};
            }
            return ExternalUninstallHandler::Resolution{{Kind::uninstall, path, "App"}, false};
        };
        effects.showUninstaller = [this](std::string appID, std::string) {
            shown.push_back(appID);
        };
        effects.showRefusal = [this](const Refusal& refusal) { refusals.push_back(refusal); };
        effects.offerToAddFolder = [this](const std::string& folder,
                                          const Refusal&) -> MainTask<bool> {
            offers.push_back(folder);
            co_return chooseAdd;
        };
        // The result is an error text, so nullopt means success. The flag is set only on success,
        // which keeps the folder refused after a failed attempt.
        effects.addFolder = [this](const std::string&) -> MainTask<std::optional<std::string>> {
            if (addFails) {
                co_return std::string("Glimbrook couldn’t save the folder list. Try again.");
            }
            desktopAdded = true;
            co_return std::nullopt;
        };
        handler = std::make_unique<ExternalUninstallHandler>(effects);
    }
    void TearDown() override {
        // The hold is released first, since a resolution still waiting on it would never end. The
        // handler goes next, then the queued work is run, and only after that is the manual actor
        // replaced.
        hold = false;
        handler.reset();
        actor.runUntilIdle();
        MainActor::setShared(previous);
    }
    // Runs the main actor until `done`, while resolutions run off it.
    void settle(const std::function<bool()>& done) {
        // The deadline turns an effect that never comes into a failed test and not a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            actor.runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // These extra rounds give a late, unwanted answer time to arrive. Without them, checks
        // that something did not happen could pass too early.
        for (int i = 0; i < 20; ++i) {
            actor.runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal assertion only leaves this function and the test goes on, which is why callers
        // check a size again before they index a vector.
        ASSERT_TRUE(done());
    }

    ManualMainActor actor;
    MainActor* previous = nullptr;
    std::unique_ptr<ExternalUninstallHandler> handler;
    std::atomic<bool> hold{false};
    std::atomic<int> resolutions{0};
    std::atomic<bool> desktopAdded{false};
    bool desktopAddable = true;
    bool chooseAdd = true;
    bool addFails = false;
    std::vector<std::string> shown, offers;
    std::vector<Refusal> refusals;
};

TEST_F(ExternalUninstallHandlerTest, OnlyTheNewestRequestAnswers) {
    hold = true;
    handler->handle({"/Applications/First.app"});
    // Lets the first request get under way before the second one replaces it.
    actor.runUntilIdle();
    handler->handle({"/Applications/Second.app"});
    hold = false;
    // Waiting for both resolutions matters: the first one has then finished as well, and its
    // missing answer shows that it was dropped.
    settle([&] { return resolutions == 2 && !shown.empty(); });
    EXPECT_EQ(shown, std::vector<std::string>{"/Applications/Second.app"});
    EXPECT_TRUE(refusals.empty());
}

TEST_F(ExternalUninstallHandlerTest, AddingTheFolderGoesOnWithTheSameSelection) {
    handler->handle({"/home/ann/Desktop/Gamma.app"});
    settle([&] { return !shown.empty(); });
    EXPECT_EQ(offers, std::vector<std::string>{"/home/ann/Desktop"});
    // One resolution before the folder was added and one after it. The second pass also takes a
    // new request number, hence 2 as the latest.
    EXPECT_EQ(resolutions, 2);
    EXPECT_EQ(shown, std::vector<std::string>{"/home/ann/Desktop/Gamma.app"});
    EXPECT_EQ(handler->latestRequest(), 2);
}

TEST_F(ExternalUninstallHandlerTest, CancelFailureAndAFolderThatCannotBeAddedEachEndInTheirAlert) {
    chooseAdd = false;
    handler->handle({"/home/ann/Desktop/Gamma.app"});
    // The offer is recorded before the choice is returned, so the extra rounds in settle give a
    // wrong refusal time to appear.
    settle([&] { return offers.size() == 1; });
    EXPECT_EQ(offers.size(), 1u);
    EXPECT_TRUE(refusals.empty()) << "Cancel does nothing more";

    chooseAdd = true;
    addFails = true;
    // The folder was not added by the cancelled request, so this one is refused and offered again,
    // which makes the second offer.
    handler->handle({"/home/ann/Desktop/Gamma.app"});
    settle([&] { return refusals.size() == 1; });
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].title, "Glimbrook can’t add that folder");
    EXPECT_EQ(refusals[0].detail, "Glimbrook couldn’t save the folder list. Try again.");

    // The failed attempt left the folder out of the list, so the path is still refused, but now
    // without an offer. The number of offers therefore stays at 2 while a second refusal appears.
    desktopAddable = false;
    handler->handle({"/home/ann/Desktop/Gamma.app"});
    settle([&] { return refusals.size() == 2; });
    EXPECT_EQ(offers.size(), 2u) << "no offer for a folder that can never be added";
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(refusals[1], *Outcome({Kind::outsideApplications, {}, "Gamma", "/home/ann/Desktop"})
                                .refusalWithoutAddingFolder());
    // None of the three requests may reach the uninstaller.
    EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace vorlo

#include <gtest/gtest.h>

#include "core/Scheduling/VorloUpdater.hpp"

namespace vorlo {
namespace {

// An update framework the test drives: its settings change when told, and it
// remembers how it was started.
class FakeUpdater final : public Updater {
  public:
    std::optional<bool> startedWith;
    bool automaticChecks = true;
    bool canCheck = true;
    BoolObserver canCheckObserver;
    BoolObserver downloadsObserver;
    BoolObserver allowsObserver;

    void startController(bool startsUpdater, UpdaterDelegate&) override {
        startedWith = startsUpdater;
    }
    bool automaticallyChecksForUpdates() const override { return automaticChecks; }
    Subscription observeCanCheckForUpdates(BoolObserver observer) override {
        canCheckObserver = observer;
        observer(canCheck);
        return {};
    }
    Subscription observeAutomaticallyDownloadsUpdates(BoolObserver observer) override {
        downloadsObserver = observer;
        observer(false);
        return {};
    }
    Subscription observeAllowsAutomaticUpdates(BoolObserver observer) override {
        allowsObserver = observer;
        observer(true);
        return {};
    }
};

using Environment = std::map<std::string, std::string>;

TEST(VorloUpdaterTest, TheUpdaterStartsOnlyWithAFeedAndOutsideAHostedRun) {
    FakeUpdater framework;
    int environmentReads = 0;
    auto environment = [&](Environment values) {
        return [&environmentReads, values] {
            ++environmentReads;
            return values;
        };
    };
    VorloUpdater withoutFeed(
        framework, [] { return std::nullopt; }, environment({}));
    EXPECT_EQ(framework.startedWith, false);
    EXPECT_EQ(environmentReads, 0);

    VorloUpdater hosted(
        framework, [] { return "https://feed"; },
        environment({{"XCTestConfigurationFilePath", "/x"}}));
    EXPECT_EQ(framework.startedWith, false);
    EXPECT_FALSE(hosted.isUpdaterStarted());

    VorloUpdater started(
        framework, [] { return "https://feed"; }, environment({}));
    EXPECT_EQ(framework.startedWith, true);
    EXPECT_EQ(environmentReads, 2);
}

TEST(VorloUpdaterTest, SettingsAreMirroredAndTheAutomaticCheckIsCopiedOnce) {
    FakeUpdater framework;
    VorloUpdater updater(
        framework, [] { return std::nullopt; }, [] { return Environment{}; });
    EXPECT_TRUE(updater.automaticallyChecksForUpdates());
    EXPECT_TRUE(updater.canCheckForUpdates());
    EXPECT_FALSE(updater.automaticallyDownloadsUpdates());
    EXPECT_TRUE(updater.allowsAutomaticUpdates());

    framework.automaticChecks = false;
    framework.canCheckObserver(false);
    framework.downloadsObserver(true);
    EXPECT_TRUE(updater.automaticallyChecksForUpdates());
    EXPECT_FALSE(updater.canCheckForUpdates());
    EXPECT_TRUE(updater.automaticallyDownloadsUpdates());
}

TEST(VorloUpdaterTest, ANonCriticalUpdateWaitsForQuitUntilTheCycleEnds) {
    FakeUpdater framework;
    VorloUpdater updater(
        framework, [] { return std::nullopt; }, [] { return Environment{}; });
    int installs = 0;
    EXPECT_FALSE(updater.willInstallUpdateOnQuit({true, "9.0"}, [&] { installs += 100; }));
    EXPECT_FALSE(updater.readyUpdateVersion());
    EXPECT_FALSE(updater.installReadyUpdate());

    EXPECT_TRUE(updater.willInstallUpdateOnQuit({false, "2.0"}, [&] { installs += 1; }));
    EXPECT_TRUE(updater.willInstallUpdateOnQuit({false, "2.1"}, [&] { installs += 10; }));
    EXPECT_EQ(updater.readyUpdateVersion(), "2.1");
    updater.installReadyUpdate()();
    EXPECT_EQ(installs, 10);

    updater.didFinishUpdateCycle(std::string("network down"));
    EXPECT_FALSE(updater.readyUpdateVersion());
    EXPECT_FALSE(updater.installReadyUpdate());
}

TEST(VorloUpdaterTest, OnLinuxThePackageManagerUpdatesTheAppAndNothingStarts) {
    VorloUpdater updater;
    EXPECT_FALSE(updater.isUpdaterStarted());
    EXPECT_FALSE(updater.canCheckForUpdates());
    EXPECT_FALSE(updater.automaticallyChecksForUpdates());
}

}  // namespace
}  // namespace vorlo

/*
 * Sends requests to show one app in the uninstaller through a router whose store scans the
 * fixture's own Applications folder. A promise holds the app listing back until release(), so a
 * test can act while the list is being read. request() starts the task, opens the gate and waits;
 * the test about moving on takes these steps by hand to switch tabs in between. A request ends
 * with a plan to review, with a refusal, or with neither.
 */
#include <gtest/gtest.h>

#include <future>

#include "core/EntryPoints/IntentRouter.hpp"
#include "core/Store/UninstallRunFixture.hpp"

namespace vorlo::testing {
namespace {

// A router over a store whose installed-app scans read the fixture home's
// Applications folder.
class IntentRouterUninstallTest : public UninstallRunFixture {
  protected:
    void SetUp() override {
        UninstallRunFixture::SetUp();
        AppUninstallScanner::Effects scan;
        // The listing asks for the running apps first: a test may hold it there.
        scan.runningBundleIDs = [gate = gate.get_future().share()] {
            gate.wait();
            return std::set<std::string>{};
        };
        scan.logicalSize = [](const std::string&) { return std::optional<std::int64_t>(1); };
        scan.lastOpened = neverOpened;
        // Put in place before the store exists: the tests install their apps first and then call
        // makeStore() themselves.
        uninstallEffects->scanner = std::make_shared<AppUninstallScanner>(
            home, std::vector<std::string>{}, scan, AppDotFolderCatalog{{}});
    }
    void TearDown() override {
        // Must come before the base teardown, as a listing still blocked at the gate could never
        // end.
        release();
        UninstallRunFixture::TearDown();
    }

    // Every call replaces the router made before it, which ends the earlier reference. Call it
    // once per test, and not while a request is still running.
    IntentRouter& router() {
        IntentRouter::Effects effects;
        effects.reveal = [this] { ++reveals; };
        effects.onboardingDone = [] { return true; };
        effects.showRefusal = [this](const Refusal& refusal) { refusals.push_back(refusal); };
        made = std::make_unique<IntentRouter>(*store, std::move(effects));
        return *made;
    }
    void release() {
        // Setting a promise a second time throws, and both request() and TearDown() come through
        // here.
        if (!released) {
            released = true;
            gate.set_value();
        }
    }
    void request(const std::string& appID, const std::string& name) {
        // The task starts while the gate is still closed, so the listing cannot be over before the
        // request is under way.
        auto handle = start(router().showUninstaller(appID, name));
        release();
        settle([&] { return handle.isFinished(); });
        // Reports a request that did not end. It leaves only this helper, so the calling test
        // still runs its own checks.
        ASSERT_TRUE(handle.isFinished());
    }

    std::promise<void> gate;
    bool released = false;
    std::unique_ptr<IntentRouter> made;
    int reveals = 0;
    std::vector<Refusal> refusals;
};

TEST_F(IntentRouterUninstallTest, AListedAppIsSelectedFocusedAndReviewed) {
    const auto app = installApp("Alpha", "com.example.alpha");
    makeStore();

    request(app.id(), "Alpha");

    EXPECT_EQ(store->selectedTab(), VorloStore::Tab::uninstaller);
    EXPECT_EQ(store->uninstallSection(), UninstallSection::installedApps);
    EXPECT_EQ(store->uninstall().selectedAppIDs, std::set<std::string>{app.id()});
    EXPECT_EQ(store->uninstallerFocus(), (UninstallerFocus{app.id(), "Alpha"}));
    EXPECT_EQ(reveals, 1);
    // Ends the test when there is no plan, since the following lines dereference it.
    ASSERT_TRUE(store->uninstall().uninstallPlan);
    ASSERT_EQ(store->uninstall().uninstallPlan->apps.size(), 1u);
    EXPECT_EQ(store->uninstall().uninstallPlan->apps.front().id(), app.id());
    EXPECT_TRUE(refusals.empty());
}

TEST_F(IntentRouterUninstallTest, AnAppTheListLacksIsRefusedAfterOneMoreScan) {
    // Gives the listing one real entry, so Stray is refused for not being in the list and not
    // because the list is empty.
    installApp("Alpha", "com.example.alpha");
    // On disk, but in no folder the uninstaller lists.
    const auto stray = writeInstalledApp(root, "home/Downloads/Stray.app", "com.example.stray");
    makeStore();
    // The starting value for the check below: the first listing adds one, and the repeat after
    // Stray was not found adds another.
    const auto generation = store->uninstall().installedAppsScanGeneration;

    request(stray, "Stray");

    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].title, "Glimbrook could not find Stray in its app list");
    EXPECT_NE(refusals[0].detail.find("Check where Stray is installed"), std::string::npos);
    EXPECT_EQ(store->uninstall().installedAppsScanGeneration, generation + 2)
        << "the list was read, then read once more";
    EXPECT_FALSE(store->uninstall().uninstallPlan);
}

TEST_F(IntentRouterUninstallTest, AnAppDeletedMeanwhileIsRefusedAsGone) {
    installApp("Alpha", "com.example.alpha");
    makeStore();

    // This bundle is never created. Being absent from disk is what gives the "no longer there"
    // text, whereas Stray exists and gets the one about the app list.
    request(at("Applications/Gone.app"), "Gone");

    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].title, "Gone is no longer there");
    EXPECT_EQ(refusals[0].detail,
              "Glimbrook could not find Gone where it was. It may have been moved or already "
              "removed.");
}

TEST_F(IntentRouterUninstallTest, AUserWhoMovesOnEndsTheRequestSilently) {
    const auto app = installApp("Alpha", "com.example.alpha");
    makeStore();

    auto handle = start(router().showUninstaller(app.id(), "Alpha"));
    // The list is still being read when the user opens another tab.
    store->setSelectedTab(VorloStore::Tab::overview);
    release();
    settle([&] { return handle.isFinished(); });

    EXPECT_TRUE(handle.isFinished());
    // Neither a plan nor a refusal may appear, as either would interrupt a user who has gone on to
    // something else.
    EXPECT_FALSE(store->uninstall().uninstallPlan);
    EXPECT_TRUE(refusals.empty());
}

TEST_F(IntentRouterUninstallTest, WithoutFullDiskAccessTheAppIsOnlyFocused) {
    const auto app = installApp("Alpha", "com.example.alpha");
    // Set before makeStore(), so the store runs without access from the start.
    fake.fullDiskAccess = false;
    makeStore();

    request(app.id(), "Alpha");

    EXPECT_EQ(store->selectedTab(), VorloStore::Tab::uninstaller);
    EXPECT_EQ(store->uninstallerFocus(), (UninstallerFocus{app.id(), "Alpha"}));
    EXPECT_FALSE(store->isScanQueued(ScanStep::apps));
    // The list was not read, so a missing entry proves nothing about the app; that is why no
    // refusal is expected either.
    EXPECT_TRUE(store->installedApps().empty());
    EXPECT_FALSE(store->uninstall().uninstallPlan);
    EXPECT_TRUE(refusals.empty());
}

}  // namespace
}  // namespace vorlo::testing

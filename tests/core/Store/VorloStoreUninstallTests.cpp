/*
 * Checks how apps are ticked and how the plan offered before an uninstall is built; no removal is
 * run here. The fixture writes small bundles and leftovers to disk and replaces the sources of
 * protected apps, remembered drive apps and group claims, so each test decides which other apps
 * stay. A plan is built partly in the background and finished on the main actor, so tests hold
 * that read at a gate, release it, and then pump the actor until the result is in. The plain tests
 * at the end call the planning functions directly, with no store or disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/Store/StoreFixture.hpp"
#include "core/Store/UninstallPlanning.hpp"
#include "support/InstalledAppFixture.hpp"

namespace vorlo::testing {

namespace {

// Builds only the value and writes nothing to disk, so the path may name a bundle that does not
// exist, as the drive apps below do.
InstalledApp app(const std::string& name, const std::string& bundle,
                 std::optional<std::string> bundleID = std::nullopt, std::int64_t size = 0) {
    InstalledApp a;
    a.name = name;
    a.bundleURL = bundle;
    a.bundleID = std::move(bundleID);
    a.bundleSizeBytes = size;
    return a;
}

UninstallItem item(const std::string& path, UninstallCategory category, std::int64_t size) {
    UninstallItem i;
    i.path = path;
    i.category = category;
    i.sizeBytes = size;
    i.isSelected = true;
    return i;
}

}  // namespace

class VorloStoreUninstallTest : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // Moves the system folder under the test's root, so that apps of the machine running the
        // test stay out of the results.
        Locations::setSystemRoot(root / "system");
        writeInstalledApp(root, "Applications/Editor.app", "com.example.Editor");
        root.writeFile("Applications/Editor.app/Contents/Resources/big", std::int64_t{40000});
        writeInstalledApp(root, "Applications/Editor Pro.app", "com.example.Editor.pro");
        writeInstalledApp(root, "Applications/Viewer.app", "com.example.viewer");
        // The folder of Editor Pro starts with Editor's whole identifier. Its 7000 bytes must stay
        // out of Editor's plan, which a plain prefix match would get wrong.
        const std::pair<const char*, std::int64_t> leftovers[] = {
            {"Caches/com.example.Editor/data", 3000},
            {"Caches/com.example.Editor.pro/data", 7000},
            {"Logs/Editor/data", 1000},
            {"Application Support/Editor/data", 5000},
            {"Group Containers/ABCDE12345.com.example.Editor/data", 2000},
        };
        for (const auto& [relative, size] : leftovers) {
            root.writeFile("home/Library/" + std::string(relative), size);
        }
        editor = app("Editor", root / "Applications/Editor.app", "com.example.Editor");
        editorPro =
            app("Editor Pro", root / "Applications/Editor Pro.app", "com.example.Editor.pro");
        viewer = app("Viewer", root / "Applications/Viewer.app", "com.example.viewer");
        // Shares Editor's name except for letter case but has another identifier, so it can claim
        // leftovers named after the app and not those named after the identifier.
        writeInstalledApp(root, "Backup/EDITOR.app", "org.backup.editor");
        copy = app("EDITOR", root / "Backup/EDITOR.app", "org.backup.editor");

        UninstallEffects effects;
        effects.scanner = std::make_shared<AppUninstallScanner>(home, std::vector<std::string>{},
                                                                AppUninstallScanner::Effects{},
                                                                AppDotFolderCatalog{{}});
        // Called from the background read. It returns at once unless a test holds the gate, and
        // gives up waiting after ten seconds, so a gate that is never released cannot hang the
        // test run.
        effects.protectedApps = [this] {
            std::unique_lock lock(planningGate);
            planningOpened.wait_for(lock, std::chrono::seconds(10),
                                    [this] { return !planningHeld; });
            ++protectedReads;
            return protectedApps;
        };
        // Reads the member at the time of the call, so a test can fill it after SetUp, as long as
        // it does so before requesting a plan.
        effects.rememberedDriveApps = [this] { return remembered; };
        effects.appGroupClaims = [this](const std::vector<InstalledApp>& survivors, bool groups) {
            // Records how many apps were asked about and whether groups were wanted, so that a
            // test can check the question as well as the answer.
            claimRequests.emplace_back(survivors.size(), groups);
            return claims;
        };
        uninstallEffects = effects;
    }

    // Runs the main actor until `done` holds (background reads post back to it).
    void settle(const std::function<bool()>& done) {
        // Sleeps for about two seconds in total at most (400 rounds of 5 ms) and then returns
        // without complaint, so callers have to check the condition themselves afterwards.
        for (int i = 0; i < 400 && !done(); ++i) {
            actor.runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // One more pass runs work that was posted after the last round.
        actor.runUntilIdle();
    }

    // Holds the plan's background read of protected apps until released, so
    // a test sees the plan while it is being built however fast the machine.
    void holdPlanning() {
        std::lock_guard lock(planningGate);
        planningHeld = true;
    }
    void releasePlanning() {
        {
            std::lock_guard lock(planningGate);
            planningHeld = false;
        }
        // The flag changes under the lock, so a reader about to wait cannot miss it. The lock is
        // released before the notification, so the woken reader can take it straight away.
        planningOpened.notify_all();
    }

    // Matches the end of the path, so "Caches/com.example.Editor" does not find the folder of
    // Editor Pro. The result refers into the plan, which must outlive it. EXPECT does not stop the
    // test, so a miss returns an empty item instead of dereferencing end().
    const UninstallItem& found(const UninstallAppPlan& plan, const std::string& suffix) {
        auto it = std::find_if(plan.items.begin(), plan.items.end(),
                               [&](const UninstallItem& i) { return i.path.ends_with(suffix); });
        EXPECT_NE(it, plan.items.end()) << suffix;
        static const UninstallItem none;
        return it == plan.items.end() ? none : *it;
    }

    InstalledApp editor, editorPro, viewer, copy;
    std::vector<InstalledApp> protectedApps;
    std::vector<InstalledApp> remembered;
    AppGroupClaims claims;
    int protectedReads = 0;
    std::vector<std::pair<std::size_t, bool>> claimRequests;
    // Guards planningHeld, which the test's thread sets while the background read waits on it.
    std::mutex planningGate;
    std::condition_variable planningOpened;
    bool planningHeld = false;
};

TEST_F(VorloStoreUninstallTest, SelectionTicksOnlyInstalledAppsAndKeepsInstalledOrder) {
    auto& s = makeStore();
    s.setInstalledApps({editor, editorPro, viewer});
    const std::string gone = root / "Applications/Gone.app";

    // Ticking an app that is not installed does nothing, so no stray id gets into the selection.
    s.toggleAppSelected(gone);
    EXPECT_TRUE(s.uninstall().selectedAppIDs.empty());
    // The same bundle written with "." and ".." components is the same app.
    s.toggleAppSelected(app("Viewer", root / "Applications/./Sub/../Viewer.app").id());
    s.toggleAppSelected(editor.id());
    EXPECT_EQ(s.uninstall().selectedAppIDs, (std::set<std::string>{editor.id(), viewer.id()}));
    ASSERT_EQ(s.selectedApps().size(), 2u);
    // Viewer was ticked first, yet Editor comes first: the order is that of the installed list,
    // not of the ticking.
    EXPECT_EQ(s.selectedApps()[0].name, "Editor");
    EXPECT_EQ(s.selectedApps()[1].name, "Viewer");

    s.setAppsSelected({editorPro.id(), gone}, true);
    // Only Editor Pro is added to the two already ticked; the unknown path in the same call is
    // left out without spoiling the rest.
    EXPECT_EQ(s.uninstall().selectedAppIDs.size(), 3u);
    EXPECT_FALSE(s.uninstall().selectedAppIDs.contains(gone));

    // A ticked app that vanished is still unticked.
    s.setInstalledApps({editor, viewer});
    EXPECT_EQ(s.selectedApps().size(), 2u);
    // Ticking needs an installed app but unticking does not, otherwise an app that disappeared
    // could never be taken out of the selection.
    s.toggleAppSelected(editorPro.id());
    EXPECT_FALSE(s.uninstall().selectedAppIDs.contains(editorPro.id()));

    s.setAppsSelected({editor.id(), viewer.id(), gone}, false);
    EXPECT_TRUE(s.uninstall().selectedAppIDs.empty());
    EXPECT_TRUE(s.selectedApps().empty());
}

TEST_F(VorloStoreUninstallTest, RemovableBytesFallBackToTheBundleSize) {
    auto& s = makeStore();
    // With no apps listed the two questions differ: no totals have been measured, but there is
    // nothing left to measure either.
    EXPECT_FALSE(s.hasMeasuredAllRemovableTotals());
    EXPECT_TRUE(s.hasFinishedMeasuringApps());
    editor.bundleSizeBytes = 100;
    viewer.bundleSizeBytes = 30;
    s.setInstalledApps({editor, viewer});
    EXPECT_EQ(s.selectedAppsRemovableBytes(), 0);
    s.setAppsSelected({editor.id(), viewer.id()}, true);
    EXPECT_EQ(s.removableBytes(editor), 100);
    // Nothing has been measured yet, so each app counts with its bundle size: 100 + 30 = 130.
    EXPECT_EQ(s.selectedAppsRemovableBytes(), 130);
    EXPECT_FALSE(s.hasFinishedMeasuringApps());
}

TEST_F(VorloStoreUninstallTest, PlanOrdersItemsAndKeepsLeftoversStayingAppsStillUse) {
    // An installed copy, a protected app and a drive app all match "Editor"
    // by name: the installed one, first in the survivor order, is named.
    protectedApps = {app("Editor", root / "system/Applications/Editor.app", "com.apple.editor")};
    // Editor Pro is remembered from a drive and also installed, so it reaches the planning from
    // two sources.
    remembered = {app("editor", "/Volumes/Ext/Applications/editor.app", "org.drive.editor"),
                  editorPro};
    // The claim is in lower case while the folder on disk starts with "ABCDE12345", so the match
    // has to ignore letter case.
    claims.groupsByAppID[viewer.id()] = {"abcde12345.com.example.editor"};
    auto& s = makeStore();
    s.setInstalledApps({editor, editorPro, viewer, copy});
    s.toggleAppSelected(editor.id());

    // Without the gate the plan could be finished before the next check, and the building flag
    // would be seen only by luck.
    holdPlanning();
    start(s.requestUninstallSelectedApps());
    EXPECT_TRUE(s.uninstall().isBuildingUninstallPlan);
    releasePlanning();
    settle([&] { return s.uninstall().uninstallPlan.has_value(); });
    ASSERT_TRUE(s.uninstall().uninstallPlan);
    EXPECT_FALSE(s.uninstall().isBuildingUninstallPlan);
    const auto& plan = *s.uninstall().uninstallPlan;
    EXPECT_EQ(plan.id, editor.id());
    ASSERT_EQ(plan.apps.size(), 1u);
    const auto& items = plan.apps[0].items;
    std::vector<std::string> order;
    for (const auto& i : items) {
        order.push_back(i.path.substr(i.path.rfind('/') + 1));
    }
    // Bundle, application support, group container, caches, logs. The two entries called "Editor"
    // are the support folder and the log folder, and nothing of Editor Pro appears.
    EXPECT_EQ(order,
              (std::vector<std::string>{"Editor.app", "Editor", "ABCDE12345.com.example.Editor",
                                        "com.example.Editor", "Editor"}));
    EXPECT_EQ(items[0].category, UninstallCategory::bundle);
    EXPECT_TRUE(items[0].isSelected);
    EXPECT_FALSE(items[0].keptForApp);

    // Viewer's name and identifier do not resemble this folder; the group claim alone keeps it.
    EXPECT_EQ(found(plan.apps[0], "ABCDE12345.com.example.Editor").keptForApp, "Viewer");
    EXPECT_EQ(found(plan.apps[0], "Application Support/Editor").keptForApp, "EDITOR");
    // A kept leftover stays in the plan so the user can see it, but it starts unticked.
    EXPECT_FALSE(found(plan.apps[0], "Application Support/Editor").isSelected);
    EXPECT_EQ(found(plan.apps[0], "Logs/Editor").keptForApp, "EDITOR");
    // This folder is named after the identifier, which no staying app has. The copy shares only
    // the name, so it has no claim here.
    EXPECT_FALSE(found(plan.apps[0], "Caches/com.example.Editor").keptForApp);
    EXPECT_TRUE(found(plan.apps[0], "Caches/com.example.Editor").isSelected);
    // The installed survivors were asked about group containers.
    ASSERT_EQ(claimRequests.size(), 1u);
    // Three are the installed apps that stay: Editor Pro, Viewer and the copy. The protected app
    // and the drive app are not among those asked about.
    EXPECT_EQ(claimRequests[0], (std::pair<std::size_t, bool>{3, true}));

    s.dismissUninstallPlan();
    EXPECT_FALSE(s.uninstall().uninstallPlan);
}

TEST_F(VorloStoreUninstallTest, AppsInThePlanAreNotSurvivors) {
    auto& s = makeStore();
    s.setInstalledApps({viewer, copy, editor});
    s.setAppsSelected({editor.id(), copy.id()}, true);
    holdPlanning();
    start(s.requestUninstallSelectedApps());
    // A second request while the first builds is dropped.
    start(s.requestUninstallSelectedApps());
    releasePlanning();
    settle([&] { return s.uninstall().uninstallPlan.has_value(); });
    ASSERT_TRUE(s.uninstall().uninstallPlan);
    // The protected apps are read once for each plan built, so a count of one shows that the
    // second request never started its own build.
    EXPECT_EQ(protectedReads, 1);
    const auto& plan = *s.uninstall().uninstallPlan;
    // Ids sorted: the "Applications" folder sorts before "Backup".
    EXPECT_EQ(plan.id, editor.id() + "|" + copy.id());
    ASSERT_EQ(plan.apps.size(), 2u);
    // The apps keep the installed order, with the copy before Editor, although the plan's id lists
    // them sorted.
    EXPECT_EQ(plan.apps[0].app.name, "EDITOR");
    const auto& shared = found(plan.apps[1], "Application Support/Editor");
    // With only Editor leaving, this same folder is kept for the copy. Here the copy leaves too,
    // so nobody claims it and it is ticked.
    EXPECT_TRUE(shared.isSelected);
    EXPECT_FALSE(shared.keptForApp);
}

TEST_F(VorloStoreUninstallTest, RefusedAndCancelledRequestsLeaveThePlanAlone) {
    auto& s = makeStore();
    s.setInstalledApps({editor, viewer});
    start(s.requestUninstallSelectedApps());
    // With nothing ticked the request is refused at once, so there is no need to wait for the
    // actor.
    EXPECT_FALSE(s.uninstall().isBuildingUninstallPlan);

    s.toggleAppSelected(viewer.id());
    start(s.requestUninstallSelectedApps());
    settle([&] { return s.uninstall().uninstallPlan.has_value(); });
    ASSERT_TRUE(s.uninstall().uninstallPlan);
    // A copy, not a reference, so the last check compares against the plan as it was before the
    // second request.
    const auto earlier = *s.uninstall().uninstallPlan;

    // A second app is ticked so that a finished second plan would differ from the first; otherwise
    // a cancellation that had no effect would go unnoticed.
    s.toggleAppSelected(editor.id());
    holdPlanning();
    auto handle = start(s.requestUninstallSelectedApps());
    EXPECT_TRUE(s.uninstall().isBuildingUninstallPlan);
    // The background read is still held at the gate, so the cancellation is certain to arrive
    // before the plan is complete.
    handle.cancel();
    releasePlanning();
    settle([&] { return !s.uninstall().isBuildingUninstallPlan; });
    EXPECT_FALSE(s.uninstall().isBuildingUninstallPlan);
    EXPECT_EQ(s.uninstall().uninstallPlan, earlier);
}

// The input is deliberately out of order. Size counts only within a category, so "other" comes
// last despite its 99 bytes. Among the caches, the two of 5 bytes keep their input order and the
// one of 1 byte follows.
TEST(UninstallPlanningTest, ItemOrderIsCategoryThenLargestFirstAndStable) {
    std::vector<UninstallItem> items = {
        item("/a/log", UninstallCategory::logs, 10),
        item("/a/small", UninstallCategory::caches, 1),
        item("/a/first", UninstallCategory::caches, 5),
        item("/a/second", UninstallCategory::caches, 5),
        item("/a/other", UninstallCategory::other, 99),
        item("/a/daemon", UninstallCategory::launchDaemons, 1),
        item("/a/agent", UninstallCategory::launchAgents, 1),
        item("/a/prefs", UninstallCategory::preferences, 1),
        item("/a/state", UninstallCategory::savedState, 1),
        item("/a/group", UninstallCategory::groupContainers, 1),
        item("/a/container", UninstallCategory::containers, 1),
        item("/a/dot", UninstallCategory::homeFolderData, 1),
        item("/a/support", UninstallCategory::applicationSupport, 1),
        item("/a/App.app", UninstallCategory::bundle, 0),
    };
    UninstallPlanning::sortForReview(items);
    std::vector<std::string> order;
    for (const auto& i : items) {
        // Cuts off the leading "/a/" so that only the names are compared.
        order.push_back(i.path.substr(3));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"App.app", "support", "dot", "container", "group",
                                               "first", "second", "small", "state", "log", "prefs",
                                               "agent", "daemon", "other"}));
}

TEST(UninstallPlanningTest, DriveAppsListedOrBeingRemovedAreNotSurvivorsTwice) {
    const auto listed = app("Listed", "/Volumes/X/Applications/Listed.app");
    const auto removed = app("Removed", "/Volumes/X/Applications/Removed.app");
    const auto away = app("Away", "/Volumes/Y/Applications/Away.app");
    const auto guarded = app("Guarded", "/System/Applications/Guarded.app");
    // The drive list repeats the listed app under a path with "..", which has to be recognised as
    // the same bundle, and it contains the app being removed, which has to drop out. The result
    // runs installed, protected, drive.
    auto all = UninstallPlanning::survivors(
        {listed}, {removed.id()}, {guarded},
        {app("Listed", "/Volumes/X/Applications/Sub/../Listed.app"), removed, away});
    std::vector<std::string> names;
    for (const auto& a : all) {
        names.push_back(a.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Listed", "Guarded", "Away"}));
}

}  // namespace vorlo::testing

namespace vorlo::testing {

TEST(UninstallPlanningTest, ALeftoverNameSpellsAnIdentifierOnlyWhereItsFolderIsNamedSo) {
    using C = UninstallCategory;
    // The category decides how a name is read. Caches and logs use the whole name, and application
    // support needs a dot and no space. Preferences and saved state must carry their own suffix,
    // which is then cut off; for ".plist" letter case matters. A container's name is taken as it
    // stands, even with a space.
    const struct {
        const char* name;
        C category;
        std::optional<std::string> bundleID;
    } cases[] = {
        {"com.example.tool", C::caches, "com.example.tool"},
        {"com.example.tool", C::logs, "com.example.tool"},
        {"Example Tool.app.data", C::applicationSupport, std::nullopt},  // a space
        {"ExampleTool", C::applicationSupport, std::nullopt},            // no dot
        {"com.example.tool.plist", C::preferences, "com.example.tool"},
        {"com.example.tool.PLIST", C::preferences, std::nullopt},
        {"com.example.tool.json", C::preferences, std::nullopt},
        {"Example Tool", C::containers, "Example Tool"},
        {"com.example.tool.savedState", C::savedState, "com.example.tool"},
        {"com.example.tool", C::savedState, std::nullopt},
        {"com.example.tool", C::groupContainers, std::nullopt},
        {"com.example.tool.plist", C::launchAgents, std::nullopt},
        {"com.example.tool", C::other, std::nullopt},
    };
    for (const auto& c : cases) {
        // The parent folder is the same made-up "X" for each case, so the result can come only
        // from the name and the category passed in.
        EXPECT_EQ(UninstallPlanning::bundleIDNaming("/Users/u/Library/X/" + std::string(c.name),
                                                    c.category),
                  c.bundleID)
            << c.name << " " << rawValue(c.category);
    }
}

TEST(UninstallPlanningTest, TheFirstAppThatNamesOrClaimsALeftoverIsItsClaimant) {
    const std::string home = "/Users/u";
    const auto editor = app("Editor", "/Applications/Editor.app", "com.example.editor");
    const auto viewer = app("Viewer", "/Applications/Viewer.app", "com.example.viewer");
    // Has the same identifier as the first app, so two apps could claim the same caches and the
    // order of the list has to settle it.
    const auto other = app("Other Editor", "/Applications/Other.app", "com.example.editor");
    AppGroupClaims claims;
    claims.groupsByAppID[viewer.id()] = {"abcde12345.com.example.shared"};
    const std::vector<InstalledApp> apps{editor, viewer, other};
    auto claimant = [&](const std::string& relative) -> std::optional<std::string> {
        auto found =
            UninstallPlanning::appClaimingLeftover(home + "/" + relative, apps, claims, home);
        return found ? std::optional(found->name) : std::nullopt;
    };
    EXPECT_EQ(claimant("Library/Caches/com.example.editor"), "Editor");  // the first of two
    EXPECT_EQ(claimant("Library/Application Support/Viewer"), "Viewer");
    // A claimed app group, written in another letter case.
    EXPECT_EQ(claimant("Library/Group Containers/ABCDE12345.com.example.SHARED"), "Viewer");
    // The same prefix is not enough: a group container is claimed only by its full name.
    EXPECT_EQ(claimant("Library/Group Containers/ABCDE12345.com.example.other"), std::nullopt);
    EXPECT_EQ(claimant("Library/Caches/com.example.gone"), std::nullopt);
    // Outside the leftover folders nothing claims anything.
    EXPECT_EQ(claimant("Documents/Editor"), std::nullopt);
    // The folder that holds the leftovers is not itself a leftover, so no app can claim it.
    EXPECT_EQ(claimant("Library/Caches"), std::nullopt);
}

}  // namespace vorlo::testing

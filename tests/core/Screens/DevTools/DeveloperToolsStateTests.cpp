/*
 * Checks how the developer tools screen turns scan results into rows, chip counts, selections and
 * messages. The first tests fill a plain set of lists and build a DeveloperListPlan from it, so
 * filtering, sorting and merging with the previous scan are checked without a store. A second
 * group feeds recorded simulator answers through DevScanner, then reorders those devices and
 * runtimes in plans. The last group runs DeveloperToolsState over a fixture store, where a plan is
 * rebuilt after a change of filter, sort or selection, because a plan shows the inputs as they
 * were when it was made.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/Developer/DevScanner.hpp"
#include "core/Screens/DevTools/DeveloperToolsState.hpp"
#include "core/Screens/ScreensStoreFixture.hpp"
#include "core/Utilities/ByteFormatter.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;
using Kind = DeveloperListRowID::Kind;
using TimePoint = std::chrono::system_clock::time_point;

// A fixed instant rather than the current time, so ages are exact offsets and date order cannot
// change between runs. A helper called with ageDays 5 gives a date 120 hours before this one.
const TimePoint kBase{1'800'000'000s};

// Sets just the level and the headline; the other fields keep their defaults.
SafetyInfo verdict(SafetyLevel level, const std::string& headline) {
    SafetyInfo info;
    info.level = level;
    info.headline = headline;
    return info;
}

// One name serves as key, display name and headline, so a test can find the tool by whichever it
// reads back. A larger ageDays means an older tool.
DevTool devTool(const std::string& name, SafetyLevel level, std::int64_t size, int ageDays = 0,
                bool detected = true, std::vector<std::string> paths = {}) {
    // Without explicit paths the tool gets a folder made from its name, such as /h/.cache/npm. The
    // cleanup test lists that very string among the removed paths, so the two must stay in step.
    if (paths.empty()) {
        paths = {"/h/.cache/" + name};
    }
    return DevTool(name, name, paths, size, {}, kBase - 24h * ageDays, false, detected,
                   verdict(level, name), ReinstallSafetyStatus::notApplicable);
}

// The path is the root and the folder joined by a slash. Callers that go through project() pass an
// empty root, since project() fills in the real one. An empty headline falls back to the folder
// name.
ProjectCacheArtifact artifact(const std::string& root, const std::string& folder, SafetyLevel level,
                              std::int64_t size, int ageDays = 0,
                              std::optional<ProjectCheckFirstReason> reason = std::nullopt,
                              const std::string& headline = {}) {
    return ProjectCacheArtifact{DeletableArtifactKind::nodeModules,
                                root + "/" + folder,
                                root,
                                size,
                                kBase - 24h * ageDays,
                                false,
                                verdict(level, headline.empty() ? folder : headline),
                                ReinstallSafetyStatus::reinstallable,
                                GitWorktreeStatus::clean,
                                reason};
}

// Takes the artefacts by value because it rewrites them before moving them into the group. The
// root comes from the name, so two calls with the same name describe the same project, live or
// saved.
ProjectGroup project(const std::string& name, std::vector<ProjectCacheArtifact> artifacts,
                     std::vector<ProjectType> types = {}) {
    const std::string root = "/h/code/" + name;
    // Keeps what follows the last slash and puts it under this project's root. For "mid",
    // "/target" becomes "/h/code/mid/target". A folder name that itself held a slash would lose
    // its first part here.
    for (auto& a : artifacts) {
        a.projectRoot = root;
        a.path = root + "/" + a.path.substr(a.path.rfind('/') + 1);
    }
    return ProjectGroup{name, root, std::move(types), std::move(artifacts)};
}

// The lists a plan is made from, owned by the test.
struct Lists {
    std::vector<DevTool> tools;
    std::vector<SimulatorDevice> simulators;
    std::vector<SimulatorDevice> running;
    std::vector<SimulatorRuntime> runtimes;
    std::vector<ProjectGroup> groups;
    DeveloperLastScanRows saved;
    std::set<std::string> removedPaths;

    // Builds a new plan from the lists as they are now, so a test changes a field and calls this
    // again to see the effect. The callback is the removal test the plan uses to leave out rows
    // that were already cleaned up.
    DeveloperListPlan plan(SafetyFilter filter, SortOption sort, bool scanningProjects = false) {
        return DeveloperListPlan::make(
            {tools, simulators, running, runtimes, groups, saved, filter, sort,
             [this](const std::vector<std::string>& paths) {
                 // An item counts as removed only when every one of its paths is in the set. The
                 // check for an empty list is needed because all_of is true over an empty range,
                 // which would make an item without paths look removed.
                 return !paths.empty() && std::all_of(paths.begin(), paths.end(), [&](auto& p) {
                     return removedPaths.contains(p);
                 });
             },
             scanningProjects});
    }
    // Turns the plan's entries back into names in display order, with "~" in front of rows from
    // the previous scan, so one list of strings checks order and origin together.
    std::vector<std::string> toolNames(const DeveloperListPlan& plan) const {
        std::vector<std::string> names;
        for (const auto& entry : plan.toolEntries) {
            // A tool entry's index points straight into the list it came from, the saved one or
            // the live one. Reading the wrong list would give another tool's name or run past the
            // end.
            const auto& list = entry.isFromLastScan ? saved.devTools : tools;
            names.push_back((entry.isFromLastScan ? "~" : "") + list[entry.index].toolName);
        }
        return names;
    }
    std::vector<std::string> projectNames(const DeveloperListPlan& plan) const {
        std::vector<std::string> names;
        for (const auto& key : plan.projectRows) {
            // Saved projects take two steps, unlike saved tools: groupIndex is a place in
            // lastScanProjectGroups, which holds the place in the saved list. In the sorting test
            // below, index 0 leads to 1, and saved group 1 is "old".
            const auto& group =
                key.isFromLastScan ? saved.projectGroups[plan.lastScanProjectGroups[key.groupIndex]]
                                   : groups[key.groupIndex];
            names.push_back((key.isFromLastScan ? "~" : "") + group.displayName);
        }
        return names;
    }
};

// Expected chip numbers for the three filters. The first one is passed in rather than added up, so
// each expectation spells out all three.
std::map<SafetyFilter, int> counts(int all, int safe, int checkFirst) {
    return {{SafetyFilter::all, all},
            {SafetyFilter::safe, safe},
            {SafetyFilter::checkFirst, checkFirst}};
}

TEST(DeveloperListPlan, ToolsAreFilteredSortedAndMergedWithThePreviousScan) {
    Lists lists;
    // Sizes and ages are picked so that each sort gives a different order. "beta", "Alpha" and the
    // saved "delta" share size 30 to test ties, while "unsure" and "absent" are large enough to
    // come near the top if they were let through.
    lists.tools = {devTool("beta", SafetyLevel::safe, 30, 5),
                   devTool("Alpha", SafetyLevel::medium, 30, 1),
                   devTool("unsure", SafetyLevel::unknown, 99),
                   devTool("charlie", SafetyLevel::safe, 10, 9),
                   devTool("hidden", SafetyLevel::medium, 5),
                   devTool("absent", SafetyLevel::safe, 70, 0, false)};
    // "hidden" is live (under another filter): its saved twin never shows. A
    // saved tool that was not detected never shows either.
    lists.saved.devTools = {devTool("hidden", SafetyLevel::safe, 5),
                            devTool("delta", SafetyLevel::safe, 30, 3),
                            devTool("gone", SafetyLevel::safe, 80, 0, false)};
    struct Case {
        SafetyFilter filter;
        SortOption sort;
        std::vector<std::string> names;
    };
    // Ties keep their input order in both directions, so the ascending list is not the descending
    // one reversed: "beta", "Alpha", "~delta" read the same way in both. Under the safe filter
    // "hidden" stays away although its saved twin is safe, because the live tool with that
    // identity is Check First.
    const std::vector<Case> cases = {
        // Equal sizes keep live rows first, then the saved one.
        {SafetyFilter::all, SortOption::sizeDesc, {"beta", "Alpha", "~delta", "charlie", "hidden"}},
        {SafetyFilter::all, SortOption::sizeAsc, {"hidden", "charlie", "beta", "Alpha", "~delta"}},
        {SafetyFilter::all,
         SortOption::dateNewest,
         {"hidden", "Alpha", "~delta", "beta", "charlie"}},
        {SafetyFilter::all,
         SortOption::dateOldest,
         {"charlie", "beta", "~delta", "Alpha", "hidden"}},
        {SafetyFilter::all, SortOption::nameAZ, {"Alpha", "beta", "charlie", "~delta", "hidden"}},
        {SafetyFilter::safe, SortOption::sizeDesc, {"beta", "~delta", "charlie"}},
        {SafetyFilter::checkFirst, SortOption::sizeDesc, {"Alpha", "hidden"}},
    };
    for (const auto& c : cases) {
        const auto plan = lists.plan(c.filter, c.sort);
        EXPECT_EQ(lists.toolNames(plan), c.names) << rawValue(c.filter) << " " << rawValue(c.sort);
        // Detected live tools and the saved tool not yet live, never "Not Sure".
        EXPECT_EQ(plan.chipCounts, counts(5, 3, 2));
        // Counts live rows only and does not change with the filter: beta, Alpha, charlie and
        // hidden. The chips reach 5 because they also count the saved "delta".
        EXPECT_EQ(plan.totalRowCount, 4);
    }
    // The saved tool's position is its place in the whole saved list.
    const auto plan = lists.plan(SafetyFilter::safe, SortOption::sizeDesc);
    // Index 1 is where "delta" stands in saved.devTools, after the skipped "hidden". If the plan
    // numbered only the saved tools it kept, this would be 0 and the row would show the wrong
    // tool.
    EXPECT_EQ(plan.toolEntries[1],
              (DeveloperListPlan::ToolEntry{lists.saved.devTools[1].id(), 1, true}));
    EXPECT_EQ(plan.lastScanTools, (std::vector<std::size_t>{1}));
}

TEST(DeveloperListPlan, ProjectsSortByTheirWholeSizeAndShowWhatTheFilterLeaves) {
    Lists lists;
    lists.groups = {
        project("big", {artifact("", "node_modules", SafetyLevel::medium, 1'000'000'000),
                        artifact("", ".next", SafetyLevel::safe, 10'000'000)}),
        project("mid", {artifact("", "target", SafetyLevel::safe, 500'000'000)}),
        project("empty", {}),
        project("back", {artifact("", "node_modules", SafetyLevel::safe, 5)}),
    };
    // The three saved groups cover three outcomes: "back" is dropped because it is live, "old" is
    // shown, and "oldEmpty" passes the merge but gets no row because it has no artefacts.
    lists.saved.projectGroups = {
        lists.groups[3], project("old", {artifact("", "venv", SafetyLevel::safe, 700'000'000)}),
        project("oldEmpty", {})};
    const auto plan = lists.plan(SafetyFilter::safe, SortOption::sizeDesc);
    // "big" sorts by 1.01 GB though only its 10 MB artefact shows; groups
    // without artefacts never show; "back" is live, so its saved copy is not.
    EXPECT_EQ(lists.projectNames(plan), (std::vector<std::string>{"big", "~old", "mid", "back"}));
    // Merging comes before the check for artefacts, so "oldEmpty" at place 2 is still listed here
    // although no row refers to it.
    EXPECT_EQ(plan.lastScanProjectGroups, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(plan.projectRows[1],
              (DeveloperListPlan::ProjectKey{"project-group-/h/code/old", 0, true}));
    // Pairs of live group index and artefact index that the filter lets through. The first, {0,
    // 1}, is the .next folder of "big"; its node_modules at {0, 0} is Check First. Group 2 is
    // empty, and saved projects add no pairs.
    EXPECT_EQ(plan.eligibleArtifactPairs,
              (std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}, {1, 0}, {3, 0}}));
    EXPECT_EQ(lists.projectNames(lists.plan(SafetyFilter::checkFirst, SortOption::sizeDesc)),
              (std::vector<std::string>{"big"}));
}

TEST(DeveloperListPlan, ASafeCleanupTakesArtefactsOutOfTheListButNotOffTheChips) {
    Lists lists;
    lists.groups = {project("app", {artifact("", "node_modules", SafetyLevel::safe, 10)})};
    lists.saved.projectGroups = {
        project("old", {artifact("", "node_modules", SafetyLevel::safe, 10)})};
    lists.tools = {devTool("npm", SafetyLevel::safe, 10)};
    // The saved project's path is listed too, to show that the removal test is not applied to it.
    // These strings must match the paths that devTool() and project() build.
    lists.removedPaths = {"/h/code/app/node_modules", "/h/code/old/node_modules", "/h/.cache/npm"};
    const auto plan = lists.plan(SafetyFilter::all, SortOption::sizeDesc);
    // The live project and tool leave; the saved project has no removal test.
    EXPECT_EQ(lists.projectNames(plan), (std::vector<std::string>{"~old"}));
    EXPECT_TRUE(plan.toolEntries.empty());
    EXPECT_TRUE(plan.eligibleArtifactPairs.empty());
    // The chips still count the removed live artefact and tool, plus the saved artefact, which
    // makes three safe items. The total below leaves out the saved one and gives 2.
    EXPECT_EQ(plan.chipCounts, counts(3, 3, 0));
    EXPECT_EQ(plan.totalRowCount, 2);
}

// Rows are added from the bottom section upwards: projects, runtimes, simulators, then tools. Each
// new section takes over the first row ID, which proves the order of the sections.
TEST(DeveloperListPlan, NoRowsCountNothingAndTheFirstRowFollowsTheSections) {
    Lists lists;
    auto plan = lists.plan(SafetyFilter::all, SortOption::sizeDesc);
    EXPECT_EQ(plan.chipCounts, counts(0, 0, 0));
    EXPECT_TRUE(plan.nothingMatchesFilter());
    // With no rows at all there is also no row to scroll to, so the ID is empty rather than the
    // header of an empty section.
    EXPECT_FALSE(plan.hasLastScanRows);
    EXPECT_EQ(plan.firstRowID, std::nullopt);
    // A running project search gives the project header to scroll to.
    EXPECT_EQ(lists.plan(SafetyFilter::all, SortOption::sizeDesc, true).firstRowID,
              (DeveloperListRowID{Kind::projects, {}}));

    lists.groups = {project("app", {artifact("", "node_modules", SafetyLevel::safe, 10)})};
    EXPECT_EQ(lists.plan(SafetyFilter::all, SortOption::sizeDesc).firstRowID,
              (DeveloperListRowID{Kind::projects, {}}));
    SimulatorRuntime runtime;
    runtime.id = "R1";
    runtime.safetyInfo = verdict(SafetyLevel::medium, "iOS 17.2 Runtime");
    lists.runtimes = {runtime};
    EXPECT_EQ(lists.plan(SafetyFilter::all, SortOption::sizeDesc).firstRowID,
              (DeveloperListRowID{Kind::runtimes, {}}));
    SimulatorDevice device{};
    device.safetyInfo = verdict(SafetyLevel::medium, "iPhone");
    // One running device is enough to give the simulator section a header, even with no shut-down
    // device in the lists.
    lists.running = {device};
    EXPECT_EQ(lists.plan(SafetyFilter::all, SortOption::sizeDesc).firstRowID,
              (DeveloperListRowID{Kind::simulators, {}}));
    // A first tool from the previous scan is passed over; a live one is the target.
    lists.saved.devTools = {devTool("saved", SafetyLevel::safe, 99)};
    lists.tools = {devTool("live", SafetyLevel::safe, 1)};
    plan = lists.plan(SafetyFilter::all, SortOption::sizeDesc);
    EXPECT_EQ(lists.toolNames(plan), (std::vector<std::string>{"~saved", "live"}));
    // The target is the simulator header, not "live" in second place: only the first tool is
    // looked at. Sorting by ascending size puts "live" (1) ahead of "saved" (99), and then the
    // live tool becomes the target.
    EXPECT_EQ(plan.firstRowID, (DeveloperListRowID{Kind::simulators, {}}));
    plan = lists.plan(SafetyFilter::all, SortOption::sizeAsc);
    EXPECT_EQ(plan.firstRowID, (DeveloperListRowID{Kind::tool, lists.tools[0].id()}));
    EXPECT_TRUE(plan.hasLastScanRows);
}

// ---- Simulators and runtimes from the simulator tool's recorded answers ----

class DeveloperSimulatorOrdering : public testing::DevScanFixture {
  protected:
    // The recorded answers must be installed before the listing is taken. Both discoveries then
    // use that one listing, so devices and runtimes come from the same set of answers.
    void SetUp() override {
        DevScanFixture::SetUp();
        installRecordedSimctl(root / "OtherSet", root / "system/CoreSimulator/Volumes");
        auto listing = DevScanner::DeviceListingOnce::live();
        found = DevScanner::discoverSimulatorsWithoutSizes(ScanAccess::full, *listing);
        runtimes = DevScanner::discoverSimulatorRuntimes(kBase, true, *listing);
    }

    // Walks the IDs on the outside and the devices on the inside, so the result keeps the plan's
    // order. An ID that matches no device is left out, which makes the list too short and fails
    // the comparison.
    std::vector<std::string> names(const std::vector<UUID>& ids,
                                   const std::vector<SimulatorDevice>& devices) const {
        std::vector<std::string> result;
        for (const auto& id : ids) {
            for (const auto& device : devices) {
                if (device.id == id) {
                    result.push_back(device.deviceName);
                    break;
                }
            }
        }
        return result;
    }

    DevScanner::SimulatorListing found;
    std::vector<SimulatorRuntime> runtimes;
};

TEST_F(DeveloperSimulatorOrdering, DevicesOrderBySizeDateAndNameWithStableTies) {
    // The code below reads shutdown[0], shutdown[1] and running[0], so a wrong count has to stop
    // the test here.
    ASSERT_EQ(found.shutdown.size(), 2u);
    ASSERT_EQ(found.running.size(), 2u);
    // The recorded iPhone 15 (booted) and the watch (never booted), plus two
    // copies: one of 5 GB, one unmeasured that was never booted either.
    Lists lists;
    SimulatorDevice phone = found.shutdown[0];
    SimulatorDevice watch = found.shutdown[1];
    phone.sizeOnDisk = 2'000'000'000;
    watch.sizeOnDisk = 0;
    SimulatorDevice big = phone;
    // The copies need IDs of their own. With the phone's ID, "big" would count as the same device
    // as the live phone and be dropped from the saved rows.
    big.id = *UUID::fromString("77777777-7777-4777-8777-777777777777");
    big.deviceName = "big";
    big.sizeOnDisk = 5'000'000'000;
    big.lastBootedAt = *phone.lastBootedAt + 24h;
    big.safetyInfo.headline = "iPhone 15 \u00B7 iOS 9.3";
    SimulatorDevice unmeasured = watch;
    unmeasured.id = *UUID::fromString("88888888-8888-4888-8888-888888888888");
    unmeasured.deviceName = "unmeasured";
    // No size is not the same value as the watch's size of 0, yet the two are expected to sort as
    // equals. That is why "watch" stays before "unmeasured" in both size orders.
    unmeasured.sizeOnDisk.reset();
    unmeasured.safetyInfo.headline = "APPLE WATCH";
    lists.simulators = {phone, watch, unmeasured};
    // The second saved device is also running now, so only "big" at place 0 should remain in
    // lastScanSimulators.
    lists.saved.simulatorDevices = {big, found.running[0]};
    lists.running = found.running;

    // A lookup list for turning IDs back into names and headlines. It includes the saved "big",
    // which is not among the live simulators.
    std::vector<SimulatorDevice> all = {phone, watch, unmeasured, big};
    const std::string watchName = watch.deviceName;
    struct Case {
        SortOption sort;
        std::vector<std::string> names;
    };
    // A device that was never booted counts as older than one with a date: last when the newest
    // come first, first when the oldest do. The watch and its copy tie there as well and keep
    // their live order.
    const std::vector<Case> cases = {
        {SortOption::sizeDesc, {"big", "iPhone 15", watchName, "unmeasured"}},
        {SortOption::sizeAsc, {watchName, "unmeasured", "iPhone 15", "big"}},
        {SortOption::dateNewest, {"big", "iPhone 15", watchName, "unmeasured"}},
        {SortOption::dateOldest, {watchName, "unmeasured", "iPhone 15", "big"}},
    };
    for (const auto& c : cases) {
        const auto plan = lists.plan(SafetyFilter::all, c.sort);
        EXPECT_EQ(names(plan.sortedSimulatorIDs(), all), c.names) << rawValue(c.sort);
        // The saved device that runs now is not shown again; the running ones
        // come after the section, in store order.
        EXPECT_EQ(plan.lastScanSimulators, (std::vector<std::size_t>{0}));
        EXPECT_EQ(plan.visibleRunningSimulators, (std::vector<std::size_t>{0, 1}));
        EXPECT_EQ(plan.visibleSimulatorIndices, (std::vector<std::size_t>{0, 1, 2}));
    }
    // Names: whole headlines, case ignored, digits as characters ("17.2" before "9.3").
    const auto byName = lists.plan(SafetyFilter::all, SortOption::nameAZ);
    std::vector<std::string> headlines;
    for (const auto& id : byName.sortedSimulatorIDs()) {
        for (const auto& device : all) {
            if (device.id == id) {
                headlines.push_back(device.safetyInfo.headline);
            }
        }
    }
    EXPECT_EQ(headlines,
              (std::vector<std::string>{"APPLE WATCH", watch.safetyInfo.headline,
                                        "iPhone 15 \u00B7 iOS 17.2", "iPhone 15 \u00B7 iOS 9.3"}));
    // Simulators are all Check First: the safe filter hides the whole section.
    const auto safe = lists.plan(SafetyFilter::safe, SortOption::sizeDesc);
    EXPECT_FALSE(safe.simulatorSectionVisible);
    // The four are the three shut-down devices and the saved "big". The two running devices are
    // not counted in the chips.
    EXPECT_EQ(safe.chipCounts, counts(4, 0, 4));
}

TEST_F(DeveloperSimulatorOrdering, RuntimesOrderWithLiveRowsFirstOnEqualKeys) {
    ASSERT_GE(runtimes.size(), 3u);
    Lists lists;
    lists.runtimes = {runtimes[0], runtimes[1]};
    // All three runtimes get the same size, so nothing but the tie rule decides their order, and
    // both size directions must give the same list.
    lists.runtimes[1].sizeBytes = runtimes[0].sizeBytes;
    SimulatorRuntime saved = runtimes[2];
    saved.sizeBytes = runtimes[0].sizeBytes;
    saved.lastUsedAt.reset();
    // The first saved runtime repeats a live one and must not appear twice. Only the second is
    // added, after the live rows.
    lists.saved.simulatorRuntimes = {runtimes[0], saved};
    for (SortOption sort : {SortOption::sizeDesc, SortOption::sizeAsc}) {
        const auto plan = lists.plan(SafetyFilter::all, sort);
        EXPECT_EQ(plan.sortedRuntimeIDs(),
                  (std::vector<std::string>{runtimes[0].id, runtimes[1].id, saved.id}));
        EXPECT_TRUE(plan.sortedRuntimes[2].isFromLastScan);
        EXPECT_EQ(plan.visibleRuntimeIndices, (std::vector<std::size_t>{0, 1}));
    }
    // Without a last use, a runtime sorts after dated ones when newest come first.
    lists.runtimes[0].lastUsedAt = kBase - 24h;
    lists.runtimes[1].lastUsedAt = kBase;
    EXPECT_EQ(lists.plan(SafetyFilter::all, SortOption::dateNewest).sortedRuntimeIDs(),
              (std::vector<std::string>{runtimes[1].id, runtimes[0].id, saved.id}));
    EXPECT_EQ(lists.plan(SafetyFilter::all, SortOption::dateOldest).sortedRuntimeIDs(),
              (std::vector<std::string>{saved.id, runtimes[0].id, runtimes[1].id}));
}

// ---- The state over a store ----

class DeveloperToolsStateTest : public testing::ScreensStoreFixture {
  protected:
    void SetUp() override {
        ScreensStoreFixture::SetUp();
        makeStore();
    }

    // Builds a tool from several relative folders, all turned into full paths. The size belongs to
    // the tool as a whole and is not divided among its folders.
    DevTool homeTool(const std::string& key, SafetyLevel level, std::int64_t size,
                     std::vector<std::string> relatives) {
        std::vector<std::string> paths;
        for (const auto& r : relatives) {
            paths.push_back(at(r));
        }
        return DevTool(key, key, paths, size, {}, kBase, false, true, verdict(level, key),
                       ReinstallSafetyStatus::notApplicable);
    }
    // The project name must be the one later given to homeProject(). Unlike project(), that helper
    // does not rewrite paths, so a different name would leave the artefact outside its group's
    // root.
    ProjectCacheArtifact homeArtifact(const std::string& project, const std::string& folder,
                                      SafetyLevel level, std::int64_t size,
                                      std::optional<ProjectCheckFirstReason> reason = {},
                                      GitWorktreeStatus git = GitWorktreeStatus::clean) {
        auto a = artifact(at("code/" + project), folder, level, size, 0, reason);
        a.gitStatus = git;
        return a;
    }
    ProjectGroup homeProject(const std::string& name, std::vector<ProjectCacheArtifact> artifacts,
                             std::vector<ProjectType> types = {}) {
        return ProjectGroup{name, at("code/" + name), std::move(types), std::move(artifacts)};
    }

    // Made on first use and then kept for the rest of the test, so filter, sort and expanded
    // projects carry over from one step to the next. The hook reads the saved member each time it
    // is called, so a test may assign saved rows after the state exists.
    DeveloperToolsState& state() {
        if (!state_) {
            DeveloperToolsState::Hooks hooks;
            hooks.savedRows = [this] { return saved; };
            state_.emplace(*store, *defaults, hooks);
        }
        return *state_;
    }
    // Makes a new plan from the store, the settings and the saved rows as they are now. Plans made
    // before a change are out of date, so tests call this again after each step.
    DeveloperListPlan plan() { return state().plan(saved); }
    // One click on the select-all control.
    void clickSelectAll() { state().applySelectAll(state().selectAll(plan()).toggled()); }

    DeveloperLastScanRows saved;
    std::optional<DeveloperToolsState> state_;
};

TEST_F(DeveloperToolsStateTest, StoredSettingsAndTheOverviewVisit) {
    // With nothing stored the filter is safe. A stored text that is not recognised falls back to
    // all instead, so the two cases must not be merged.
    EXPECT_EQ(state().savedFilter(), SafetyFilter::safe);
    // Both values differ from the expected ones in letter case alone, which shows that stored
    // settings are matched exactly. The unknown sort falls back to largest first.
    defaults->setString(DeveloperToolsState::filterKey, "Safe");
    defaults->setString(DeveloperToolsState::sortKey, "SIZEASC");
    EXPECT_EQ(state().currentFilter(), SafetyFilter::all);
    EXPECT_EQ(state().currentSort(), SortOption::sizeDesc);
    // A valid stored "all" makes sure that the safe filter seen next comes from the overview visit
    // and not from the setting.
    defaults->setString(DeveloperToolsState::filterKey, "all");
    // The overview opens the tab on its safe rows when it has some.
    fillDeveloper(
        {}, {homeProject("app", {homeArtifact("app", "node_modules", SafetyLevel::safe, 9)})});
    store->openFromOverview(OverviewCategory::devTools);
    EXPECT_EQ(state().currentFilter(), SafetyFilter::safe);
    // Choosing a filter by hand ends the visit, so the choice counts at once and the visit no
    // longer overrides it.
    state().setFilter(SafetyFilter::all);
    EXPECT_EQ(store->safetyFilterVisitTab(), std::nullopt);
    EXPECT_EQ(state().currentFilter(), SafetyFilter::all);
}

TEST_F(DeveloperToolsStateTest, SelectAllGoesSafeFirstOnlyUnderAllWithCheckFirstRows) {
    fillDeveloper({homeTool("npm-cache", SafetyLevel::safe, 100, {".npm"})},
                  {homeProject("app", {homeArtifact("app", "node_modules", SafetyLevel::safe, 10),
                                       homeArtifact("app", ".next", SafetyLevel::medium, 20)})});
    ASSERT_EQ(store->devTools().size(), 1u);
    ASSERT_EQ(store->projectGroups().size(), 1u);
    const std::string npm = store->devTools()[0].id();
    const std::string modules = at("code/app/node_modules");
    const std::string next = at("code/app/.next");

    state().setFilter(SafetyFilter::all);
    // With safe and Check First rows both listed, selecting takes separate steps: a click picks
    // the safe rows, the link adds the Check First ones, and a click with everything selected
    // clears it all.
    auto model = state().selectAll(plan());
    EXPECT_TRUE(model.isSafeFirst);
    clickSelectAll();
    EXPECT_EQ(store->scanSelection().devToolIDs, std::set<std::string>{npm});
    EXPECT_EQ(store->scanSelection().artifactIDs, std::set<std::string>{modules});
    auto link = state().selectAll(plan()).checkFirstLink();
    ASSERT_TRUE(link.has_value());
    // The link's change adds to the selection instead of replacing it: "modules" from the earlier
    // click stays and "next" joins it.
    state().applySelectAll(link->change);
    EXPECT_EQ(store->scanSelection().artifactIDs, (std::set<std::string>{modules, next}));
    clickSelectAll();
    EXPECT_TRUE(store->scanSelection().devToolIDs.empty());
    EXPECT_TRUE(store->scanSelection().artifactIDs.empty());

    // Check First alone: an ordinary select-all over the listed rows.
    state().setFilter(SafetyFilter::checkFirst);
    EXPECT_FALSE(state().selectAll(plan()).isSafeFirst);
    clickSelectAll();
    EXPECT_EQ(store->scanSelection().artifactIDs, std::set<std::string>{next});
    EXPECT_TRUE(store->scanSelection().devToolIDs.empty());
    clickSelectAll();
    EXPECT_TRUE(store->scanSelection().artifactIDs.empty());

    // Keys whose rows are gone select nothing; deselecting an id still clears it.
    using Key = DeveloperSelectAllKey;
    // The first list holds keys to select, the second keys to deselect. Selecting needs a row that
    // exists, so these four unknown keys leave the selection empty.
    state().applySelectAll({{Key::tool("dev:gone"), Key::artifact(at("code/app"), at("x")),
                             Key::runtime("R"), Key::simulator(UUID{})},
                            {}});
    EXPECT_EQ(store->scanSelection(), ScanSelection{});
    store->setDevToolSelected(npm, true);
    state().applySelectAll({{}, {Key::tool(npm)}});
    EXPECT_TRUE(store->scanSelection().devToolIDs.empty());
}

TEST_F(DeveloperToolsStateTest, ProjectCardsSummariseTheirShownArtefacts) {
    using Reason = ProjectCheckFirstReason;
    fillDeveloper({}, {homeProject("web",
                                   {homeArtifact("web", "node_modules", SafetyLevel::medium, 3000,
                                                 Reason::usedRecently),
                                    homeArtifact("web", ".next", SafetyLevel::safe, 1000)},
                                   {ProjectType::node, ProjectType::xcode}),
                       homeProject("lib", {homeArtifact("lib", "target", SafetyLevel::medium, 50),
                                           homeArtifact("lib", ".venv", SafetyLevel::safe, 70)})});
    ASSERT_EQ(store->projectGroups().size(), 2u);
    // Builds a new plan on each call, so the card reflects the current filter, sort, expansion and
    // saved rows. It reports a missing card with ADD_FAILURE because a fatal gtest assertion
    // cannot be used in a function that returns a value.
    auto cardOf = [&](const std::string& name) {
        const auto p = plan();
        for (const auto& key : p.projectRows) {
            auto card = state().projectCard(key, p, saved);
            if (card.displayName == name) {
                return card;
            }
        }
        ADD_FAILURE() << "no card " << name;
        return ProjectCardState{};
    };

    state().setFilter(SafetyFilter::all);
    auto web = cardOf("web");
    // One shown artefact has a Check First reason, so its text replaces the list of headlines. The
    // level is the more careful of the two, and the size is the sum of what is shown, 3000 + 1000.
    EXPECT_EQ(web.summary, summary(Reason::usedRecently));
    EXPECT_EQ(web.level, SafetyLevel::medium);
    EXPECT_EQ(web.formattedSize, formatBytes(4000));
    EXPECT_EQ(web.iconAccessibilityLabel, "Project, Node, Xcode");
    EXPECT_EQ(web.checkboxAccessibilityLabel, "Select all web items");
    EXPECT_EQ(web.accessibilityHint, "Grouped dev tool cleanup targets");
    // A Check First artefact without a reason: headlines, in the sort's order.
    EXPECT_EQ(cardOf("lib").summary, ".venv, target");
    EXPECT_EQ(cardOf("lib").iconAccessibilityLabel, "Project");
    state().setSort(SortOption::sizeAsc);
    EXPECT_EQ(cardOf("lib").summary, "target, .venv");

    state().setFilter(SafetyFilter::safe);
    web = cardOf("web");
    // With the Check First artefact filtered out, its reason, level and 3000 bytes leave the card
    // too. A card describes only what the filter shows.
    EXPECT_EQ(web.summary, ".next");
    EXPECT_EQ(web.level, SafetyLevel::safe);
    EXPECT_EQ(web.formattedSize, formatBytes(1000));
    EXPECT_TRUE(web.artifacts.empty());

    // Expanded: one row per shown artefact; the chevron's label follows.
    state().setFilter(SafetyFilter::all);
    state().toggleProjectExpanded(at("code/web"));
    web = cardOf("web");
    ASSERT_EQ(web.artifacts.size(), 2u);
    // The ascending size sort set earlier still applies, so .next with 1000 bytes comes before
    // node_modules with 3000.
    EXPECT_EQ(web.artifacts[0].artifactID, at("code/web/.next"));
    EXPECT_EQ(web.artifacts[0].key,
              "project-" + at("code/web") + "-artifact-" + at("code/web/.next"));
    // Each artefact can be picked on its own.
    web.artifacts[0].row.click();
    // One of two shown artefacts is selected, so the card's checkbox is mixed. The second click on
    // the same row clears it again, which leaves the selection empty for the steps that follow.
    EXPECT_EQ(store->scanSelection().artifactIDs, std::set<std::string>{at("code/web/.next")});
    EXPECT_EQ(cardOf("web").selection, SelectAllTriState::mixed);
    web.artifacts[0].row.click();
    EXPECT_EQ(web.expandButtonLabel, "Collapse project");
    EXPECT_EQ(web.expandButtonValue, "Check First. " + summary(Reason::usedRecently));
    state().toggleProjectExpanded(at("code/web"));
    EXPECT_TRUE(cardOf("web").artifacts.empty());

    // The previous scan's card: no checkbox, no rows, its own order and level rule.
    saved.projectGroups = {homeProject("gone", {homeArtifact("gone", "b", SafetyLevel::safe, 1),
                                                homeArtifact("gone", "a", SafetyLevel::safe, 9)})};
    auto gone = cardOf("gone");
    EXPECT_TRUE(gone.isFromLastScan);
    EXPECT_EQ(gone.summary, "b, a");
    // Its hint is the clock marker's help, as its tooltip.
    EXPECT_EQ(gone.accessibilityHint, ScanResultRowState::lastScanHelp());
    EXPECT_EQ(gone.selection, SelectAllTriState::none);
    // Expanding is asked for but has no effect on a card from the previous scan, which stays
    // without artefact rows.
    state().toggleProjectExpanded(at("code/gone"));
    EXPECT_TRUE(cardOf("gone").artifacts.empty());
    // The flag tells a previous-scan card from a live one. The saved card's menu starts with
    // showing the folder, while the live card's starts with the exclusion.
    const auto menu = state().projectMenuEntries(at("code/gone"), true);
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu[0].title, "Show in Finder");
    EXPECT_EQ(state().projectMenuEntries(at("code/web"), false)[0].title,
              "Exclude project from scans");
}

TEST_F(DeveloperToolsStateTest, TheCardCheckboxSelectsEveryEligibleArtefact) {
    fillDeveloper({},
                  {homeProject("app", {homeArtifact("app", "node_modules", SafetyLevel::safe, 1),
                                       homeArtifact("app", ".next", SafetyLevel::safe, 2),
                                       homeArtifact("app", ".turbo", SafetyLevel::safe, 3),
                                       homeArtifact("app", "target", SafetyLevel::medium, 4)})});
    ASSERT_EQ(store->projectGroups().size(), 1u);
    const std::string id = at("code/app");
    state().setFilter(SafetyFilter::safe);
    // Two of the three safe artefacts are selected, along with "target", which the safe filter
    // hides. The card looks only at eligible ones, so 2 of 3 gives mixed.
    store->setProjectArtifactSelected(id, at("code/app/node_modules"), true);
    store->setProjectArtifactSelected(id, at("code/app/.next"), true);
    store->setProjectArtifactSelected(id, at("code/app/target"), true);
    EXPECT_EQ(state().projectSelectTriState(0), SelectAllTriState::mixed);
    // From mixed, the checkbox completes the selection instead of clearing it. The store then
    // holds four IDs: the three eligible ones and the hidden "target". The next toggle starts from
    // all and removes just the three.
    state().toggleProjectEligibleSelection(id);
    EXPECT_EQ(state().projectSelectTriState(0), SelectAllTriState::all);
    EXPECT_EQ(store->scanSelection().artifactIDs.size(), 4u);
    state().toggleProjectEligibleSelection(id);
    EXPECT_EQ(state().projectSelectTriState(0), SelectAllTriState::none);
    // The artefact the filter hides keeps its selection.
    EXPECT_EQ(store->scanSelection().artifactIDs, std::set<std::string>{at("code/app/target")});
    // A card whose group is gone: nothing to find, nothing happens.
    state().toggleProjectEligibleSelection(at("code/other"));
    // Index 7 lies beyond the single group. A card can outlast its group, so these calls must
    // answer none and 0 rather than read past the list.
    EXPECT_EQ(state().projectSelectTriState(7), SelectAllTriState::none);
    EXPECT_EQ(state().visibleGroupByteTotal(7), 0);
}

TEST_F(DeveloperToolsStateTest, ToolRowsShowRepositoryChangesOverridesAndTheirFolders) {
    auto two = homeTool("gradle", SafetyLevel::safe, 10,
                        {".gradle/caches/modules-2", ".gradle/caches/transforms-3"});
    auto one = homeTool("npm", SafetyLevel::safe, 10, {".npm/_cacache"});
    // Only one of the two gradle folders has uncommitted changes, and that is enough to mark the
    // whole tool. The npm tool, whose one folder is clean, shows no mark.
    fake.gitAnswers[at(".gradle/caches/transforms-3")] = GitWorktreeStatus::dirty;
    fake.gitAnswers[at(".gradle/caches/modules-2")] = GitWorktreeStatus::clean;
    fake.gitAnswers[at(".npm/_cacache")] = GitWorktreeStatus::clean;
    fillDeveloper({two, one}, {});
    ASSERT_EQ(store->devTools().size(), 2u);
    const DevTool* gradle = nullptr;
    const DevTool* npm = nullptr;
    // Finds the tools by name, so the test does not depend on the order in which the store keeps
    // them.
    for (const auto& tool : store->devTools()) {
        (tool.toolName == "gradle" ? gradle : npm) = &tool;
    }
    EXPECT_TRUE(state().toolShowsUncommitted(*gradle));
    EXPECT_FALSE(state().toolShowsUncommitted(*npm));
    auto row = state().liveToolRow(*gradle);
    EXPECT_TRUE(row.showUncommittedRepoChanges);
    EXPECT_FALSE(row.isUserOverride);
    // Each folder is listed with the tool's full size of 10. The sizes of these locations must
    // therefore not be added up.
    EXPECT_EQ(row.revealLocations(),
              (std::vector<ScanRowLocation>{{at(".gradle/caches/modules-2"), 10},
                                            {at(".gradle/caches/transforms-3"), 10}}));
    // Clicking toggles the store's selection, each time from what it holds now.
    row.click();
    EXPECT_TRUE(store->scanSelection().devToolIDs.contains(gradle->id()));
    row.click();
    EXPECT_FALSE(store->scanSelection().devToolIDs.contains(gradle->id()));
    // A previous-scan row is for reading only: it can still reveal its folder, but it has no
    // exclude action and a tap does not select it.
    const auto last = DeveloperToolsState::lastScanToolRow(*npm);
    EXPECT_TRUE(last.isFromLastScan);
    EXPECT_FALSE(static_cast<bool>(last.onExcludeFromScans));
    EXPECT_FALSE(last.canTapRowToToggleSelection());
    EXPECT_EQ(last.revealLocations(), (std::vector<ScanRowLocation>{{at(".npm/_cacache"), 10}}));
}

TEST_F(DeveloperToolsStateTest, TheListAreaWaitsThenSaysWhyItIsEmpty) {
    auto p = plan();
    // Before a scan, an empty plan means that nothing is known yet. After the empty fill below,
    // the same empty plan means that nothing was found, so the content cannot be worked out from
    // the rows alone.
    EXPECT_TRUE(state().isAwaitingFirstScan(p));
    EXPECT_EQ(state().content(p), DeveloperToolsContent::notScanned);
    fillDeveloper({}, {});
    p = plan();
    EXPECT_FALSE(state().isAwaitingFirstScan(p));
    EXPECT_EQ(state().content(p), DeveloperToolsContent::noData);
    EXPECT_EQ(DeveloperToolsState::noDataTexts(VorloStore::ScanPhase::completed).second,
              "Your Mac is looking clean. Check back later.");
    EXPECT_EQ(DeveloperToolsState::noDataTexts(VorloStore::ScanPhase::idle).second,
              "Run a scan after adding projects or tool-generated folders.");

    // Rows the filter hides: the empty-filter message, not the no-data one.
    saved.devTools = {homeTool("old", SafetyLevel::medium, 1, {".old"})};
    p = plan();
    EXPECT_EQ(state().content(p), DeveloperToolsContent::emptyFilter);
    EXPECT_FALSE(state().showsListContent(p));
    state().setFilter(SafetyFilter::all);
    p = plan();
    // A single row from the previous scan is enough to show the list, even though the live scan
    // found nothing.
    EXPECT_EQ(state().content(p), DeveloperToolsContent::list);
    EXPECT_TRUE(state().showsListContent(p));

    EXPECT_EQ(DeveloperToolsState::projectSearchStatus(0), "Searching…");
    EXPECT_EQ(DeveloperToolsState::projectSearchStatus(3), "3 found, still looking…");
}

}  // namespace
}  // namespace vorlo

/*
 * Feeds cache items, developer tools, project groups and simulators through the policy's filters
 * with the live gate, and checks what remains of each row. Paths come in two sorts, built under a
 * temporary home: ones the gate offers for cleanup and ones it refuses. A row with a mix keeps its
 * offered part, and a row with nothing offered disappears. Sizes, identity and selection must then
 * agree with what is left.
 */
#include <gtest/gtest.h>

#include "core/Caches/CacheItem.hpp"
#include "core/Caches/OfferedCacheRows.hpp"
#include "core/Composition/Composition.hpp"
#include "core/Developer/DevTool.hpp"
#include "core/Developer/OfferedDeveloperRows.hpp"
#include "core/Developer/ProjectModels.hpp"
#include "core/Developer/SimulatorDevice.hpp"
#include "core/Safety/DeletionGate.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "support/TempDir.hpp"

namespace Policy = vorlo::DeletionSafetyPolicy;
using namespace vorlo;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;

namespace {

class OfferedRowFilters : public ::testing::Test {
  protected:
    // The policy keeps state between calls, so it is reset on both sides of a test and no answer
    // carries over to the next.
    void SetUp() override { Policy::resetForTesting(); }
    void TearDown() override { Policy::resetForTesting(); }

    std::string offered(const std::string& name) const {
        return home.path() + "/Library/Caches/" + name;
    }
    std::string refused(const std::string& name) const {
        return home.path() + "/Documents/" + name;
    }

    // Tools start out detected and selected, so a flag that is false afterwards was cleared by the
    // filter. The total is passed separately from the sizes by path, which lets a test make the
    // two disagree.
    DevTool tool(std::vector<std::string> paths, DevTool::SizesByPath sizes,
                 std::int64_t size) const {
        return DevTool("npm", "npm Cache", std::move(paths), size, std::move(sizes), {}, true, true,
                       SafetyInfo{.level = SafetyLevel::safe},
                       ReinstallSafetyStatus::notApplicable);
    }

    // The order of these members matters, as they are initialised from top to bottom: the folder
    // exists before HOME points to it, and HOME is set before the live rules are built.
    TempDir home;
    ScopedEnv homeEnv{"HOME", home.path()};
    // The live gate, as the composition builds it.
    std::shared_ptr<const DeletionGate> gate =
        std::make_shared<const DeletionGate>(Composition::liveSafetyRules());
};

TEST_F(OfferedRowFilters, CacheItemsKeepOnlyOfferedLocations) {
    auto location = [](std::string path, std::int64_t size) {
        return CacheLocation{.path = std::move(path), .sizeBytes = size, .folderName = "x"};
    };
    // The refused location sits between two offered ones, so the checks also show that the
    // survivors keep their order.
    CacheItem item(
        "com.example",
        {location(offered("a"), 10), location(refused("b"), 20), location(offered("c"), 30)},
        "Example", true, SafetyInfo{}, ReinstallSafetyStatus::notApplicable,
        GitWorktreeStatus::unknown);
    CacheItem all("com.all", {location(offered("d"), 1)}, "All", false, SafetyInfo{},
                  ReinstallSafetyStatus::notApplicable, GitWorktreeStatus::unknown);
    CacheItem none("com.none", {location(refused("e"), 1)}, "None", false, SafetyInfo{},
                   ReinstallSafetyStatus::notApplicable, GitWorktreeStatus::unknown);

    auto filtered = Policy::filterCacheItems({item, all, none}, *gate);
    // The item whose single location is refused is dropped whole rather than kept with an empty
    // list.
    ASSERT_EQ(filtered.size(), 2u);
    ASSERT_EQ(filtered[0].locations().size(), 2u);
    EXPECT_EQ(filtered[0].locations()[0].path, offered("a"));
    EXPECT_EQ(filtered[0].locations()[1].path, offered("c"));
    // Losing a location does not change a cache item's identity, unlike a developer tool, whose
    // identity follows its paths.
    EXPECT_EQ(filtered[0].id(), item.id());
    EXPECT_EQ(filtered[1], all);
}

TEST_F(OfferedRowFilters, DeveloperToolsFollowTheirOfferedPaths) {
    const std::string a = offered("npm-a");
    const std::string b = refused("npm-b");
    // One path offered: its size alone, a one-entry map and an identity of that path.
    auto one =
        Policy::devToolFilteredToOfferedCleanup(tool({a, b}, {{a, 100}, {b, 50}}, 150), *gate);
    ASSERT_TRUE(one);
    // The total of 150 loses the 50 that belonged to the refused path.
    EXPECT_EQ(one->sizeBytes, 100);
    EXPECT_EQ(one->paths(), std::vector<std::string>{a});
    EXPECT_EQ(one->pathSizeBytesByPath, (DevTool::SizesByPath{{a, 100}}));
    EXPECT_EQ(one->id(), DevTool::makeID("npm", {a}));
    EXPECT_TRUE(one->isDetected);
    EXPECT_TRUE(one->isSelected);

    // The offered path measured empty: nothing detected, so no longer selected.
    auto empty =
        Policy::devToolFilteredToOfferedCleanup(tool({a, b}, {{a, 0}, {b, 50}}, 50), *gate);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->sizeBytes, 0);
    EXPECT_FALSE(empty->isDetected);
    EXPECT_FALSE(empty->isSelected);

    // No size known for the offered path: the old size and detection stay.
    auto unknown = Policy::devToolFilteredToOfferedCleanup(tool({a, b}, {{b, 50}}, 77), *gate);
    ASSERT_TRUE(unknown);
    // 77 matches no entry in the map, so finding it here proves the old total was kept and not
    // summed again from the 50 of the refused path.
    EXPECT_EQ(unknown->sizeBytes, 77);
    EXPECT_TRUE(unknown->isDetected);

    // With no offered path left there is no tool at all, not an empty one.
    EXPECT_FALSE(Policy::devToolFilteredToOfferedCleanup(tool({b}, {{b, 50}}, 50), *gate));
}

TEST_F(OfferedRowFilters, ProjectGroupsAndSimulators) {
    auto artifact = [](std::string path) {
        return ProjectCacheArtifact{.kind = DeletableArtifactKind::nodeModules,
                                    .path = std::move(path),
                                    .sizeBytes = 1,
                                    .isSelected = false,
                                    .reinstallSafety = ReinstallSafetyStatus::reinstallable,
                                    .gitStatus = GitWorktreeStatus::clean};
    };
    const std::string root = home.path() + "/proj";
    // The second artifact lies outside the group's root, under Pictures. It is dropped although
    // the group and its other artifact stay, so each artifact is judged by its own path.
    ProjectGroup group{.displayName = "proj",
                       .rootPath = root,
                       .inferredTypes = {ProjectType::node},
                       .artifacts = {artifact(root + "/node_modules"),
                                     artifact(home.path() + "/Pictures/p/node_modules")}};
    auto kept = Policy::projectGroupFilteredToOfferedCleanup(group, *gate);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->rootPath, root);
    EXPECT_EQ(kept->inferredTypes, group.inferredTypes);
    ASSERT_EQ(kept->artifacts.size(), 1u);
    EXPECT_EQ(kept->artifacts[0].path, root + "/node_modules");
    // Removes the offered artifact and leaves the one under Pictures, so the whole group has to
    // go.
    group.artifacts.erase(group.artifacts.begin());
    EXPECT_FALSE(Policy::projectGroupFilteredToOfferedCleanup(group, *gate));

    // Only the folder is filled in; moving it from the simulator devices folder to Documents is
    // enough to turn the answer around.
    SimulatorDevice device{};
    device.folderURL = home.path() + "/Library/Developer/CoreSimulator/Devices/ABC";
    EXPECT_TRUE(Policy::simulatorFilteredToOfferedCleanup(device, *gate));
    device.folderURL = home.path() + "/Documents/ABC";
    EXPECT_FALSE(Policy::simulatorFilteredToOfferedCleanup(device, *gate));
}

}  // namespace

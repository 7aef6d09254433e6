/*
 * Pins down the plain records behind removing command line tools: package manager names and
 * commands, a managed or standalone tool, a scan result and a removal plan. Two helpers build
 * minimal tools in memory, and the tests check the values derived from their fields, so nothing
 * here touches the disk or runs a command. The id ties the records together: a plan looks up an
 * item's state by it, using the folder for a standalone tool and a manager-prefixed string for a
 * managed one.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/CommandLineTools/CommandLineToolRemovalPlan.hpp"
#include "core/CommandLineTools/CommandLineToolScanResult.hpp"
#include "core/CommandLineTools/PackageManager.hpp"
#include "core/CommandLineTools/PackageManagerTool.hpp"

using vorlo::CommandLineToolInstall;
using vorlo::CommandLineToolRemovalPlan;
using vorlo::CommandLineToolScanResult;
using vorlo::LaunchAgentJob;
using vorlo::PackageManager;
using vorlo::PackageManagerTool;
using vorlo::StandaloneCommandLineTool;
using ItemState = CommandLineToolRemovalPlan::ItemState;

namespace {

// Fills just the fields that identify a tool. Size, executable and arguments keep their defaults,
// so a test that needs them sets them afterwards. Leaving out the locations makes the id fall back
// to the package name.
PackageManagerTool managedTool(PackageManager manager, std::string name,
                               std::vector<std::string> locations = {}) {
    PackageManagerTool tool;
    tool.manager = manager;
    tool.name = std::move(name);
    tool.locations = std::move(locations);
    return tool;
}

// Each tool gets the same name, so the folder is what tells two of them apart, in line with the id
// being the folder.
StandaloneCommandLineTool standaloneTool(std::string folder, std::vector<LaunchAgentJob> agents,
                                         std::int64_t size = 0) {
    StandaloneCommandLineTool tool;
    tool.install.name = "tool";
    tool.install.folder = std::move(folder);
    tool.install.launchAgents = std::move(agents);
    tool.sizeBytes = size;
    return tool;
}

}  // namespace

TEST(PackageManager, TableOfRawValuesNamesAndPrefixes) {
    for (PackageManager manager : vorlo::allPackageManagers) {
        EXPECT_EQ(vorlo::packageManagerFromRawValue(vorlo::rawValue(manager)), manager);
    }
    // The raw value is not the display name, so the label shown to people does not parse back and
    // gives an empty optional.
    EXPECT_FALSE(vorlo::packageManagerFromRawValue("Homebrew").has_value());
    EXPECT_EQ(vorlo::displayName(PackageManager::homebrewCask), "Homebrew");
    EXPECT_EQ(vorlo::displayName(PackageManager::cargo), "Cargo");
    EXPECT_EQ(vorlo::commandPrefix(PackageManager::uv),
              (std::vector<std::string>{"uv", "tool", "uninstall"}));
    EXPECT_EQ(vorlo::commandPrefix(PackageManager::npm),
              (std::vector<std::string>{"npm", "uninstall", "-g"}));
}

TEST(PackageManager, PackageNamesAreCheckedAgainstTheManagersPattern) {
    struct Case {
        PackageManager manager;
        std::string name;
        bool valid;
    };
    // The pattern depends on the manager. For npm, @types/node passes, while @types/ lacks a
    // package and @a/b/c has one slash too many. Homebrew accepts @ and + but refuses the capital
    // in Wget, and cargo refuses a dot. A leading dash would read as an option on a command line,
    // and the newline after ruff shows that the whole string has to match.
    const Case cases[] = {
        {PackageManager::npm, "@types/node", true},
        {PackageManager::npm, "typescript", true},
        {PackageManager::npm, "../x", false},
        {PackageManager::npm, "@types/", false},
        {PackageManager::npm, "type script", false},
        {PackageManager::npm, "@a/b/c", false},
        {PackageManager::cargo, "ripgrep", true},
        {PackageManager::cargo, "cargo.edit", false},
        {PackageManager::homebrew, "openssl@3", true},
        {PackageManager::homebrew, "libxml++", true},
        {PackageManager::homebrew, "Wget", false},
        {PackageManager::homebrewCask, "-rf", false},
        {PackageManager::pipx, "black", true},
        {PackageManager::pipx, "my venv", false},
        {PackageManager::uv, "ruff\n", false},
        {PackageManager::uv, "", false},
        {PackageManager::homebrew, "w\xC3\xA9t", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vorlo::isValidPackageName(c.manager, c.name), c.valid)
            << vorlo::rawValue(c.manager) << " " << c.name;
    }
    // The length limit holds for each manager and is inclusive: 214 characters pass, 215 fail.
    for (PackageManager manager : vorlo::allPackageManagers) {
        EXPECT_TRUE(vorlo::isValidPackageName(manager, std::string(214, 'a')));
        EXPECT_FALSE(vorlo::isValidPackageName(manager, std::string(215, 'a')));
    }
}

TEST(PackageManagerTool, IdentityCommandAndRunnability) {
    auto npmA = managedTool(PackageManager::npm, "typescript",
                            {"/opt/homebrew/lib/node_modules/typescript"});
    auto npmB = managedTool(PackageManager::npm, "typescript",
                            {"/Users/u/.nvm/versions/node/v20.1.0/lib/node_modules/typescript"});
    // With a location, the id is the manager plus that path, so one npm package under two Node
    // installs stays two items. Without one it is the manager plus the name, as in pipx:black.
    EXPECT_EQ(npmA.id(), "npm:/opt/homebrew/lib/node_modules/typescript");
    EXPECT_NE(npmA.id(), npmB.id());
    EXPECT_EQ(managedTool(PackageManager::pipx, "black").id(), "pipx:black");
    EXPECT_EQ(npmA.command(), "npm uninstall -g typescript");

    auto cask = managedTool(PackageManager::homebrewCask, "visual-studio-code");
    EXPECT_EQ(cask.command(), "brew uninstall --cask visual-studio-code");
    EXPECT_EQ(managedTool(PackageManager::homebrew, "openssl@3").command(),
              "brew uninstall --formula openssl@3");
    // Neither the @ nor the slash needs shell quoting, so a scoped name is shown bare.
    EXPECT_EQ(managedTool(PackageManager::npm, "@types/node").command(),
              "npm uninstall -g @types/node");
    // A name from disk that the patterns would refuse is still shown so that
    // pasting it cannot run anything else.
    EXPECT_EQ(managedTool(PackageManager::homebrewCask, "x; rm -rf ~").command(),
              "brew uninstall --cask 'x; rm -rf ~'");

    cask.arguments = {"uninstall", "--cask", "visual-studio-code"};
    // Arguments alone do not make a tool runnable; the manager's executable must be known too.
    EXPECT_FALSE(cask.canRun());
    cask.executable = "/opt/homebrew/bin/brew";
    EXPECT_TRUE(cask.canRun());
}

TEST(CommandLineToolScanResult, EmptyResultAndTotals) {
    CommandLineToolScanResult result;
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(result.totalBytes(), 0);

    result.standalone.push_back(standaloneTool("/h/.foo", {}, 300));
    auto cargo = managedTool(PackageManager::cargo, "ripgrep", {"/h/.cargo/bin/rg"});
    // Too large for 32 bits, so the sum 300 + 5,000,000,000 = 5,000,000,300 checks the width of
    // the total as well as the adding across both lists.
    cargo.sizeBytes = 5'000'000'000;
    result.managed.push_back(cargo);
    EXPECT_FALSE(result.isEmpty());
    EXPECT_EQ(result.totalBytes(), 5'000'000'300);
}

TEST(CommandLineToolInstall, RemovalPathsAreFolderShimsThenAgentsNeverKept) {
    CommandLineToolInstall install;
    install.folder = "/h/.foo";
    install.shims = {"/h/.local/bin/foo", "/h/.local/bin/foo-server"};
    install.launchAgents = {{"com.foo.agent", "/h/Library/LaunchAgents/com.foo.agent.plist"}};
    install.kept = {"/h/.config/foo"};
    // The order is part of what is checked: the folder, the shims as stored, then the agents'
    // property lists. The kept path is absent, so a caller that removes exactly this list leaves
    // the settings folder in place.
    EXPECT_EQ(install.removalPaths(),
              (std::vector<std::string>{"/h/.foo", "/h/.local/bin/foo", "/h/.local/bin/foo-server",
                                        "/h/Library/LaunchAgents/com.foo.agent.plist"}));
    EXPECT_EQ(install.id(), "/h/.foo");
}

TEST(CommandLineToolRemovalPlan, StatesCountsAndAgents) {
    const LaunchAgentJob a{"a", "/h/Library/LaunchAgents/a.plist"};
    const LaunchAgentJob b{"b", "/h/Library/LaunchAgents/b.plist"};
    CommandLineToolRemovalPlan plan(
        {standaloneTool("/h/.foo", {a, b}), standaloneTool("/h/.bar", {a})},
        {managedTool(PackageManager::pipx, "black")});
    EXPECT_EQ(plan.phase, CommandLineToolRemovalPlan::Phase::review);
    EXPECT_FALSE(plan.refusal.has_value());
    EXPECT_EQ(plan.itemCount(), 3u);
    // Agents are joined in item order without dropping repeats: a and b from the first tool, then
    // a again from the second.
    EXPECT_EQ(plan.launchAgents(), (std::vector<LaunchAgentJob>{a, b, a}));
    EXPECT_EQ(plan.state("/h/.foo"), ItemState::waiting());

    plan.states["/h/.foo"] = ItemState::failed("busy");
    plan.states["/h/.bar"] = ItemState::movedToTrash();
    plan.states["pipx:black"] = ItemState::managerMissing();
    // A missing manager counts as a failure beside the item that failed outright, while a move to
    // the Trash does not, which gives 2 out of 3.
    EXPECT_EQ(plan.failedCount(), 2u);
    EXPECT_EQ(plan.state("/h/.foo"), ItemState::failed("busy"));
    // Equality covers the message, so two failures with different reasons are different states.
    EXPECT_NE(plan.state("/h/.foo"), ItemState::failed("other"));

    CommandLineToolRemovalPlan onlyManaged({}, {managedTool(PackageManager::uv, "ruff")});
    EXPECT_TRUE(onlyManaged.launchAgents().empty());
    EXPECT_NE(onlyManaged.id, plan.id);
}

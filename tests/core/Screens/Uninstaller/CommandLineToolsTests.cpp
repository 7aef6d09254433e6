/*
 * Builds tools by hand, puts them in a scan result or a removal plan, and reads back what the
 * section or the review sheet would show. Nothing is scanned or removed: the tests play the
 * removal by writing the phase, the refusal and the state of each tool into the plan, then
 * building a sheet from it. Tests that expect paths shortened to ~ first set HOME to /home/ann,
 * the folder the helpers use.
 */
#include <gtest/gtest.h>

#include "core/Screens/Uninstaller/CommandLineToolReviewSheet.hpp"
#include "core/Screens/Uninstaller/CommandLineToolsSection.hpp"
#include "support/TempDir.hpp"

// The command-line tools segment (groups, ticks, "Select All", row texts) and
// the review sheet of a removal from question to summary.

using namespace vorlo;
using vorlo::testing::ScopedEnv;

namespace {

// Makes a script-installed tool whose paths follow from its name. "rye" with two shims gets the
// folder /home/ann/.rye and the shims rye0 and rye1 in /home/ann/.local/bin. The number of shims
// is what a row reports as commands, so 0 stands for a tool without any.
StandaloneCommandLineTool standalone(const std::string& name, std::size_t shims,
                                     std::int64_t size = 1'000'000) {
    StandaloneCommandLineTool tool;
    tool.install.name = name;
    tool.install.folder = "/home/ann/." + name;
    for (std::size_t i = 0; i < shims; ++i) {
        tool.install.shims.push_back("/home/ann/.local/bin/" + name + std::to_string(i));
    }
    tool.sizeBytes = size;
    return tool;
}

// Makes a tool owned by a package manager. The location and executable are the same Homebrew paths
// for every manager, npm and cargo included. The executable is filled in by default, which means
// the manager was found; tests reset it to get a missing one.
PackageManagerTool managed(PackageManager manager, const std::string& name,
                           std::optional<std::string> context = std::nullopt,
                           std::int64_t size = 2'000'000) {
    PackageManagerTool tool;
    tool.manager = manager;
    tool.name = name;
    tool.locations = {"/opt/homebrew/Cellar/" + name};
    tool.context = std::move(context);
    tool.executable = "/opt/homebrew/bin/brew";
    tool.sizeBytes = size;
    return tool;
}

// Collects the header titles in display order and marks those set apart from the group above, so
// one comparison covers titles, order and spacing.
std::vector<std::string> headers(const CommandLineToolsSection& section) {
    std::vector<std::string> titles;
    for (const auto& entry : section.entries()) {
        if (entry.kind == CommandLineToolsSection::Entry::Kind::header) {
            titles.push_back(entry.title + (entry.hasSpaceAbove ? " +space" : ""));
        }
    }
    return titles;
}

}  // namespace

TEST(CommandLineToolsSection, GroupsHeadersAndRowTexts) {
    // Has to be in place before the rows are read, because their details replace this folder with
    // ~.
    const ScopedEnv home("HOME", "/home/ann");
    auto rye = standalone("rye", 0);
    // The launch agent is what makes this row run in the background. The row for bun, built
    // without one, must report false.
    rye.install.launchAgents = {{"dev.rye.daemon", "/home/ann/Library/LaunchAgents/x.plist"}};
    CommandLineToolScanResult result;
    result.standalone = {rye, standalone("bun", 1), standalone("deno", 5)};
    result.managed = {managed(PackageManager::npm, "typescript", "Node 20.11.1"),
                      managed(PackageManager::homebrewCask, "iterm2")};
    const std::set<std::string> none;

    struct Case {
        bool scripts, managers;
        std::vector<std::string> headers;
    };
    // A header gets space only when another group stands above it, so the package manager header
    // has none when it is alone. A group without tools gets no header.
    for (const auto& c : std::vector<Case>{
             {true, false, {"Installed by a script"}},
             {false, true, {"Installed by a package manager"}},
             {true, true, {"Installed by a script", "Installed by a package manager +space"}}}) {
        CommandLineToolScanResult part;
        part.standalone = c.scripts ? result.standalone : std::vector<StandaloneCommandLineTool>{};
        part.managed = c.managers ? result.managed : std::vector<PackageManagerTool>{};
        EXPECT_EQ(headers(CommandLineToolsSection(part, none)), c.headers);
    }

    const auto entries = CommandLineToolsSection(result, none).entries();
    // Five tools and two headers. Entries 0 and 4 are the headers, 1 to 3 the script tools and 5
    // to 6 the managed ones, in the order of the scan result. The indexes below rely on this
    // layout.
    ASSERT_EQ(entries.size(), 7U);
    EXPECT_EQ(entries[1].row.detail, "~/.rye · No commands");
    EXPECT_TRUE(entries[1].row.runsInBackground);
    EXPECT_EQ(entries[1].row.symbolName, "terminal");
    ASSERT_EQ(entries[1].row.locations.size(), 1U);
    EXPECT_EQ(entries[1].row.locations[0].url, "/home/ann/.rye");
    EXPECT_EQ(entries[1].row.locations[0].sizeBytes, 1'000'000);
    EXPECT_EQ(entries[2].row.detail, "~/.bun · 1 command");
    EXPECT_EQ(entries[3].row.detail, "~/.deno · 5 commands");
    EXPECT_FALSE(entries[2].row.runsInBackground);
    EXPECT_EQ(entries[5].row.detail, "npm · Node 20.11.1");
    EXPECT_EQ(entries[5].row.symbolName, "shippingbox");
    // A cask is Homebrew's, and a row without context names the manager alone.
    EXPECT_EQ(entries[6].row.detail, "Homebrew");
    EXPECT_FALSE(entries[6].row.runsInBackground);
    // The tool itself has a size of 2'000'000, but its location carries none, unlike the folder of
    // a script tool above.
    EXPECT_EQ(entries[6].row.locations[0].sizeBytes, std::nullopt);
}

// Select All works on the listed tools alone. The empty scan at the end needs its own check, since
// "every listed tool is ticked" is trivially true of an empty list and must still not read as all.
TEST(CommandLineToolsSection, SelectAllCountsOnlyListedTools) {
    CommandLineToolScanResult result;
    result.standalone = {standalone("rye", 1)};
    result.managed = {managed(PackageManager::homebrew, "wget")};
    const std::string rye = result.standalone[0].id();
    const std::string wget = result.managed[0].id();
    EXPECT_EQ(CommandLineToolsSection(result, {}).allIDs(), (std::vector<std::string>{rye, wget}));

    struct Case {
        std::set<std::string> selected;
        SelectAllTriState state;
        bool ticks;
    };
    // The last column is the value a click on Select All applies. It is false only when every
    // listed tool is ticked already, so a mixed selection is completed rather than cleared.
    for (const auto& c :
         std::vector<Case>{{{}, SelectAllTriState::none, true},
                           // A tick of a tool no longer listed does not count.
                           {{"/home/ann/.gone"}, SelectAllTriState::none, true},
                           {{rye}, SelectAllTriState::mixed, true},
                           {{rye, wget, "/home/ann/.gone"}, SelectAllTriState::all, false}}) {
        const CommandLineToolsSection section(result, c.selected);
        EXPECT_EQ(section.selectAllState(), c.state);
        const auto [ids, ticks] = section.selectAllChange();
        // The change names both listed tools whatever is ticked, and leaves out the id of the one
        // that is gone.
        EXPECT_EQ(ids, (std::vector<std::string>{rye, wget}));
        EXPECT_EQ(ticks, c.ticks);
    }
    // An empty scan reads as nothing ticked.
    EXPECT_EQ(CommandLineToolsSection(CommandLineToolScanResult{}, {"x"}).selectAllState(),
              SelectAllTriState::none);
}

TEST(CommandLineToolReviewSheet, TitlesIntroAndSizeLineFollowTheKindsOfTools) {
    struct Case {
        std::vector<StandaloneCommandLineTool> tools;
        std::vector<PackageManagerTool> managed;
        std::string title, confirm, sizeLine;
        bool trashParagraph, managerParagraph;
    };
    const auto rye = standalone("rye", 1, 3'000'000);
    const auto wget = managed(PackageManager::homebrew, "wget");
    // Sizes are added up per kind and never merged. In the last case rye's 3 MB and bun's 1 MB
    // make the 4 MB for the Trash, while wget's default 2'000'000 bytes are the 2 MB freed.
    for (const auto& c : std::vector<Case>{
             {{rye}, {}, "Remove rye?", "Remove 1", "Moving 3 MB to Trash", true, false},
             {{}, {wget}, "Remove wget?", "Remove 1", "Freeing 2 MB", false, true},
             {{rye, standalone("bun", 0, 1'000'000)},
              {wget},
              "Remove 3 command-line tools?",
              "Remove 3",
              "Moving 4 MB to Trash, freeing 2 MB",
              true,
              true}}) {
        const CommandLineToolRemovalPlan plan(c.tools, c.managed);
        const CommandLineToolReviewSheet sheet(plan);
        // A single tool is named in the title. With more, both kinds count together: two script
        // tools and one managed tool make 3.
        EXPECT_EQ(sheet.title(), c.title);
        EXPECT_EQ(sheet.footer().action.title, c.confirm);
        EXPECT_EQ(CommandLineToolReviewSheet::sizeLine(plan), c.sizeLine);
        // One phrase stands for each paragraph, so the rest of the intro can be reworded without
        // touching this test.
        EXPECT_EQ(sheet.intro().find("Each tool\u2019s folder") != std::string::npos,
                  c.trashParagraph);
        EXPECT_EQ(sheet.intro().find("Tools a package manager installed") != std::string::npos,
                  c.managerParagraph);
    }
}

TEST(CommandLineToolReviewSheet, CardsListWhatHappensToEachTool) {
    const ScopedEnv home("HOME", "/home/ann");
    auto rye = standalone("rye", 1);
    // Two more than the eight names the settings line spells out, so s8 and s9 must appear only as
    // "2 more".
    for (int i = 0; i < 10; ++i) {
        rye.settingsFiles.push_back("s" + std::to_string(i));
    }
    rye.install.launchAgents = {{"dev.rye.daemon", "/home/ann/Library/LaunchAgents/rye.plist"}};
    rye.install.kept = {"/home/ann/.config/rye", "/home/ann/.cache/rye"};
    auto bare = standalone("bun", 0);
    auto missing = managed(PackageManager::npm, "left pad", "Node 20");
    // Without an executable the plan treats npm as not found, which is what brings up the command
    // to copy.
    missing.executable.reset();
    CommandLineToolRemovalPlan plan({rye, bare},
                                    {missing, managed(PackageManager::cargo, "ripgrep")});
    const CommandLineToolReviewSheet sheet(plan);

    const auto card = sheet.toolCard(rye);
    // The folder comes first, then the shims, then the launch agent files. The kept paths must not
    // appear in this list.
    EXPECT_EQ(card.removalPaths, (std::vector<std::string>{"~/.rye", "~/.local/bin/rye0",
                                                           "~/Library/LaunchAgents/rye.plist"}));
    EXPECT_EQ(card.settingsLine,
              "Your settings go too: s0, s1, s2, s3, s4, s5, s6, and s7 and 2 more");
    // The job is named by its label here, while its plist file is listed among the removed paths.
    EXPECT_EQ(
        card.backgroundJobLines,
        (std::vector<std::string>{"Glimbrook stops the background job dev.rye.daemon first."}));
    EXPECT_EQ(card.keptLine, "Stays: ~/.config/rye and ~/.cache/rye");
    // Exactly eight settings files: no remainder.
    EXPECT_EQ(CommandLineToolReviewSheet::settingsLine({"a", "b", "c", "d", "e", "f", "g", "h"}),
              "Your settings go too: a, b, c, d, e, f, g, and h");
    // A bare tool shows only its paths.
    const auto bareCard = sheet.toolCard(bare);
    EXPECT_EQ(bareCard.removalPaths, (std::vector<std::string>{"~/.bun"}));
    EXPECT_FALSE(bareCard.settingsLine || bareCard.keptLine || bareCard.failure);
    EXPECT_TRUE(bareCard.backgroundJobLines.empty());

    // "Copy Command" exactly where the manager is missing; the name is quoted.
    const auto missingCard = sheet.managedCard(missing);
    EXPECT_TRUE(missingCard.showsCopyCommand);
    EXPECT_EQ(missingCard.command, "npm uninstall -g 'left pad'");
    EXPECT_EQ(missingCard.managerMissingLine,
              "Glimbrook couldn\u2019t find npm on this Mac. Copy the command and run it in "
              "Terminal.");
    // The second managed tool is ripgrep, which still has its executable. Neither the button nor
    // the missing-manager line may appear for it.
    EXPECT_FALSE(sheet.managedCard(plan.managed[1]).showsCopyCommand);
    EXPECT_FALSE(sheet.managedCard(plan.managed[1]).managerMissingLine);
}

// Takes one plan from review through refusal, checking and working to finished by assigning its
// fields. The order matters, because each step builds on the values left by the one before.
TEST(CommandLineToolReviewSheet, FooterAndStatusesFollowThePhases) {
    const auto rye = standalone("rye", 1);
    auto missing = managed(PackageManager::pipx, "black");
    missing.executable.reset();
    const auto wget = managed(PackageManager::homebrew, "wget");
    CommandLineToolRemovalPlan plan({rye}, {missing, wget});
    using Phase = CommandLineToolRemovalPlan::Phase;
    using State = CommandLineToolRemovalPlan::ItemState;

    const auto review = CommandLineToolReviewSheet(plan).footer();
    EXPECT_EQ(review.action.title, "Remove 3");
    EXPECT_TRUE(review.action.enabled && review.returnActs && review.escapeCancels);
    ASSERT_TRUE(review.cancel);
    EXPECT_TRUE(review.cancel->enabled);
    // No state has been recorded for any tool yet, and a tool without one shows no status.
    EXPECT_EQ(CommandLineToolReviewSheet(plan).status(rye.id()).kind,
              CommandLineToolReviewSheet::Status::Kind::none);

    // The phase is still the initial one, so the refusal alone turns the button into "Try Again".
    // It is reset before the next phase so that it can't affect the later titles.
    plan.refusal = "Quit Terminal first. It is using files Glimbrook is about to remove.";
    EXPECT_EQ(CommandLineToolReviewSheet(plan).footer().action.title, "Try Again");

    plan.refusal.reset();
    plan.phase = Phase::checking;
    const auto checking = CommandLineToolReviewSheet(plan).footer();
    EXPECT_TRUE(CommandLineToolReviewSheet(plan).isBusy());
    EXPECT_EQ(checking.action.title, "Checking...");
    EXPECT_TRUE(checking.action.showsActivity);
    // While checking, Cancel is still present but disabled. Once work starts, it is gone
    // altogether.
    EXPECT_FALSE(checking.action.enabled || checking.cancel->enabled);
    EXPECT_FALSE(checking.returnActs || checking.escapeCancels);

    plan.phase = Phase::working;
    // States are stored under the tool's id, the same key status() is asked with.
    plan.states[rye.id()] = State::running();
    const auto working = CommandLineToolReviewSheet(plan).footer();
    EXPECT_EQ(working.text, "Removing\u2026");
    EXPECT_FALSE(working.cancel.has_value());
    // The button already has its final title but stays disabled until the phase is finished, so
    // Return does nothing in the meantime.
    EXPECT_EQ(working.action.title, "Done");
    EXPECT_FALSE(working.action.enabled || working.returnActs);
    EXPECT_EQ(CommandLineToolReviewSheet(plan).status(rye.id()).kind,
              CommandLineToolReviewSheet::Status::Kind::progress);

    // One manager missing and nothing failed: still "weren't removed".
    plan.phase = Phase::finished;
    plan.states[rye.id()] = State::movedToTrash();
    plan.states[missing.id()] = State::managerMissing();
    plan.states[wget.id()] = State::removedByManager();
    const CommandLineToolReviewSheet finished(plan);
    EXPECT_FALSE(finished.isBusy());
    EXPECT_EQ(finished.title(), "Some tools weren\u2019t removed");
    // Of the three tools, one went to the Trash and one was removed by its manager, which leaves
    // the one whose manager is missing.
    EXPECT_EQ(finished.footer().text, "1 not removed");
    EXPECT_TRUE(finished.footer().action.enabled && finished.footer().returnActs);
    EXPECT_EQ(finished.status(rye.id()).text, "Moved to Trash");
    EXPECT_EQ(finished.status(missing.id()).text, "Not run");
    EXPECT_EQ(finished.status(wget.id()).text, "Removed");
    // "Copy Command" stays after the run.
    EXPECT_TRUE(finished.managedCard(missing).showsCopyCommand);

    // A failure replaces the earlier state under the same id. Its text reaches the card unchanged,
    // and the status takes the danger tone.
    plan.states[missing.id()] = State::failed("pipx: not installed");
    EXPECT_EQ(CommandLineToolReviewSheet(plan).managedCard(missing).failure, "pipx: not installed");
    EXPECT_EQ(CommandLineToolReviewSheet(plan).status(missing.id()).tone, "danger");

    // The phase is still finished. With no states recorded, no tool counts as left behind, so the
    // sheet reports full success.
    plan.states.clear();
    EXPECT_EQ(CommandLineToolReviewSheet(plan).title(), "Command-line tools removed");
    EXPECT_EQ(CommandLineToolReviewSheet(plan).footer().text, "All removed");
}

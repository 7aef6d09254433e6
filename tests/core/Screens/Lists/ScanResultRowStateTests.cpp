/*
 * Checks the state behind one result row: its context menu, accessibility actions, checkbox,
 * opacity and badges. The row works out its answers from the closures and flags set on it at the
 * time of the call, so the tests change a field and ask again. The fixture swaps the shared Finder
 * effects for recorders, and what the row reveals or copies ends up in the fixture's members.
 */
#include <gtest/gtest.h>

#include "core/Screens/Lists/ScanResultRowState.hpp"

using namespace vorlo;

namespace {

// Flattens a menu to its titles, so that content and order can be compared in one step.
std::vector<std::string> titles(const std::vector<ScanRowMenuEntry>& entries) {
    std::vector<std::string> list;
    for (const auto& entry : entries) {
        list.push_back(entry.isSeparator ? "---" : entry.title);
    }
    return list;
}

class RowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The effects are shared beyond this test, and the replacements capture the fixture. They
        // must be saved before they are overwritten and put back in TearDown, or later code would
        // call into a destroyed fixture.
        saved_ = FinderReveal::effects();
        FinderReveal::effects().reveal = [this](const std::vector<std::string>& paths,
                                                std::function<void()>) {
            // Appending makes an unexpected second reveal visible as an extra path. The callback
            // passed along is not run.
            revealed.insert(revealed.end(), paths.begin(), paths.end());
        };
        FinderReveal::effects().copyText = [this](const std::string& text) { copied = text; };
    }
    void TearDown() override { FinderReveal::effects() = saved_; }

    std::vector<std::string> revealed;
    std::optional<std::string> copied;
    FinderReveal::Effects saved_;
};

}  // namespace

TEST_F(RowTest, TheMenuHoldsExcludeThenASeparatorThenTheFinderEntries) {
    int excluded = 0;
    // The larger location comes second, so the submenu check below can't pass on the given order
    // alone.
    std::vector<ScanRowLocation> locations = {{"/h/a", 1}, {"/h/b", 9}};
    ScanResultRowState row;
    EXPECT_FALSE(row.hasContextMenu());
    EXPECT_TRUE(row.contextMenuEntries().empty());

    // The closure reads the vector by reference, so emptying it later changes the menu of the same
    // row.
    row.revealLocations = [&] { return locations; };
    EXPECT_EQ(titles(row.contextMenuEntries()),
              (std::vector<std::string>{"Show in Finder", "Copy Paths"}));

    row.onExcludeFromScans = [&] { ++excluded; };
    const auto entries = row.contextMenuEntries();
    EXPECT_EQ(titles(entries), (std::vector<std::string>{"Exclude from scans", "---",
                                                         "Show in Finder", "Copy Paths"}));
    entries[0].action();
    EXPECT_EQ(excluded, 1);
    // Largest first in the submenu.
    entries[2].submenu[0].action();
    EXPECT_EQ(revealed, (std::vector<std::string>{"/h/b"}));

    // An empty list counts like no closure at all: the Finder entries go, and the separator goes
    // with them.
    locations.clear();
    EXPECT_EQ(titles(row.contextMenuEntries()), (std::vector<std::string>{"Exclude from scans"}));
}

TEST_F(RowTest, AccessibilityShowInFinderRevealsTheFirstLargestLocation) {
    ScanResultRowState row;
    row.accessibilityShowInFinder();  // no locations closure: nothing
    // "/h/c" and "/h/d" tie at 5 and the earlier one wins; a missing size and a size of 0 both
    // lose to them.
    row.revealLocations = [] {
        return std::vector<ScanRowLocation>{
            {"/h/a", std::nullopt}, {"/h/b", 0}, {"/h/c", 5}, {"/h/d", 5}};
    };
    row.accessibilityShowInFinder();
    EXPECT_EQ(revealed, (std::vector<std::string>{"/h/c"}));
    // Copying keeps the given order instead of sorting by size, and puts a line break between
    // paths but not after the last.
    row.accessibilityCopyPath();
    EXPECT_EQ(copied, "/h/a\n/h/b\n/h/c\n/h/d");
}

TEST_F(RowTest, SelectionStatesDecideCheckboxOpacityAndClicks) {
    int toggles = 0;
    ScanResultRowState row;
    row.onToggle = [&] { ++toggles; };
    row.click();
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(row.checkboxSlot(), ScanResultRowState::CheckboxSlot::checkbox);
    EXPECT_EQ(row.opacity(), 1.0);

    row.isFromLastScan = true;
    // A row from the last scan ignores clicks, so the counter stays at 1.
    row.click();
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(row.checkboxSlot(), ScanResultRowState::CheckboxSlot::lastScanMarker);
    EXPECT_EQ(row.opacity(), 0.55);
    // Hiding the checkbox hides the last-scan marker too, but the row stays dimmed.
    row.showsBulkCheckbox = false;
    EXPECT_EQ(row.checkboxSlot(), ScanResultRowState::CheckboxSlot::nothing);
    EXPECT_EQ(row.opacity(), 0.55);

    row.isFromLastScan = false;
    row.showsBulkCheckbox = true;
    // For a row of the current scan, refusing bulk selection is enough by itself to block clicks,
    // empty the slot and dim the row.
    row.allowsBulkSelection = false;
    row.click();
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(row.checkboxSlot(), ScanResultRowState::CheckboxSlot::nothing);
    EXPECT_EQ(row.opacity(), 0.55);
}

TEST_F(RowTest, BadgesComeInOrderAndOnlyWhenTheyApply) {
    ScanResultRowState row;
    row.reinstallSafety = ReinstallSafetyStatus::notApplicable;
    EXPECT_TRUE(row.badges().empty());

    row.isUserOverride = true;
    row.detailCaption = "Needs secure removal";
    row.reinstallSafety = ReinstallSafetyStatus::missingLockfile;
    row.showUncommittedRepoChanges = true;
    using Badge = ScanResultRowState::Badge;
    EXPECT_EQ(row.badges(), (std::vector<Badge>{{"Manual category", "accent", false},
                                                {"Needs secure removal", "neutral", false},
                                                {"Check support files", "warning", false},
                                                {"Local changes nearby", "warning", false}}));
    // With a reset handler the manual badge, still first, offers the reset. The new reinstall
    // status replaces the warning at the same position.
    row.onResetToAutomatic = [] {};
    row.reinstallSafety = ReinstallSafetyStatus::reinstallable;
    EXPECT_TRUE(row.badges()[0].resetsToAutomatic);
    EXPECT_EQ(row.badges()[2], (Badge{"Can be rebuilt", "safe", false}));
}

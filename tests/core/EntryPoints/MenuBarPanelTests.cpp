/*
 * Runs a table of menu states through MenuBarPanel::of() and checks which buttons work, whether
 * the panel is dimmed and which texts it shows, then checks the progress fraction and its limits.
 */
#include <gtest/gtest.h>

#include "core/EntryPoints/MenuBarPanel.hpp"
#include "core/Utilities/ByteFormatter.hpp"

namespace vorlo {
namespace {

TEST(MenuBarPanelTest, RowsAndTextsFollowTheState) {
    const MenuState::Date at{std::chrono::seconds(1'800'000'000)};
    // Clean is enabled only when something is ready, and Scan in the three resting states. While
    // checking or cleaning both are off.
    const struct {
        MenuState state;
        bool clean, scan, dimmed;
        std::string headline, detail;
    } cases[] = {
        {MenuState::checking(), false, false, true, "", ""},
        {MenuState::clear(at), false, true, true, "You're all clear", ""},
        {MenuState::ready(5000, at), true, true, false, formatBytes(5000), " to clean"},
        {MenuState::cleaning(10, 40), false, false, false, "Cleaning…",
         "Moved " + formatBytes(10) + " of " + formatBytes(40) + " to trash"},
        {MenuState::cleaned(40), false, true, true, "Moved " + formatBytes(40) + " to trash", ""},
    };
    for (const auto& item : cases) {
        const auto panel = MenuBarPanel::of(item.state);
        EXPECT_EQ(panel.cleanEnabled, item.clean) << item.headline;
        EXPECT_EQ(panel.scanEnabled, item.scan) << item.headline;
        EXPECT_EQ(panel.dimmed, item.dimmed) << item.headline;
        EXPECT_EQ(panel.headline, item.headline);
        EXPECT_EQ(panel.detail, item.detail);
    }
    // 10 of 40 bytes gives 0.25. A total of 0 must give 0.0 and not the result of a division by
    // zero.
    EXPECT_DOUBLE_EQ(MenuBarPanel::of(MenuState::cleaning(10, 40)).fraction, 0.25);
    EXPECT_DOUBLE_EQ(MenuBarPanel::of(MenuState::cleaning(10, 0)).fraction, 0.0);
    // Values outside 0 to 1 are clamped to the nearer end.
    EXPECT_DOUBLE_EQ(MenuBarPanel::barFraction(1.7), 1.0);
    EXPECT_DOUBLE_EQ(MenuBarPanel::barFraction(-0.5), 0.0);
    EXPECT_EQ(MenuBarPanel::checkingPhrases().size(), 8u);
    EXPECT_EQ(MenuBarPanel::checkingPhrases().back(), "Lifting the rug…");
}

}  // namespace
}  // namespace vorlo

/*
 * Checks the plain values behind the list controls: how sort options are parsed, named and
 * ordered, how the removal size line is worded, and how filter chips get their colours, counts and
 * dimming. The tests build values and compare the answers, without a store, a clock or state
 * shared between them. Ordering goes through two steps, a key made from the name and then a
 * comparison of two keys, so the folding of names is checked by its effect on the order.
 */
#include <gtest/gtest.h>

#include "core/Screens/Lists/FilterChip.hpp"
#include "core/Screens/Lists/SafetyFilterChipRow.hpp"
#include "core/Screens/Lists/SortOption.hpp"
#include "core/Screens/Shell/RemovalSizeLine.hpp"
#include "core/Utilities/TextFolding.hpp"

using namespace vorlo;

TEST(SortOption, ParsesOnlyExactRawValues) {
    // The round trip covers an option added to allSortOptions later without a change here.
    for (SortOption option : allSortOptions) {
        EXPECT_EQ(sortOptionFromRawValue(rawValue(option)), option);
    }
    // The parser neither trims nor ignores case: "nameAZ" is a raw value, "nameAZ " with a
    // trailing space is not.
    for (const char* raw : {"", "SizeDesc", "namez", "size", "nameAZ "}) {
        EXPECT_EQ(sortOptionFromRawValue(raw), std::nullopt) << raw;
    }
    EXPECT_EQ(displayName(SortOption::nameAZ), "Name (A to Z)");
    EXPECT_EQ(shortDisplayName(SortOption::nameAZ), "Name");
    EXPECT_EQ(shortDisplayName(SortOption::dateOldest), "Oldest");
}

TEST(SortOption, NamesCompareLowerCasedAndComposed) {
    // The arguments between the option and the name are the same for both keys, so the name alone
    // decides.
    const auto key = [](std::string_view name) {
        return makeSortKey(SortOption::nameAZ, 0, {}, name);
    };
    const auto ordered = [&](std::string_view a, std::string_view b) {
        return sortsBefore(key(a), key(b), SortOption::nameAZ);
    };
    // "é" composed and as "e" with a combining accent are one name.
    EXPECT_FALSE(ordered("Caf\u00e9", "cafe\u0301"));
    // Both directions are needed: false one way could also mean that the first name sorts after
    // the second.
    EXPECT_FALSE(ordered("cafe\u0301", "Caf\u00e9"));
    EXPECT_TRUE(ordered("alpha", "Beta"));
    EXPECT_FALSE(ordered("Beta", "alpha"));
    // Past ASCII, code-point order: "z" < "é" (U+00E9) < "ė" (U+0117).
    EXPECT_TRUE(ordered("z", "\u00e9"));
    // "É" lower-cases to U+00E9 and "e" with the dot composes to U+0117. Without composing, the
    // second name would start with a plain "e" (U+0065) and sort first.
    EXPECT_TRUE(ordered("\u00c9", "e\u0307"));
    EXPECT_FALSE(ordered("\u0117", "\u00e9"));
    // A key built from a name made sortable beforehand is the same key.
    const std::string sortable = TextFolding::sortableName("CAFE\u0301");
    EXPECT_EQ(makeSortKeyFromSortableName(SortOption::nameAZ, 0, {}, sortable).name,
              key("caf\u00e9").name);
}

TEST(RemovalSizeLine, OnlyAbsenceChangesTheWording) {
    struct Case {
        std::optional<std::int64_t> trash;
        std::optional<std::int64_t> permanent;
        std::string text;
    };
    // An absent amount drops its clause, while a present 0 is still spelled out. With both absent
    // the Trash clause stays, so the line is not empty.
    const std::vector<Case> cases = {
        {2'000'000, std::nullopt, "Moving 2 MB to Trash"},
        {2'000'000, 5'000'000'000, "Moving 2 MB to Trash, freeing 5 GB"},
        {std::nullopt, 5'000'000'000, "Freeing 5 GB"},
        {std::nullopt, std::nullopt, "Moving 0 bytes to Trash"},
        {0, 0, "Moving 0 bytes to Trash, freeing 0 bytes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemovalSizeLine::text(c.trash, c.permanent), c.text);
    }
}

TEST(FilterChip, OnlyASelectedTabChipIsHighlighted) {
    // This chip is selected and has a count of 4, yet the dropdown style ignores both.
    FilterChip dropdown{FilterChipStyle::dropdown, "50 MB", true, FilterChipTier::safe, "doc", 4};
    EXPECT_FALSE(dropdown.isHighlighted());
    EXPECT_EQ(dropdown.foregroundColor(), "textSecondary");
    EXPECT_EQ(dropdown.backgroundColor(), "fillSecondary");
    EXPECT_EQ(dropdown.shownCount(), std::nullopt);
    EXPECT_TRUE(dropdown.showsChevron());

    FilterChip tab{FilterChipStyle::tab, "Check First", false, FilterChipTier::checkFirst, {}, 0};
    EXPECT_EQ(tab.countColor(), "textTertiary");
    // A tab chip shows a zero; no value at all is the dropdown's answer.
    EXPECT_EQ(tab.shownCount(), 0);
    tab.isSelected = true;
    EXPECT_EQ(tab.foregroundColor(), "statusCheckText");
    EXPECT_EQ(tab.countColor(), "statusCheckText");
    EXPECT_EQ(tab.backgroundColor(), "statusCheckFill");
    EXPECT_FALSE(tab.showsChevron());
}

TEST(SafetyFilterChipRow, OneChipPerFilterWithCountsDimmingAndShortcuts) {
    // There is no count for checkFirst in the map, and the row reads that as 0.
    const auto chips = SafetyFilterChipRow::chips(
        SafetyFilter::checkFirst, {{SafetyFilter::all, 3}, {SafetyFilter::safe, 3}});
    ASSERT_EQ(chips.size(), 3u);
    EXPECT_EQ(chips[0].chip.label, "All");
    EXPECT_EQ(chips[0].chip.leadingSystemImage, "square.grid.2x2");
    EXPECT_EQ(chips[0].chip.tier, FilterChipTier::neutral);
    EXPECT_EQ(chips[0].opacity, 1.0);
    EXPECT_EQ(chips[0].accessibilityLabel, "All, 3 items");
    EXPECT_EQ(chips[0].shortcutDigit, '1');
    // Check First holds nothing but is the chosen one: filled symbol, not dimmed.
    EXPECT_TRUE(chips[2].chip.isSelected);
    EXPECT_EQ(chips[2].chip.count, 0);
    EXPECT_EQ(chips[2].chip.leadingSystemImage, "questionmark.circle.fill");
    EXPECT_EQ(chips[2].opacity, 1.0);
    EXPECT_EQ(chips[2].tooltip, "Show check-first items (Ctrl+Alt+3)");

    const auto unselectedEmpty = SafetyFilterChipRow::chips(SafetyFilter::all, {});
    // Dimming needs both conditions, a count of 0 and not being the chosen filter.
    EXPECT_EQ(unselectedEmpty[1].opacity, 0.45);
    EXPECT_EQ(unselectedEmpty[1].chip.count, 0);
}

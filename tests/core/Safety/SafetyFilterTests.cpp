/*
 * Checks the filters all, safe and checkFirst: how they are read from raw values, which safety
 * levels they let through, and what the interface shows for them. The tests run tables of cases
 * through free functions that take the filter as an argument.
 */
#include <gtest/gtest.h>

#include "core/Safety/SafetyFilter.hpp"
#include "platform/Bundle/Bundle.hpp"

using namespace vorlo;

TEST(SafetyFilter, ParsesOnlyItsExactRawValues) {
    // Each filter must survive the trip to its raw value and back. The rejected list includes
    // "medium", which is a raw value of SafetyLevel but not of a filter.
    for (SafetyFilter filter : allSafetyFilters) {
        EXPECT_EQ(safetyFilterFromRawValue(rawValue(filter)), filter);
    }
    EXPECT_EQ(allSafetyFilters,
              (std::array{SafetyFilter::all, SafetyFilter::safe, SafetyFilter::checkFirst}));
    for (const char* raw : {"All", "Safe", "checkfirst", "", "medium"}) {
        EXPECT_FALSE(safetyFilterFromRawValue(raw)) << raw;
    }
}

TEST(SafetyFilter, MatchesByLevelAndNeverShowsNotSure) {
    struct Case {
        SafetyFilter filter;
        bool safe, medium, unknown;
    };
    const std::vector<Case> cases = {
        {SafetyFilter::all, true, true, false},
        {SafetyFilter::safe, true, false, false},
        {SafetyFilter::checkFirst, false, true, false},
    };
    // Only the level differs between the calls; the other fields are filler. Even the all filter
    // turns unknown away, so "all" means safe plus medium.
    for (const auto& c : cases) {
        EXPECT_EQ(matches(c.filter, {SafetyLevel::safe, "h", "e", "", std::nullopt}), c.safe);
        EXPECT_EQ(matches(c.filter, {SafetyLevel::medium, "h", "e", "", std::nullopt}), c.medium);
        EXPECT_EQ(matches(c.filter, {SafetyLevel::unknown, "h", "e", "", std::nullopt}), c.unknown);
    }
}

TEST(SafetyFilter, NamesHintsShortcutsAndSymbols) {
    // Names and hints are compared in English, so the language override is set here and lifted at
    // the end of the test.
    Bundle::setPreferredLanguagesForTesting(std::vector<std::string>{});
    struct Case {
        SafetyFilter filter;
        const char* name;
        const char* hint;
        char digit;
        const char* symbol;
        const char* selectedSymbol;
    };
    const std::vector<Case> cases = {
        {SafetyFilter::all, "All", "Show all items (⌥⌘1)", '1', "square.grid.2x2",
         "square.grid.2x2.fill"},
        {SafetyFilter::safe, "Safe to Clean", "Show safe items (⌥⌘2)", '2', "checkmark.circle",
         "checkmark.circle.fill"},
        {SafetyFilter::checkFirst, "Check First", "Show check-first items (⌥⌘3)", '3',
         "questionmark.circle", "questionmark.circle.fill"},
    };
    // The digit appears both inside the hint and as its own value, and the two must agree: safe
    // has ⌥⌘2 and '2'.
    for (const auto& c : cases) {
        EXPECT_EQ(displayName(c.filter), c.name);
        EXPECT_EQ(tooltipHint(c.filter), c.hint);
        EXPECT_EQ(shortcutDigit(c.filter), c.digit);
        EXPECT_EQ(chipSymbolName(c.filter, false), c.symbol);
        EXPECT_EQ(chipSymbolName(c.filter, true), c.selectedSymbol);
    }
    Bundle::setPreferredLanguagesForTesting(std::nullopt);
}

/*
 * Checks that cache kinds convert to their raw text and back, that lookup is exact, and that each
 * has its own symbol.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/Safety/CacheKind.hpp"

using vorlo::CacheKind;

TEST(CacheKind, RawValuesRoundTripExactlyAndSymbolsAreDistinct) {
    std::set<std::string_view> symbols;
    for (CacheKind kind : vorlo::allCacheKinds) {
        EXPECT_EQ(vorlo::cacheKindFromRawValue(vorlo::rawValue(kind)), kind);
        symbols.insert(vorlo::symbolName(kind));
    }
    // The set collapses repeats, so two kinds sharing a symbol among twenty would leave 19.
    EXPECT_EQ(symbols.size(), 20u);
    EXPECT_EQ(vorlo::rawValue(CacheKind::updater), "updater");
    EXPECT_EQ(vorlo::symbolName(CacheKind::system), "gearshape");
    EXPECT_EQ(vorlo::symbolName(CacheKind::code), "chevron.left.forwardslash.chevron.right");
    EXPECT_EQ(vorlo::symbolName(CacheKind::browser), "globe");
}

// Neither letter case nor a trailing space is forgiven.
TEST(CacheKind, UnknownOrMiscasedRawValueGivesNothing) {
    EXPECT_FALSE(vorlo::cacheKindFromRawValue("Browser").has_value());
    EXPECT_FALSE(vorlo::cacheKindFromRawValue("").has_value());
    EXPECT_FALSE(vorlo::cacheKindFromRawValue("browser ").has_value());
}

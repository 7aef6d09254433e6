/*
 * Checks a text order in which a run of digits counts as one number and other bytes compare
 * singly. A shared table puts each pair through both less and compare, so the two must agree; the
 * second test covers the flag that ignores case.
 */
#include "core/Utilities/NumericTextOrder.hpp"

#include <gtest/gtest.h>

namespace vorlo {
namespace {

TEST(NumericTextOrder, DigitRunsCompareByValueOtherBytesOneByOne) {
    struct Order {
        const char* a;
        const char* b;
        bool lower;
    };
    const Order orders[] = {
        {"9.0", "10.0", true},
        {"10.0", "9.0", false},
        {"2.0.9", "2.0.14", true},
        {"2.0.14", "2.0.14", false},
        {"chromium-999", "chromium-1000", true},
        {"B", "a", true},
        {"1.0", "1.0.1", true},
        {"v007", "v8", true},
        {"iOS 9.3", "iOS 17.2", true},
        {"", "a", true},
        {"a", "", false},
        // Equal values with other leading zeros tie; the rest decides.
        {"01", "1", false},
        {"1", "01", false},
        {"01a", "1b", true},
    };
    // A tie has to give false in both directions: "01" and "1" appear both ways round, which makes
    // them equivalent although their text differs.
    for (const auto& o : orders) {
        EXPECT_EQ(NumericTextOrder::less(o.a, o.b), o.lower) << o.a << " < " << o.b;
        EXPECT_EQ(NumericTextOrder::compare(o.a, o.b) < 0, o.lower) << o.a << " < " << o.b;
    }
}

TEST(NumericTextOrder, IgnoringCaseFoldsOnlyAsciiLetters) {
    EXPECT_LT(NumericTextOrder::compare("beta 9", "Beta 10", true), 0);
    EXPECT_EQ(NumericTextOrder::compare("Chrome", "chrome", true), 0);
    EXPECT_GT(NumericTextOrder::compare("b", "A", true), 0);
    EXPECT_LT(NumericTextOrder::compare("B", "a", false), 0);
    // Bytes beyond ASCII are compared as they are (unsigned), never folded.
    EXPECT_LT(NumericTextOrder::compare("z", "\xC3\xA9", true), 0);
    // These are the UTF-8 forms of É and é, which differ in the second byte alone, 0x89 against
    // 0xA9.
    EXPECT_NE(NumericTextOrder::compare("\xC3\x89", "\xC3\xA9", true), 0);
}

}  // namespace
}  // namespace vorlo

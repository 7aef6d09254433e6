/*
 * Checks a result type that holds either a value or an error: reading the absent side throws,
 * equal contents on different sides stay unequal, and move-only contents can be taken out.
 */
#include "platform/Expected/Expected.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

namespace vorlo {
namespace {

// A plain return gives the value side and unexpected() the error side: '7' becomes 7, and 'x'
// becomes an error text naming the character.
Expected<int, std::string> parsedDigit(char c) {
    if (c < '0' || c > '9') {
        return unexpected(std::string("not a digit: ") + c);
    }
    return c - '0';
}

TEST(Expected, HoldsExactlyOneSide) {
    const auto seven = parsedDigit('7');
    ASSERT_TRUE(seven);
    EXPECT_EQ(*seven, 7);
    EXPECT_THROW((void)seven.error(), std::bad_variant_access);

    const auto letter = parsedDigit('x');
    ASSERT_FALSE(letter);
    EXPECT_EQ(letter.error(), "not a digit: x");
    EXPECT_THROW((void)letter.value(), std::bad_variant_access);
    EXPECT_EQ(letter.valueOr(-1), -1);
    EXPECT_EQ(seven.valueOr(-1), 7);
}

TEST(Expected, ValueAndErrorOfOneTypeStayApart) {
    const Expected<std::string, std::string> value = std::string("kept");
    const Expected<std::string, std::string> error = unexpected(std::string("kept"));
    EXPECT_TRUE(value);
    EXPECT_FALSE(error);
    EXPECT_EQ(error.error(), "kept");
    EXPECT_FALSE(value == error);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_TRUE((value == Expected<std::string, std::string>(std::string("kept"))));
}

TEST(Expected, MovesOutMoveOnlyValues) {
    Expected<std::unique_ptr<int>, int> boxed = std::make_unique<int>(3);
    ASSERT_TRUE(boxed);
    // A unique_ptr cannot be copied, so value() must be called on an rvalue to hand over its
    // content; the same holds for error() below.
    std::unique_ptr<int> taken = std::move(boxed).value();
    EXPECT_EQ(*taken, 3);
    Expected<int, std::unique_ptr<int>> failed = unexpected(std::make_unique<int>(4));
    EXPECT_EQ(*std::move(failed).error(), 4);
}

}  // namespace
}  // namespace vorlo

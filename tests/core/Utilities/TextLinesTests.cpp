/*
 * Tests strict UTF-8 checking, decoding to scalars and the recognition of line breaks at a byte
 * offset. The validity check and the decoder run over the same table and must agree on each row,
 * so a change to one has to be matched in the other.
 */
#include "core/Utilities/TextLines.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vorlo {
namespace {

TEST(TextLines, Utf8IsCheckedStrictlyAndDecodedToScalars) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain", true},
        {"caf\xC3\xA9 \xE2\x80\xA8 \xF0\x9F\x98\x80", true},
        {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF, the last scalar
        {"\xC3", false},              // cut short
        {"\xE2\x80", false},          // cut short
        {"\x80", false},              // a stray continuation byte
        {"\xC3\x28", false},          // a missing continuation byte
        {"\xC0\xB0", false},          // "0" in an overlong form
        {"\xE0\x80\xB0", false},      // overlong
        {"\xF0\x80\x80\xB0", false},  // overlong
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isValidUTF8(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
        EXPECT_EQ(unicodeScalars(c.bytes).has_value(), c.valid)
            << ::testing::PrintToString(c.bytes);
    }
    // Seven bytes become three scalars: C3 A9 carries the bits 3 and 0x29, giving 3 * 64 + 41 =
    // 0xE9.
    EXPECT_EQ(unicodeScalars("a\xC3\xA9\xF0\x9F\x98\x80"), std::u32string(U"a\u00E9\U0001F600"));
}

TEST(TextLines, NewlineLengthKnowsEveryLineBreak) {
    struct Case {
        std::string text;
        std::size_t length;
    };
    // Lengths are in bytes, and 0 means no break starts here. "\r\n" counts as one break of 2. The
    // last rows are near misses that share lead bytes with real breaks, or stop before the
    // sequence is complete.
    const Case cases[] = {
        {"\n", 1},       {"\r", 1},           {"\r\n", 2},         {"\v", 1},       {"\f", 1},
        {"\xC2\x85", 2}, {"\xE2\x80\xA8", 3}, {"\xE2\x80\xA9", 3}, {"a", 0},        {"\t", 0},
        {"\xC2\xA0", 0}, {"\xE2\x80\xAA", 0}, {"\xC2", 0},         {"\xE2\x80", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(newlineLength(c.text, 0), c.length) << ::testing::PrintToString(c.text);
    }
}

}  // namespace
}  // namespace vorlo

/*
 * Runs one table of byte and text pairs through the Base64 encoder and decoder, then checks that
 * text with a foreign character yields no result.
 */
#include <gtest/gtest.h>

#include "platform/Base64/Base64.hpp"

namespace vorlo {
namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    // The test vectors of RFC 4648, each padding case, and bytes above 127.
    const std::vector<std::pair<std::vector<std::uint8_t>, std::string>> cases = {
        {bytesOf(""), ""},
        {bytesOf("f"), "Zg=="},
        {bytesOf("fo"), "Zm8="},
        {bytesOf("foo"), "Zm9v"},
        {bytesOf("foob"), "Zm9vYg=="},
        {bytesOf("foobar"), "Zm9vYmFy"},
        {{0xFF, 0xFE, 0x00, 0x80}, "//4AgA=="},
    };
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Base64::encode(bytes), text);
        EXPECT_EQ(Base64::decode(text), bytes);
    }
}

TEST(Base64, ACharacterOutsideTheAlphabetIsRefused) {
    EXPECT_FALSE(Base64::decode("Zm9v\n"));
    // The hyphen belongs to the URL-safe alphabet of RFC 4648; the standard alphabet has a plus
    // sign in that place.
    EXPECT_FALSE(Base64::decode("Zm-v"));
}

}  // namespace
}  // namespace vorlo

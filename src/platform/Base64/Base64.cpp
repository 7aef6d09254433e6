/*
 * Converts between bytes and base64 text, with both directions using the same digit table: a
 * digit's index in it is its six-bit value.
 */
#include "platform/Base64/Base64.hpp"

#include <string_view>

namespace vorlo::Base64 {

namespace {
constexpr std::string_view digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string encode(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned a = bytes[i];
        const unsigned b = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        const unsigned c = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        // The bytes 77, 97 give the indexes 19, 22 and 4, then one "=": "TWE=".
        text += digits[a >> 2];
        text += digits[((a & 3) << 4) | (b >> 4)];
        text += i + 1 < bytes.size() ? digits[((b & 15) << 2) | (c >> 6)] : '=';
        text += i + 2 < bytes.size() ? digits[c & 63] : '=';
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> decode(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=') {
            break;
        }
        const auto position = digits.find(c);
        if (position == std::string_view::npos) {
            return std::nullopt;
        }
        // Older bits may shift out of the top; only the lowest `bits` are still unread. For
        // "TWE=", 12 bits give 77, then 10 give 97, and the last 2 are dropped.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(position);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    return bytes;
}

}  // namespace vorlo::Base64

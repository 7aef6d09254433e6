#include "core/Utilities/JSONStringScan.hpp"

#include <cstdint>
#include <cstring>

namespace vorlo {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Whether any byte of `word` is zero (exact for the word as a whole).
constexpr std::uint64_t hasZeroByte(std::uint64_t word) {
    return (word - kOnes) & ~word & kHighBits;
}

// Whether any of the eight bytes in `word` is a stop.
bool holdsStop(std::uint64_t word, bool highBytesArePlain) {
    const std::uint64_t belowSpace = (word - kOnes * 0x20) & ~word & kHighBits;
    const std::uint64_t special =
        belowSpace | hasZeroByte(word ^ (kOnes * '"')) | hasZeroByte(word ^ (kOnes * '\\'));
    return (special | (highBytesArePlain ? 0 : word & kHighBits)) != 0;
}

bool isStop(unsigned char c, bool highBytesArePlain) {
    return c < 0x20 || c == '"' || c == '\\' || (c >= 0x80 && !highBytesArePlain);
}

}  // namespace

std::size_t nextJSONStringStop(std::string_view text, std::size_t from, bool highBytesArePlain) {
    std::size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, sizeof word);
        if (holdsStop(word, highBytesArePlain)) {
            break;
        }
    }
    for (; i < text.size(); ++i) {
        if (isStop(static_cast<unsigned char>(text[i]), highBytesArePlain)) {
            return i;
        }
    }
    return i;
}

}  // namespace vorlo

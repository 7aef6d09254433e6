#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

// A 128-bit universally unique identifier (random, version 4).
struct UUID {
    std::array<std::uint8_t, 16> bytes{};

    // A fresh random identifier from the system's random source.
    static UUID random();
    // Parses the standard 8-4-4-4-12 hexadecimal form, either case; nothing
    // for any other text.
    static std::optional<UUID> fromString(std::string_view text);
    // The standard form in upper case, e.g. "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    std::string uuidString() const;

    friend auto operator<=>(const UUID&, const UUID&) = default;
};

}  // namespace vorlo

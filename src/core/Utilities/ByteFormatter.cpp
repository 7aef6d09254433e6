/*
 * Turns byte counts into text through one ascending table of decimal units and one scaling helper
 * that works in whole numbers. formatBytes climbs to the largest unit the count reaches, rounds to
 * that unit's own digits and climbs once more when rounding fills the unit. formatStorageBytes and
 * formatBytesRoundedDown share formatOneDecimal and differ only in the rounding they ask of it.
 */
#include "core/Utilities/ByteFormatter.hpp"

#include <array>
#include <string_view>

#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

struct Unit {
    std::int64_t threshold;
    std::string_view suffix;
    // Fraction digits the file-size text shows for this unit (at most).
    std::int64_t fractionDigits;
};

// The order must stay ascending: formatBytes climbs from the front and formatOneDecimal takes the
// first threshold reached from the back.
constexpr std::array<Unit, 4> kUnits = {{
    {1'000, "KB", 0},
    {1'000'000, "MB", 1},
    {1'000'000'000, "GB", 2},
    {1'000'000'000'000, "TB", 2},
}};

std::string zeroBytes() {
    return Bundle::localizedString("0 bytes");
}

// `bytes` × `scale` / `threshold`, rounded as asked, without overflowing.
std::int64_t scaledQuotient(std::int64_t bytes, std::int64_t scale, std::int64_t threshold,
                            bool roundingDown) {
    // Multiplying the whole count by the scale could overflow, so only the remainder, which is
    // below the threshold, is scaled before dividing. 1,250,000,000 bytes in GB at scale 100 give
    // 1 * 100 + 25 = 125, that is 1.25.
    std::int64_t quotient = bytes / threshold;
    std::int64_t remainder = bytes % threshold;
    return quotient * scale + (remainder * scale + (roundingDown ? 0 : threshold / 2)) / threshold;
}

std::string grouped(std::int64_t whole) {
    std::string digits = std::to_string(whole);
    std::string result;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts from the right: "1234" gets its comma before the 2, where three digits remain.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            result += ',';
        }
        result += digits[i];
    }
    return result;
}

}  // namespace

std::string formatBytes(std::int64_t bytes) {
    if (bytes < 1) {
        return zeroBytes();
    }
    if (bytes < kUnits[0].threshold) {
        return bytes == 1 ? "1 byte" : std::to_string(bytes) + " bytes";
    }
    std::size_t unit = 0;
    while (unit + 1 < kUnits.size() && bytes >= kUnits[unit + 1].threshold) {
        ++unit;
    }
    while (true) {
        std::int64_t scale = 1;
        for (std::int64_t i = 0; i < kUnits[unit].fractionDigits; ++i) {
            scale *= 10;
        }
        std::int64_t scaled = scaledQuotient(bytes, scale, kUnits[unit].threshold, false);
        // 999,999 bytes round to 1,000 KB: that is 1 MB.
        if (scaled >= 1000 * scale && unit + 1 < kUnits.size()) {
            ++unit;
            continue;
        }
        std::string text = grouped(scaled / scale);
        std::int64_t fraction = scaled % scale;
        if (fraction > 0) {
            std::string digits = std::to_string(fraction);
            // Puts back the zeros lost in the number: 1,050,000,000 bytes scale to 105, the
            // fraction 5 becomes "05" and the text "1.05 GB". The fraction is above zero here, so
            // the trimming below stops at a non-zero digit.
            digits.insert(0, static_cast<std::size_t>(kUnits[unit].fractionDigits) - digits.size(),
                          '0');
            while (digits.back() == '0') {
                digits.pop_back();
            }
            text += "." + digits;
        }
        return text + " " + std::string(kUnits[unit].suffix);
    }
}

namespace {

std::string formatOneDecimal(std::int64_t bytes, bool roundingDown) {
    if (bytes < 1) {
        return zeroBytes();
    }
    for (auto it = kUnits.rbegin(); it != kUnits.rend(); ++it) {
        if (bytes < it->threshold) {
            continue;
        }
        // For 1,099,999,999 bytes this is 10 tenths rounded down ("1 GB") but 11 rounded to
        // nearest ("1.1 GB").
        std::int64_t tenths = scaledQuotient(bytes, 10, it->threshold, roundingDown);
        std::int64_t whole = tenths / 10;
        std::int64_t digit = tenths % 10;
        std::string number = std::to_string(whole);
        if (digit > 0) {
            number += "." + std::to_string(digit);
        }
        return number + " " + std::string(it->suffix);
    }
    return Bundle::localizedFormat("%lld bytes", {std::to_string(bytes)});
}

}  // namespace

std::string formatStorageBytes(std::int64_t bytes) {
    return formatOneDecimal(bytes, false);
}

std::string formatBytesRoundedDown(std::int64_t bytes) {
    return formatOneDecimal(bytes, true);
}

}  // namespace vorlo

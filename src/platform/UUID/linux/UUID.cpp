/*
 * Fills sixteen bytes from the kernel's random source, or from std::random_device when that fails,
 * and converts them to and from 36-character text. Parsing and printing share one layout, so
 * parsed text prints back the same apart from letter case. Parsing does not check version or
 * variant bits.
 */
#include "platform/UUID/UUID.hpp"

#include <sys/random.h>

#include <cerrno>
#include <random>

#include "platform/CheckedNumbers/CheckedNumbers.hpp"

namespace vorlo {

namespace {

bool fillFromKernel(std::array<std::uint8_t, 16>& bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // The kernel may return fewer bytes than asked, so each pass requests only the rest.
        ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

bool isDashPosition(std::size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}

}  // namespace

UUID UUID::random() {
    UUID id;
    if (!fillFromKernel(id.bytes)) {
        std::random_device device;
        for (auto& byte : id.bytes) {
            byte = static_cast<std::uint8_t>(device());
        }
    }
    // Version 4 goes in the high four bits (0xAB becomes 0x4B), the variant in byte 8's top two
    // (0xFF becomes 0xBF).
    id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0F) | 0x40);
    id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3F) | 0x80);
    return id;
}

std::optional<UUID> UUID::fromString(std::string_view text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    UUID id;
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (isDashPosition(i)) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            ++i;
            continue;
        }
        int high = CheckedNumbers::hexDigitValue(text[i]);
        // Groups have even lengths, so the last pair starts at 34 and i + 1 stays in range.
        int low = CheckedNumbers::hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0 || isDashPosition(i + 1)) {
            return std::nullopt;
        }
        id.bytes[byte++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return id;
}

std::string UUID::uuidString() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Two digits per byte put these dashes at text offsets 8, 13, 18 and 23.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text.push_back('-');
        }
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

}  // namespace vorlo

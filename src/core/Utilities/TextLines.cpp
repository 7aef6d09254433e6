#include "core/Utilities/TextLines.hpp"

#include <utility>

namespace vorlo {

std::size_t newlineLength(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == '\r') {
        return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    }
    if (c == '\n' || c == '\v' || c == '\f') {
        return 1;
    }
    auto next = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    };
    if (c == 0xC2 && next(at + 1) == 0x85) {  // NEL
        return 2;
    }
    if (c == 0xE2 && next(at + 1) == 0x80 && (next(at + 2) == 0xA8 || next(at + 2) == 0xA9)) {
        return 3;  // LINE SEPARATOR, PARAGRAPH SEPARATOR
    }
    return 0;
}

namespace {

// The scalar encoded at `at` and its byte length, or nothing for a malformed
// sequence: a stray or missing continuation byte, an overlong form, a
// surrogate or a value past U+10FFFF.
std::optional<std::pair<char32_t, std::size_t>> scalarAt(std::string_view bytes, std::size_t at) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    std::size_t extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        return std::pair<char32_t, std::size_t>{c, 1};
    }
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1Fu;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0Fu;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07u;
    } else {
        return std::nullopt;
    }
    if (bytes.size() - at <= extra) {
        return std::nullopt;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(bytes[at + k]);
        if ((cc & 0xC0) != 0x80) {
            return std::nullopt;
        }
        cp = (cp << 6) | (cc & 0x3Fu);
    }
    const bool overlong =
        (extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    return std::pair<char32_t, std::size_t>{cp, extra + 1};
}

}  // namespace

std::size_t utf8CharacterLength(std::string_view bytes, std::size_t at) {
    const auto scalar = scalarAt(bytes, at);
    return scalar ? scalar->second : 0;
}

bool isValidUTF8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto scalar = scalarAt(bytes, i);
        if (!scalar) {
            return false;
        }
        i += scalar->second;
    }
    return true;
}

std::optional<std::u32string> unicodeScalars(std::string_view bytes) {
    std::u32string scalars;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto scalar = scalarAt(bytes, i);
        if (!scalar) {
            return std::nullopt;
        }
        scalars.push_back(scalar->first);
        i += scalar->second;
    }
    return scalars;
}

std::string replacingInvalidUTF8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        if (const auto scalar = scalarAt(bytes, i)) {
            text.append(bytes.substr(i, scalar->second));
            i += scalar->second;
        } else {
            text.append("\xEF\xBF\xBD");
            ++i;
        }
    }
    return text;
}

std::vector<std::string> nonEmptyLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t n = newlineLength(text, i);
        if (n == 0) {
            ++i;
            continue;
        }
        if (i > start) {
            lines.emplace_back(text.substr(start, i - start));
        }
        i += n;
        start = i;
    }
    if (start < text.size()) {
        lines.emplace_back(text.substr(start));
    }
    return lines;
}

bool containsNewline(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (newlineLength(text, i) > 0) {
            return true;
        }
    }
    return false;
}

std::string_view trimmingSpacesAndTabs(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view trimmingWhitespaceAndNewlines(std::string_view text) {
    auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace vorlo

/*
 * Turns absolute paths into percent-escaped file URIs and reads such URIs back into paths. Writing
 * looks each byte up in a table built at compile time and copies or escapes it, without checking
 * that the path is absolute. Reading is strict: it tests the raw text, strips scheme, host, query
 * and fragment, decodes the rest, and tests the decoded bytes again before giving out a path.
 */
#include "core/Utilities/FileURL.hpp"

#include <array>
#include <cctype>

#include "core/Utilities/PathText.hpp"
#include "core/Utilities/TextLines.hpp"
#include "platform/CheckedNumbers/CheckedNumbers.hpp"

namespace vorlo::FileURL {

namespace {

using CharacterTable = std::array<bool, 256>;

// The characters a file URL's path holds as they are; every other byte is
// percent-escaped. A table: a snapshot writes millions of them.
constexpr CharacterTable pathCharacters(std::string_view punctuation) {
    CharacterTable table{};
    for (unsigned char c = 'a'; c <= 'z'; ++c) {
        table[c] = true;
    }
    for (unsigned char c = 'A'; c <= 'Z'; ++c) {
        table[c] = true;
    }
    for (unsigned char c = '0'; c <= '9'; ++c) {
        table[c] = true;
    }
    for (char c : punctuation) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}

constexpr CharacterTable standardCharacters = pathCharacters("-._~!$&'()*+,;=:@/");
constexpr CharacterTable desktopCharacters = pathCharacters("-._~!$&'()*+,=:@/");

}  // namespace

void append(std::string& out, std::string_view absolutePath, Escaping escaping) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const CharacterTable& kept =
        escaping == Escaping::desktop ? desktopCharacters : standardCharacters;
    out.append("file://");
    // Runs of path characters (most paths are one) are appended whole.
    std::size_t plainStart = 0;
    for (std::size_t i = 0; i < absolutePath.size(); ++i) {
        // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
        const auto u = static_cast<unsigned char>(absolutePath[i]);
        if (kept[u]) {
            continue;
        }
        // The pending run goes out before the escape, and plainStart moves past the escaped byte.
        // For "/a b" the space at index 2 writes "/a" and then "%20"; the append after the loop
        // adds "b".
        out.append(absolutePath.substr(plainStart, i - plainStart));
        plainStart = i + 1;
        out.push_back('%');
        out.push_back(hex[u >> 4]);
        out.push_back(hex[u & 0x0F]);
    }
    out.append(absolutePath.substr(plainStart));
}

std::string string(std::string_view absolutePath, Escaping escaping) {
    std::string uri;
    uri.reserve(absolutePath.size() + 16);
    append(uri, absolutePath, escaping);
    return uri;
}

std::optional<std::string> path(std::string_view uri) {
    for (char c : uri) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) {
            return std::nullopt;
        }
    }
    constexpr std::string_view scheme = "file:";
    if (uri.substr(0, scheme.size()) != scheme) {
        return std::nullopt;
    }
    std::string_view rest = uri.substr(scheme.size());
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        auto slash = rest.find('/');
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    // The cut comes before decoding, so an escaped "%3F" or "%23" stays part of the path.
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string decoded;
    decoded.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            decoded.push_back(rest[i]);
            continue;
        }
        // The count includes the percent sign: a trailing "%4" leaves 2 and is refused.
        if (rest.size() - i < 3) {
            return std::nullopt;
        }
        const int high = CheckedNumbers::hexDigitValue(rest[i + 1]);
        const int low = CheckedNumbers::hexDigitValue(rest[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // These tests need the decoded bytes, since "%00" shows its NUL only now. The empty test comes
    // first because it guards decoded[0].
    if (decoded.empty() || decoded[0] != '/' || PathText::holdsNul(decoded) ||
        !isValidUTF8(decoded)) {
        return std::nullopt;
    }
    return decoded;
}

}  // namespace vorlo::FileURL

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// values past U+10FFFF).
bool isValidUTF8(std::string_view bytes);

// The byte length of the well-formed UTF-8 character that starts at `at`
// (< bytes.size()), or 0 when the sequence there is malformed.
std::size_t utf8CharacterLength(std::string_view bytes, std::size_t at);

// The Unicode scalars of well-formed UTF-8, or nothing when it is not.
std::optional<std::u32string> unicodeScalars(std::string_view bytes);

// The bytes as UTF-8 text, each malformed sequence replaced by U+FFFD.
std::string replacingInvalidUTF8(std::string_view bytes);

// The lines of a UTF-8 text, split at every new-line character (LF, VT, FF,
// CR, CR LF, NEL, LINE SEPARATOR, PARAGRAPH SEPARATOR), empty lines dropped.
std::vector<std::string> nonEmptyLines(std::string_view text);

// The byte length of the new-line character (one of those) that starts at
// `at` (< text.size()), or 0 when none does.
std::size_t newlineLength(std::string_view text, std::size_t at);

// Whether the text holds one of those new-line characters.
bool containsNewline(std::string_view text);

// The text without spaces and tabs at either end.
std::string_view trimmingSpacesAndTabs(std::string_view text);

// The text without white space or new-line characters (ASCII) at either end.
std::string_view trimmingWhitespaceAndNewlines(std::string_view text);

}  // namespace vorlo

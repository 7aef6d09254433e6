#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

// Whether the bytes are well-formed UTF-8.
bool isValidUTF8(std::string_view bytes);

// The lines of a UTF-8 text, split at every new-line character (LF, VT, FF,
// CR, CR LF, NEL, LINE SEPARATOR, PARAGRAPH SEPARATOR), empty lines dropped.
std::vector<std::string> nonEmptyLines(std::string_view text);

// Whether the text holds one of those new-line characters.
bool containsNewline(std::string_view text);

// The text without spaces and tabs at either end.
std::string_view trimmingSpacesAndTabs(std::string_view text);

// The text without white space or new-line characters (ASCII) at either end.
std::string_view trimmingWhitespaceAndNewlines(std::string_view text);

}  // namespace vorlo

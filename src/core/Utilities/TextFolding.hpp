#pragma once

#include <string>
#include <string_view>
#include <vector>

// Unicode text helpers for search fields and name rules (ICU underneath).
// Every function takes and gives UTF-8; invalid bytes are replaced, never fatal.
namespace vorlo::TextFolding {

// The text case-folded with its diacritics removed, so that "Café" and "CAFE"
// fold to the same text. Locale-independent.
std::string foldedForSearch(std::string_view text);

// The text split at every Unicode white-space character (line breaks
// included), empty pieces dropped.
std::vector<std::string> whitespaceSeparatedTerms(std::string_view text);

// Whether every term of `query` occurs in the folded haystack, compared
// case- and diacritic-insensitively. A query without terms matches anything.
// `foldedHaystack` must come from `foldedForSearch`.
bool matchesAllTerms(std::string_view foldedHaystack, std::string_view query);
// The query's terms folded as `foldedForSearch` folds, worked out once so a
// long list can be matched against them row by row.
std::vector<std::string> foldedSearchTerms(std::string_view query);
// Whether every folded term occurs in the folded haystack (true for none).
bool containsAllTerms(std::string_view foldedHaystack, const std::vector<std::string>& terms);

// Unicode lower-casing, locale-independent.
std::string lowercased(std::string_view text);

// Canonical composition (NFC).
std::string composed(std::string_view text);
// The text as name sorts compare it: lower-cased, then composed.
std::string sortableName(std::string_view text);

// Orders two texts by the Unicode scalar values of their canonical
// compositions (plain byte order for ASCII). Negative, zero or positive.
int compareComposed(std::string_view a, std::string_view b);

}  // namespace vorlo::TextFolding

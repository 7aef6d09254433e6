#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorlo {

// The removal button's label that grows to show the selection's size.
namespace AnimatedDeleteActionLabel {

// The active title while something is selected, the inactive one otherwise.
std::string title(const std::string& inactiveTitle, const std::string& activeTitle,
                  std::int64_t selectedCount);
// " (1.2 GB)" while something is selected and its size is known.
std::optional<std::string> selectionSuffix(std::int64_t selectedCount,
                                           std::optional<std::int64_t> selectedBytes);
// What an assistive reader says: the inactive title; or the active title,
// ", " and the size (else the count) and " selected".
std::string accessibilityTitle(const std::string& inactiveTitle, const std::string& activeTitle,
                               std::int64_t selectedCount,
                               std::optional<std::int64_t> selectedBytes);

}  // namespace AnimatedDeleteActionLabel
}  // namespace vorlo

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

// The category chips of the Large Files tab. Raw value = case name; the order
// is the order categories are listed and totalled in.
enum class LargeFileCategory {
    video,
    audio,
    image,
    pdf,
    archive,
    document,
    aiModel,
    virtualMachine,
    other,
};

namespace LargeFileCategories {

const std::vector<LargeFileCategory>& allCases();
std::string_view rawValue(LargeFileCategory category);
std::optional<LargeFileCategory> fromRawValue(std::string_view raw);
// The translated chip title ("Videos", "AI Models", ...).
std::string displayName(LargeFileCategory category);
// The system symbol of the category's chips, thumbnails and cards.
std::string_view symbolName(LargeFileCategory category);
// The category of a file by its last extension alone, in any letter case;
// `other` for anything outside the table (the empty extension included).
LargeFileCategory category(std::string_view pathExtension);

}  // namespace LargeFileCategories

}  // namespace vorlo

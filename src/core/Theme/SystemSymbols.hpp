#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlo::SystemSymbols {

// The app names its icons by system-symbol names ("trash", "folder.fill",
// "checkmark.circle.fill"); on this desktop they are drawn with the
// "Material Icons" font, whose glyphs are reached by ligature names. This is
// the one table between the two.
//
// Code that names a symbol does it in one of two spellings the tests look for,
// so no name can slip by without a glyph: `systemImage` members and arguments
// in C++ (`systemImage = "trash"`, `systemImage("trash")`), and in QML
// `symbol: "trash"` or `Theme.glyph("trash")`. Symbols held in tables (of
// kinds, categories and levels, and the row icons' fallbacks) are read from
// those tables by a test of their own.
const std::vector<std::pair<std::string_view, std::string_view>>& table();

// The Material Icons ligature for a system-symbol name; nothing for a name the
// table does not know.
std::optional<std::string_view> materialGlyph(std::string_view systemName);

}  // namespace vorlo::SystemSymbols

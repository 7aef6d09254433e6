#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

// What a set's asset folder holds.
enum class AppleIntelligenceFolderState { missing, empty, holdsFiles, unknown };

// The case's name.
std::string rawValue(AppleIntelligenceFolderState state);
// The case of exactly that name; nothing for any other text.
std::optional<AppleIntelligenceFolderState> appleIntelligenceFolderState(std::string_view raw);

}  // namespace vorlo

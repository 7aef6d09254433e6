#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The one-line summary at the foot of a removal sheet: what goes to the Trash
// and what is freed for good.
namespace vorlo::RemovalSizeLine {

// "Moving <size> to Trash", "Moving <size> to Trash, freeing <size>",
// "Freeing <size>"; with neither, a move of zero bytes. A present 0 is a size
// like any other; only absence changes the wording.
std::string text(std::optional<std::int64_t> toTrash, std::optional<std::int64_t> permanently);

}  // namespace vorlo::RemovalSizeLine

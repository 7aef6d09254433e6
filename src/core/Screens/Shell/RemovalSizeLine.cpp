/*
 * Picks one of three localized sentences by which sizes are present, then fills in the formatted
 * byte counts.
 */
#include "core/Screens/Shell/RemovalSizeLine.hpp"

#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo::RemovalSizeLine {

std::string text(std::optional<std::int64_t> toTrash, std::optional<std::int64_t> permanently) {
    if (toTrash && permanently) {
        return Bundle::localizedFormat("Moving %@ to Trash, freeing %@",
                                       {formatBytes(*toTrash), formatBytes(*permanently)});
    }
    if (permanently) {
        return Bundle::localizedFormat("Freeing %@", {formatBytes(*permanently)});
    }
    // No permanent size is present here, and toTrash may be absent too, so value_or avoids
    // dereferencing an empty optional.
    return Bundle::localizedFormat("Moving %@ to Trash", {formatBytes(toTrash.value_or(0))});
}

}  // namespace vorlo::RemovalSizeLine

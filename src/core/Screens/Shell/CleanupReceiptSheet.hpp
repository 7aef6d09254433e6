#pragma once

#include <optional>
#include <string>

#include "core/Screens/Shell/MainWindowPresentations.hpp"

namespace vorlo {

// The lines of the small sheet that sums up a clean the user did not watch.
struct CleanupReceiptSheet {
    std::string title;
    // "<size> moved to Trash" and "<n> items moved to Trash", when items moved.
    std::optional<std::string> movedBytesLine;
    std::optional<std::string> movedCountLine;
    std::optional<std::string> removedDirectlyLine;
    std::optional<std::string> failedLine;
    std::optional<std::string> skippedLine;
    // The clean was not recorded in the history, and why.
    std::optional<std::string> unrecordedLine;

    static CleanupReceiptSheet make(const CleanupReceipt& receipt);
};

}  // namespace vorlo

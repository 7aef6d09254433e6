/*
 * Maps each watcher state to the localized texts of a notice. The same three problem states drive
 * needsAttention, shortMessage and fixTitle, so a new problem state has to be added to all three,
 * or the notice would lack its message or button title.
 */
#include "core/RemovedAppWatch/WatcherHealth.hpp"

#include "platform/Bundle/Bundle.hpp"

namespace vorlo::WatcherHealthText {

bool needsAttention(WatcherHealth health) {
    return health == WatcherHealth::needsApproval || health == WatcherHealth::notRunning ||
           health == WatcherHealth::failedToStart;
}

std::string problemTitle() {
    // Looked up once, on the first call, and kept for the rest of the process, unlike the message
    // and the fix title.
    static const std::string title = Bundle::localizedString("Deleted-app reviews paused");
    return title;
}

std::optional<std::string> shortMessage(WatcherHealth health) {
    switch (health) {
        case WatcherHealth::needsApproval:
            return Bundle::localizedString(
                "macOS is blocking Glimbrook's background watcher, so deleted apps go unnoticed.");
        case WatcherHealth::notRunning:
            return Bundle::localizedString(
                "The background watcher isn't running, so deleted apps go unnoticed.");
        case WatcherHealth::failedToStart:
            return Bundle::localizedString(
                "The background watcher couldn't start, so deleted apps go unnoticed.");
        // States without a message are listed instead of using a default, so a compiler that warns
        // about unhandled enumerators points here when a state is added.
        case WatcherHealth::off:
        case WatcherHealth::checking:
        case WatcherHealth::running:
            break;
    }
    return std::nullopt;
}

std::optional<std::string> fixTitle(WatcherHealth health) {
    switch (health) {
        case WatcherHealth::needsApproval:
            return Bundle::localizedString("Open System Settings");
        case WatcherHealth::notRunning:
            return Bundle::localizedString("Restart Watcher");
        case WatcherHealth::failedToStart:
            return Bundle::localizedString("Try Again");
        case WatcherHealth::off:
        case WatcherHealth::checking:
        case WatcherHealth::running:
            break;
    }
    return std::nullopt;
}

}  // namespace vorlo::WatcherHealthText

#include "core/Utilities/LaunchContext.hpp"

#include <atomic>

namespace vorlo::LaunchContext {
namespace {
// -1: nothing captured; 0: not a login item; 1: a login item.
std::atomic<int> cached{-1};
}  // namespace

void captureLaunchKind(std::optional<bool> launchSaysLoginItem) {
    if (cached.load() == 1 || !launchSaysLoginItem) {
        return;
    }
    cached.store(*launchSaysLoginItem ? 1 : 0);
}

bool launchedAsLoginItem() {
    return cached.load() == 1;
}

bool shouldSuppressInitialWindow(bool showsMenuBarIcon, bool launchedAsLoginItem,
                                 bool hasCompletedOnboarding) {
    return showsMenuBarIcon && launchedAsLoginItem && hasCompletedOnboarding;
}

void resetForTesting() {
    cached.store(-1);
}

}  // namespace vorlo::LaunchContext

/*
 * Keeps the launch kind in one process-wide atomic with three states; launchedAsLoginItem()
 * answers false for both -1 and 0.
 */
#include "core/Utilities/LaunchContext.hpp"

#include <atomic>

#include "core/Utilities/ProcessCaches.hpp"

namespace vorlo::LaunchContext {
namespace {
// -1: nothing captured; 0: not a login item; 1: a login item.
std::atomic<int> cached{-1};

// Going back to -1 also lifts the hold that a recorded 1 has on later captures.
const ProcessCaches::Registration forgetLaunchKind("the launch kind", [] { cached.store(-1); });
}  // namespace

void captureLaunchKind(std::optional<bool> launchSaysLoginItem) {
    // Only 1 is kept against later captures: a recorded 0 can still become 1.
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

}  // namespace vorlo::LaunchContext

#pragma once

#include <optional>

namespace vorlo {

// Remembers whether the app was launched as a login item. Here the login
// item's autostart entry says so with the launch argument pair
// "-launchedAsLoginItem YES"; the launch is the event that is read.
namespace LaunchContext {

// Records what the launch says (nothing: no launch to read, the record
// stays). Once a login-item launch was seen it stays recorded.
void captureLaunchKind(std::optional<bool> launchSaysLoginItem);
// The record; false while nothing was captured.
bool launchedAsLoginItem();
// The initial window is suppressed only when all three hold.
bool shouldSuppressInitialWindow(bool showsMenuBarIcon, bool launchedAsLoginItem,
                                 bool hasCompletedOnboarding);

}  // namespace LaunchContext
}  // namespace vorlo

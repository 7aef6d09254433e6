#pragma once

#include <optional>
#include <string>

namespace vorlo {

// The health of the removed-app watch, as the watcher notice shows it.
enum class WatcherHealth { off, checking, running, needsApproval, notRunning, failedToStart };

namespace WatcherHealthText {

// needsApproval, notRunning and failedToStart.
bool needsAttention(WatcherHealth health);
// "Deleted-app reviews paused", for every case.
std::string problemTitle();
// The one-line message and the fix button's title; nothing for off,
// checking and running. Localized each time they are read.
std::optional<std::string> shortMessage(WatcherHealth health);
std::optional<std::string> fixTitle(WatcherHealth health);

}  // namespace WatcherHealthText

}  // namespace vorlo

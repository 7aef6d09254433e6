#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Notifications/Notifications.hpp"

namespace vorlo {

// The notices of a scan or clean started from the menu-bar panel: "Scan
// complete" with what is ready to clean (and a "Clean Safe Files" button when
// there is something), and "Moved … to Trash" after the button's clean. Each
// is posted at once under a fresh identifier, so none replaces another; a
// hosted run posts nothing. Main actor.
namespace MenuScanNotifier {

constexpr const char* categoryIdentifier = "vorlo.menuScan.result";
constexpr const char* cleanActionIdentifier = "vorlo.menuScan.clean";

// The notification categories the app has registered, by identifier, with
// their buttons.
using Categories = std::map<std::string, std::vector<NotificationAction>>;
const Categories& categories();

// Registers the one category with its one action, replacing every category
// registered before.
void configure();
// `readyBytes` below 1: "You're all clear." without a button.
void notifyScanResult(std::int64_t readyBytes);
void notifyCleaned(std::int64_t bytesMovedToTrash);

}  // namespace MenuScanNotifier
}  // namespace vorlo

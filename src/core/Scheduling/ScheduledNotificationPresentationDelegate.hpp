#pragma once

#include <functional>
#include <string>

namespace vorlo {

class Notifications;

// The app's one listener to what the user does with its notifications: the
// "Clean Safe Files" action of the scan notices ("vorlo.menuScan.clean") runs
// `onCleanAction`; any other answer (a click on the notice) brings the app
// forward through `onActivate`, which is what lets the scheduled clean's
// activation sweep run. Both run on the main actor.
class ScheduledNotificationPresentationDelegate {
  public:
    static constexpr const char* cleanActionIdentifier = "vorlo.menuScan.clean";

    static ScheduledNotificationPresentationDelegate& shared();

    // Listens to `notifications` from now on.
    void install(Notifications& notifications);
    // The answer, on the main actor: what the handlers decide.
    void didReceive(const std::string& identifier, const std::string& actionIdentifier);

    std::function<void()> onCleanAction;
    std::function<void()> onActivate;
};

}  // namespace vorlo

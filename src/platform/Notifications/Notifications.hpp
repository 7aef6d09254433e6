#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem/PlatformError.hpp"

namespace vorlo {

// A button of a notification: the identifier the answer carries and its title.
struct NotificationAction {
    std::string identifier;
    std::string title;
};

// What one notification shows.
struct NotificationContent {
    std::string title;
    std::string body;
    bool playsDefaultSound = true;
    std::vector<NotificationAction> actions;
};

// The desktop's notifications: post one now, and hear what the user did with
// it.
class Notifications {
  public:
    // The action identifier of a click on the notification itself.
    static constexpr const char* defaultActionIdentifier = "default";
    // The user's answer: the identifier the notification was posted with and
    // the action's identifier.
    using ResponseHandler =
        std::function<void(const std::string& identifier, const std::string& actionIdentifier)>;
    // Why a notification went away without an action.
    using ClosedHandler = std::function<void(const std::string& identifier)>;

    virtual ~Notifications() = default;

    // Whether notifications can be shown at all.
    virtual bool requestAuthorization() = 0;
    // Shows the notification; a later one with the same identifier replaces it.
    virtual std::optional<PlatformError> post(const std::string& identifier,
                                              const NotificationContent& content) = 0;
    // The handlers run on the notification service's own thread, not on the
    // main actor; a new handler replaces the one before.
    virtual void setResponseHandler(ResponseHandler handler) = 0;
    virtual void setClosedHandler(ClosedHandler handler) = 0;

    // The live service (or the one a test put in place).
    static Notifications& shared();
    static void setSharedForTesting(Notifications* notifications);
};

}  // namespace vorlo

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vorlo {

// One notification another process (or this one) posted.
struct DistributedNotification {
    std::string name;
    std::optional<std::string> object;
    // The sending process's executable as the bus vouches for the sender
    // (the link /proc/<pid>/exe of the process that owns the sending
    // connection); nothing when it could not be learned. Whoever trusts what
    // `object` says about the sender compares the two.
    std::optional<std::string> senderExecutable;
};

// Observing ends when the object goes; no handler call starts afterwards.
class DistributedNotificationObservation {
  public:
    virtual ~DistributedNotificationObservation() = default;
};

// Notifications that processes of the user's session post to each other by
// name, with an optional text object, delivered at once to every observer.
class DistributedNotifications {
  public:
    // Called on a thread of the bus, not on the main actor.
    using Handler = std::function<void(const DistributedNotification&)>;

    virtual ~DistributedNotifications() = default;

    // False when the bus cannot be reached.
    virtual bool post(const std::string& name, const std::optional<std::string>& object) = 0;
    // Nothing when the bus cannot be reached.
    virtual std::unique_ptr<DistributedNotificationObservation> observe(const std::string& name,
                                                                        Handler handler) = 0;

    // The session bus of this process (or the notifications a test put in place).
    static DistributedNotifications& live();
    static void setLiveForTesting(DistributedNotifications* notifications);
    // A connection of its own to the bus at `address`; nothing when it
    // cannot be made.
    static std::unique_ptr<DistributedNotifications> onBus(const std::string& address);
};

}  // namespace vorlo

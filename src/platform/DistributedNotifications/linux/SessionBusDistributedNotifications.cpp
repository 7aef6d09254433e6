/*
 * Carries notifications between processes as D-Bus broadcast signals, using sdbus-c++. `post`
 * emits them from one bus object made on first use. `observe` installs a match rule whose callback
 * unpacks the signal, checks the name, looks up the sender's executable and then calls the guarded
 * handler. The same class serves the shared session connection behind `live` and a private one
 * made by `onBus`. Errors sdbus reports come back as false or null.
 */
#include <sdbus-c++/sdbus-c++.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <mutex>

#include "platform/DistributedNotifications/DistributedNotifications.hpp"
#include "platform/SessionBus/linux/GuardedBusHandler.hpp"
#include "platform/SessionBus/linux/SessionBus.hpp"

namespace vorlo {

namespace {

// Every notification is one broadcast signal of this interface, carrying
// its name, whether it has an object, and the object.
constexpr const char* objectPath = "/local/glimbrook/vavez/orvell/DistributedNotifications";
// The emitter and the match rule are both built from these constants; processes that use different
// values do not hear each other.
constexpr const char* interfaceName = "local.glimbrook.vavez.orvell.DistributedNotifications";
constexpr const char* signalName = "Posted";
// The query runs in the observer's callback before its handler, so this limits how long a slow
// answer holds up delivery.
constexpr auto senderQueryTimeout = std::chrono::seconds(2);

std::string quotedMatchValue(const std::string& text) {
    // Match rules quote with single quotes and cannot escape one inside;
    // names are ours and hold none, anything else matches nothing.
    return text.find('\'') == std::string::npos ? "'" + text + "'" : "''";
}

std::optional<std::string> executableOf(pid_t pid) {
    char buffer[PATH_MAX + 1] = {};
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    // `readlink` adds no terminating zero, so the string is built from the returned length.
    const ssize_t length = ::readlink(link.c_str(), buffer, PATH_MAX);
    if (length <= 0) {
        return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

// Asks the bus which process owns the sending connection.
std::optional<std::string> senderExecutable(sdbus::IConnection& connection,
                                            const std::string& sender) {
    if (sender.empty()) {
        return std::nullopt;
    }
    try {
        auto bus = sdbus::createProxy(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        std::uint32_t pid = 0;
        bus->callMethod("GetConnectionUnixProcessID")
            .onInterface("org.freedesktop.DBus")
            .withTimeout(senderQueryTimeout)
            .withArguments(sender)
            .storeResultsTo(pid);
        // Zero is the initial value and names no process, so it counts as unknown.
        if (pid == 0) {
            return std::nullopt;
        }
        return executableOf(static_cast<pid_t>(pid));
    } catch (const sdbus::Error&) {
        return std::nullopt;
    }
}

// With a null `connection_`, each call asks `SessionBus` for the connection; otherwise the given
// one is used throughout.
class BusNotifications final : public DistributedNotifications {
  public:
    // `owned` when the connection is this object's own.
    BusNotifications(sdbus::IConnection* connection, std::unique_ptr<sdbus::IConnection> owned)
        : connection_(connection), owned_(std::move(owned)) {}
    // The emitter is registered on the connection, so it goes first; then the loop thread is
    // stopped before an owned connection is destroyed. Observations use a plain pointer to that
    // connection and have to end before this object does.
    ~BusNotifications() override {
        emitter_.reset();
        if (owned_) {
            owned_->leaveEventLoop();
        }
    }

    bool post(const std::string& name, const std::optional<std::string>& object) override {
        sdbus::IConnection* bus = connection();
        if (bus == nullptr) {
            return false;
        }
        try {
            // Lets concurrent posts create only one emitter. If creation throws, `emitter_` stays
            // null and the next post tries again.
            std::lock_guard lock(mutex_);
            if (!emitter_) {
                emitter_ = sdbus::createObject(*bus, objectPath);
            }
            // The signal has no null string, so the flag tells the cases apart: no object is sent
            // as (name, false, "") and an empty one as (name, true, ""). True as the result does
            // not mean that anyone was listening.
            emitter_->emitSignal(signalName)
                .onInterface(interfaceName)
                .withArguments(name, object.has_value(), object.value_or(""));
            return true;
        } catch (const sdbus::Error&) {
            return false;
        }
    }

    std::unique_ptr<DistributedNotificationObservation> observe(const std::string& name,
                                                                Handler handler) override {
        sdbus::IConnection* bus = connection();
        if (bus == nullptr) {
            return nullptr;
        }
        // The match callback holds its own reference, which keeps the handler alive as long as the
        // callback exists.
        auto guarded = std::make_shared<GuardedBusHandler<Handler>>(std::move(handler));
        const std::string rule = "type='signal',interface='" + std::string(interfaceName) +
                                 "',member='" + signalName + "',path='" + objectPath +
                                 "',arg0=" + quotedMatchValue(name);
        try {
            sdbus::Slot slot = bus->addMatch(rule, [bus, guarded, name](sdbus::Message& message) {
                std::string posted;
                bool hasObject = false;
                std::string object;
                try {
                    // The order and types must mirror `withArguments` in `post`. Other programs
                    // can emit this signal too, and one with a different payload throws here and
                    // is dropped.
                    message >> posted >> hasObject >> object;
                } catch (const sdbus::Error&) {
                    return;
                }
                // The rule's arg0 normally selects the name already. For a name with a single
                // quote the rule holds `''`, which a signal with an empty name could match; this
                // test drops it.
                if (posted != name) {
                    return;
                }
                // The sender is looked up only after the name matched, as it costs a round trip to
                // the bus.
                DistributedNotification notification{
                    posted, hasObject ? std::optional<std::string>(object) : std::nullopt,
                    senderExecutable(*bus, message.getSender())};
                (*guarded)(notification);
            });
            // The observation takes over the slot, and destroying the slot removes the match rule.
            return std::make_unique<
                GuardedBusObservation<DistributedNotificationObservation, Handler>>(
                guarded, std::move(slot));
        } catch (const sdbus::Error&) {
            return nullptr;
        }
    }

  private:
    sdbus::IConnection* connection() const {
        return connection_ != nullptr ? connection_ : SessionBus::connection();
    }

    sdbus::IConnection* connection_;
    // Declared before `emitter_`, so it is destroyed after it.
    std::unique_ptr<sdbus::IConnection> owned_;
    std::mutex mutex_;
    std::unique_ptr<sdbus::IObject> emitter_;
};

// Not owned: whoever sets it keeps the object alive while it can be used. Null selects the session
// bus.
std::atomic<DistributedNotifications*> replacementChannel{nullptr};

}  // namespace

DistributedNotifications& DistributedNotifications::live() {
    if (DistributedNotifications* chosen = replacementChannel.load()) {
        return *chosen;
    }
    // The session bus connection is made at the first post or observation.
    static BusNotifications session(nullptr, nullptr);
    return session;
}

void DistributedNotifications::setLiveForTesting(DistributedNotifications* notifications) {
    replacementChannel.store(notifications);
}

std::unique_ptr<DistributedNotifications> DistributedNotifications::onBus(
    const std::string& address) {
    try {
        auto connection = sdbus::createSessionBusConnectionWithAddress(address);
        // Taken before the move below empties `connection`; the object itself stays where it is.
        sdbus::IConnection* raw = connection.get();
        // Runs the loop on a thread of its own; without it, incoming signals would not reach
        // observers.
        raw->enterEventLoopAsync();
        return std::make_unique<BusNotifications>(raw, std::move(connection));
    } catch (const sdbus::Error&) {
        return nullptr;
    }
}

}  // namespace vorlo

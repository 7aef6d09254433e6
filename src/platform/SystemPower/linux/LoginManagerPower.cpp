#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/Log/Log.hpp"
#include "platform/SessionBus/linux/GuardedBusHandler.hpp"
#include "platform/SystemPower/SystemPower.hpp"

namespace vorlo {

namespace {

const Log::Logger logger{"local.glimbrook.vavez.orvell.app", "power"};

// The login manager announces a sleep with PrepareForSleep(true) and the
// resume with PrepareForSleep(false). Only the login manager's own signal
// counts: the match names it as the sender.
constexpr const char* sleepRule =
    "type='signal',sender='org.freedesktop.login1',path='/org/freedesktop/login1',"
    "interface='org.freedesktop.login1.Manager',member='PrepareForSleep'";

// The power-profiles service, under its current name and the older one.
struct ProfilesService {
    const char* name;
    const char* path;
};
constexpr ProfilesService profilesServices[] = {
    {"org.freedesktop.UPower.PowerProfiles", "/org/freedesktop/UPower/PowerProfiles"},
    {"net.hadess.PowerProfiles", "/net/hadess/PowerProfiles"},
};
constexpr auto profileQueryTimeout = std::chrono::milliseconds(500);

// The bus's own loop thread ends the process when the bus goes away; this
// loop logs the loss and ends quietly.
void runLoop(sdbus::IConnection* connection) {
    try {
        connection->enterEventLoop();
    } catch (const sdbus::Error& error) {
        logger.notice("system bus connection lost: " + error.getMessage());
    }
}

class BusPower final : public SystemPower {
  public:
    explicit BusPower(std::function<std::unique_ptr<sdbus::IConnection>()> connect)
        : connect_(std::move(connect)) {}
    ~BusPower() override {
        std::lock_guard lock(mutex_);
        if (connection_) {
            connection_->leaveEventLoop();
        }
    }

    std::unique_ptr<WakeObservation> observeWake(WakeHandler handler) override {
        sdbus::IConnection* bus = connection();
        if (bus == nullptr) {
            return nullptr;
        }
        auto guarded = std::make_shared<GuardedBusHandler<WakeHandler>>(std::move(handler));
        try {
            sdbus::Slot slot = bus->addMatch(sleepRule, [guarded](sdbus::Message& message) {
                bool goingToSleep = true;
                try {
                    message >> goingToSleep;
                } catch (const sdbus::Error&) {
                    return;
                }
                if (goingToSleep) {
                    return;
                }
                (*guarded)();
            });
            return std::make_unique<GuardedBusObservation<WakeObservation, WakeHandler>>(
                guarded, std::move(slot));
        } catch (const sdbus::Error& error) {
            logger.notice("wakes not heard: " + error.getMessage());
            return nullptr;
        }
    }

    bool isLowPowerModeEnabled() override {
        sdbus::IConnection* bus = connection();
        if (bus == nullptr) {
            return false;
        }
        for (const auto& service : profilesServices) {
            try {
                auto proxy = sdbus::createProxy(*bus, service.name, service.path);
                sdbus::Variant profile;
                proxy->callMethod("Get")
                    .onInterface("org.freedesktop.DBus.Properties")
                    .withTimeout(profileQueryTimeout)
                    .withArguments(std::string(service.name), std::string("ActiveProfile"))
                    .storeResultsTo(profile);
                return profile.get<std::string>() == "power-saver";
            } catch (const sdbus::Error&) {
                // Not this name: try the next one.
            }
        }
        return false;
    }

  private:
    // Made on first use; a later call tries again when the bus was missing.
    sdbus::IConnection* connection() {
        std::lock_guard lock(mutex_);
        if (!connection_) {
            try {
                connection_ = connect_();
                loop_ = std::jthread(runLoop, connection_.get());
            } catch (const sdbus::Error& error) {
                connection_.reset();
                logger.notice("system bus unavailable: " + error.getMessage());
            }
        }
        return connection_.get();
    }

    std::function<std::unique_ptr<sdbus::IConnection>()> connect_;
    std::mutex mutex_;
    std::unique_ptr<sdbus::IConnection> connection_;
    std::jthread loop_;
};

}  // namespace

SystemPower& SystemPower::shared() {
    // Never destroyed: exit handlers may run while the bus thread delivers.
    static auto* live = new BusPower([] { return sdbus::createSystemBusConnection(); });
    return *live;
}

std::unique_ptr<SystemPower> SystemPower::onBus(const std::string& address) {
    return std::make_unique<BusPower>(
        [address] { return sdbus::createSessionBusConnectionWithAddress(address); });
}

}  // namespace vorlo

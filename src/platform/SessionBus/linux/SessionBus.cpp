#include "platform/SessionBus/linux/SessionBus.hpp"

#include <memory>
#include <mutex>

#include "platform/Log/Log.hpp"

namespace vorlo::SessionBus {
namespace {

struct Bus {
    std::unique_ptr<sdbus::IConnection> connection;
    ~Bus() {
        if (connection) {
            connection->leaveEventLoop();
        }
    }
};

}  // namespace

sdbus::IConnection* connection() {
    static std::mutex mutex;
    static Bus bus;
    std::lock_guard lock(mutex);
    if (!bus.connection) {
        try {
            bus.connection = sdbus::createSessionBusConnection();
            bus.connection->enterEventLoopAsync();
        } catch (const sdbus::Error& error) {
            bus.connection.reset();
            Log::Logger{"local.glimbrook.vavez.orvell.app", "desktop"}.notice(
                "session bus unavailable: " + error.getMessage());
        }
    }
    return bus.connection.get();
}

}  // namespace vorlo::SessionBus

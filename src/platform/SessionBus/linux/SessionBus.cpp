#include "platform/SessionBus/linux/SessionBus.hpp"

#include <memory>
#include <mutex>
#include <thread>

#include "platform/Log/Log.hpp"

namespace vorlo::SessionBus {
namespace {

Log::Logger sessionBusLogger() {
    return Log::Logger{"local.glimbrook.vavez.orvell.app", "desktop"};
}

// The bus can go away under a running app (the session ends, the daemon
// restarts); the library's own loop thread ends the process when that happens,
// so the loop runs on a thread of ours that logs the loss and ends quietly.
// Calls made on the lost connection fail with errors their callers handle.
void busRunLoop(sdbus::IConnection* connection) {
    try {
        connection->enterEventLoop();
    } catch (const sdbus::Error& error) {
        sessionBusLogger().notice("session bus connection lost: " + error.getMessage());
    }
}

struct Bus {
    std::unique_ptr<sdbus::IConnection> connection;
    std::jthread loop;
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
            bus.loop = std::jthread(busRunLoop, bus.connection.get());
        } catch (const sdbus::Error& error) {
            bus.connection.reset();
            sessionBusLogger().notice("session bus unavailable: " + error.getMessage());
        }
    }
    return bus.connection.get();
}

}  // namespace vorlo::SessionBus

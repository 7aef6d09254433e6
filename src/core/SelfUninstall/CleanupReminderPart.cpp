/*
 * Takes the existence of the systemd timer file as the sign that the reminder is on, and
 * unregisters that timer to turn it off.
 */
#include "core/SelfUninstall/CleanupReminderPart.hpp"

#include <chrono>
#include <filesystem>

#include "core/Scheduling/ScheduledCleaningRegistrar.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"

namespace vorlo {

namespace {
constexpr auto readInterval = std::chrono::milliseconds(200);
}

CleanupReminderPart::CleanupReminderPart()
    : CleanupReminderPart(Effects{
          [] {
              std::error_code ec;
              return std::filesystem::exists(
                  SystemdServiceRegistry::timerPath(ScheduledCleaningRegistrar::reminderIdentifier),
                  ec);
          },
          [] {
              ServiceRegistry::shared().unregisterTimer(
                  ScheduledCleaningRegistrar::reminderIdentifier);
          }}) {}

// One absent read settles the answer as false, while true needs the timer present at each read. A
// thorough check waits only between reads, 4 x 200 = 800 ms at most, which gives a removal under
// way time to show.
MainTask<bool> CleanupReminderPart::isOn(bool thorough) {
    const int reads = thorough ? thoroughReads : 1;
    for (int read = 1; read <= reads; ++read) {
        if (!effects_.isPending()) {
            co_return false;
        }
        if (read < reads) {
            co_await sleepFor(readInterval);
        }
    }
    co_return true;
}

MainTask<void> CleanupReminderPart::turnOff() {
    effects_.removePending();
    co_return;
}

}  // namespace vorlo

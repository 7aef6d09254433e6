// Posts one distributed notification on the session bus and ends: tests copy
// it into a fixture app bundle, where it speaks as that app's executable.
// Usage: NotifyTool NAME [OBJECT]
#include <chrono>
#include <thread>

#include "platform/DistributedNotifications/DistributedNotifications.hpp"

int main(int argc, char* argv[]) {
    if (argc < 2) {
        return 2;
    }
    const std::optional<std::string> object =
        argc > 2 ? std::optional<std::string>(argv[2]) : std::nullopt;
    if (!vorlo::DistributedNotifications::live().post(argv[1], object)) {
        return 1;
    }
    // The bus thread sends what was queued.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return 0;
}

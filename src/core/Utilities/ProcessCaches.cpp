/*
 * Keeps one process-wide list of named reset functions, which registerReset fills and resetAll
 * runs in order. Static objects may register before main, so the list is built on first use. Its
 * mutex guards the list itself, not the running of the resets.
 */
#include "core/Utilities/ProcessCaches.hpp"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/Bundle/Bundle.hpp"
#include "platform/CloudItems/CloudItems.hpp"
#include "platform/DistributedNotifications/DistributedNotifications.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/Notifications/Notifications.hpp"
#include "platform/PropertyList/PropertyList.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "platform/Workspace/Workspace.hpp"

namespace vorlo::ProcessCaches {

namespace {

struct Registry {
    std::mutex lock;
    std::vector<std::pair<std::string, std::function<void()>>> resets;
};

Registry& registry() {
    // Built at the first call, so it exists even when a static Registration in another source file
    // is constructed before the statics here.
    static Registry shared;
    return shared;
}

// The platform layer's overrides, which sit below this registry.
const Registration platformOverrides("platform overrides", [] {
    Locations::resetForTesting();
    Bundle::setResourcesDirectoryForTesting(std::nullopt);
    Bundle::setPreferredLanguagesForTesting(std::nullopt);
    Workspace::setSharedForTesting(nullptr);
    UserDefaults::setStandardForTesting(nullptr);
    PropertyList::setReaderPathForTesting(std::nullopt);
    CloudItems::setSharedForTesting(nullptr);
    DistributedNotifications::setLiveForTesting(nullptr);
    Notifications::setSharedForTesting(nullptr);
    ServiceRegistry::setSharedForTesting(nullptr);
});

}  // namespace

void registerReset(std::string name, std::function<void()> reset) {
    auto& shared = registry();
    std::lock_guard guard(shared.lock);
    // Names are not checked for duplicates: registering the same one twice runs both resets.
    shared.resets.emplace_back(std::move(name), std::move(reset));
}

void resetAll() {
    std::vector<std::pair<std::string, std::function<void()>>> resets;
    {
        auto& shared = registry();
        std::lock_guard guard(shared.lock);
        // Copied so the lock is free while resets run; one that called registerReset would
        // otherwise block on this non-recursive mutex. An entry added meanwhile waits for the next
        // resetAll.
        resets = shared.resets;
    }
    for (const auto& [name, reset] : resets) {
        reset();
    }
}

}  // namespace vorlo::ProcessCaches

/*
 * Keeps one process-wide list of clear callbacks, which add subscribes to and clearAll notifies.
 */
#include "core/Utilities/InMemoryImageCaches.hpp"

#include "platform/Subscription/ObserverList.hpp"

namespace vorlo::InMemoryImageCaches {

namespace {

ObserverList<>& clearObservers() {
    // Built on first use, so registering during static initialization works too.
    static ObserverList<> shared;
    return shared;
}

}  // namespace

Subscription add(std::string, std::function<void()> clear) {
    return clearObservers().subscribe(std::move(clear));
}

void clearAll() {
    clearObservers().notify();
}

}  // namespace vorlo::InMemoryImageCaches

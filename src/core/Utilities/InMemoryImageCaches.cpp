#include "core/Utilities/InMemoryImageCaches.hpp"

#include "platform/Subscription/ObserverList.hpp"

namespace vorlo::InMemoryImageCaches {

namespace {

ObserverList<>& registry() {
    static ObserverList<> shared;
    return shared;
}

}  // namespace

Subscription add(std::string, std::function<void()> clear) {
    return registry().subscribe(std::move(clear));
}

void clearAll() {
    registry().notify();
}

}  // namespace vorlo::InMemoryImageCaches

#include "core/Utilities/InMemoryImageCaches.hpp"

#include <map>
#include <mutex>
#include <vector>

namespace vorlo::InMemoryImageCaches {

namespace {

struct Registry {
    std::mutex lock;
    std::map<int, std::function<void()>> caches;
    int next = 0;
};

Registry& registry() {
    static Registry shared;
    return shared;
}

}  // namespace

std::shared_ptr<void> add(std::string, std::function<void()> clear) {
    Registry& shared = registry();
    std::lock_guard guard(shared.lock);
    const int token = shared.next++;
    shared.caches.emplace(token, std::move(clear));
    return std::shared_ptr<void>(nullptr, [token](void*) {
        Registry& owner = registry();
        std::lock_guard inner(owner.lock);
        owner.caches.erase(token);
    });
}

void clearAll() {
    std::vector<std::function<void()>> clears;
    {
        Registry& shared = registry();
        std::lock_guard guard(shared.lock);
        for (const auto& [token, clear] : shared.caches) {
            clears.push_back(clear);
        }
    }
    for (const auto& clear : clears) {
        clear();
    }
}

}  // namespace vorlo::InMemoryImageCaches

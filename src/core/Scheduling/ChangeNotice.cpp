#include "core/Scheduling/ChangeNotice.hpp"

namespace vorlo {

std::shared_ptr<void> ChangeNotice::observe(std::function<void()> handler) {
    const auto id = next_++;
    (*handlers_)[id] = std::move(handler);
    std::weak_ptr<Handlers> weak = handlers_;
    // A token that is not null, so holders can test whether they observe.
    return std::shared_ptr<void>(new char(0), [weak, id](void* token) {
        delete static_cast<char*>(token);
        if (auto handlers = weak.lock()) {
            handlers->erase(id);
        }
    });
}

void ChangeNotice::post() const {
    const auto handlers = *handlers_;
    for (const auto& [id, handler] : handlers) {
        // Skips an observer that an earlier one removed during this post.
        if (handlers_->contains(id)) {
            handler();
        }
    }
}

}  // namespace vorlo

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

// The observers of one kind of change. `notify` tells each observer whose
// subscription still lives, in the order they subscribed; an observer may
// subscribe or end subscriptions (its own too) while being told, and one ended
// during a notice is not called for the rest of it. Safe to use from any
// thread; observers are called on the notifying thread, outside the lock.
template <typename... Args>
class ObserverList {
  public:
    using Handler = std::function<void(Args...)>;

    ObserverList() = default;
    ObserverList(const ObserverList&) = delete;
    ObserverList& operator=(const ObserverList&) = delete;

    Subscription subscribe(Handler handler) {
        std::uint64_t id = 0;
        {
            std::lock_guard guard(state_->lock);
            id = state_->next++;
            state_->handlers.emplace(id, std::make_shared<Handler>(std::move(handler)));
        }
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto state = weak.lock()) {
                std::shared_ptr<Handler> ended;
                std::lock_guard guard(state->lock);
                if (auto it = state->handlers.find(id); it != state->handlers.end()) {
                    // Destroyed after the lock is released: the handler may
                    // own objects whose destruction ends other subscriptions.
                    ended = std::move(it->second);
                    state->handlers.erase(it);
                }
            }
        });
    }

    void notify(Args... args) const {
        std::vector<std::uint64_t> ids;
        {
            std::lock_guard guard(state_->lock);
            for (const auto& [id, handler] : state_->handlers) {
                ids.push_back(id);
            }
        }
        for (std::uint64_t id : ids) {
            std::shared_ptr<Handler> handler;
            {
                std::lock_guard guard(state_->lock);
                if (auto it = state_->handlers.find(id); it != state_->handlers.end()) {
                    handler = it->second;
                }
            }
            if (handler && *handler) {
                (*handler)(args...);
            }
        }
    }

    bool empty() const {
        std::lock_guard guard(state_->lock);
        return state_->handlers.empty();
    }

  private:
    struct State {
        std::mutex lock;
        std::map<std::uint64_t, std::shared_ptr<Handler>> handlers;
        std::uint64_t next = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace vorlo

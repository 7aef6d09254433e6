#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

#include "core/Utilities/BackgroundWork.hpp"
#include "platform/MainActor/MainActor.hpp"

namespace vorlo {

// A step of a long list (a new sort, a new filter) worked out off the main
// actor while the list keeps showing what it had. `Key` names what a step was
// asked for (the rows' revision and the settings); a result is taken on the
// main actor only when it is the latest step asked for and its key still
// holds, else it is dropped and the next refresh asks again.
template <class Key, class Result>
class OffMainListStep {
  public:
    bool isPending() const { return state_->pending.has_value(); }

    // Unless the step for `key` is under way already: `prepare()` runs now, on
    // the main actor, and returns the job that works the result out off it
    // (the job may read only what it holds). `take(result)` runs on the main
    // actor once it is in, if no later step was asked for and `holds(key)`.
    template <class Prepare>
    void ask(const Key& key, Prepare prepare, std::function<bool(const Key&)> holds,
             std::function<void(Result)> take) {
        if (state_->pending == key) {
            return;
        }
        state_->pending = key;
        const std::uint64_t ticket = ++state_->ticket;
        background_.run([job = prepare(), key, ticket, holds = std::move(holds),
                         take = std::move(take),
                         weak = std::weak_ptr<State>(state_)](std::stop_token stop) {
            Result result = job();
            if (stop.stop_requested()) {
                return;
            }
            MainActor::postIfInstalled(
                [weak, key, ticket, holds, take, result = std::move(result)]() mutable {
                    const auto state = weak.lock();
                    if (!state || state->ticket != ticket) {
                        return;
                    }
                    state->pending.reset();
                    if (holds(key)) {
                        take(std::move(result));
                    }
                });
        });
    }

  private:
    struct State {
        std::optional<Key> pending;
        std::uint64_t ticket = 0;
    };
    // Gone with the owner, so a result that comes in later finds no one.
    std::shared_ptr<State> state_ = std::make_shared<State>();
    // Last, so it is the first to go: it waits for a step under way.
    BackgroundWork background_;
};

}  // namespace vorlo

#pragma once

#include <functional>
#include <utility>

namespace vorlo {

// What an observable hands back for each observer: while it lives the observer
// is told; dropping, resetting or replacing it ends the observation, so a
// holder that dies cannot be called afterwards. Ending it after the observable
// itself is gone is harmless.
class [[nodiscard]] Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> end) : end_(std::move(end)) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept : end_(std::exchange(other.end_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            end_ = std::exchange(other.end_, nullptr);
        }
        return *this;
    }
    ~Subscription() { reset(); }

    // Ends the observation now.
    void reset() {
        if (auto end = std::exchange(end_, nullptr)) {
            end();
        }
    }
    // Whether this still observes something.
    explicit operator bool() const { return static_cast<bool>(end_); }

  private:
    std::function<void()> end_;
};

}  // namespace vorlo

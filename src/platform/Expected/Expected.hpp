#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace vorlo {

// The failure side of an `Expected`, so a value and an error of the same type
// cannot be mistaken for each other: `return unexpected(reason);`.
template <typename E>
struct Unexpected {
    E error;
};

template <typename E>
Unexpected<std::decay_t<E>> unexpected(E&& error) {
    return {std::forward<E>(error)};
}

// The result of an operation that either gives a value or fails with a
// reason; exactly one of the two is present. A small stand-in for C++23's
// std::expected, which the compilers this project supports do not all offer.
// Asking for the side that is not present throws std::bad_variant_access: a
// caller checks first.
template <typename T, typename E>
class Expected {
  public:
    using value_type = T;
    using error_type = E;

    Expected(const T& value) : state_(std::in_place_index<0>, value) {}
    Expected(T&& value) : state_(std::in_place_index<0>, std::move(value)) {}
    template <typename G>
    Expected(Unexpected<G> failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

    bool hasValue() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return hasValue(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }

    E& error() & { return std::get<1>(state_); }
    const E& error() const& { return std::get<1>(state_); }
    E&& error() && { return std::get<1>(std::move(state_)); }

    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    template <typename U>
    T valueOr(U&& fallback) const& {
        return hasValue() ? value() : static_cast<T>(std::forward<U>(fallback));
    }

    friend bool operator==(const Expected&, const Expected&) = default;

  private:
    std::variant<T, E> state_;
};

}  // namespace vorlo

#pragma once

#include <chrono>
#include <cstdint>

namespace vorlo {

// What the menu-bar panel shows: checking, all clear, bytes ready to clean,
// cleaning with progress, or just cleaned. Two states are equal when their
// case and every value of it are.
struct MenuState {
    enum class Kind { checking, clear, ready, cleaning, cleaned };
    using Date = std::chrono::system_clock::time_point;

    Kind kind = Kind::checking;
    // `ready`: bytes ready (at least 1); `cleaned`: bytes moved; `cleaning`:
    // bytes moved so far.
    std::int64_t bytes = 0;
    // `cleaning`: the bytes the clean will move.
    std::int64_t total = 0;
    // `clear` and `ready`: when the results were scanned.
    Date lastScanned{};

    static MenuState checking() { return {}; }
    static MenuState clear(Date lastScanned) { return {Kind::clear, 0, 0, lastScanned}; }
    static MenuState ready(std::int64_t bytes, Date lastScanned) {
        return {Kind::ready, bytes, 0, lastScanned};
    }
    static MenuState cleaning(std::int64_t cleaned, std::int64_t total) {
        return {Kind::cleaning, cleaned, total, {}};
    }
    static MenuState cleaned(std::int64_t bytes) { return {Kind::cleaned, bytes, 0, {}}; }

    friend bool operator==(const MenuState&, const MenuState&) = default;
};

}  // namespace vorlo

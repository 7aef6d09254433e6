#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "core/StorageOverview/OverviewSizedItem.hpp"

namespace vorlo {

// What is known of one overview category: its live results as sized paths in
// claim order, a recorded figure from its last completed scan, or nothing.
struct OverviewCategorySource {
    struct Live {
        std::vector<OverviewSizedItem> items;
        friend bool operator==(const Live&, const Live&) = default;
    };
    struct Recorded {
        std::int64_t bytes = 0;
        friend bool operator==(const Recorded&, const Recorded&) = default;
    };
    struct None {
        friend bool operator==(const None&, const None&) = default;
    };

    std::variant<None, Live, Recorded> value;

    static OverviewCategorySource live(std::vector<OverviewSizedItem> items) {
        return {Live{std::move(items)}};
    }
    static OverviewCategorySource recorded(std::int64_t bytes) { return {Recorded{bytes}}; }
    static OverviewCategorySource none() { return {None{}}; }

    friend bool operator==(const OverviewCategorySource&, const OverviewCategorySource&) = default;
};

}  // namespace vorlo

#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "core/LargeFiles/LargeFileFilters.hpp"

namespace vorlo {

class UserDefaults;

// The size and age filter a large-file scan ran with, as stored numbers;
// JSON {"sizeMB": n, "ageDays": n}.
struct LargeFileFilterSnapshot {
    std::int64_t sizeMB = 100;
    std::int64_t ageDays = 0;

    LargeFileFilterSnapshot() = default;
    LargeFileFilterSnapshot(std::int64_t sizeMB, std::int64_t ageDays)
        : sizeMB(sizeMB), ageDays(ageDays) {}
    LargeFileFilterSnapshot(LargeFileSizeThreshold size, LargeFileAgeThreshold age)
        : sizeMB(static_cast<std::int64_t>(size)), ageDays(static_cast<std::int64_t>(age)) {}

    // An unrecognised number reads as 100 MB / any time.
    LargeFileSizeThreshold size() const;
    LargeFileAgeThreshold age() const;

    static LargeFileFilterSnapshot current(const UserDefaults& defaults);

    friend bool operator==(const LargeFileFilterSnapshot&,
                           const LargeFileFilterSnapshot&) = default;
};

// Both members required, whole numbers; anything else throws
// nlohmann::json::exception.
void to_json(nlohmann::json& json, const LargeFileFilterSnapshot& snapshot);
void from_json(const nlohmann::json& json, LargeFileFilterSnapshot& snapshot);

}  // namespace vorlo

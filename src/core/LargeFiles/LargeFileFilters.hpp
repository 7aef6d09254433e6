#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vorlo {

class UserDefaults;

// The scan's size floor, in megabytes (raw value).
enum class LargeFileSizeThreshold {
    mb5 = 5,
    mb50 = 50,
    mb100 = 100,
    mb250 = 250,
    mb500 = 500,
    gb1 = 1024
};
// The scan's minimum days since last use (raw value); 0 for any time.
enum class LargeFileAgeThreshold {
    anyTime = 0,
    oneMonth = 30,
    months3 = 90,
    months6 = 180,
    year1 = 365
};

namespace LargeFileSizeThresholds {
const std::vector<LargeFileSizeThreshold>& allCases();
std::optional<LargeFileSizeThreshold> fromRawValue(std::int64_t megabytes);
std::int64_t bytes(LargeFileSizeThreshold threshold);
std::string label(LargeFileSizeThreshold threshold);
std::string menuButtonLabel(LargeFileSizeThreshold threshold);
// The stored "filter.largeFiles.size", or 100 MB.
LargeFileSizeThreshold current(const UserDefaults& defaults);
}  // namespace LargeFileSizeThresholds

namespace LargeFileAgeThresholds {
const std::vector<LargeFileAgeThreshold>& allCases();
std::optional<LargeFileAgeThreshold> fromRawValue(std::int64_t days);
int days(LargeFileAgeThreshold threshold);
std::string label(LargeFileAgeThreshold threshold);
std::string menuButtonLabel(LargeFileAgeThreshold threshold);
// The overview's span phrase ("a month"); nothing for any time.
std::optional<std::string> rowSpan(LargeFileAgeThreshold threshold);
// The stored "filter.largeFiles.lastUsed", or any time.
LargeFileAgeThreshold current(const UserDefaults& defaults);
}  // namespace LargeFileAgeThresholds

// The two scan thresholds as one value; JSON {"sizeMB": n, "ageDays": n}.
struct LargeFileFilterSnapshot {
    int sizeMB = 100;
    int ageDays = 0;

    LargeFileFilterSnapshot() = default;
    LargeFileFilterSnapshot(int sizeMB, int ageDays) : sizeMB(sizeMB), ageDays(ageDays) {}
    LargeFileFilterSnapshot(LargeFileSizeThreshold size, LargeFileAgeThreshold age)
        : sizeMB(static_cast<int>(size)), ageDays(static_cast<int>(age)) {}

    // An unrecognised number reads as 100 MB / any time.
    LargeFileSizeThreshold size() const;
    LargeFileAgeThreshold age() const;

    static LargeFileFilterSnapshot current(const UserDefaults& defaults);

    friend bool operator==(const LargeFileFilterSnapshot&,
                           const LargeFileFilterSnapshot&) = default;
};

// Both members required; anything else throws nlohmann::json::exception.
void to_json(nlohmann::json& json, const LargeFileFilterSnapshot& snapshot);
void from_json(const nlohmann::json& json, LargeFileFilterSnapshot& snapshot);

namespace LargeFileFilterDefaults {
inline constexpr const char* kSizeKey = "filter.largeFiles.size";
inline constexpr const char* kLastUsedKey = "filter.largeFiles.lastUsed";
inline constexpr const char* kLegacySizeKey = "largeFiles.minSizeMB";
inline constexpr const char* kLegacyCategoryKey = "filter.largeFiles";

// Takes over a recognised older size once, then registers 100 MB and any time.
void registerDefaults(UserDefaults& defaults);
// Drops the older category-filter value.
void removeLegacyCategory(UserDefaults& defaults);
}  // namespace LargeFileFilterDefaults

}  // namespace vorlo

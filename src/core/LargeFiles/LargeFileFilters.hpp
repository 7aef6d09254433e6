#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

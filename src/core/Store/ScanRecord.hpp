#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/LargeFiles/LargeFile.hpp"
#include "core/LargeFiles/LargeFileFilterSnapshot.hpp"
#include "core/Store/ScanStep.hpp"

namespace vorlo {

class UserDefaults;

// What the last completed scan of one overview category found; kept across
// launches so the overview can show it before live results exist.
struct ScanRecord {
    struct LargeFileCategoryTotal {
        // The raw value of the large-file category.
        std::string category;
        std::int64_t count = 0;
        std::int64_t bytes = 0;
        friend bool operator==(const LargeFileCategoryTotal&,
                               const LargeFileCategoryTotal&) = default;
    };

    std::chrono::system_clock::time_point completedAt;
    std::int64_t bytes = 0;
    std::int64_t count = 0;
    std::optional<std::int64_t> safeBytes;
    std::optional<LargeFileFilterSnapshot> largeFileFilter;
    std::optional<std::vector<LargeFileCategoryTotal>> largeFileCategories;

    // One removed large file: its size and the raw value of its category.
    using RemovedLargeFile = std::pair<std::int64_t, std::string>;
    // Lowers the per-category totals (each floored at 0) and drops those left
    // without files; the record's own bytes and count are the caller's.
    void removeLargeFiles(const std::vector<RemovedLargeFile>& removed);
    // One total per category that has files, in the categories' order.
    static std::vector<LargeFileCategoryTotal> largeFileCategoryTotals(
        const std::vector<LargeFile>& files);

    friend bool operator==(const ScanRecord&, const ScanRecord&) = default;
};

// "completedAt" in seconds since 1 January 2001 UTC; "bytes" and "count"
// required; the three optional members only when set. Decoding anything else
// throws nlohmann::json::exception.
void to_json(nlohmann::json& json, const ScanRecord& record);
void from_json(const nlohmann::json& json, ScanRecord& record);

// The scan records in user defaults, one JSON value per category under
// "overview.scanRecord." + the category's raw value.
class ScanRecordStore {
  public:
    explicit ScanRecordStore(UserDefaults& defaults) : defaults_(&defaults) {}

    static std::string key(OverviewCategory category);
    // The records that can be read; an unreadable one is left out and left as it is.
    std::map<OverviewCategory, ScanRecord> allRecords() const;
    void save(const ScanRecord& record, OverviewCategory category) const;

  private:
    UserDefaults* defaults_;
};

}  // namespace vorlo

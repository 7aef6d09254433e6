/*
 * Turns scan records into JSON and back, and keeps one per overview category in user defaults.
 * Saving goes through to_json to text and then to bytes; loading goes through a bounded parser and
 * then from_json, so a bad value is stopped at one of those two points. Dates cross between the
 * system clock and seconds counted from 2001 on the way. The per-category totals inside a record
 * are built from a file list after a large-file scan and lowered later as files are removed, with
 * categories matched by their raw text.
 */
#include "core/Store/ScanRecord.hpp"

#include <algorithm>
#include <string_view>

#include "core/Utilities/StrictJSON.hpp"
#include "platform/CheckedNumbers/CheckedNumbers.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

namespace {

// 1 January 2001 00:00:00 UTC in Unix seconds: the epoch of the stored dates.
constexpr double kReferenceEpoch = 978307200.0;

// A scan completed at Unix second 978307260 is stored as 60.0, and a date before 2001 comes out
// negative. The cast to a floating-point duration keeps the fraction of a second.
double referenceSeconds(std::chrono::system_clock::time_point date) {
    using namespace std::chrono;
    return duration_cast<duration<double>>(date.time_since_epoch()).count() - kReferenceEpoch;
}

std::chrono::system_clock::time_point fromReferenceSeconds(const nlohmann::json& value) {
    if (!value.is_number()) {
        StrictJSON::wrongType("number", value);
    }
    // The epoch is added before the range check, so the value checked is the one the clock would
    // have to hold: a stored 60.0 is checked as 978307260.0.
    auto date = CheckedNumbers::timePointFromSeconds(value.get<double>() + kReferenceEpoch);
    if (!date) {
        StrictJSON::rejected("completedAt is not a date the clock can hold", value);
    }
    return *date;
}

}  // namespace

void ScanRecord::removeLargeFiles(const std::vector<RemovedLargeFile>& removed) {
    // A record without totals stays without them. Creating an empty list here would make to_json
    // write an empty array where there was no member before.
    if (!largeFileCategories) {
        return;
    }
    auto& totals = *largeFileCategories;
    for (const RemovedLargeFile& file : removed) {
        const std::string& category = file.second;
        auto it = std::find_if(totals.begin(), totals.end(),
                               [&](const auto& total) { return total.category == category; });
        // With no total for the category there is nothing to lower, and a new entry could only
        // start below zero.
        if (it == totals.end()) {
            continue;
        }
        // A total of 2 files and 500 bytes that loses a 600-byte file becomes 1 file and 0 bytes.
        // It stays in the list, as only the count decides what is dropped.
        it->count = std::max<std::int64_t>(it->count - 1, 0);
        it->bytes = std::max<std::int64_t>(it->bytes - file.first, 0);
    }
    // Runs after the loop, so several files of one category can all be taken from the same total
    // first. A total whose count reaches 0 goes even if bytes are left over; if all go, the list
    // is empty but still set.
    totals.erase(std::remove_if(totals.begin(), totals.end(),
                                [](const auto& total) { return total.count <= 0; }),
                 totals.end());
}

std::vector<ScanRecord::LargeFileCategoryTotal> ScanRecord::largeFileCategoryTotals(
    const std::vector<LargeFile>& files) {
    std::map<LargeFileCategory, LargeFileCategoryTotal> byCategory;
    for (const auto& file : files) {
        // The first file of a category creates a total with both numbers at 0. Its category text
        // stays empty until the second pass fills it in.
        auto& total = byCategory[file.category];
        total.count += 1;
        total.bytes += file.sizeBytes;
    }
    std::vector<LargeFileCategoryTotal> totals;
    // The result follows allCases rather than the map's own order, and categories without files
    // are passed over.
    for (auto category : LargeFileCategories::allCases()) {
        auto found = byCategory.find(category);
        if (found != byCategory.end()) {
            found->second.category = std::string(LargeFileCategories::rawValue(category));
            totals.push_back(found->second);
        }
    }
    return totals;
}

void to_json(nlohmann::json& json, const ScanRecord& record) {
    json = nlohmann::json::object();
    json["completedAt"] = referenceSeconds(record.completedAt);
    json["bytes"] = record.bytes;
    json["count"] = record.count;
    // The test is for presence, not for the number: a safeBytes of 0 is written, while an unset
    // one leaves no member, so the two stay distinct when read back.
    if (record.safeBytes) {
        json["safeBytes"] = *record.safeBytes;
    }
    if (record.largeFileFilter) {
        json["largeFileFilter"] = *record.largeFileFilter;
    }
    if (record.largeFileCategories) {
        auto totals = nlohmann::json::array();
        for (const auto& total : *record.largeFileCategories) {
            totals.push_back(
                {{"category", total.category}, {"count", total.count}, {"bytes", total.bytes}});
        }
        json["largeFileCategories"] = std::move(totals);
    }
}

void from_json(const nlohmann::json& json, ScanRecord& record) {
    using StrictJSON::int64Value;
    using StrictJSON::optionalMember;
    using StrictJSON::requiredMember;
    if (!json.is_object()) {
        StrictJSON::wrongType("object", json);
    }
    // Decoding fills a local record and moves it out only at the end. If any member throws on the
    // way, the caller's record keeps its earlier contents.
    ScanRecord result;
    result.completedAt = fromReferenceSeconds(requiredMember(json, "completedAt"));
    result.bytes = int64Value(requiredMember(json, "bytes"));
    result.count = int64Value(requiredMember(json, "count"));
    if (const auto* safeBytes = optionalMember(json, "safeBytes")) {
        result.safeBytes = int64Value(*safeBytes);
    }
    if (const auto* filter = optionalMember(json, "largeFileFilter")) {
        result.largeFileFilter = filter->get<LargeFileFilterSnapshot>();
    }
    if (const auto* totals = optionalMember(json, "largeFileCategories")) {
        if (!totals->is_array()) {
            StrictJSON::wrongType("array", *totals);
        }
        std::vector<ScanRecord::LargeFileCategoryTotal> decoded;
        for (const auto& total : *totals) {
            decoded.push_back({StrictJSON::stringValue(requiredMember(total, "category")),
                               int64Value(requiredMember(total, "count")),
                               int64Value(requiredMember(total, "bytes"))});
        }
        // An empty array gives a list that is set but empty, unlike a missing member, which leaves
        // the optional unset.
        result.largeFileCategories = std::move(decoded);
    }
    record = std::move(result);
}

// For appCaches the key is "overview.scanRecord.appCaches". Records already saved are found only
// while the prefix and the raw values stay the same.
std::string ScanRecordStore::key(OverviewCategory category) {
    return "overview.scanRecord." + std::string(rawValue(category));
}

std::map<OverviewCategory, ScanRecord> ScanRecordStore::allRecords() const {
    std::map<OverviewCategory, ScanRecord> records;
    for (auto category : allOverviewCategories()) {
        auto data = defaults_->dataForKey(key(category));
        if (!data) {
            continue;
        }
        // An unreadable record counts as absent; the next save replaces it.
        auto json = BoundedJSON::parse(
            std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
        if (!json) {
            continue;
        }
        // Text that is valid JSON but not a valid record fails here by exception, where the parser
        // above reports failure by an empty result. Catching inside the loop lets the remaining
        // categories still load.
        try {
            records.emplace(category, json->get<ScanRecord>());
        } catch (const nlohmann::json::exception&) {
        }
    }
    return records;
}

void ScanRecordStore::save(const ScanRecord& record, OverviewCategory category) const {
    std::string text;
    // dump throws on text that is not valid UTF-8. The whole text is made before the defaults are
    // touched, so a failure leaves the previously saved record in place.
    try {
        text = nlohmann::json(record).dump();
    } catch (const nlohmann::json::exception&) {
        return;
    }
    defaults_->setData(key(category), std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace vorlo

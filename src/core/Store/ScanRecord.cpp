#include "core/Store/ScanRecord.hpp"

#include <algorithm>
#include <cmath>

#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

namespace {

// 1 January 2001 00:00:00 UTC in Unix seconds: the epoch of the stored dates.
constexpr double kReferenceEpoch = 978307200.0;

double referenceSeconds(std::chrono::system_clock::time_point date) {
    using namespace std::chrono;
    return duration_cast<duration<double>>(date.time_since_epoch()).count() - kReferenceEpoch;
}

std::chrono::system_clock::time_point fromReferenceSeconds(double seconds) {
    using namespace std::chrono;
    if (!std::isfinite(seconds)) {
        throw nlohmann::json::type_error::create(302, "completedAt is not a finite number",
                                                 nullptr);
    }
    auto since = duration<double>(seconds + kReferenceEpoch);
    return system_clock::time_point(duration_cast<system_clock::duration>(since));
}

std::int64_t requiredInteger(const nlohmann::json& json, const char* key) {
    const auto& value = json.at(key);
    if (!value.is_number_integer()) {
        throw nlohmann::json::type_error::create(302, std::string(key) + " is not an integer",
                                                 &value);
    }
    return value.get<std::int64_t>();
}

}  // namespace

void ScanRecord::removeLargeFiles(const std::vector<RemovedLargeFile>& removed) {
    if (!largeFileCategories) {
        return;
    }
    auto& totals = *largeFileCategories;
    for (const auto& [bytesRemoved, category] : removed) {
        auto it = std::find_if(totals.begin(), totals.end(),
                               [&](const auto& total) { return total.category == category; });
        if (it == totals.end()) {
            continue;
        }
        it->count = std::max<std::int64_t>(it->count - 1, 0);
        it->bytes = std::max<std::int64_t>(it->bytes - bytesRemoved, 0);
    }
    totals.erase(std::remove_if(totals.begin(), totals.end(),
                                [](const auto& total) { return total.count <= 0; }),
                 totals.end());
}

void to_json(nlohmann::json& json, const ScanRecord& record) {
    json = nlohmann::json::object();
    json["completedAt"] = referenceSeconds(record.completedAt);
    json["bytes"] = record.bytes;
    json["count"] = record.count;
    if (record.safeBytes) {
        json["safeBytes"] = *record.safeBytes;
    }
    if (record.largeFileFilter) {
        json["largeFileFilter"] = {{"sizeMB", record.largeFileFilter->sizeMB},
                                   {"ageDays", record.largeFileFilter->ageDays}};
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
    if (!json.is_object()) {
        throw nlohmann::json::type_error::create(302, "a scan record is an object", &json);
    }
    const auto& completed = json.at("completedAt");
    if (!completed.is_number()) {
        throw nlohmann::json::type_error::create(302, "completedAt is not a number", &completed);
    }
    ScanRecord result;
    result.completedAt = fromReferenceSeconds(completed.get<double>());
    result.bytes = requiredInteger(json, "bytes");
    result.count = requiredInteger(json, "count");
    if (json.contains("safeBytes") && !json["safeBytes"].is_null()) {
        result.safeBytes = requiredInteger(json, "safeBytes");
    }
    if (json.contains("largeFileFilter") && !json["largeFileFilter"].is_null()) {
        const auto& filter = json["largeFileFilter"];
        result.largeFileFilter = LargeFileFilterSnapshot{requiredInteger(filter, "sizeMB"),
                                                         requiredInteger(filter, "ageDays")};
    }
    if (json.contains("largeFileCategories") && !json["largeFileCategories"].is_null()) {
        const auto& totals = json["largeFileCategories"];
        if (!totals.is_array()) {
            throw nlohmann::json::type_error::create(302, "largeFileCategories is not an array",
                                                     &totals);
        }
        std::vector<ScanRecord::LargeFileCategoryTotal> decoded;
        for (const auto& total : totals) {
            const auto& category = total.at("category");
            if (!category.is_string()) {
                throw nlohmann::json::type_error::create(302, "category is not a string",
                                                         &category);
            }
            decoded.push_back({category.get<std::string>(), requiredInteger(total, "count"),
                               requiredInteger(total, "bytes")});
        }
        result.largeFileCategories = std::move(decoded);
    }
    record = std::move(result);
}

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
        try {
            auto json = nlohmann::json::parse(data->begin(), data->end());
            records.emplace(category, json.get<ScanRecord>());
        } catch (const nlohmann::json::exception&) {
            // An unreadable record counts as absent; the next save replaces it.
        }
    }
    return records;
}

void ScanRecordStore::save(const ScanRecord& record, OverviewCategory category) const {
    std::string text;
    try {
        text = nlohmann::json(record).dump();
    } catch (const nlohmann::json::exception&) {
        return;
    }
    defaults_->setData(key(category), std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace vorlo

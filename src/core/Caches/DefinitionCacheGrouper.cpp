/*
 * Rows that share a definition key are folded into one row, while rows without a key go straight
 * to the result. `group` copies its input into `groupInArrivalOrder`, which collects pointers to
 * the rows of each key and then calls `merge` once per key. `merge` joins the folders, takes the
 * worst statuses and asks `mergedSafetyInfo` for the verdict, whose headline becomes the title.
 * The pointers refer to elements of the `items` vector, so it must not be resized before the last
 * merge.
 */
#include "core/Caches/DefinitionCacheGrouper.hpp"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "core/Safety/ExplanationDatabase.hpp"
#include "core/Safety/UserOverridesStore.hpp"
#include "core/Utilities/PathContainment.hpp"

namespace vorlo::DefinitionCacheGrouper {
namespace {

SafetyInfo mergedSafetyInfo(const std::string& key, const std::vector<CacheItem*>& members) {
    // One verdict per location, before duplicates are dropped: the user's
    // override of the path, else the member's own verdict.
    std::vector<SafetyInfo> verdicts;
    bool firstLocationOverridden = false;
    for (const CacheItem* member : members) {
        for (const auto& location : member->locations()) {
            if (auto entry = UserOverridesStore::read(location.path)) {
                if (verdicts.empty()) {
                    // Remembered so that the database text below does not replace what the user
                    // set for the first location.
                    firstLocationOverridden = true;
                }
                verdicts.push_back(UserOverridesStore::safetyInfo(*entry, member->appName));
            } else {
                verdicts.push_back(member->safetyInfo);
            }
        }
    }
    const SafetyInfo* chosen = nullptr;
    for (const auto& verdict : verdicts) {
        // The strict comparison keeps the earlier verdict on a tie: with sort orders 1, 3, 3 the
        // second verdict is chosen.
        if (chosen == nullptr || sortOrder(verdict.level) > sortOrder(chosen->level)) {
            chosen = &verdict;  // first verdict of the strictest level
        }
    }

    if (auto record = ExplanationDatabase::record(key)) {
        SafetyInfo database = ExplanationDatabase::safetyInfo(*record);
        if (chosen == nullptr) {
            return database;
        }
        // At an equal level the database entry replaces the verdict whole. Otherwise only its
        // headline is taken, so a stricter member verdict or an override keeps its level.
        if (chosen->level == database.level && !firstLocationOverridden) {
            return database;
        }
        SafetyInfo merged = *chosen;
        merged.headline = database.headline;
        return merged;
    }
    if (chosen != nullptr) {
        return *chosen;
    }
    // Reached when no member has a location and the key has no record; `members` must hold at
    // least one row.
    return members.front()->safetyInfo;
}

// The members are the caller's to give up: a row alone in its group is
// moved out as it stands.
CacheItem merge(const std::string& key, const std::vector<CacheItem*>& members) {
    // A lone row with several folders still takes the path below, which drops its duplicates and
    // sorts them.
    if (members.size() == 1 && members.front()->locations().size() == 1) {
        return std::move(*members.front());
    }
    std::vector<CacheLocation> locations;
    std::set<std::string> taken;
    bool isSelected = false;
    ReinstallSafetyStatus reinstall = ReinstallSafetyStatus::notApplicable;
    GitWorktreeStatus git = GitWorktreeStatus::clean;
    for (const CacheItem* member : members) {
        for (const auto& location : member->locations()) {
            // Paths are compared in standardized form but stored as found. The first occurrence
            // wins, so a folder reported by two rows counts once in the total.
            if (taken.insert(PathContainment::standardized(location.path)).second) {
                locations.push_back(location);
            }
        }
        isSelected = isSelected || member->isSelected;
        if (severityRank(member->reinstallSafety) > severityRank(reinstall)) {
            reinstall = member->reinstallSafety;
        }
        if (severityRank(member->gitStatus) > severityRank(git)) {
            git = member->gitStatus;
        }
    }
    std::stable_sort(locations.begin(), locations.end(),
                     [](const auto& a, const auto& b) { return a.sizeBytes > b.sizeBytes; });
    SafetyInfo safety = mergedSafetyInfo(key, members);
    std::string title = safety.headline;
    return CacheItem(key, std::move(locations), std::move(title), isSelected, std::move(safety),
                     reinstall, git);
}

}  // namespace

std::vector<GroupedRow> groupInArrivalOrder(std::vector<CacheItem> items) {
    std::vector<GroupedRow> result;
    result.reserve(items.size());
    struct Members {
        std::size_t firstIndex = 0;
        std::vector<CacheItem*> rows;
    };
    std::vector<std::string> keys;  // in order of first appearance
    std::unordered_map<std::string, Members> membersByKey;
    for (std::size_t index = 0; index < items.size(); ++index) {
        auto& item = items[index];
        if (!item.definitionKey()) {
            result.push_back({std::move(item), index});
            continue;
        }
        // For the keys A, none, B, A the result is the keyless row (index 1), then A (first index
        // 0, two rows), then B (first index 2).
        auto [slot, inserted] = membersByKey.try_emplace(*item.definitionKey());
        if (inserted) {
            keys.push_back(*item.definitionKey());
            slot->second.firstIndex = index;
        }
        slot->second.rows.push_back(&item);
    }
    for (const auto& key : keys) {
        const auto& members = membersByKey[key];
        result.push_back({merge(key, members.rows), members.firstIndex});
    }
    return result;
}

std::vector<CacheItem> group(const std::vector<CacheItem>& items) {
    std::vector<CacheItem> result;
    result.reserve(items.size());
    for (auto& grouped : groupInArrivalOrder(items)) {
        result.push_back(std::move(grouped.row));
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return a.sizeBytes() > b.sizeBytes(); });
    return result;
}

}  // namespace vorlo::DefinitionCacheGrouper

/*
 * Turns one group of a breakdown into display rows and folds the tiny ones. The items function
 * picks its source by group: trash, macOS and system data have a single byte total, while other
 * groups have an entry with folders and a remainder. The rollingUpTinyRows function takes such
 * rows and merges a remainder row with the folders it folds, so the result holds at most one
 * smaller row.
 */
#include "core/StorageOverview/EverythingElseSection.hpp"

#include <algorithm>

namespace vorlo::EverythingElseSection {

namespace {

constexpr std::size_t biggestKept = 8;

std::vector<EverythingElseItem> systemRow(EverythingElseGroup group,
                                          std::optional<std::int64_t> bytes) {
    // A missing, zero or negative figure gives no row at all.
    if (!bytes || *bytes <= 0) {
        return {};
    }
    return {EverythingElseItem{group, EverythingElseItem::System{}, *bytes}};
}

}  // namespace

std::vector<EverythingElseItem> items(EverythingElseGroup group,
                                      const EverythingElseBreakdown& breakdown) {
    switch (group) {
        case EverythingElseGroup::trash:
            // A missing trash total means locked, while a total of 0 goes through systemRow and
            // gives no row.
            if (!breakdown.trashBytes) {
                return {EverythingElseItem{group, EverythingElseItem::Locked{}, 0}};
            }
            return systemRow(group, breakdown.trashBytes);
        case EverythingElseGroup::macOS:
            return systemRow(group, breakdown.macOSBytes);
        case EverythingElseGroup::systemData:
            return systemRow(group, breakdown.systemDataBytes());
        default:
            break;
    }
    const EverythingElseGroupBreakdown* entry = breakdown[group];
    if (entry == nullptr) {
        return {};
    }
    // A locked group that still has measured bytes falls through and shows its folders.
    if (entry->isLocked && entry->bytes == 0) {
        return {EverythingElseItem{group, EverythingElseItem::Locked{}, 0}};
    }
    std::vector<EverythingElseItem> rows;
    for (const auto& folder : entry->folders) {
        rows.push_back(EverythingElseItem{group, folder, folder.bytes});
    }
    if (entry->smallerFolderCount > 0 || entry->smallerBytes > 0) {
        rows.push_back(EverythingElseItem{
            group, EverythingElseItem::Smaller{entry->smallerFolderCount, entry->smallerFolders},
            entry->smallerBytes});
    }
    return rows;
}

std::vector<EverythingElseItem> rollingUpTinyRows(std::vector<EverythingElseItem> rows,
                                                  EverythingElseGroup group, double floor) {
    if (rows.size() < 2) {
        return rows;
    }
    // The loop's i > 0 test relies on this order: index 0 is the largest row. With folders of 500,
    // 40 and 30 and a floor of 50, 500 stays and the others become one smaller row with count 2
    // and 70 bytes.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.bytes > b.bytes; });
    std::int64_t rolledCount = 0;
    std::int64_t rolledBytes = 0;
    bool rolledAny = false;
    std::vector<EverythingElseFolder> rolledFolders;
    std::vector<EverythingElseItem> kept;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        if (const auto* folder = row.folder();
            folder != nullptr && i > 0 && static_cast<double>(row.bytes) < floor) {
            rolledAny = true;
            rolledCount += 1;
            rolledBytes += row.bytes;
            rolledFolders.push_back(*folder);
        } else if (const auto* smaller = row.smaller()) {
            rolledAny = true;
            // Adds the stored count, not the length of the list, because the list may name fewer
            // folders than were counted.
            rolledCount += smaller->count;
            rolledBytes += row.bytes;
            rolledFolders.insert(rolledFolders.end(), smaller->biggest.begin(),
                                 smaller->biggest.end());
        } else {
            kept.push_back(row);
        }
    }
    if (rolledAny && rolledBytes > 0) {
        std::stable_sort(rolledFolders.begin(), rolledFolders.end(),
                         [](const auto& a, const auto& b) { return a.bytes > b.bytes; });
        // Cuts the named folders but not the count: 12 folded folders give count 12 with 8 listed.
        if (rolledFolders.size() > biggestKept) {
            rolledFolders.resize(biggestKept);
        }
        kept.push_back(EverythingElseItem{
            group, EverythingElseItem::Smaller{rolledCount, std::move(rolledFolders)},
            rolledBytes});
    }
    return kept;
}

}  // namespace vorlo::EverythingElseSection

/*
 * Keeps one row per id, with a second index from revision to the same map node. Asking for a row
 * gives a light entry with just its id, which is later filled in place, so the index's pointers
 * stay valid. The two tables change together: a revision's entry goes when its row is replaced or
 * dropped.
 */
#include "app/Lists/ListRowCache.hpp"

#include "app/Lists/ScanListValues.hpp"

namespace vorlo {

const ListRowCache::Built& ListRowCache::row(const ListRow& row) {
    const auto* found = rows_.find(row.id);
    if (found != nullptr && found->second.revision == row.revision) {
        return found->second;
    }
    ScanRowItem idOnly;
    idOnly.id = ScanListValues::text(row.id);
    idOnly.isIDOnly = true;
    // The assignment below reuses the node, so a leftover entry would lead to the wrong row: once
    // 7 becomes 9, looking up 7 must give null.
    if (found != nullptr) {
        byRevision_.erase(found->second.revision);
    }
    const Built& built =
        rows_
            .insertOrAssign(row.id, Built{row.revision, nullptr,
                                          std::make_shared<const ScanRowItem>(std::move(idOnly))})
            .second;
    byRevision_.insertOrAssign(row.revision, &built);
    return built;
}

const ListRowCache::Built* ListRowCache::made(const std::string& id,
                                              const std::function<ScanResultRowState()>& build,
                                              const std::function<BrandRowIcon()>& icon) {
    auto* found = rows_.find(id);
    if (found == nullptr) {
        return nullptr;
    }
    Built& built = found->second;
    // A state marks the row as whole: later calls ignore `build` and `icon` until a new revision
    // replaces the entry.
    if (!built.state) {
        built.state = std::make_unique<const ScanResultRowState>(build());
        ScanRowItem item = ScanListValues::rowItem(id, *built.state);
        if (icon) {
            item.icon = ScanListValues::icon(icon());
        }
        built.view = std::make_shared<const ScanRowItem>(std::move(item));
    }
    return &built;
}

const ListRowCache::Built* ListRowCache::atRevision(std::uint64_t revision) const {
    const auto* found = byRevision_.find(revision);
    return found == nullptr ? nullptr : found->second;
}

void ListRowCache::retain(const std::function<bool(const std::string&)>& keep) {
    rows_.eraseIf([&](const auto& entry) {
        if (keep(entry.first)) {
            return false;
        }
        // Done before the node is freed, or the index would keep a dangling pointer.
        byRevision_.erase(entry.second.revision);
        return true;
    });
}

}  // namespace vorlo

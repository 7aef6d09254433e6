#include "app/Lists/ListRowCache.hpp"

#include "app/Lists/ScanListValues.hpp"

namespace vorlo {

const ListRowCache::Built& ListRowCache::row(const ListRow& row,
                                             const std::function<ScanResultRowState()>& build,
                                             const std::function<BrandRowIcon()>& icon) {
    auto found = rows_.find(row.id);
    if (found != rows_.end() && found->second.revision == row.revision) {
        return found->second;
    }
    auto state = build();
    ScanRowItem item = ScanListValues::rowItem(row.id, state);
    if (icon) {
        item.icon = ScanListValues::icon(icon());
    }
    auto view = std::make_shared<const ScanRowItem>(std::move(item));
    if (found != rows_.end()) {
        byRevision_.erase(found->second.revision);
    }
    const Built& built =
        rows_.insert_or_assign(row.id, Built{row.revision, std::move(state), std::move(view)})
            .first->second;
    byRevision_.insert_or_assign(row.revision, &built);
    return built;
}

const ListRowCache::Built* ListRowCache::atRevision(std::uint64_t revision) const {
    auto found = byRevision_.find(revision);
    return found == byRevision_.end() ? nullptr : found->second;
}

const ListRowCache::Built* ListRowCache::find(const std::string& id) const {
    auto found = rows_.find(id);
    return found == rows_.end() ? nullptr : &found->second;
}

void ListRowCache::retain(const std::function<bool(const std::string&)>& keep) {
    std::erase_if(rows_, [&](const auto& entry) {
        if (keep(entry.first)) {
            return false;
        }
        byRevision_.erase(entry.second.revision);
        return true;
    });
}

}  // namespace vorlo

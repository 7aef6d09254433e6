#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/Lists/ScanRowListModel.hpp"
#include "core/Screens/Lists/BrandRowIcon.hpp"
#include "core/Screens/Lists/ListRow.hpp"
#include "core/Screens/Lists/ScanResultRowState.hpp"
#include "core/Utilities/GradualRehashTable.hpp"

namespace vorlo {

// The rows a list view model has built, keyed by (id, revision): a row whose
// revision is unchanged is reused as it is, so the list model sees the same
// row and announces nothing; any other is built anew.
class ListRowCache {
  public:
    struct Built {
        std::uint64_t revision = 0;
        ScanResultRowState state;
        ScanRowListModel::RowPointer view;
    };

    // The row built for `row`'s revision; `build` makes its state when the
    // revision moved or the row is new, and `icon`, when given, its brand icon.
    const Built& row(const ListRow& row, const std::function<ScanResultRowState()>& build,
                     const std::function<BrandRowIcon()>& icon = {});
    // The built row of `id`; null when none is.
    const Built* find(const std::string& id) const;
    // The row built at `revision` while it is the one kept for its id; null
    // otherwise. Revisions are never shared between rows, so this finds a row
    // without hashing its id.
    const Built* atRevision(std::uint64_t revision) const;
    // Drops the rows `keep` turns down.
    void retain(const std::function<bool(const std::string&)>& keep);
    std::size_t size() const { return rows_.size(); }

  private:
    // Grown a few rows at a time, so that a long list is never rehashed in
    // one pass. Map nodes stay where they are (moving to the larger table
    // relinks a node), so each kept row is found here too.
    GradualRehashTable<std::unordered_map<std::string, Built>> rows_;
    GradualRehashTable<std::unordered_map<std::uint64_t, const Built*>> byRevision_;
};

}  // namespace vorlo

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

// The rows a list view model keeps, keyed by (id, revision): a row whose
// revision is unchanged is reused as it is, so the list model sees the same
// row and announces nothing; any other gets a new row. A new row holds only
// its id until it is made whole, when a view first reads it or an action
// needs it: a list of many thousands of rows builds the few a view shows.
class ListRowCache {
  public:
    struct Built {
        std::uint64_t revision = 0;
        // Made with the whole row. Held apart, so the many rows never made
        // take no room for it.
        std::unique_ptr<const ScanResultRowState> state;
        ScanRowListModel::RowPointer view;
    };

    // The row kept for `row`'s revision: a new one, holding only its id, when
    // the revision moved or the row is new.
    const Built& row(const ListRow& row);
    // The row kept for `id`, made whole if it is not yet: `build` makes its
    // state and `icon`, when given, its brand icon. Null when none is kept.
    const Built* made(const std::string& id, const std::function<ScanResultRowState()>& build,
                      const std::function<BrandRowIcon()>& icon = {});
    // The row kept at `revision` while it is the one kept for its id; null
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

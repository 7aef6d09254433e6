#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/Screens/Lists/ListRow.hpp"
#include "core/Utilities/GradualRehashTable.hpp"

namespace vorlo {

// The revisions of a list's rows. `Shown` holds everything a row shows (its
// row value and every outside state its texts, badges and controls read);
// a row's revision changes exactly when its `Shown` does. Revisions are
// never reused, so a row that leaves and comes back changed gets a new one.
template <class Shown>
class ListRowRevisions {
  public:
    ListRow row(const std::string& id, const Shown& shown) {
        return row(
            id, [&](const Shown& kept) { return kept == shown; }, [&] { return shown; });
    }

    // The same, for rows costly to copy: `same` compares the kept state in
    // place and `make` builds a new one only when it differs.
    template <class Same, class Make>
    ListRow row(const std::string& id, Same same, Make make) {
        auto* found = rows_.find(id);
        if (found == nullptr) {
            found = rows_.tryEmplace(id, Entry{make(), next_++}).first;
        } else if (!same(found->second.shown)) {
            found->second = Entry{make(), next_++};
        }
        return ListRow{id, found->second.revision};
    }

    // What the row of `id` showed at its latest revision; null for a row not
    // kept.
    const Shown* shown(const std::string& id) const {
        const auto* found = rows_.find(id);
        return found == nullptr ? nullptr : &found->second.shown;
    }

    // Forgets the rows `keep` turns down.
    template <class Keep>
    void retain(Keep keep) {
        rows_.eraseIf([&](const auto& entry) { return !keep(entry.first); });
    }
    std::size_t size() const { return rows_.size(); }

  private:
    struct Entry {
        Shown shown;
        std::uint64_t revision = 0;
    };
    // Grown a few rows at a time: a long list is never rehashed in one pass.
    GradualRehashTable<std::unordered_map<std::string, Entry>> rows_;
    std::uint64_t next_ = 1;
};

}  // namespace vorlo

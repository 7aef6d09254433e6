#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Caches/CacheItem.hpp"
#include "core/Safety/SafetyFilter.hpp"
#include "core/Screens/Lists/SortOption.hpp"

namespace vorlo {

struct AppCachesListPlan;

// The App Caches list kept from one refresh to the next, so that a refresh
// costs what changed: a row whose revision and visibility are unchanged keeps
// its place, the rows that are new or changed are sorted among themselves and
// merged in, rows gone leave, and the chip counts move by the rows' changes.
// A new filter or sort places every row again. Rows with equal sort keys go
// live before restored, then in the order of their ids, so the list never
// depends on the order the rows came in, and a followed list is the one a
// fresh follower makes.
class AppCachesListFollower {
  public:
    struct Input {
        const std::vector<CacheItem>& items;
        const std::vector<CacheItem>& savedItems;
        SafetyFilter filter = SafetyFilter::all;
        SortOption sort = SortOption::sizeDesc;
        // Whether a running safe cleanup has taken a live row's paths away.
        std::function<bool(const std::vector<std::string>&)> isVisuallyRemoved;
        // When given, the ids of the live rows that may show anything new
        // since the last pass (rows added, changed or gone); every other live
        // row is taken as it was, its revision not asked. Saved rows are
        // always compared. Without it every row is compared.
        const std::unordered_set<std::string>* changedIDs = nullptr;
    };
    // A number that moves whenever anything the row shows does; asked once
    // for each live row and each saved row not shadowed by a live one.
    using Revision = std::function<std::uint64_t(const CacheItem&, bool isFromLastScan)>;

    // Brings the list up to `input` and writes it to `plan`.
    void follow(const Input& input, const Revision& revision, AppCachesListPlan& plan);

  private:
    struct Row {
        std::uint64_t revision = 0;
        std::size_t index = 0;
        std::uint64_t seen = 0;
        SortKey key;
        unsigned chips = 0;  // one bit for each filter the row counts in
        bool isFromLastScan = false;
        bool isVisible = false;
        // New, changed or shown anew since the last pass: placed again.
        bool isChanged = false;
    };
    // Map nodes stay where they are as the map grows, so the order holds them.
    using Node = std::unordered_map<std::string, Row>::value_type;

    void visit(const CacheItem& item, std::size_t index, bool isFromLastScan, const Input& input,
               const Revision& revision, bool whole);
    // Marks a live row kept as it was seen; false when it must be visited.
    bool keep(const CacheItem& item, std::size_t index);
    // Counts the row as seen in this pass, at `index`.
    void see(Row& row, std::size_t index);
    void count(unsigned chips, int by);
    void place();
    void dropUnseen();
    void write(AppCachesListPlan& plan) const;
    bool before(const Node* a, const Node* b) const;

    std::unordered_map<std::string, Row> rows_;
    // The visible rows in order.
    std::vector<Node*> order_;
    std::vector<Node*> changed_;
    std::size_t seenCount_ = 0;
    std::array<int, allSafetyFilters.size()> chipCounts_{};
    std::optional<SafetyFilter> filter_;
    std::optional<SortOption> sort_;
    std::uint64_t pass_ = 0;
};

}  // namespace vorlo

#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Caches/CacheItem.hpp"
#include "core/Safety/SafetyFilter.hpp"
#include "core/Screens/Lists/OffMainListStep.hpp"
#include "core/Screens/Lists/SortOption.hpp"
#include "core/Store/CacheRowList.hpp"
#include "core/Utilities/GradualRehashTable.hpp"

namespace vorlo {

struct AppCachesListPlan;

// The App Caches list kept from one refresh to the next, so that a refresh
// costs what changed: a row whose revision and visibility are unchanged keeps
// its place, the rows that are new or changed are sorted among themselves and
// merged in, rows gone leave, and the chip counts move by the rows' changes.
// A new filter or sort places every row again: off the main actor for a list
// of `backgroundRows` rows or more once `onPlaced` is set, the rows keeping
// the filter and sort they had until the new order is in. Rows with equal
// sort keys go live before restored, then in the order of their ids, so the
// list never depends on the order the rows came in, and a followed list is
// the one a fresh follower makes.
class AppCachesListFollower {
  public:
    struct Input {
        const CacheRowList& items;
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
        // The live rows are the last pass's, unchanged and in the same order
        // (the store has not moved since).
        bool sameLiveRows = false;
    };
    // A number that moves whenever anything the row shows does; asked once
    // for each live row (with its handle in the store's rows) and each saved
    // row not shadowed by a live one (with none).
    using Revision = std::function<std::uint64_t(const CacheItem&, bool isFromLastScan,
                                                 const CacheRowList::Handle* shared)>;

    // Set by a view that refreshes on it: runs on the main actor once a new
    // filter or sort worked out off it is in. An order asked for rows or
    // settings that changed since is dropped (the next refresh asks again).
    std::function<void()> onPlaced;
    std::size_t backgroundRows = 20'000;
    bool isPlacing() const { return step_.isPending(); }

    // Brings the list up to `input` and writes it to `plan`. False when
    // nothing could have moved (the same live rows with no change named, no
    // saved row, the same filter and sort): no row is visited and `plan`,
    // which must then be the one written last, is left as it is.
    bool follow(const Input& input, const Revision& revision, AppCachesListPlan& plan);
    // Whether `follow` has run: `reorder` works from what it saw.
    bool hasFollowed() const { return applied_.has_value(); }
    // A new filter or sort over the rows seen by the last `follow`, none of
    // them visited again; for a refresh no row can have changed for. `plan`
    // must be the one written last: it is left as it is while a new order is
    // worked out off the main actor.
    void reorder(SafetyFilter filter, SortOption sort, AppCachesListPlan& plan);

  private:
    struct Settings {
        SafetyFilter filter = SafetyFilter::all;
        SortOption sort = SortOption::sizeDesc;
        friend bool operator==(const Settings&, const Settings&) = default;
    };
    // What any sort and the select-all control read of a row, made anew when
    // the row changes: a placing off the main actor and the plan share it
    // rather than copying it.
    struct Facts {
        std::string id;
        std::int64_t size = 0;
        std::chrono::system_clock::time_point date;
        std::string name;
        bool isFromLastScan = false;
        bool isSafe = false;
    };
    struct Row {
        // A live row's place in the store's rows as last seen: held, so no
        // other row can come to stand at that address, and the next pass
        // finds the row unmoved without comparing its id.
        CacheRowList::Handle live;
        std::uint64_t revision = 0;
        std::size_t index = 0;
        std::uint64_t seen = 0;
        std::uint64_t named = 0;  // the pass that was told the row changed
        std::size_t slot = 0;
        std::shared_ptr<const Facts> facts;
        // The key of the sort in effect.
        SortKey key;
        unsigned chips = 0;  // one bit for each filter the row counts in
        bool isFromLastScan = false;
        bool isRemoved = false;  // by a running safe cleanup
        bool isVisible = false;
        // New, changed or shown anew since the last pass: placed again.
        bool isChanged = false;
    };
    // Grown a few rows at a time: a list of many rows is never rehashed in
    // one pass.
    using Rows = GradualRehashTable<std::unordered_map<std::string, Row>>;
    // Map nodes stay where they are as the map grows (moving to the larger
    // table relinks a node, it does not copy it), so the order holds them.
    using Node = Rows::value_type;
    // What placing every row reads of one, in a slot the row keeps for its
    // life. A placing off the main actor shares the slots; a change copies
    // them first only while one holds them, so asking for a placing copies
    // no row.
    struct Placing {
        Node* node = nullptr;  // none for a free slot
        std::shared_ptr<const Facts> facts;
        unsigned chips = 0;
        bool isRemoved = false;
    };
    using Slots = std::vector<Placing>;
    struct Placed {
        std::vector<Node*> nodes;  // in the order of the rows handed over
        std::vector<SortKey> keys;
        std::vector<Node*> order;  // the visible rows in order
    };
    struct Asked {
        std::uint64_t generation = 0;
        Settings settings;
        friend bool operator==(const Asked&, const Asked&) = default;
    };

    // `shared` is a live row's handle in the store's rows; a saved row has none.
    Node& visit(const CacheItem& item, const CacheRowList::Handle* shared, std::size_t index,
                const Input& input, const Revision& revision, bool whole);
    // Marks a live row kept as it was seen; null when it must be visited.
    Node* keep(const CacheRowList::Handle& handle, std::size_t index);
    // The live row of the last pass at `at` or after, past the rows named as
    // changed, when it is `handle`'s: the store keeps its unchanged rows in
    // order, so most rows are found without hashing their ids.
    Node* nextUnchanged(std::size_t& at, const CacheRowList::Handle& handle);
    void name(const std::unordered_set<std::string>& changedIDs);
    // Counts the row as seen in this pass, at `index`.
    void see(Row& row, std::size_t index);
    void count(unsigned chips, int by);
    void place();
    void dropUnseen();
    // Writes the rows in order, with how they came from the plan written
    // last when only changed rows moved since.
    void write(AppCachesListPlan& plan);
    bool before(const Node* a, const Node* b) const;
    bool placesOffMainActor(std::size_t rows) const;
    // The slots, copied first while a placing under way shares them.
    Slots& ownSlots();
    std::size_t newSlot();
    // Writes what the row's slot holds, where it changed.
    void publish(Node& node);
    static Placed placeAll(const Slots& slots, const Settings& settings);
    void take(Placed placed, const Settings& settings);
    void placeOffMainActor();

    Rows rows_;
    std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
    std::vector<std::size_t> freeSlots_;
    // The live rows of the last pass, in the store's order.
    std::vector<Node*> live_;
    // The visible rows in order.
    std::vector<Node*> order_;
    std::vector<Node*> changed_;
    // Since the last write: whether the order was placed anew, and else the
    // places of the rows that left the order and of those that came.
    bool placedAnew_ = true;
    std::vector<std::size_t> removed_;
    std::vector<std::size_t> inserted_;
    std::uint64_t written_ = 0;
    std::size_t seenCount_ = 0;
    std::array<int, allSafetyFilters.size()> chipCounts_{};
    // The filter and sort the rows are placed by, and the ones asked for last.
    std::optional<Settings> applied_;
    Settings asked_;
    std::uint64_t pass_ = 0;
    // Moves whenever a pass changes a row, adds one or drops one.
    std::uint64_t generation_ = 0;
    // Last, so it is the first to go: it waits for a placing under way.
    OffMainListStep<Asked, Placed> step_;
};

}  // namespace vorlo

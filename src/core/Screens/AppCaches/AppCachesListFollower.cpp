/*
 * Keeps a sorted, filtered list of live and saved rows between refreshes and writes it out as a
 * plan. A refresh stamps the rows it meets with a pass number, renews the data of those that
 * changed, merges them into the old order and then drops the rows without the stamp. A new filter
 * or sort places all rows again, either at once or as a background step. That step reads a shared
 * vector of slots, which is copied before a write while the step holds it, and its result counts
 * only while the generation and the settings asked for still match.
 */
#include "core/Screens/AppCaches/AppCachesListFollower.hpp"

#include <algorithm>
#include <atomic>
#include <numeric>

#include "core/Screens/AppCaches/AppCachesState.hpp"

namespace vorlo {
namespace {

// The bit is the filter's position in allSafetyFilters, so the second filter gives 1 << 1 = 2. The
// filter must be in that array, and the same position indexes chipCounts_.
unsigned chipOf(SafetyFilter filter) {
    const auto at = std::find(allSafetyFilters.begin(), allSafetyFilters.end(), filter);
    return 1U << static_cast<unsigned>(at - allSafetyFilters.begin());
}

// A row can count under several filters: one that matches the first and the third gets 1 | 4 = 5.
unsigned chipsOf(const CacheItem& row) {
    unsigned chips = 0;
    for (const SafetyFilter filter : allSafetyFilters) {
        if (matches(filter, row.safetyInfo)) {
            chips |= chipOf(filter);
        }
    }
    return chips;
}

// Equal keys: live rows before restored ones, then by id.
bool placesBefore(const SortKey& a, bool aIsFromLastScan, const std::string& aID, const SortKey& b,
                  bool bIsFromLastScan, const std::string& bID, SortOption sort) {
    if (sortsBefore(a, b, sort)) {
        return true;
    }
    // Keys are equal only when neither sorts before the other, so both directions are asked before
    // the tie rules apply.
    if (sortsBefore(b, a, sort)) {
        return false;
    }
    if (aIsFromLastScan != bIsFromLastScan) {
        // The two flags differ here, so a restored b means a live a, and a goes first.
        return bIsFromLastScan;
    }
    return aID < bID;
}

}  // namespace

bool AppCachesListFollower::follow(const Input& input, const Revision& revision,
                                   AppCachesListPlan& plan) {
    // Set before any return, because a placing under way is checked against these settings when
    // its result comes in.
    asked_ = {input.filter, input.sort};
    // A long list takes new settings off the main actor: this pass keeps the
    // ones in effect.
    const bool later = applied_ && *applied_ != asked_ &&
                       placesOffMainActor(input.items.size() + input.savedItems.size());
    // Also true on the first pass: an empty applied_ differs from any settings.
    const bool whole = !later && applied_ != asked_;
    // Every row the last pass kept was live, so none of them can go.
    const bool onlyLiveRowsKept = rows_.size() == live_.size() && input.savedItems.empty();
    if (input.sameLiveRows && input.changedIDs != nullptr && input.changedIDs->empty() && !later &&
        !whole && onlyLiveRowsKept) {
        return false;
    }
    if (!later) {
        applied_ = asked_;
    }
    placedAnew_ = placedAnew_ || whole;
    ++pass_;
    seenCount_ = 0;
    changed_.clear();
    // A whole pass can't reuse unchanged rows, since every key has to be made for the new sort.
    const bool onlyChanged = input.changedIDs != nullptr && !whole;
    if (onlyChanged) {
        name(*input.changedIDs);
    }
    // Built aside because nextUnchanged still walks the last pass's live_ during the loop.
    std::vector<Node*> live;
    live.reserve(input.items.size());
    std::size_t at = 0;
    for (std::size_t i = 0; i < input.items.size(); ++i) {
        const CacheRowList::Handle& handle = input.items.handles()[i];
        const CacheItem& item = *handle;
        if (onlyChanged) {
            // With A, B, C before and B named as changed, A matches, B finds the cursor already
            // moved on to C and is visited, and C then matches without a lookup.
            Node* kept = nextUnchanged(at, handle);
            if (kept != nullptr) {
                see(kept->second, i);
            } else if (!input.changedIDs->contains(item.id())) {
                kept = keep(handle, i);
            }
            if (kept != nullptr) {
                live.push_back(kept);
                continue;
            }
        }
        live.push_back(&visit(item, &handle, i, input, revision, whole));
    }
    // Replaced before dropUnseen erases nodes, so live_ holds rows of this pass and no pointer to
    // an erased one.
    live_ = std::move(live);
    // Saved rows come after the live ones, whose marks tell which saved rows are shadowed. If two
    // saved rows share an id, the later one overwrites the earlier and is still counted once.
    for (std::size_t j = 0; j < input.savedItems.size(); ++j) {
        const CacheItem& row = input.savedItems[j];
        const auto* found = rows_.find(row.id());
        // A live row stands for its saved one.
        if (found == nullptr || found->second.seen != pass_ || found->second.isFromLastScan) {
            visit(row, nullptr, j, input, revision, whole);
        }
    }
    // seenCount_ counts distinct rows: with 5 in the table and 4 seen, one has gone.
    const bool anyGone = seenCount_ != rows_.size();
    if (!changed_.empty() || anyGone) {
        ++generation_;
        // Must run before dropUnseen, because it reads the marks of nodes in the old order,
        // including those about to be erased.
        place();
    }
    if (anyGone) {
        dropUnseen();
    }
    if (later) {
        // Asked last, so the slots and the generation already stand for this pass.
        placeOffMainActor();
    }
    write(plan);
    return true;
}

void AppCachesListFollower::reorder(SafetyFilter filter, SortOption sort, AppCachesListPlan& plan) {
    asked_ = {filter, sort};
    if (applied_ && *applied_ != asked_) {
        if (placesOffMainActor(rows_.size())) {
            // The plan stays as it was written last until the order is in.
            placeOffMainActor();
            return;
        }
        take(placeAll(*slots_, asked_), asked_);
    }
    write(plan);
}

// Brings one row up to date from its item and queues it in changed_ when its data or visibility
// moved. The order itself is left to place.
AppCachesListFollower::Node& AppCachesListFollower::visit(const CacheItem& item,
                                                          const CacheRowList::Handle* shared,
                                                          std::size_t index, const Input& input,
                                                          const Revision& revision, bool whole) {
    const bool isFromLastScan = shared == nullptr;
    auto [found, isNew] = rows_.tryEmplace(item.id());
    Row& row = found->second;
    if (isNew) {
        row.slot = newSlot();
    }
    see(row, index);
    row.live = isFromLastScan ? nullptr : *shared;
    const std::uint64_t now = revision(item, isFromLastScan, shared);
    const bool changed =
        whole || isNew || row.revision != now || row.isFromLastScan != isFromLastScan;
    if (changed) {
        // The old bits are taken off before the new ones go on, so going from 5 to 1 lowers just
        // the third count. A new row has no bits and takes nothing off.
        count(row.chips, -1);
        row.chips = chipsOf(item);
        count(row.chips, 1);
        // A new object rather than an edit in place: slots and plans may still share the old one,
        // and publish notices the change by the pointer.
        row.facts = std::make_shared<const Facts>(
            Facts{item.id(), item.sizeBytes(), item.lastModified(), item.appName, isFromLastScan,
                  item.safetyInfo.level == SafetyLevel::safe});
        // Uses the applied sort, not the one asked for, since place merges this key with those of
        // the kept rows.
        row.key = makeSortKey(applied_->sort, row.facts->size, row.facts->date, row.facts->name);
        row.revision = now;
        row.isFromLastScan = isFromLastScan;
    }
    row.isRemoved = !isFromLastScan && input.isVisuallyRemoved &&
                    input.isVisuallyRemoved(item.standardizedPaths());
    const bool visible = (row.chips & chipOf(applied_->filter)) != 0 && !row.isRemoved;
    // A row that turns invisible is queued too, so that place takes it out of the order. The flag
    // keeps a row visited twice from being queued twice.
    if ((changed || visible != row.isVisible) && !row.isChanged) {
        row.isChanged = true;
        changed_.push_back(&*found);
    }
    row.isVisible = visible;
    publish(*found);
    return *found;
}

AppCachesListFollower::Slots& AppCachesListFollower::ownSlots() {
    // A count above one means a placing still reads the vector, so it keeps the old one and this
    // side goes on with a copy.
    if (slots_.use_count() > 1) {
        slots_ = std::make_shared<Slots>(*slots_);
    } else {
        // The placing that held them let go: what it read comes before.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *slots_;
}

// Hands out an index rather than a pointer, since the vector may grow or be replaced by a copy.
// Freed slots are used again before the vector grows.
std::size_t AppCachesListFollower::newSlot() {
    if (!freeSlots_.empty()) {
        const std::size_t slot = freeSlots_.back();
        freeSlots_.pop_back();
        return slot;
    }
    ownSlots().emplace_back();
    return slots_->size() - 1;
}

void AppCachesListFollower::publish(Node& node) {
    const Row& row = node.second;
    const Placing& kept = (*slots_)[row.slot];
    // Unchanged rows skip the write, so that they don't force a copy of the slots during a
    // placing. A new row's slot has no node and therefore differs.
    if (kept.node != &node || kept.facts != row.facts || kept.chips != row.chips ||
        kept.isRemoved != row.isRemoved) {
        ownSlots()[row.slot] = {&node, row.facts, row.chips, row.isRemoved};
    }
}

AppCachesListFollower::Node* AppCachesListFollower::keep(const CacheRowList::Handle& handle,
                                                         std::size_t index) {
    auto* found = rows_.find(handle->id());
    // A row known only as restored is now live, so its facts, key and revision have to be made
    // again by a visit.
    if (found == nullptr || found->second.isFromLastScan) {
        return nullptr;
    }
    found->second.live = handle;
    see(found->second, index);
    return found;
}

// Moves the cursor past the row it returns. On a mismatch the cursor stays, so a later handle can
// still match the row there.
AppCachesListFollower::Node* AppCachesListFollower::nextUnchanged(
    std::size_t& at, const CacheRowList::Handle& handle) {
    while (at < live_.size() && live_[at]->second.named == pass_) {
        ++at;
    }
    if (at == live_.size()) {
        return nullptr;
    }
    Row& row = live_[at]->second;
    // The handle kept from the last pass is the store's row itself unless
    // the store has put the row in a place of its own since.
    if (row.live != handle) {
        if (live_[at]->first != handle->id()) {
            return nullptr;
        }
        row.live = handle;
    }
    return live_[at++];
}

// An id not in the table belongs to a new row; it needs no mark, because follow finds it in
// changedIDs.
void AppCachesListFollower::name(const std::unordered_set<std::string>& changedIDs) {
    for (const auto& id : changedIDs) {
        if (auto* found = rows_.find(id)) {
            found->second.named = pass_;
        }
    }
}

// Comparing with the pass number counts a row once however often it is met, and spares clearing
// marks between passes.
void AppCachesListFollower::see(Row& row, std::size_t index) {
    if (row.seen != pass_) {
        ++seenCount_;
    }
    row.seen = pass_;
    row.index = index;
}

void AppCachesListFollower::count(unsigned chips, int by) {
    for (std::size_t i = 0; i < chipCounts_.size(); ++i) {
        if ((chips & (1U << i)) != 0) {
            chipCounts_[i] += by;
        }
    }
}

// Holds only while both keys were made for the applied sort.
bool AppCachesListFollower::before(const Node* a, const Node* b) const {
    return placesBefore(a->second.key, a->second.isFromLastScan, a->first, b->second.key,
                        b->second.isFromLastScan, b->first, applied_->sort);
}

// The kept rows are still sorted among themselves, since a key, origin or id that could move a row
// comes with isChanged. After a whole pass nothing is kept and all visible rows are sorted.
void AppCachesListFollower::place() {
    std::vector<Node*> kept;
    kept.reserve(order_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
        Node* node = order_[i];
        if (node->second.seen == pass_ && !node->second.isChanged) {
            kept.push_back(node);
        } else if (!placedAnew_) {
            // Positions in the old order, ascending.
            removed_.push_back(i);
        }
    }
    std::vector<Node*> placed;
    for (Node* node : changed_) {
        node->second.isChanged = false;
        if (node->second.isVisible) {
            placed.push_back(node);
        }
    }
    const auto less = [this](const Node* a, const Node* b) { return before(a, b); };
    std::sort(placed.begin(), placed.end(), less);
    // A merge that keeps the places the changed rows come to; of rows with
    // equal keys the kept one goes first.
    order_.clear();
    order_.reserve(kept.size() + placed.size());
    auto next = kept.begin();
    for (Node* node : placed) {
        while (next != kept.end() && !less(node, *next)) {
            order_.push_back(*next++);
        }
        if (!placedAnew_) {
            // A position in the new order. If B of A, B, C, D now sorts last, removed_ gets 1, A,
            // C and D are copied first, and inserted_ gets 3.
            inserted_.push_back(order_.size());
        }
        order_.push_back(node);
    }
    order_.insert(order_.end(), next, kept.end());
}

void AppCachesListFollower::dropUnseen() {
    // A placing under way reads only its own slots; its nodes are taken only
    // while no row has gone.
    rows_.eraseIf([&](Node& node) {
        Row& row = node.second;
        if (row.seen == pass_) {
            return false;
        }
        count(row.chips, -1);
        // An empty slot has no node, which makes placeAll pass over it until newSlot hands it out
        // again.
        ownSlots()[row.slot] = {};
        freeSlots_.push_back(row.slot);
        return true;
    });
}

// At the default limit 19,999 rows are placed at once and 20,000 in the background, provided
// onPlaced is set.
bool AppCachesListFollower::placesOffMainActor(std::size_t rows) const {
    return onPlaced && rows >= backgroundRows;
}

// Works from its arguments alone and passes node pointers through without reading them, so it can
// run while the follower changes its rows.
AppCachesListFollower::Placed AppCachesListFollower::placeAll(const Slots& slots,
                                                              const Settings& settings) {
    const unsigned chip = chipOf(settings.filter);
    std::vector<const Placing*> rows;
    rows.reserve(slots.size());
    for (const Placing& slot : slots) {
        if (slot.node != nullptr) {
            rows.push_back(&slot);
        }
    }
    Placed placed;
    placed.nodes.reserve(rows.size());
    placed.keys.reserve(rows.size());
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        placed.nodes.push_back(rows[i]->node);
        const Facts& facts = *rows[i]->facts;
        // Hidden rows get a key too, because a later change may show them and they are then merged
        // by it.
        placed.keys.push_back(makeSortKey(settings.sort, facts.size, facts.date, facts.name));
        if ((rows[i]->chips & chip) != 0 && !rows[i]->isRemoved) {
            shown.push_back(i);
        }
    }
    std::sort(shown.begin(), shown.end(), [&](std::size_t a, std::size_t b) {
        const Facts& first = *rows[a]->facts;
        const Facts& second = *rows[b]->facts;
        return placesBefore(placed.keys[a], first.isFromLastScan, first.id, placed.keys[b],
                            second.isFromLastScan, second.id, settings.sort);
    });
    placed.order.reserve(shown.size());
    for (const std::size_t i : shown) {
        placed.order.push_back(rows[i]->node);
    }
    return placed;
}

// The nodes must all still exist, so this runs straight after placeAll or once the generation is
// known to be unmoved.
void AppCachesListFollower::take(Placed placed, const Settings& settings) {
    const unsigned chip = chipOf(settings.filter);
    for (std::size_t i = 0; i < placed.nodes.size(); ++i) {
        Row& row = placed.nodes[i]->second;
        row.key = std::move(placed.keys[i]);
        row.isVisible = (row.chips & chip) != 0 && !row.isRemoved;
    }
    order_ = std::move(placed.order);
    placedAnew_ = true;
    applied_ = settings;
}

void AppCachesListFollower::placeOffMainActor() {
    const Asked asked{generation_, asked_};
    step_.ask(
        asked,
        [&] {
            // Holding the vector here raises its use count, which is what makes ownSlots copy
            // before a write.
            return [slots = std::shared_ptr<const Slots>(slots_), settings = asked.settings] {
                return placeAll(*slots, settings);
            };
        },
        [this](const Asked& taken) {
            return taken.generation == generation_ && taken.settings == asked_;
        },
        [this, settings = asked.settings](Placed placed) {
            // The order goes in before the callback, so a refresh started from it finds the new
            // settings applied.
            take(std::move(placed), settings);
            onPlaced();
        });
}

void AppCachesListFollower::write(AppCachesListPlan& plan) {
    plan.written = ++written_;
    if (placedAnew_) {
        // Without changes a reader can't step from the plan before and has to take the whole
        // order.
        plan.changes.reset();
    } else {
        // Names the plan the positions start from: plan 5 carries the changes from plan 4.
        plan.changes = {plan.written - 1, std::move(removed_), std::move(inserted_)};
    }
    // A moved-from vector has no promised content, and after a fresh placing neither list was
    // handed over.
    removed_.clear();
    inserted_.clear();
    placedAnew_ = false;
    plan.sortedEntries.clear();
    plan.sortedVisibleIndices.clear();
    plan.chipCounts.clear();
    plan.sortedEntries.reserve(order_.size());
    for (const Node* node : order_) {
        const Row& row = node->second;
        if (!row.isFromLastScan) {
            // A restored row's index points into the saved items, so it is kept out of the live
            // indices.
            plan.sortedVisibleIndices.push_back(row.index);
        }
        const Facts& facts = *row.facts;
        // The pointer to the id shares ownership of the whole facts object, so the string isn't
        // copied and outlives the row.
        plan.sortedEntries.push_back({std::shared_ptr<const std::string>(row.facts, &facts.id),
                                      row.index, row.isFromLastScan, row.revision, facts.size,
                                      facts.isSafe});
    }
    for (std::size_t i = 0; i < chipCounts_.size(); ++i) {
        // Filters that match no row are left out of the map. The counts take in rows hidden by the
        // filter or by a cleanup.
        if (chipCounts_[i] > 0) {
            plan.chipCounts[allSafetyFilters[i]] = chipCounts_[i];
        }
    }
}

}  // namespace vorlo

#include "core/Screens/AppCaches/AppCachesListFollower.hpp"

#include <algorithm>
#include <iterator>
#include <numeric>

#include "core/Screens/AppCaches/AppCachesState.hpp"

namespace vorlo {
namespace {

unsigned chipOf(SafetyFilter filter) {
    const auto at = std::find(allSafetyFilters.begin(), allSafetyFilters.end(), filter);
    return 1U << static_cast<unsigned>(at - allSafetyFilters.begin());
}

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
    if (sortsBefore(b, a, sort)) {
        return false;
    }
    if (aIsFromLastScan != bIsFromLastScan) {
        return bIsFromLastScan;
    }
    return aID < bID;
}

}  // namespace

void AppCachesListFollower::follow(const Input& input, const Revision& revision,
                                   AppCachesListPlan& plan) {
    asked_ = {input.filter, input.sort};
    // A long list takes new settings off the main actor: this pass keeps the
    // ones in effect.
    const bool later = applied_ && *applied_ != asked_ &&
                       placesOffMainActor(input.items.size() + input.savedItems.size());
    const bool whole = !later && applied_ != asked_;
    if (!later) {
        applied_ = asked_;
    }
    ++pass_;
    seenCount_ = 0;
    changed_.clear();
    const bool onlyChanged = input.changedIDs != nullptr && !whole;
    for (std::size_t i = 0; i < input.items.size(); ++i) {
        const CacheItem& item = input.items[i];
        if (onlyChanged && !input.changedIDs->contains(item.id()) && keep(item, i)) {
            continue;
        }
        visit(item, i, false, input, revision, whole);
    }
    for (std::size_t j = 0; j < input.savedItems.size(); ++j) {
        const CacheItem& row = input.savedItems[j];
        const auto found = rows_.find(row.id());
        // A live row stands for its saved one.
        if (found == rows_.end() || found->second.seen != pass_ || found->second.isFromLastScan) {
            visit(row, j, true, input, revision, whole);
        }
    }
    const bool anyGone = seenCount_ != rows_.size();
    if (!changed_.empty() || anyGone) {
        ++generation_;
        place();
    }
    if (anyGone) {
        dropUnseen();
    }
    if (later) {
        placeOffMainActor();
    }
    write(plan);
}

void AppCachesListFollower::reorder(SafetyFilter filter, SortOption sort, AppCachesListPlan& plan) {
    asked_ = {filter, sort};
    if (applied_ && *applied_ != asked_) {
        if (placesOffMainActor(rows_.size())) {
            // The plan stays as it was written last until the order is in.
            placeOffMainActor();
            return;
        }
        take(placeAll(placing(asked_), asked_), asked_);
    }
    write(plan);
}

void AppCachesListFollower::visit(const CacheItem& item, std::size_t index, bool isFromLastScan,
                                  const Input& input, const Revision& revision, bool whole) {
    auto [found, isNew] = rows_.try_emplace(item.id());
    Row& row = found->second;
    see(row, index);
    const std::uint64_t now = revision(item, isFromLastScan);
    const bool changed =
        whole || isNew || row.revision != now || row.isFromLastScan != isFromLastScan;
    if (changed) {
        count(row.chips, -1);
        row.chips = chipsOf(item);
        count(row.chips, 1);
        row.size = item.sizeBytes();
        row.date = item.lastModified();
        row.name = item.appName;
        row.key = makeSortKey(applied_->sort, row.size, row.date, row.name);
        row.revision = now;
        row.isFromLastScan = isFromLastScan;
    }
    row.isRemoved = !isFromLastScan && input.isVisuallyRemoved &&
                    input.isVisuallyRemoved(item.standardizedPaths());
    const bool visible = (row.chips & chipOf(applied_->filter)) != 0 && !row.isRemoved;
    if ((changed || visible != row.isVisible) && !row.isChanged) {
        row.isChanged = true;
        changed_.push_back(&*found);
    }
    row.isVisible = visible;
}

bool AppCachesListFollower::keep(const CacheItem& item, std::size_t index) {
    const auto found = rows_.find(item.id());
    if (found == rows_.end() || found->second.isFromLastScan) {
        return false;
    }
    see(found->second, index);
    return true;
}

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

bool AppCachesListFollower::before(const Node* a, const Node* b) const {
    return placesBefore(a->second.key, a->second.isFromLastScan, a->first, b->second.key,
                        b->second.isFromLastScan, b->first, applied_->sort);
}

void AppCachesListFollower::place() {
    std::vector<Node*> kept;
    kept.reserve(order_.size());
    for (Node* node : order_) {
        if (node->second.seen == pass_ && !node->second.isChanged) {
            kept.push_back(node);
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
    order_.clear();
    order_.reserve(kept.size() + placed.size());
    std::merge(kept.begin(), kept.end(), placed.begin(), placed.end(), std::back_inserter(order_),
               less);
}

void AppCachesListFollower::dropUnseen() {
    // No placing holds the dropped rows once the follower holds them alone.
    if (dropped_.use_count() == 1) {
        dropped_->clear();
    }
    for (auto it = rows_.begin(); it != rows_.end();) {
        const auto next = std::next(it);
        if (it->second.seen != pass_) {
            count(it->second.chips, -1);
            if (dropped_.use_count() == 1) {
                rows_.erase(it);
            } else {
                dropped_->push_back(rows_.extract(it));
            }
        }
        it = next;
    }
}

bool AppCachesListFollower::placesOffMainActor(std::size_t rows) const {
    return onPlaced && rows >= backgroundRows;
}

std::vector<AppCachesListFollower::Placing> AppCachesListFollower::placing(
    const Settings& settings) {
    const unsigned chip = chipOf(settings.filter);
    const bool byName = settings.sort == SortOption::nameAZ;
    std::vector<Placing> rows;
    rows.reserve(rows_.size());
    for (Node& node : rows_) {
        const Row& row = node.second;
        rows.push_back({&node, &node.first, row.size, row.date, byName ? row.name : std::string(),
                        row.isFromLastScan, (row.chips & chip) != 0 && !row.isRemoved});
    }
    return rows;
}

AppCachesListFollower::Placed AppCachesListFollower::placeAll(const std::vector<Placing>& rows,
                                                              const Settings& settings) {
    Placed placed;
    placed.nodes.reserve(rows.size());
    placed.keys.reserve(rows.size());
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        placed.nodes.push_back(rows[i].node);
        placed.keys.push_back(makeSortKey(settings.sort, rows[i].size, rows[i].date, rows[i].name));
        if (rows[i].isShown) {
            shown.push_back(i);
        }
    }
    std::sort(shown.begin(), shown.end(), [&](std::size_t a, std::size_t b) {
        return placesBefore(placed.keys[a], rows[a].isFromLastScan, *rows[a].id, placed.keys[b],
                            rows[b].isFromLastScan, *rows[b].id, settings.sort);
    });
    placed.order.reserve(shown.size());
    for (const std::size_t i : shown) {
        placed.order.push_back(rows[i].node);
    }
    return placed;
}

void AppCachesListFollower::take(Placed placed, const Settings& settings) {
    const unsigned chip = chipOf(settings.filter);
    for (std::size_t i = 0; i < placed.nodes.size(); ++i) {
        Row& row = placed.nodes[i]->second;
        row.key = std::move(placed.keys[i]);
        row.isVisible = (row.chips & chip) != 0 && !row.isRemoved;
    }
    order_ = std::move(placed.order);
    applied_ = settings;
}

void AppCachesListFollower::placeOffMainActor() {
    const Asked asked{generation_, asked_};
    step_.ask(
        asked,
        [&] {
            return [rows = placing(asked.settings), settings = asked.settings, keep = dropped_] {
                return placeAll(rows, settings);
            };
        },
        [this](const Asked& taken) {
            return taken.generation == generation_ && taken.settings == asked_;
        },
        [this, settings = asked.settings](Placed placed) {
            take(std::move(placed), settings);
            onPlaced();
        });
}

void AppCachesListFollower::write(AppCachesListPlan& plan) const {
    plan.sortedEntries.clear();
    plan.sortedVisibleIndices.clear();
    plan.chipCounts.clear();
    plan.sortedEntries.reserve(order_.size());
    for (const Node* node : order_) {
        const Row& row = node->second;
        if (!row.isFromLastScan) {
            plan.sortedVisibleIndices.push_back(row.index);
        }
        plan.sortedEntries.push_back({node->first, row.index, row.isFromLastScan});
    }
    for (std::size_t i = 0; i < chipCounts_.size(); ++i) {
        if (chipCounts_[i] > 0) {
            plan.chipCounts[allSafetyFilters[i]] = chipCounts_[i];
        }
    }
}

}  // namespace vorlo

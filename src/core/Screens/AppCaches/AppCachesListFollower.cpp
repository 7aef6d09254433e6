#include "core/Screens/AppCaches/AppCachesListFollower.hpp"

#include <algorithm>
#include <iterator>

#include "core/Screens/AppCaches/AppCachesState.hpp"

namespace vorlo {
namespace {

unsigned chipsOf(const CacheItem& row) {
    unsigned chips = 0;
    for (std::size_t i = 0; i < allSafetyFilters.size(); ++i) {
        if (matches(allSafetyFilters[i], row.safetyInfo)) {
            chips |= 1U << i;
        }
    }
    return chips;
}

}  // namespace

void AppCachesListFollower::follow(const Input& input, const Revision& revision,
                                   AppCachesListPlan& plan) {
    const bool whole = filter_ != input.filter || sort_ != input.sort;
    filter_ = input.filter;
    sort_ = input.sort;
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
        place();
    }
    if (anyGone) {
        dropUnseen();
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
        row.key = makeSortKey(input.sort, item.sizeBytes(), item.lastModified(), item.appName);
        row.revision = now;
        row.isFromLastScan = isFromLastScan;
    }
    const bool visible = matches(input.filter, item.safetyInfo) &&
                         !(!isFromLastScan && input.isVisuallyRemoved &&
                           input.isVisuallyRemoved(item.standardizedPaths()));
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
    const SortOption sort = *sort_;
    if (sortsBefore(a->second.key, b->second.key, sort)) {
        return true;
    }
    if (sortsBefore(b->second.key, a->second.key, sort)) {
        return false;
    }
    // Equal keys: live rows before restored ones, then by id.
    if (a->second.isFromLastScan != b->second.isFromLastScan) {
        return b->second.isFromLastScan;
    }
    return a->first < b->first;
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
    std::erase_if(rows_, [this](const Node& node) {
        if (node.second.seen == pass_) {
            return false;
        }
        count(node.second.chips, -1);
        return true;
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

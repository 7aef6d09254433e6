/*
 * Works in two generations: during a build `row` moves matching entries from `kept_` to `built_`
 * or adds new ones there, and `settle` ends the build by making `built_` the next `kept_`.
 */
#include "app/Uninstaller/AppRowCache.hpp"

#include <utility>

namespace vorlo {

ScanRowListModel::RowPointer AppRowCache::row(const QString& id, Inputs inputs,
                                              const Build& build) {
    auto kept = kept_.find(id);
    if (kept != kept_.end() && kept->inputs == inputs) {
        auto row = kept->row;
        // `row` is copied out first, since the move may leave the entry's pointer null.
        built_.insert(id, std::move(*kept));
        kept_.erase(kept);
        return row;
    }
    auto row = build(inputs);
    built_.insert(id, Entry{std::move(inputs), row});
    return row;
}

void AppRowCache::settle(qsizetype keepAtMost) {
    if (built_.size() + kept_.size() <= keepAtMost) {
        built_.insert(kept_);
    }
    kept_ = std::move(built_);
    built_.clear();
}

}  // namespace vorlo

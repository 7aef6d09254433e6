/*
 * Answers by taking the index's list at the clock's current time and narrowing it by id or text,
 * which leaves the decision to rebuild to the index. The index is held by reference and must
 * outlive the query.
 */
#include "core/EntryPoints/InstalledAppQuery.hpp"

#include <algorithm>

#include "core/EntryPoints/InstalledAppIndex.hpp"

namespace vorlo {

InstalledAppQuery::InstalledAppQuery(InstalledAppIndex& index,
                                     std::function<std::chrono::system_clock::time_point()> now)
    : index_(index), now_(std::move(now)) {}

std::vector<InstalledAppEntity> InstalledAppQuery::entities(
    const std::vector<std::string>& ids) const {
    std::vector<InstalledAppEntity> found;
    // The list is a copy, so moving entities out of it leaves the index's cache intact. Walking
    // the list instead of `ids` yields a repeated id once.
    for (auto& entity : index_.apps(now_())) {
        if (std::find(ids.begin(), ids.end(), entity.id) != ids.end()) {
            found.push_back(std::move(entity));
        }
    }
    return found;
}

std::vector<InstalledAppEntity> InstalledAppQuery::entitiesMatching(const std::string& text) const {
    return InstalledAppIndex::matching(text, index_.apps(now_()));
}

std::vector<InstalledAppEntity> InstalledAppQuery::suggestedEntities() const {
    return index_.apps(now_());
}

}  // namespace vorlo

/*
 * Keeps entries with consecutive revisions, so what changed since a reader's revision is the union
 * of the entries after it.
 */
#include "core/Store/CacheRowChangeLog.hpp"

#include <utility>

namespace vorlo {

void CacheRowChangeLog::record(std::int64_t revision, std::vector<std::string> ids) {
    if (!entries_.empty() && entries_.back().revision + 1 != revision) {
        breakChain();
    }
    idCount_ += ids.size();
    entries_.push_back({revision, std::move(ids)});
    // Both limits must be exceeded before the oldest entry goes: 17 entries naming 100 ids all
    // stay.
    while (entries_.size() > kKept && idCount_ > kKeptIDs) {
        idCount_ -= entries_.front().ids.size();
        entries_.pop_front();
    }
}

void CacheRowChangeLog::breakChain() {
    entries_.clear();
    idCount_ = 0;
}

std::optional<std::unordered_set<std::string>> CacheRowChangeLog::since(
    std::int64_t revision, std::int64_t current) const {
    std::unordered_set<std::string> ids;
    if (revision == current) {
        return ids;
    }
    // With entries 5 to 8 and `current` 8, a reader at 4 gets an answer, since 5 is its next
    // revision; a reader at 3 has missed revision 4 and gets none.
    if (revision > current || entries_.empty() || entries_.front().revision > revision + 1 ||
        entries_.back().revision != current) {
        return std::nullopt;
    }
    for (const auto& entry : entries_) {
        if (entry.revision > revision) {
            ids.insert(entry.ids.begin(), entry.ids.end());
        }
    }
    return ids;
}

}  // namespace vorlo

/*
 * Keeps the claim ledger: a claim is first tested against claimed ancestors, then reduced by what
 * was already claimed below it.
 */
#include "core/StorageOverview/ClaimedPaths.hpp"

#include <algorithm>

namespace vorlo {

bool ClaimedPaths::isCovered(const std::string& path) const {
    if (set_.count(path) != 0) {
        return true;
    }
    // Cuts one component at a time, so "/a/b/c" tests "/a/b" and "/a"; the root is tested after
    // the loop.
    std::string current = path;
    for (;;) {
        const auto slash = current.rfind('/');
        if (slash == std::string::npos || slash == 0) {
            break;
        }
        current.resize(slash);
        if (set_.count(current) != 0) {
            return true;
        }
    }
    return current != "/" && set_.count("/") != 0;
}

std::int64_t ClaimedPaths::bytesClaimed(const std::string& under) const {
    // The trailing slash keeps "/a/bc" from counting as part of "/a/b".
    const std::string prefix = under == "/" ? "/" : under + "/";
    std::int64_t sum = 0;
    for (auto it = contribution_.lower_bound(prefix);
         it != contribution_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        sum += it->second;
    }
    return sum;
}

std::int64_t ClaimedPaths::claim(const OverviewSizedItem& item) {
    if (item.path.empty() || isCovered(item.path)) {
        return 0;
    }
    // After "/a/b" claimed 30, "/a" with 100 adds 70. Storing the 70 keeps later sums right; the
    // floor of 0 covers children larger than their parent.
    const std::int64_t added = std::max<std::int64_t>(item.bytes - bytesClaimed(item.path), 0);
    set_.insert(item.path);
    contribution_.emplace(item.path, added);
    return added;
}

}  // namespace vorlo

/*
 * Reads bundles again whose bundle ID is still unknown, after a delay that depends on the number
 * of attempts so far. recheckIfIncomplete arms the timer, recheck reads the bundles on the work
 * queue, and the result is merged into index_ back on the main actor, where recheckIfIncomplete
 * runs again to plan the next attempt. generation_ and rescanSequence_ are compared before
 * merging, so results of an outdated state are dropped.
 */
#include "core/RemovedApps/ApplicationsFolderWatcher.hpp"

#include <algorithm>

namespace vorlo {

void ApplicationsFolderWatcher::recheckIfIncomplete(const Index& current) {
    std::set<std::string> unread;
    for (const auto& [path, app] : current.apps) {
        if (!app.bundleID) {
            unread.insert(path);
        }
    }
    if (unread.empty()) {
        incompleteRechecks_ = 0;
    } else {
        // Attempts go on counting while the unread paths are a subset of the last ones. After {A,
        // B}, {A} continues the count, while {A, C} restarts it because C is new. std::includes
        // needs sorted ranges, which the sets provide.
        if (!std::includes(unreadKeys_.begin(), unreadKeys_.end(), unread.begin(), unread.end())) {
            incompleteRechecks_ = 0;
        }
        if (!recheckPending_) {
            ++incompleteRechecks_;
            // The count is raised before the question, so the first attempt asks with 1. Without a
            // delay in return no timer is armed.
            if (const auto delay =
                    RemovedAppWatchPolicy::incompleteRecheckDelay(incompleteRechecks_)) {
                recheckPending_ = true;
                std::weak_ptr<ApplicationsFolderWatcher> weak = weak_from_this();
                const std::uint64_t generation = generation_;
                recheckTimer_ = MainActor::shared().postAfter(delay->chrono(), [weak, generation] {
                    if (auto self = weak.lock(); self && self->generation_ == generation) {
                        self->recheck(generation);
                    }
                });
            }
        }
    }
    unreadKeys_ = std::move(unread);
}

void ApplicationsFolderWatcher::recheck(std::uint64_t generation) {
    // Cleared first, or the recheckIfIncomplete call at the end could not arm another timer.
    recheckPending_ = false;
    std::vector<std::string> paths;
    for (const auto& [path, app] : index_.apps) {
        if (!app.bundleID) {
            paths.push_back(path);
        }
    }
    std::weak_ptr<ApplicationsFolderWatcher> weak = weak_from_this();
    // The file numbers as they are before reading, to tell later whether a path still holds the
    // bundle that was read.
    const std::map<std::string, std::uint64_t> numbers = index_.fileNumbers;
    // A rescan started meanwhile cancels this recheck: its sequence moves on.
    const std::uint64_t sequence = rescanSequence_;
    work_.run([weak, generation, sequence, paths, numbers](std::stop_token) {
        auto reread = ApplicationsFolderWatcher::reread(paths);
        MainActor::postIfInstalled(
            [weak, generation, sequence, numbers, reread = std::move(reread)] {
                auto self = weak.lock();
                if (!self || self->generation_ != generation || self->rescanSequence_ != sequence ||
                    self->recheckPending_) {
                    return;
                }
                Index merged = self->index_;
                bool changed = false;
                for (const auto& [path, app] : reread) {
                    if (!app.bundleID) {
                        continue;
                    }
                    const auto current = merged.apps.find(path);
                    // An ID that became known in the meantime is not overwritten.
                    if (current != merged.apps.end() && current->second.bundleID) {
                        continue;
                    }
                    const auto before = numbers.find(path);
                    const auto now = merged.fileNumbers.find(path);
                    // Equal numbers, or none on both sides, count as the same file. With 812
                    // before and 990 now, the details read may belong to the replaced bundle and
                    // are dropped.
                    const bool sameFile =
                        (before == numbers.end() && now == merged.fileNumbers.end()) ||
                        (before != numbers.end() && now != merged.fileNumbers.end() &&
                         before->second == now->second);
                    if (!sameFile) {
                        continue;
                    }
                    merged.apps[path] = app;
                    changed = true;
                }
                // onChange is called once for the whole batch, after index_ is complete, and not
                // at all if nothing was learned.
                if (changed) {
                    self->index_ = merged;
                    if (self->onChange) {
                        self->onChange(self->index_);
                    }
                }
                self->recheckIfIncomplete(merged);
            });
    });
}

}  // namespace vorlo

/*
 * Turns file events into rescans and differences between two indexes into departures. The first
 * index after a start is only a baseline; later event batches pass through handle, a short delay
 * and a background build before finishRescan compares, publishes and routes what left. Callbacks
 * carry the generation, and rescans also a sequence number, so results of a stopped watch or an
 * overtaken rescan are dropped on arrival. Descriptors of departed bundles move from handles_ to
 * route, which closes them or hands them to a Follow.
 */
#include "core/RemovedApps/ApplicationsFolderWatcher.hpp"

#include <unistd.h>

#include <algorithm>

#include "core/Utilities/PathContainment.hpp"
#include "platform/FileSystem/FileExistence.hpp"

namespace vorlo {

namespace {

// Every relevant batch starts this delay again, so a burst of events ends in one rescan after the
// last of them.
constexpr auto rescanDelay = std::chrono::milliseconds(50);

}  // namespace

ApplicationsFolderWatcher::ApplicationsFolderWatcher(std::vector<std::string> roots,
                                                     bool tracksDestinations,
                                                     RemovedAppWatchPolicy::FollowTiming timing,
                                                     FileEvents& events)
    : roots_(std::move(roots)),
      tracksDestinations_(tracksDestinations),
      timing_(timing),
      events_(events),
      lastActivity_(VavezClock::now()) {
    // rootPaths_ holds the resolved form of each root, in the order of roots_. Event folders are
    // compared with these strings, so a root written through a link still matches.
    for (const std::string& root : roots_) {
        rootPaths_.push_back(eventPath(root));
    }
}

ApplicationsFolderWatcher::~ApplicationsFolderWatcher() {
    // The owners stop first; this only makes sure no descriptor leaks.
    closeStream();
    closeAllHandles();
}

std::string ApplicationsFolderWatcher::eventPath(const std::string& root) {
    const std::string standardized = PathContainment::standardized(root);
    return RemovedAppWatchPolicy::normalizedPath(RemovedAppWatchPolicy::resolvedPath(standardized));
}

std::vector<std::string> ApplicationsFolderWatcher::watchedFolders() const {
    return stream_ ? stream_->watchedFolders() : std::vector<std::string>{};
}

void ApplicationsFolderWatcher::start() {
    if (isStarted_) {
        return;
    }
    isStarted_ = true;
    // A new generation makes callbacks from an earlier run fail their check, even if they arrive
    // after this restart.
    ++generation_;
    // Held weakly like all other work: the owners stop the watcher before
    // they let it go, and the last reference never ends on a worker thread.
    buildOffMain(Index{}, [weak = weak_from_this(), generation = generation_](IndexResult result) {
        if (auto self = weak.lock(); self && self->generation_ == generation) {
            self->publishFirst(std::move(result));
        }
    });
}

void ApplicationsFolderWatcher::buildOffMain(const Index& reusing,
                                             std::function<void(IndexResult)> done) {
    // The worker gets copies of the roots and the old index, so it never reads members that the
    // main actor may be changing. The result goes back there before done runs.
    work_.run([roots = roots_, rootPaths = rootPaths_, reusing,
               done = std::move(done)](std::stop_token) mutable {
        IndexResult result{index(roots, reusing), eventFolders(roots, rootPaths)};
        MainActor::postIfInstalled([done = std::move(done), result = std::move(result)]() mutable {
            done(std::move(result));
        });
    });
}

void ApplicationsFolderWatcher::publishFirst(IndexResult result) {
    // The handles are synced while result.index is still intact, as the next line moves it away.
    // No departures are reported here: apps that left while the watch was stopped go unnoticed.
    syncHandles(Index{}, result.index);
    index_ = std::move(result.index);
    subfolders_ = std::move(result.folders);
    openStream();
    if (onChange) {
        onChange(index_);
    }
    recheckIfIncomplete(index_);
}

void ApplicationsFolderWatcher::openStream() {
    closeStream();
    std::vector<std::string> folders;
    parentWatches_.clear();
    for (const std::string& root : rootPaths_) {
        if (targetIsFolder(root)) {
            folders.push_back(root);
        } else {
            // If /data/x/apps is missing and only /data exists, /data is watched. Once /data/x
            // appears, the nearest ancestor differs from the stored one, and handle arms the
            // stream again one level closer.
            const std::string ancestor = RemovedAppWatchPolicy::nearestExistingAncestor(root);
            parentWatches_[root] = ancestor;
            folders.push_back(ancestor);
        }
    }
    for (const std::string& folder : subfolders_) {
        const bool underWatchedRoot =
            std::any_of(rootPaths_.begin(), rootPaths_.end(), [&](const std::string& root) {
                // subfolders_ stems from the last walk and may still name folders of a root that
                // has since gone missing; those are left out.
                return !parentWatches_.contains(root) && PathContainment::isInside(folder, root);
            });
        if (underWatchedRoot) {
            folders.push_back(folder);
        }
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    std::weak_ptr<ApplicationsFolderWatcher> weak = weak_from_this();
    const std::uint64_t generation = generation_;
    // The callback holds the watcher weakly, since the watcher owns the stream. Reopening the
    // stream keeps the generation, so batches already posted by the previous stream are still
    // handled.
    stream_ = events_.watch(folders, [weak, generation](const std::vector<FileEvent>& batch) {
        MainActor::postIfInstalled([weak, generation, batch] {
            if (auto self = weak.lock(); self && self->generation_ == generation) {
                self->handle(batch);
            }
        });
    });
}

void ApplicationsFolderWatcher::closeStream() {
    if (stream_) {
        stream_->cancel();
        stream_.reset();
    }
}

void ApplicationsFolderWatcher::handle(const std::vector<FileEvent>& events) {
    if (!isStarted_) {
        return;
    }
    lastActivity_ = VavezClock::now();
    bool forcesRescan = false;
    bool rootChanged = false;
    bool relevant = false;
    bool parentChanged = false;
    for (const FileEvent& event : events) {
        // After an overflow, events may have been lost, so the folder is not examined and the
        // index is rebuilt regardless.
        if (event.overflow) {
            forcesRescan = true;
            continue;
        }
        const bool isRoot =
            std::find(rootPaths_.begin(), rootPaths_.end(), event.folder) != rootPaths_.end();
        if (event.folderGone && isRoot) {
            forcesRescan = rootChanged = true;
            continue;
        }
        for (const auto& [root, ancestor] : parentWatches_) {
            if (ancestor == event.folder &&
                (targetIsFolder(root) ||
                 RemovedAppWatchPolicy::nearestExistingAncestor(root) != ancestor)) {
                parentChanged = true;
            }
        }
        // As folder-level event streams do, a change counts for the folder
        // it happened in: a bundle created or removed in a folder changes
        // that folder.
        if (RemovedAppWatchPolicy::isRelevantChange(event.folder, rootPaths_)) {
            relevant = true;
        }
    }
    if (parentChanged) {
        // A missing root appeared, or a folder on the way to it did.
        openStream();
        forcesRescan = true;
    }
    if (!forcesRescan && !relevant) {
        return;
    }
    if (rootChanged) {
        reopenStreamAfterRootChange();
    }
    // The rescan ends in recheckIfIncomplete, so a pending recheck is dropped and its count starts
    // over.
    recheckTimer_.cancel();
    recheckPending_ = false;
    incompleteRechecks_ = 0;
    scheduleRescan();
}

void ApplicationsFolderWatcher::reopenStreamAfterRootChange() {
    std::weak_ptr<ApplicationsFolderWatcher> weak = weak_from_this();
    const std::uint64_t generation = generation_;
    MainActor::shared().post([weak, generation] {
        if (auto self = weak.lock(); self && self->generation_ == generation) {
            self->openStream();
        }
    });
}

void ApplicationsFolderWatcher::scheduleRescan() {
    rescanTimer_.cancel();
    // Cancelling the timer cannot stop a build already running, but the new number makes its
    // result stale. A dropped result leaves index_ alone, so a departure it contained can still be
    // found by the next comparison.
    const std::uint64_t sequence = ++rescanSequence_;
    std::weak_ptr<ApplicationsFolderWatcher> weak = weak_from_this();
    const std::uint64_t generation = generation_;
    rescanTimer_ = MainActor::shared().postAfter(rescanDelay, [weak, generation, sequence] {
        auto self = weak.lock();
        if (!self || self->generation_ != generation || self->rescanSequence_ != sequence) {
            return;
        }
        Index previous = self->index_;
        self->buildOffMain(previous, [weak, generation, sequence, previous](IndexResult result) {
            auto watcher = weak.lock();
            if (!watcher || watcher->generation_ != generation ||
                watcher->rescanSequence_ != sequence) {
                return;
            }
            watcher->finishRescan(previous, std::move(result));
        });
    });
}

void ApplicationsFolderWatcher::finishRescan(const Index& previous, IndexResult result) {
    const std::vector<InstalledApp> departed =
        RemovedAppWatchPolicy::departedApps(previous.apps, result.index.apps);
    // taken matches departed by position, with an empty entry where no descriptor was held.
    // Removing them from handles_ before syncHandles passes their ownership to route.
    std::vector<std::optional<int>> taken;
    for (const InstalledApp& app : departed) {
        const auto found = handles_.find(app.id());
        if (found == handles_.end()) {
            taken.emplace_back();
        } else {
            taken.emplace_back(found->second);
            handles_.erase(found);
        }
    }
    syncHandles(previous, result.index);
    index_ = std::move(result.index);
    // The stream covers a fixed list of folders, so it is opened again when the walk found others;
    // otherwise changes inside a new subfolder would go unseen.
    if (result.folders != subfolders_) {
        subfolders_ = std::move(result.folders);
        openStream();
    }
    // index_ is already the new one here, because report sends its identifiers along with each
    // departure.
    for (std::size_t i = 0; i < departed.size(); ++i) {
        const auto number = previous.fileNumbers.find(departed[i].id());
        route(departed[i],
              number == previous.fileNumbers.end() ? std::nullopt
                                                   : std::optional<std::uint64_t>(number->second),
              taken[i]);
    }
    if (onChange) {
        onChange(index_);
    }
    recheckIfIncomplete(index_);
}

// Takes over the descriptor: it is closed here on both paths that report at once, and otherwise
// belongs to the Follow until that ends.
void ApplicationsFolderWatcher::route(const InstalledApp& app,
                                      std::optional<std::uint64_t> fileNumber,
                                      std::optional<int> handle) {
    if (!tracksDestinations_) {
        if (handle) {
            ::close(*handle);
        }
        report(app, fileNumber, std::nullopt);
        return;
    }
    const std::optional<std::string> path = handle ? currentPath(*handle) : std::nullopt;
    if (RemovedAppWatchPolicy::departureKind(path, fileNumber) ==
        RemovedAppWatchPolicy::DepartureKind::trashed) {
        if (handle) {
            ::close(*handle);
        }
        report(app, fileNumber, RemovedAppWatchPolicy::DepartureKind::trashed);
        return;
    }
    auto follow = std::make_shared<Follow>();
    follow->app = app;
    follow->fileNumber = fileNumber;
    follow->handle = handle;
    follow->generation = generation_;
    follow->started = VavezClock::now();
    // The same bundle can depart again while an earlier departure is followed. The older follow is
    // ended before its entry is replaced, so its timer and descriptor do not linger.
    if (auto older = followTasks_.find(app.id()); older != followTasks_.end()) {
        older->second->end();
    }
    followTasks_[app.id()] = follow;
    scheduleLook(follow);
}

void ApplicationsFolderWatcher::report(const InstalledApp& app,
                                       std::optional<std::uint64_t> fileNumber,
                                       std::optional<RemovedAppWatchPolicy::DepartureKind> kind) {
    if (!onDeparture) {
        return;
    }
    // Existence is checked at reporting time, which with tracking can be well after the bundle
    // left the index.
    onDeparture(Departure{app, fileNumber, itemExists(app.bundleURL), index_.bundleIDs(), kind});
}

void ApplicationsFolderWatcher::stop() {
    if (!isStarted_) {
        return;
    }
    isStarted_ = false;
    // Builds and posted callbacks that cannot be cancelled any more fail their generation check
    // from here on.
    ++generation_;
    rescanTimer_.cancel();
    recheckTimer_.cancel();
    recheckPending_ = false;
    incompleteRechecks_ = 0;
    unreadKeys_.clear();
    // Follows are ended before the map is cleared, since end is what closes their descriptors.
    for (auto& [path, follow] : followTasks_) {
        follow->end();
    }
    followTasks_.clear();
    closeAllHandles();
    closeStream();
    parentWatches_.clear();
    subfolders_.clear();
    // The index is emptied without calling onChange or onDeparture: stopping does not count as the
    // apps leaving.
    index_ = Index{};
}

}  // namespace vorlo

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Apps/InstalledApp.hpp"
#include "core/RemovedApps/RemovedAppWatchPolicy.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/VavezClock.hpp"
#include "platform/FileEvents/FileEvents.hpp"
#include "platform/MainActor/MainActor.hpp"

namespace vorlo {

// Watches the app roots and notices app bundles that leave them: it keeps an
// index of the bundles below the roots, builds it again shortly after the
// file system reports a change, reports every bundle the new index lacks as a
// departure and publishes every new index. With destination tracking a
// departed bundle is first followed (into the Trash, elsewhere, out of
// existence) and reported only as trashed or deleted. The same class serves
// the watch agent and the desktop app.
//
// File events come from inotify on every folder a walk of the roots enters
// (re-armed when folders appear or go) and on the nearest existing folder
// above each missing root; an overflow of the event queue rebuilds the index
// from disk. All state lives on the main actor; indexes are built on threads
// of the watcher's own, and every piece of asynchronous work carries the
// generation it was started in and is dropped when the watch was stopped or
// restarted meanwhile. Create it with make_shared; stop it before releasing it.
class ApplicationsFolderWatcher : public std::enable_shared_from_this<ApplicationsFolderWatcher> {
  public:
    struct Index {
        struct RootLocation {
            std::int64_t device = 0;
            std::string resolvedPath;
            friend bool operator==(const RootLocation&, const RootLocation&) = default;
        };
        // By standardized bundle path (the app's id).
        std::map<std::string, InstalledApp> apps;
        std::map<std::string, std::uint64_t> fileNumbers;
        // By standardized root path.
        std::map<std::string, RootLocation> roots;

        // The lower-cased identifiers of the apps that have one.
        std::set<std::string> bundleIDs() const;
        friend bool operator==(const Index&, const Index&) = default;
    };

    struct Departure {
        InstalledApp app;
        std::optional<std::uint64_t> fileNumber;
        bool bundleStillExists = false;
        std::set<std::string> installedBundleIDs;
        // trashed or deleted with destination tracking; nothing without.
        std::optional<RemovedAppWatchPolicy::DepartureKind> kind;
    };

    ApplicationsFolderWatcher(std::vector<std::string> roots, bool tracksDestinations,
                              RemovedAppWatchPolicy::FollowTiming timing,
                              FileEvents& events = FileEvents::live());
    ~ApplicationsFolderWatcher();
    ApplicationsFolderWatcher(const ApplicationsFolderWatcher&) = delete;
    ApplicationsFolderWatcher& operator=(const ApplicationsFolderWatcher&) = delete;

    std::function<void(const Departure&)> onDeparture;
    std::function<void(const Index&)> onChange;

    void start();
    void stop();
    bool isFollowing() const { return !followTasks_.empty(); }
    const Index& index() const { return index_; }
    // The folders the current file-event watch covers (tests, diagnostics).
    std::vector<std::string> watchedFolders() const;

    // The bundles below the roots, reusing unchanged entries of `reusing`;
    // a root that cannot be listed or whose volume went away keeps its
    // previous entries. Any thread.
    static Index index(const std::vector<std::string>& roots, const Index& reusing);
    static InstalledApp readApp(const std::string& bundlePath);
    // Each path at which something exists, read again.
    static std::map<std::string, InstalledApp> reread(const std::vector<std::string>& paths);
    // The folders a walk of the roots enters, for the file-event watch: each
    // existing root (as an event path) and its subfolders that could hold
    // bundles (not hidden, not bundles, not links, not skipped, at most 32
    // levels down).
    static std::vector<std::string> eventFolders(const std::vector<std::string>& roots,
                                                 const std::vector<std::string>& rootPaths);
    // realpath of the standardized root, normalized; the written form when
    // it does not resolve.
    static std::string eventPath(const std::string& root);
    // The path an open descriptor's file has now; nothing when the file was
    // deleted or the system cannot say.
    static std::optional<std::string> currentPath(int descriptor);

  private:
    // One departed bundle being followed; it owns the bundle's descriptor.
    struct Follow {
        InstalledApp app;
        std::optional<std::uint64_t> fileNumber;
        std::optional<int> handle;
        std::uint64_t generation = 0;
        VavezClock::Instant started;
        std::optional<VavezClock::Instant> deletedSince;
        ScheduledWork timer;
        // Cancels the next look and closes the descriptor, once.
        void end();
    };
    struct IndexResult {
        Index index;
        std::vector<std::string> folders;
    };

    void handle(const std::vector<FileEvent>& events);
    void openStream();
    void closeStream();
    void reopenStreamAfterRootChange();
    void scheduleRescan();
    void buildOffMain(const Index& reusing, std::function<void(IndexResult)> done);
    void publishFirst(IndexResult result);
    void finishRescan(const Index& previous, IndexResult result);
    void adoptFolders(std::vector<std::string> folders);
    void route(const InstalledApp& app, std::optional<std::uint64_t> fileNumber,
               std::optional<int> handle);
    void report(const InstalledApp& app, std::optional<std::uint64_t> fileNumber,
                std::optional<RemovedAppWatchPolicy::DepartureKind> kind);

    // Following departed bundles.
    void syncHandles(const Index& previous, const Index& current);
    void closeAllHandles();
    void scheduleLook(const std::shared_ptr<Follow>& follow);
    void look(const std::shared_ptr<Follow>& follow);
    bool isBack(const InstalledApp& app) const;

    // Rechecks of unread bundles.
    void recheckIfIncomplete(const Index& index);
    void recheck(std::uint64_t generation);

    std::vector<std::string> roots_;
    std::vector<std::string> rootPaths_;
    bool tracksDestinations_;
    RemovedAppWatchPolicy::FollowTiming timing_;
    FileEvents& events_;

    Index index_;
    VavezClock::Instant lastActivity_;
    std::map<std::string, int> handles_;
    std::map<std::string, std::shared_ptr<Follow>> followTasks_;
    std::unique_ptr<FileEventWatch> stream_;
    // Subfolders of the roots found by the last walk.
    std::vector<std::string> subfolders_;
    // Nearest existing ancestor of each missing root being watched.
    std::map<std::string, std::string> parentWatches_;
    ScheduledWork rescanTimer_;
    std::uint64_t rescanSequence_ = 0;
    ScheduledWork recheckTimer_;
    bool recheckPending_ = false;
    int incompleteRechecks_ = 0;
    std::set<std::string> unreadKeys_;
    std::uint64_t generation_ = 0;
    bool isStarted_ = false;
    // Declared last: its threads are joined first when the watcher goes.
    BackgroundWork work_;
};

}  // namespace vorlo

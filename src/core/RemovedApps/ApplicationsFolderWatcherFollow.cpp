/*
 * Keeps a descriptor open on each indexed bundle where it can, and uses one to learn where a
 * bundle went after it left its place. syncHandles brings the descriptors in line with a new
 * index. For a followed app, scheduleLook arms a timer whose callback runs look, which turns the
 * descriptor's current path into a departure kind and then either arms the next timer or ends the
 * follow. Descriptors are plain ints, so whoever drops one must close it first.
 */
#include <fcntl.h>
#include <unistd.h>

#include <climits>

#include "core/RemovedApps/ApplicationsFolderWatcher.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/TextFolding.hpp"
#include "platform/FileSystem/FileExistence.hpp"

namespace vorlo {

namespace {

// What the kernel appends to the path of a file that no longer exists.
constexpr std::string_view deletedSuffix = " (deleted)";

// A descriptor that follows the bundle folder wherever it is moved on its
// volume, without reading it or keeping the volume busy for writes.
std::optional<int> openHandle(const std::string& path) {
    const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    return fd < 0 ? std::nullopt : std::optional<int>(fd);
}

}  // namespace

void ApplicationsFolderWatcher::Follow::end() {
    timer.cancel();
    if (handle) {
        ::close(*handle);
        handle.reset();
    }
}

// Asks the kernel for the link behind the descriptor, so a bundle moved after opening gives its
// new path. A failed read, a link that is no absolute path and a deleted file all give none.
// readlink writes no terminator, hence the string is built from the returned length.
std::optional<std::string> ApplicationsFolderWatcher::currentPath(int descriptor) {
    char buffer[PATH_MAX + 1] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t length = ::readlink(link.c_str(), buffer, PATH_MAX);
    if (length <= 0) {
        return std::nullopt;
    }
    std::string path(buffer, static_cast<std::size_t>(length));
    if (path.empty() || path[0] != '/' || PathText::endsWith(path, deletedSuffix)) {
        return std::nullopt;
    }
    return path;
}

void ApplicationsFolderWatcher::syncHandles(const Index& previous, const Index& current) {
    if (!tracksDestinations_) {
        return;
    }
    // A descriptor stays only while the file number at its path is unchanged. If the number goes
    // from 41 to 57, another bundle sits there: the old descriptor is closed and a new one opened.
    // When opening fails the path has no entry, and the next sync tries again.
    for (const auto& [path, number] : current.fileNumbers) {
        const auto held = handles_.find(path);
        const auto before = previous.fileNumbers.find(path);
        if (held != handles_.end() && before != previous.fileNumbers.end() &&
            before->second == number) {
            continue;
        }
        if (held != handles_.end()) {
            ::close(held->second);
            handles_.erase(held);
        }
        if (auto fd = openHandle(path)) {
            handles_[path] = *fd;
        }
    }
    for (auto it = handles_.begin(); it != handles_.end();) {
        if (!current.apps.contains(it->first)) {
            ::close(it->second);
            it = handles_.erase(it);
        } else {
            ++it;
        }
    }
}

void ApplicationsFolderWatcher::closeAllHandles() {
    for (const auto& [path, fd] : handles_) {
        ::close(fd);
    }
    handles_.clear();
}

void ApplicationsFolderWatcher::scheduleLook(const std::shared_ptr<Follow>& follow) {
    // Both references are weak: the follow holds the timer, so a strong one in the callback could
    // keep the follow alive through itself.
    std::weak_ptr<ApplicationsFolderWatcher> weak = weak_from_this();
    std::weak_ptr<Follow> weakFollow = follow;
    follow->timer =
        MainActor::shared().postAfter(timing_.pollInterval.chrono(), [weak, weakFollow] {
            auto self = weak.lock();
            auto follow = weakFollow.lock();
            if (!follow) {
                return;
            }
            // A follow from an earlier generation is ended here, which closes its descriptor
            // without a report.
            if (!self || self->generation_ != follow->generation) {
                follow->end();
                return;
            }
            self->look(follow);
        });
}

// An app counts as back when its old path exists again or an indexed app carries its bundle ID,
// wherever that one lies. The ID is lowercased because bundleIDs() returns lowercased ones.
bool ApplicationsFolderWatcher::isBack(const InstalledApp& app) const {
    if (itemExists(app.bundleURL)) {
        return true;
    }
    return app.bundleID && index_.bundleIDs().contains(TextFolding::lowercased(*app.bundleID));
}

void ApplicationsFolderWatcher::look(const std::shared_ptr<Follow>& follow) {
    using namespace RemovedAppWatchPolicy;
    const auto path = follow->handle ? currentPath(*follow->handle) : std::nullopt;
    const DepartureKind kind = departureKind(path, follow->fileNumber);
    // Only the first look that finds the bundle deleted sets the time, so later looks measure from
    // there: first seen at 10 s, a look at 13 s passes 3 s.
    if (kind == DepartureKind::deleted && !follow->deletedSince) {
        follow->deletedSince = VavezClock::now();
    }
    const auto now = VavezClock::now();
    const std::optional<VavezDuration> sinceDeleted =
        follow->deletedSince ? std::optional<VavezDuration>(now - *follow->deletedSince)
                             : std::nullopt;
    const FollowDecision decision = followDecision(kind, isBack(follow->app), now - follow->started,
                                                   sinceDeleted, now - lastActivity_, timing_);
    if (decision == FollowDecision::keepFollowing) {
        scheduleLook(follow);
        return;
    }
    const std::string id = follow->app.id();
    // The entry goes only if it still holds this very follow; a newer one under the same id stays.
    if (auto found = followTasks_.find(id);
        found != followTasks_.end() && found->second == follow) {
        followTasks_.erase(found);
    }
    follow->end();
    if (decision == FollowDecision::report) {
        report(follow->app, follow->fileNumber, kind);
    }
}

}  // namespace vorlo

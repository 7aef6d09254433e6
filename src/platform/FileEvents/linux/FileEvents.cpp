#include "platform/FileEvents/FileEvents.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace vorlo {

namespace {

// Changes of a folder's entries, and of the folder itself.
constexpr std::uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                     IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// What the reading thread owns; it outlives the watch object when the watch is
// cancelled from inside its own handler.
struct WatchState {
    int inotifyFd = -1;
    int wakeFd = -1;
    std::map<int, std::string> folders;  // watch descriptor -> folder
    FileEvents::Handler handler;
    std::atomic<bool> stopped{false};

    ~WatchState() {
        if (inotifyFd >= 0) {
            ::close(inotifyFd);
        }
        if (wakeFd >= 0) {
            ::close(wakeFd);
        }
    }

    // Turns one buffer of inotify records into events; forgets folders whose
    // watch ended.
    std::vector<FileEvent> decode(const char* buffer, std::size_t length) {
        std::vector<FileEvent> events;
        std::size_t offset = 0;
        while (offset + sizeof(inotify_event) <= length) {
            const auto* record = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += sizeof(inotify_event) + record->len;
            if ((record->mask & IN_Q_OVERFLOW) != 0) {
                for (const auto& [descriptor, folder] : folders) {
                    events.push_back({folder, "", false, true});
                }
                continue;
            }
            auto found = folders.find(record->wd);
            if (found == folders.end()) {
                continue;
            }
            const std::string folder = found->second;
            if ((record->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED)) != 0) {
                // A moved folder keeps its watch in the kernel; drop it, as the
                // watch is on the path's folder, not on wherever it went.
                if ((record->mask & IN_IGNORED) == 0) {
                    ::inotify_rm_watch(inotifyFd, record->wd);
                }
                folders.erase(found);
                events.push_back({folder, "", true, false});
                continue;
            }
            std::string name = record->len > 0 ? std::string(record->name) : std::string();
            events.push_back({folder, std::move(name), false, false});
        }
        return events;
    }
};

void readLoop(const std::shared_ptr<WatchState>& state) {
    alignas(inotify_event) char buffer[16 * 1024];
    pollfd fds[2] = {{state->inotifyFd, POLLIN, 0}, {state->wakeFd, POLLIN, 0}};
    while (!state->stopped.load()) {
        int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (state->stopped.load() || (fds[1].revents & POLLIN) != 0) {
            return;
        }
        if ((fds[0].revents & POLLIN) == 0) {
            if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
                return;
            }
            continue;
        }
        ssize_t length = ::read(state->inotifyFd, buffer, sizeof buffer);
        if (length < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return;
        }
        std::vector<FileEvent> events = state->decode(buffer, static_cast<std::size_t>(length));
        if (!events.empty() && !state->stopped.load()) {
            state->handler(events);
        }
    }
}

// Loops whose watch was cancelled from inside their own handler: they cannot
// be joined there, so they wait here and are joined by the next watch made or
// cancelled on another thread, or when the process ends.
class EndedLoops {
  public:
    static EndedLoops& shared() {
        static EndedLoops loops;
        return loops;
    }
    ~EndedLoops() { joinAllBut(std::thread::id()); }

    void add(std::thread loop) {
        std::lock_guard lock(lock_);
        loops_.push_back(std::move(loop));
    }
    // Joins every ended loop except the calling one.
    void joinOthers() { joinAllBut(std::this_thread::get_id()); }

  private:
    void joinAllBut(std::thread::id current) {
        std::vector<std::thread> joinable;
        {
            std::lock_guard lock(lock_);
            for (auto it = loops_.begin(); it != loops_.end();) {
                if (it->get_id() == current) {
                    ++it;
                    continue;
                }
                joinable.push_back(std::move(*it));
                it = loops_.erase(it);
            }
        }
        for (auto& loop : joinable) {
            loop.join();
        }
    }

    std::mutex lock_;
    std::vector<std::thread> loops_;
};

class InotifyWatch final : public FileEventWatch {
  public:
    InotifyWatch(std::shared_ptr<WatchState> state, std::vector<std::string> watched)
        : state_(std::move(state)), watched_(std::move(watched)) {
        EndedLoops::shared().joinOthers();
        // The loop's handler may cancel the watch at once: it waits here
        // until the thread is stored.
        std::lock_guard lock(threadLock_);
        thread_ = std::thread([state = state_] { readLoop(state); });
    }
    ~InotifyWatch() override { cancel(); }

    // Callable from any thread, the loop's own handler included, and more
    // than once: the first call ends the loop.
    void cancel() override {
        std::thread loop;
        {
            std::lock_guard lock(threadLock_);
            if (!thread_.joinable()) {
                return;
            }
            state_->stopped.store(true);
            std::uint64_t one = 1;
            [[maybe_unused]] ssize_t ignored = ::write(state_->wakeFd, &one, sizeof one);
            if (thread_.get_id() == std::this_thread::get_id()) {
                // Cancelled from its own handler: the loop ends after it.
                EndedLoops::shared().add(std::move(thread_));
                return;
            }
            loop = std::move(thread_);
        }
        // Joined without the lock: the handler that runs meanwhile may cancel too.
        loop.join();
        EndedLoops::shared().joinOthers();
    }

    const std::vector<std::string>& watchedFolders() const override { return watched_; }

  private:
    std::shared_ptr<WatchState> state_;
    std::vector<std::string> watched_;
    std::mutex threadLock_;
    std::thread thread_;
};

class InotifyFileEvents final : public FileEvents {
  public:
    std::unique_ptr<FileEventWatch> watch(const std::vector<std::string>& folders,
                                          Handler handler) override {
        auto state = std::make_shared<WatchState>();
        state->inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        state->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (state->inotifyFd < 0 || state->wakeFd < 0) {
            return nullptr;
        }
        std::vector<std::string> watched;
        for (const std::string& folder : folders) {
            int descriptor = ::inotify_add_watch(state->inotifyFd, folder.c_str(), kWatchMask);
            if (descriptor < 0) {
                continue;
            }
            // The same folder given twice shares one kernel watch.
            if (state->folders.emplace(descriptor, folder).second) {
                watched.push_back(folder);
            }
        }
        if (watched.empty()) {
            return nullptr;
        }
        state->handler = std::move(handler);
        return std::make_unique<InotifyWatch>(std::move(state), std::move(watched));
    }
};

}  // namespace

FileEvents& FileEvents::live() {
    static InotifyFileEvents events;
    return events;
}

}  // namespace vorlo

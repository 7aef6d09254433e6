/*
 * Turns the kernel's memory pressure events into calls of a handler. `pressureFiles` orders the
 * candidate files, `armTrigger` returns an open descriptor on the first one that takes the
 * trigger, and `Watch` polls it on a thread beside an eventfd that serves only to end that thread.
 * The `Watch` and its thread share one `State`, whose descriptors are closed only after the thread
 * has been joined.
 */
#include "platform/MemoryPressure/MemoryPressure.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <sstream>
#include <thread>

#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/Log/Log.hpp"
#include "platform/Volumes/MountTable.hpp"

namespace vorlo::MemoryPressure {

std::optional<std::string> sessionPressureFile(std::string_view selfCgroup,
                                               std::string_view unifiedMount, int uid) {
    if (unifiedMount.empty()) {
        return std::nullopt;
    }
    std::istringstream lines{std::string(selfCgroup)};
    for (std::string line; std::getline(lines, line);) {
        // The unified hierarchy's line has the number 0 and an empty controller list. Dropping
        // three characters keeps the leading slash: "0::/a/b" gives "/a/b".
        if (line.rfind("0::/", 0) != 0) {
            continue;
        }
        std::string cgroup = line.substr(3);
        const std::string manager = "/user@" + std::to_string(uid) + ".service";
        for (auto at = cgroup.find(manager); at != std::string::npos;
             at = cgroup.find(manager, at + 1)) {
            const auto end = at + manager.size();
            if (end == cgroup.size() || cgroup[end] == '/') {
                cgroup.resize(end);
                break;
            }
        }
        std::string file(unifiedMount);
        // The root cgroup adds nothing to the path, since "/" would leave a double slash before
        // "memory.pressure".
        if (cgroup != "/") {
            file += cgroup;
        }
        return file + "/memory.pressure";
    }
    return std::nullopt;
}

std::vector<std::string> pressureFiles() {
    std::vector<std::string> files;
    // Stays empty when no cgroup2 mount is found; `sessionPressureFile` then gives nothing and
    // only the system-wide file is tried.
    std::string unified;
    for (const auto& mount : MountTable::mounts()) {
        if (mount.fileSystemType == "cgroup2") {
            unified = mount.mountPoint;
            break;
        }
    }
    const auto selfCgroup = AtomicFile::read(Locations::resolve("/proc/self/cgroup"));
    if (selfCgroup) {
        if (auto file = sessionPressureFile(*selfCgroup, unified, static_cast<int>(::getuid()))) {
            files.push_back(*file);
        }
    }
    files.push_back(Locations::resolve("/proc/pressure/memory"));
    return files;
}

bool isKernelPressureFile(int fd) {
    // Judged by descriptor, not by path, so the file checked is the very one written to. A failed
    // `fstatfs` counts as a refusal.
    struct statfs fileSystem {};
    return ::fstatfs(fd, &fileSystem) == 0 &&
           (fileSystem.f_type == CGROUP2_SUPER_MAGIC || fileSystem.f_type == PROC_SUPER_MAGIC);
}

int armTrigger(const std::vector<std::string>& files, const PressureFileCheck& isPressureFile) {
    for (const auto& file : files) {
        // Without blocking: nothing here may wait on a FIFO or a device.
        const int fd = ::open(file.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        if (!isPressureFile(fd)) {
            ::close(fd);
            continue;
        }
        // The kernel reads the trigger as a C string: its terminator goes too.
        const std::string trigger(kTrigger);
        // The trigger lives as long as this descriptor, so it is handed over open and the caller
        // must close it. A failed or short write moves on to the next file.
        if (::write(fd, trigger.c_str(), trigger.size() + 1) ==
            static_cast<ssize_t>(trigger.size() + 1)) {
            return fd;
        }
        ::close(fd);
    }
    std::string tried;
    for (const auto& file : files) {
        tried += (tried.empty() ? "" : ", ") + file;
    }
    Log::system(
        "Glimbrook: memory pressure is not watched: no pressure file of the kernel's "
        "took the trigger (tried " +
        tried + ")");
    return -1;
}

struct Watch::State {
    // In both descriptors -1 means not open, which the destructor relies on.
    int triggerFd = -1;
    int wakeFd = -1;
    std::thread thread;
};

Watch::Watch(std::function<void()> onPressure, Arm arm) : state_(std::make_shared<State>()) {
    state_->triggerFd = arm();
    state_->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // With either descriptor missing no thread starts; the destructor still closes the one that
    // was opened.
    if (state_->triggerFd < 0 || state_->wakeFd < 0) {
        return;
    }
    state_->thread = std::thread([state = state_, onPressure = std::move(onPressure)] {
        for (;;) {
            pollfd entries[2] = {{state->triggerFd, POLLPRI, 0}, {state->wakeFd, POLLIN, 0}};
            // No timeout: the thread sleeps until pressure, a wake-up or an error, and a signal's
            // interruption just polls again.
            const int ready = ::poll(entries, 2, -1);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            // Woken to end, or the trigger is gone (its cgroup was removed).
            if (ready < 0 || (entries[1].revents & POLLIN) != 0 ||
                (entries[0].revents & (POLLERR | POLLNVAL)) != 0) {
                return;
            }
            if ((entries[0].revents & POLLPRI) != 0) {
                // Runs on the watch's thread, and the destructor waits for it to return. The
                // `Watch` must therefore be destroyed from another thread, as a thread cannot join
                // itself.
                onPressure();
            }
        }
    });
}

Watch::~Watch() {
    if (state_->thread.joinable()) {
        // An eventfd takes an 8-byte count. Nobody reads it back, so it stays readable and the
        // wake-up is not lost when it comes during a handler call.
        const std::uint64_t one = 1;
        (void)!::write(state_->wakeFd, &one, sizeof one);
        // Joined before the descriptors close; otherwise the thread could poll a number that
        // already belongs to another file.
        state_->thread.join();
    }
    if (state_->triggerFd >= 0) {
        ::close(state_->triggerFd);
    }
    if (state_->wakeFd >= 0) {
        ::close(state_->wakeFd);
    }
}

bool Watch::isWatching() const {
    return state_->thread.joinable();
}

}  // namespace vorlo::MemoryPressure

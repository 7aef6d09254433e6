/*
 * Turns the text of the kernel's mount table into Mount records and answers questions about the
 * volume behind a path. mountPoint() resolves the path and picks its deepest holder from a fresh
 * mounts() call, and volumeName() builds on that. The identifier and the read-only state come from
 * stat and statvfs instead. Watch runs a thread that sleeps in poll until the table changes or the
 * destructor wakes it through an eventfd.
 */
#include "platform/Volumes/MountTable.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace vorlo::MountTable {

namespace {

// Mount points escape blanks and backslashes as three octal digits.
std::string unescaped(std::string_view text) {
    std::string out;
    const auto octal = [&](std::size_t at) { return text[at] >= '0' && text[at] <= '7'; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "\040" becomes 0 * 64 + 4 * 8 + 0 = 32, a blank. A backslash without three octal digits
        // after it is kept as it stands.
        if (text[i] == '\\' && i + 3 < text.size() && octal(i + 1) && octal(i + 2) &&
            octal(i + 3)) {
            out.push_back(static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                            (text[i + 3] - '0')));
            // The loop's own step passes the fourth character.
            i += 3;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

// Splits at blanks, so it must run before unescaped(); otherwise a mount point with a blank in it
// would fall into two fields.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream stream(line);
    std::string field;
    while (stream >> field) {
        out.push_back(field);
    }
    return out;
}

// Compares whole options, so "ro" is not found in "errors=remount-ro".
bool hasOption(const std::string& options, std::string_view option) {
    std::size_t start = 0;
    while (start <= options.size()) {
        // After the last comma find() returns npos, which min() cuts to the end of the text; start
        // then moves past the end and the loop stops.
        const std::size_t end = std::min(options.find(',', start), options.size());
        if (std::string_view(options).substr(start, end - start) == option) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::optional<std::string> realPath(const std::string& path) {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) {
        return std::nullopt;
    }
    return std::string(buffer);
}

// The slash check keeps "/media/a" from holding "/media/ab/x". The root needs its own case because
// the character after its slash is no further slash.
bool holds(const std::string& mountPoint, const std::string& path) {
    if (mountPoint == "/") {
        return true;
    }
    return path == mountPoint ||
           (path.size() > mountPoint.size() &&
            path.compare(0, mountPoint.size(), mountPoint) == 0 && path[mountPoint.size()] == '/');
}

}  // namespace

std::vector<Mount> parse(std::string_view mountinfo) {
    std::vector<Mount> result;
    std::istringstream stream{std::string(mountinfo)};
    std::string line;
    while (std::getline(stream, line)) {
        const auto parts = fields(line);
        // A varying number of optional fields starts at index 6 and ends with a lone "-", followed
        // by the type. In "41 28 8:17 / /media/My\040Disk ro,nosuid shared:5 - vfat /dev/sdb1 rw"
        // the separator is at 7, giving "/media/My Disk", "vfat" and read-only. The final "rw" is
        // not looked at.
        std::size_t separator = 6;
        while (separator < parts.size() && parts[separator] != "-") {
            ++separator;
        }
        if (parts.size() < 6 || separator + 1 >= parts.size()) {
            continue;
        }
        result.push_back(
            Mount{unescaped(parts[4]), parts[separator + 1], hasOption(parts[5], "ro")});
    }
    return result;
}

std::vector<Mount> mounts() {
    std::ifstream file("/proc/self/mountinfo");
    if (!file) {
        return {};
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str());
}

std::optional<std::string> mountPoint(const std::string& path) {
    const auto resolved = realPath(path);
    if (!resolved) {
        return std::nullopt;
    }
    std::optional<std::string> best;
    for (const auto& mount : mounts()) {
        // For "/home/u/usb/x", the mounts "/", "/home" and "/home/u/usb" all hold the path, and
        // the longest wins whatever their order.
        if (holds(mount.mountPoint, *resolved) &&
            (!best || mount.mountPoint.size() > best->size())) {
            best = mount.mountPoint;
        }
    }
    return best;
}

std::optional<std::string> volumeName(const std::string& path) {
    const auto point = mountPoint(path);
    if (!point || *point == "/") {
        return std::nullopt;
    }
    return point->substr(point->rfind('/') + 1);
}

// Entries in the folder are links named by UUID. stat follows each to its block device, whose own
// number (st_rdev) must equal the number of the device that holds the path (st_dev). A volume
// without such a device, like tmpfs, matches none.
std::optional<std::string> volumeUUID(const std::string& path) {
    struct stat item {};
    if (::stat(path.c_str(), &item) != 0) {
        return std::nullopt;
    }
    const std::string folder = "/dev/disk/by-uuid";
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> found;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        struct stat device {};
        const std::string link = folder + "/" + entry->d_name;
        if (::stat(link.c_str(), &device) == 0 && S_ISBLK(device.st_mode) &&
            device.st_rdev == item.st_dev) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool isReadOnly(const std::string& path) {
    struct statvfs info {};
    int result = 0;
    do {
        result = ::statvfs(path.c_str(), &info);
    } while (result != 0 && errno == EINTR);
    return result != 0 || (info.f_flag & ST_RDONLY) != 0;
}

// Shared by the watch and its thread. A descriptor of -1 was never opened and must not be closed.
struct Watch::State {
    int tableFd = -1;
    int wakeFd = -1;
    std::thread thread;
};

Watch::Watch(std::function<void()> onChange, std::string table)
    : state_(std::make_shared<State>()) {
    state_->tableFd = ::open(table.c_str(), O_RDONLY | O_CLOEXEC);
    state_->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Without both descriptors no thread starts and onChange is never called; the destructor
    // closes whichever one did open.
    if (state_->tableFd < 0 || state_->wakeFd < 0) {
        return;
    }
    state_->thread = std::thread([state = state_, onChange = std::move(onChange)] {
        char buffer[4096];
        // The table must be read once before a change can be signalled.
        ::lseek(state->tableFd, 0, SEEK_SET);
        while (::read(state->tableFd, buffer, sizeof buffer) > 0) {
        }
        for (;;) {
            pollfd entries[2] = {{state->tableFd, POLLPRI, 0}, {state->wakeFd, POLLIN, 0}};
            const int ready = ::poll(entries, 2, -1);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            // The wake-up is checked before the table, so once it is seen onChange is not called
            // again, even if the table changed too.
            if (ready < 0 || (entries[1].revents & POLLIN) != 0) {
                return;
            }
            if ((entries[0].revents & (POLLPRI | POLLERR)) != 0) {
                ::lseek(state->tableFd, 0, SEEK_SET);
                while (::read(state->tableFd, buffer, sizeof buffer) > 0) {
                }
                // Carries no details, and changes in quick succession may share one call, so the
                // callback has to read the table itself.
                onChange();
            }
        }
    });
}

// Waits for a running onChange to return, so it must not be run from within onChange, where the
// thread would join itself. The order matters: write to wake the poll, join, and only then close
// the descriptors the thread was using.
Watch::~Watch() {
    if (state_->thread.joinable()) {
        const std::uint64_t one = 1;
        (void)!::write(state_->wakeFd, &one, sizeof one);
        state_->thread.join();
    }
    if (state_->tableFd >= 0) {
        ::close(state_->tableFd);
    }
    if (state_->wakeFd >= 0) {
        ::close(state_->wakeFd);
    }
}

}  // namespace vorlo::MountTable

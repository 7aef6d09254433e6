#include "platform/FileSystem/AtomicFile.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <random>
#include <sstream>

#include "platform/FileSystem/BoundedFile.hpp"
#include "platform/LargePages/LargePages.hpp"

namespace fs = std::filesystem;

namespace vorlo::AtomicFile {

std::optional<std::string> read(const std::string& path) {
    // The app's own state files and its ledger may grow large, and a file of
    // the kernel's (/proc) reports no size at all: no limit but the memory.
    return BoundedFile::read(path, std::numeric_limits<std::size_t>::max());
}

namespace {

std::atomic<int> faultError{0};
std::atomic<long long> faultBudget{0};

// write(2), failing as the installed fault says.
ssize_t writeSome(int fd, const char* data, std::size_t size) {
    if (int error = faultError.load(); error != 0) {
        long long budget = faultBudget.load();
        if (budget <= 0) {
            errno = error;
            return -1;
        }
        size = std::min<std::size_t>(size, static_cast<std::size_t>(budget));
        faultBudget -= static_cast<long long>(size);
    }
    return ::write(fd, data, size);
}

std::string errnoText(const std::string& what, int error = errno) {
    return what + ": " + std::strerror(error);
}

// The reason a state file path is refused or could not be opened.
std::string openFailure(const std::string& path, int error) {
    if (error == ELOOP) {
        return path + " is a symbolic link, not a file; it was left untouched";
    }
    if (error == EISDIR) {
        return path + " is a folder, not a file; it was left untouched";
    }
    return errnoText("cannot open " + path, error);
}

std::string notAFile(const std::string& path, mode_t mode) {
    if (S_ISLNK(mode)) {
        return openFailure(path, ELOOP);
    }
    if (S_ISDIR(mode)) {
        return openFailure(path, EISDIR);
    }
    return path + " is not a plain file; it was left untouched";
}

std::string temporaryPrefix(const fs::path& target) {
    return "." + target.filename().string() + ".tmp-";
}

// A hidden name no reader of the folder takes for a record, carrying the
// writer's process id so a later write can tell a dead writer's leftover from
// a write still under way.
std::string temporarySibling(const fs::path& target) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::ostringstream name;
    name << temporaryPrefix(target) << ::getpid() << "-" << std::hex << random();
    return (target.parent_path() / name.str()).string();
}

// Removes the temporaries of `target` whose writer is gone (killed mid-write).
// Names without a process id come from older versions, which are not running.
void removeStaleTemporaries(const fs::path& target) {
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string prefix = temporaryPrefix(target);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (!name.starts_with(prefix)) {
            continue;
        }
        std::string_view rest = name.substr(prefix.size());
        std::size_t dash = rest.find('-');
        if (dash != std::string_view::npos) {
            pid_t pid = 0;
            for (char c : rest.substr(0, dash)) {
                if (c < '0' || c > '9' || pid > 100'000'000) {
                    pid = -1;
                    break;
                }
                pid = pid * 10 + (c - '0');
            }
            if (pid == ::getpid()) {
                continue;  // a write of this process, maybe under way in another thread
            }
            if (pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH)) {
                continue;  // its writer still runs
            }
        }
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

// Writes `contents` to a new hidden temporary beside `target`, flushed, with
// the given permission bits (none: the default). Returns its path, or the
// reason in `failure`.
std::optional<std::string> writeTemporary(const fs::path& target, std::string_view contents,
                                          std::optional<mode_t> mode, std::string& failure) {
    const std::string temporary = temporarySibling(target);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure = errnoText("cannot create temporary file");
        return std::nullopt;
    }
    if (!writeAll(fd, contents)) {
        failure = errnoText("cannot write");
    } else if (::fsync(fd) != 0) {
        failure = errnoText("cannot flush");
    } else if (mode && ::fchmod(fd, *mode) != 0) {
        failure = errnoText("cannot keep the file's permissions");
    }
    if (::close(fd) != 0 && failure.empty()) {
        failure = errnoText("cannot close");
    }
    if (!failure.empty()) {
        ::unlink(temporary.c_str());
        return std::nullopt;
    }
    return temporary;
}

// Opens the state file at `path` for reading, or the plain file a link there
// leads to (then `file.throughLink` is set). -1 when there is nothing to read,
// with `file` left missing or refused.
int openState(const std::string& path, StateFile& file) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ELOOP) {
        // A user who keeps a state file elsewhere (a dotfiles folder) links it
        // here: it is read through the link, never written through it.
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            file.throughLink = true;
            // Opening a device can act on it: only a plain file is opened.
            if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
                file.status = StateFile::Status::refused;
                file.failure = path + " is a link to something other than a file";
                return -1;
            }
            fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        } else {
            errno = ELOOP;
        }
    }
    if (fd < 0) {
        if (errno != ENOENT || file.throughLink) {
            file.status = StateFile::Status::refused;
            file.failure = openFailure(path, file.throughLink ? ELOOP : errno);
        }
        return -1;
    }
    return fd;
}

// Why what `fd` holds may not be read as the state file; nothing when it may.
std::optional<std::string> refusal(int fd, const std::string& path, bool throughLink) {
    struct stat info {};
    const bool statted = ::fstat(fd, &info) == 0;
    if (!statted || !S_ISREG(info.st_mode)) {
        return throughLink ? path + " is a link to something other than a file"
                           : notAFile(path, statted ? info.st_mode : 0);
    }
    // What a link leads to must be a file of this user of a size a state file
    // can have: a link to another user's file or to a huge one is not read.
    if (throughLink && (info.st_uid != ::geteuid() || info.st_size > maxLinkedStateFileBytes)) {
        return path + " is a link to a file that is not the user's own or is too large";
    }
    return std::nullopt;
}

}  // namespace

void syncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = writeSome(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

StateFile readState(const std::string& path) {
    StateFile file;
    const int fd = openState(path, file);
    if (fd < 0) {
        return file;
    }
    if (auto refused = refusal(fd, path, file.throughLink)) {
        file.status = StateFile::Status::refused;
        file.failure = std::move(*refused);
        ::close(fd);
        return file;
    }
    // A linked file that grows while it is read stops at the limit too.
    const std::size_t limit =
        file.throughLink ? static_cast<std::size_t>(maxLinkedStateFileBytes) : SIZE_MAX;
    // Room for the whole file at once: growing a large text step by step
    // copies it several times over. A large file's room is fresh memory,
    // filled at once: large pages spare a fault per page.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        file.contents.reserve(std::min(static_cast<std::size_t>(info.st_size), limit));
        LargePages::advise(file.contents.data(), file.contents.capacity());
    }
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 || file.contents.size() + static_cast<std::size_t>(got) > limit) {
            file.status = StateFile::Status::refused;
            file.failure = got < 0 ? errnoText("cannot read " + path)
                                   : path + " is a link to a file that is too large";
            file.contents.clear();
            ::close(fd);
            return file;
        }
        if (got == 0) {
            break;
        }
        file.contents.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    file.status = StateFile::Status::read;
    return file;
}

std::optional<std::string> write(const std::string& path, std::string_view contents,
                                 Original original) {
    const fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) {
            return "cannot create the folder of " + path + ": " + ec.message();
        }
    }
    std::optional<mode_t> mode;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            return notAFile(path, info.st_mode);
        }
        mode = info.st_mode & 07777;
    } else if (errno != ENOENT) {
        return errnoText("cannot look at " + path);
    }
    removeStaleTemporaries(target);
    std::string failure;
    std::optional<std::string> temporary = writeTemporary(target, contents, mode, failure);
    if (!temporary) {
        return "cannot save " + path + " (" + failure + ")";
    }
    // Only now that the new file is safely written is the old one put aside:
    // a hard link keeps the file in its place until the rename swaps it.
    std::optional<std::string> aside;
    bool movedAside = false;
    if (original == Original::keepAside && mode) {
        aside = asideName(path);
        if (::link(path.c_str(), aside->c_str()) != 0) {
            if (::rename(path.c_str(), aside->c_str()) != 0) {
                failure = errnoText("cannot keep the damaged file " + path);
                ::unlink(temporary->c_str());
                return failure;
            }
            movedAside = true;
        }
    }
    if (::rename(temporary->c_str(), path.c_str()) != 0) {
        failure = errnoText("cannot replace " + path);
        if (movedAside) {
            ::rename(aside->c_str(), path.c_str());
        } else if (aside) {
            ::unlink(aside->c_str());
        }
        ::unlink(temporary->c_str());
        return failure;
    }
    syncFolder(target.parent_path().string());
    return std::nullopt;
}

std::optional<std::string> appendLines(const std::string& path, std::string_view lines) {
    if (lines.empty()) {
        return std::nullopt;
    }
    const fs::path target(path);
    removeStaleTemporaries(target);
    int createFlag = 0;
    int fd = -1;
    for (;;) {
        fd = ::open(path.c_str(),
                    O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | createFlag, 0644);
        if (fd >= 0 || errno != ENOENT || createFlag != 0) {
            break;
        }
        // A new file appears whole: written aside, then linked into place,
        // which fails rather than replace a file another process made
        // meanwhile (the lines are then appended to that one).
        std::string failure;
        std::optional<std::string> temporary = writeTemporary(target, lines, std::nullopt, failure);
        if (!temporary) {
            return failure;
        }
        const int linked = ::link(temporary->c_str(), path.c_str());
        const int linkError = errno;
        ::unlink(temporary->c_str());
        if (linked == 0) {
            syncFolder(target.parent_path().string());
            return std::nullopt;
        }
        if (linkError != EEXIST) {
            createFlag = O_CREAT;  // no hard links here: create it in place
        }
    }
    if (fd < 0) {
        return openFailure(path, errno);
    }
    std::string failure;
    struct stat info {};
    int locked = -1;
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        failure = errnoText("cannot lock " + path);
    } else if (::fstat(fd, &info) != 0) {
        failure = errnoText("cannot look at " + path);
    } else if (!S_ISREG(info.st_mode)) {
        failure = notAFile(path, info.st_mode);
    } else {
        const off_t length = info.st_size;
        std::string data;
        char last = 0;
        if (length > 0 && (::pread(fd, &last, 1, length - 1) != 1 || last != '\n')) {
            data += '\n';
        }
        data += lines;
        if (!writeAll(fd, data)) {
            failure = errnoText("cannot append to " + path);
        } else if (::fdatasync(fd) != 0) {
            failure = errnoText("cannot flush " + path);
        }
        if (!failure.empty()) {
            // No fragment of a failed append stays for a later line to join.
            if (::ftruncate(fd, length) == 0) {
                ::fdatasync(fd);
            }
        }
    }
    ::close(fd);  // also releases the lock
    return failure.empty() ? std::nullopt : std::optional<std::string>(failure);
}

std::string asideName(const std::string& path, std::chrono::system_clock::time_point now) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path + ".damaged-" + stamp;
    std::string candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

ScopedWriteFault::ScopedWriteFault(int error, std::size_t bytesAllowed) {
    faultBudget = static_cast<long long>(bytesAllowed);
    faultError = error;
}

ScopedWriteFault::~ScopedWriteFault() {
    faultError = 0;
}

}  // namespace vorlo::AtomicFile

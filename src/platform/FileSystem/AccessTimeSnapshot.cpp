#include "platform/FileSystem/AccessTimeSnapshot.hpp"

#include <fcntl.h>

#include <deque>

#include "platform/FileSystem/DirectoryStream.hpp"

namespace vorlo {

namespace {

bool sameInstant(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The same file with the same contents as far as its status tells.
bool unchanged(const struct stat& before, const struct stat& now) {
    return S_ISREG(now.st_mode) && now.st_dev == before.st_dev && now.st_ino == before.st_ino &&
           now.st_size == before.st_size && sameInstant(now.st_mtim, before.st_mtim);
}

}  // namespace

AccessTimeSnapshot::AccessTimeSnapshot(const std::vector<std::string>& folders,
                                       std::size_t maxFiles) {
    std::deque<std::string> pending(folders.begin(), folders.end());
    while (!pending.empty() && files_.size() < maxFiles) {
        const std::string folder = std::move(pending.front());
        pending.pop_front();
        for (std::string& inner : record(folder, maxFiles)) {
            pending.push_back(std::move(inner));
        }
    }
}

std::vector<std::string> AccessTimeSnapshot::record(const std::string& folder,
                                                    std::size_t maxFiles) {
    std::vector<std::string> folders;
    DirectoryStream stream(folder);
    while (const auto entry = stream.next()) {
        if (files_.size() >= maxFiles) {
            break;
        }
        const std::string name(entry->name);
        struct stat status {};
        if (::fstatat(stream.fd(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        const std::string path = folder + "/" + name;
        if (S_ISDIR(status.st_mode)) {
            folders.push_back(path);
        } else if (S_ISREG(status.st_mode)) {
            files_.push_back({path, status});
        }
    }
    return folders;
}

std::size_t AccessTimeSnapshot::restore() const {
    std::size_t restored = 0;
    for (const File& file : files_) {
        struct stat now {};
        if (::lstat(file.path.c_str(), &now) != 0 || !unchanged(file.status, now) ||
            sameInstant(now.st_atim, file.status.st_atim)) {
            continue;
        }
        const struct timespec times[2] = {file.status.st_atim, {0, UTIME_OMIT}};
        if (::utimensat(AT_FDCWD, file.path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0) {
            ++restored;
        }
    }
    return restored;
}

}  // namespace vorlo

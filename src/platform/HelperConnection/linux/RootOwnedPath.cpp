/*
 * Walks an absolute path from its last entry up to "/" and names the first entry that someone
 * other than root could change or that cannot be read. Owner and mode come from the reader, so the
 * walk itself touches no file.
 */
#include "platform/HelperConnection/RootOwnedPath.hpp"

#include <sys/stat.h>

#include <filesystem>

namespace vorlo::RootOwnedPath {

bool holds(uid_t owner, mode_t mode) {
    // With owner 0, mode 0755 holds and 0775 fails on the group's write bit.
    return owner == 0 && (mode & (S_IWGRP | S_IWOTH)) == 0;
}

Reader liveReader() {
    return [](const std::string& path) -> std::optional<Entry> {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            return std::nullopt;
        }
        return Entry{info.st_uid, info.st_mode};
    };
}

std::optional<std::string> firstOpenEntry(const std::string& path, const Reader& reader) {
    std::filesystem::path start(path);
    if (!start.is_absolute()) {
        return path;
    }
    // "." and ".." would walk folders other than those the program lies in.
    for (const auto& part : start) {
        if (part == "." || part == "..") {
            return path;
        }
    }
    if (!start.has_filename() && start != start.root_path()) {
        start = start.parent_path();  // "/a/b/" is "/a/b"
    }
    // For "/opt/x" this reads "/opt/x", "/opt" and "/"; the root is its own parent, so the loop
    // has to end there.
    for (std::filesystem::path entry = start;; entry = entry.parent_path()) {
        const auto read = reader(entry.string());
        if (!read || !holds(read->owner, read->mode)) {
            return entry.string();
        }
        if (entry == entry.root_path()) {
            return std::nullopt;
        }
    }
}

}  // namespace vorlo::RootOwnedPath

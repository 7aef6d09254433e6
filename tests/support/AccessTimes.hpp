#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

// Files a user last used long ago, and what reading them leaves behind.
namespace vorlo::testing {

// 1 June 2020 and 1 January 2020: a file last read, and last changed, years ago.
inline constexpr struct timespec longAgoRead = {1590969600, 123456789};
inline constexpr struct timespec longAgoChanged = {1577836800, 0};

// Gives the file at `path` those times.
inline bool makeLongUnused(const std::string& path) {
    const struct timespec times[2] = {longAgoRead, longAgoChanged};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

inline struct stat statusOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

inline bool isLongUnused(const std::string& path) {
    const struct stat info = statusOf(path);
    return info.st_atim.tv_sec == longAgoRead.tv_sec &&
           info.st_atim.tv_nsec == longAgoRead.tv_nsec &&
           info.st_mtim.tv_sec == longAgoChanged.tv_sec && info.st_mtim.tv_nsec == 0;
}

// Whether a plain read of a long-unused file in `folder` records its access
// time there (ext4 with "relatime" does; a file system mounted "noatime"
// does not, and then only the open flags and the restoring are seen).
inline bool plainReadsRecordAccess(const std::string& folder) {
    const std::string probe = folder + "/.access-time-probe";
    std::ofstream(probe) << "probe";
    makeLongUnused(probe);
    std::ifstream in(probe);
    const std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool recorded = !isLongUnused(probe);
    std::remove(probe.c_str());
    return recorded && read == "probe";
}

}  // namespace vorlo::testing

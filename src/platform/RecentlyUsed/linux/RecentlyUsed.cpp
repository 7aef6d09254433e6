/*
 * Finds the desktop's recently used list and derives a file's last use from its timestamps. Both
 * functions answer with nothing instead of an error when the data is not there.
 */
#include "platform/RecentlyUsed/RecentlyUsed.hpp"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include "platform/FileSystem/BoundedFile.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo::RecentlyUsed {

namespace {

// The desktop's list of recently used files is pruned by age, yet long-lived
// ones reach tens of MiB on busy desktops.
constexpr std::size_t maxListBytes = 64u << 20;

}  // namespace

std::optional<std::string> read() {
    const auto data = StandardFolders::applicationSupport();
    if (!data) {
        return std::nullopt;
    }
    return BoundedFile::read(*data + "/recently-used.xbel", maxListBytes);
}

std::optional<TimePoint> lastAccess(const std::string& path) {
    struct stat status {};
    struct statvfs volume {};
    if (::stat(path.c_str(), &status) != 0 || ::statvfs(path.c_str(), &volume) != 0 ||
        (volume.f_flag & ST_NOATIME) != 0) {
        return std::nullopt;
    }
    const auto accessed = std::chrono::seconds(status.st_atim.tv_sec) +
                          std::chrono::nanoseconds(status.st_atim.tv_nsec);
    const auto written = std::chrono::seconds(status.st_mtim.tv_sec) +
                         std::chrono::nanoseconds(status.st_mtim.tv_nsec);
    // Equal times count as unread: a file written at 100 s with an access time of 100 s gives
    // nothing, while one accessed at 100.5 s gives that time. Nanoseconds are included so that
    // reads within the same second still count.
    if (accessed <= written) {
        return std::nullopt;
    }
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(accessed));
}

}  // namespace vorlo::RecentlyUsed

/*
 * Works out Full Disk Access by trying to open guarded places and returns as soon as one step
 * settles the question. Opening either privacy database is enough for a yes; otherwise a single
 * probe folder that cannot be listed means no.
 */
#include "core/Safety/PermissionChecker.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/Locations/Locations.hpp"
#include "platform/ScanAccessProbe/ScanAccessProbe.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

namespace {

bool opensForReading(const std::string& path) {
    // Only the success of the open counts; nothing is read, and the descriptor is closed at once.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

}  // namespace

PermissionChecker::PermissionChecker()
    : platformGuardsPrivacyFolders(ScanAccessProbe::platformGuardsPrivacyFolders) {}

bool PermissionChecker::hasFullDiskAccess() const {
    // An empty function skips this shortcut, since calling it would throw, and the probes below
    // decide.
    if (platformGuardsPrivacyFolders && !platformGuardsPrivacyFolders()) {
        return true;
    }
    const std::string home = StandardFolders::home();
    // A home of "/" already ends in a slash; adding another would give "//Library".
    const std::string prefix = home == "/" ? home : home + "/";
    if (opensForReading(prefix + "Library/Application Support/com.apple.TCC/TCC.db")) {
        return true;
    }
    if (opensForReading(Locations::resolve("/Library/Application Support/com.apple.TCC/TCC.db"))) {
        return true;
    }
    for (const char* folder :
         {"Library/Safari", "Library/Containers", "Library/Application Support"}) {
        if (!canList(prefix + folder)) {
            return false;
        }
    }
    return true;
}

bool PermissionChecker::canList(std::string_view path) {
    // Opening the listing reads its first entry; an error there is the answer.
    std::error_code ec;
    std::filesystem::directory_iterator entries(std::filesystem::path(path), ec);
    return !ec;
}

}  // namespace vorlo

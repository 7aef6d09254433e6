/*
 * Finds the folder where drives are mounted and describes the volumes in the mount table. Each
 * call reads the table or the folders anew, so nothing is remembered between calls. The entries
 * come from MountTable, and the local-disk answer from Volumes.
 */
#include "platform/Volumes/MountedVolumes.hpp"

#include <pwd.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Locations/Locations.hpp"
#include "platform/Volumes/MountTable.hpp"
#include "platform/Volumes/Volumes.hpp"

namespace vorlo::MountedVolumes {

namespace {

// The name found points into the local buffer, so it is returned as a string copy. When the lookup
// fails the result is empty, and folder() skips the per-user places.
std::string userName() {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) {
        return found->pw_name;
    }
    return {};
}

bool isDirectory(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// Looks at every component: "/home/u/.cache/x" is hidden, "/media/My.Disk" is not.
bool isHidden(const std::string& mountPoint) {
    return mountPoint.find("/.") != std::string::npos;
}

}  // namespace

std::string folder() {
    const std::string volumes = Locations::resolve("/Volumes");
    if (isDirectory(volumes)) {
        return volumes;
    }
    const std::string user = userName();
    if (!user.empty()) {
        for (const std::string base : {"/run/media/", "/media/"}) {
            const std::string mounts = Locations::resolve(base + user);
            if (isDirectory(mounts)) {
                return mounts;
            }
        }
    }
    return volumes;
}

std::vector<std::string> urls() {
    std::vector<std::string> result;
    for (const auto& mount : MountTable::mounts()) {
        if (!isHidden(mount.mountPoint)) {
            result.push_back(mount.mountPoint);
        }
    }
    return result;
}

std::optional<ResourceValues> resourceValues(const std::string& mountPoint) {
    for (const auto& mount : MountTable::mounts()) {
        // Compares the text exactly, so "/media/X/" does not find "/media/X".
        if (mount.mountPoint != mountPoint) {
            continue;
        }
        ResourceValues values;
        values.isReadOnly = mount.isReadOnly;
        // A volume that cannot be asked shows as false here, not as absent.
        values.isLocal = Volumes::isOnLocalDisk(mountPoint);
        // udisks2 names the mount point after the volume's label.
        if (auto name = MountTable::volumeName(mountPoint)) {
            values.name = std::move(name);
        }
        return values;
    }
    return std::nullopt;
}

}  // namespace vorlo::MountedVolumes

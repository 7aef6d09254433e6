#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Deletion/VolumeCapacity.hpp"
#include "core/Utilities/FileIdentity.hpp"
#include "platform/Volumes/MountedVolumes.hpp"

namespace vorlo {

// A drive mounted directly in the desktop's volumes folder, from which the
// user may move hand-picked files to the Trash. `root` ties the value to the
// volume that was mounted when the list was read: another volume mounted at
// the same place later is not taken for it.
struct MountedCleanupDrive {
    // Where the list comes from; `live()` asks the system.
    struct Source {
        std::function<std::string()> volumesFolder;
        std::function<std::vector<std::string>()> mountedVolumes;
        std::function<std::optional<MountedVolumes::ResourceValues>(const std::string&)>
            resourceValues;
        std::function<std::optional<VolumeCapacity>(const std::string&)> capacity;
        static Source live();
    };

    std::string url;  // the mount point, standardized
    std::string name;
    std::optional<VolumeCapacity> capacity;
    bool writable = false;
    FileIdentity root;

    const std::string& id() const { return url; }

    // The drives to offer, sorted by name as the file manager orders them
    // (numbers within names by value); equal names keep the system's order.
    static std::vector<MountedCleanupDrive> read(const Source& source = Source::live());

    // The identity of the file at `path` when it may be moved to the Trash
    // from this drive: a regular file on the drive itself, reached through no
    // link, outside hidden folders, app bundles and ".backup" folders, while
    // the same volume is still mounted. Nothing otherwise.
    std::optional<FileIdentity> eligibleFile(const std::string& path) const;

    // Whether `a` comes before `b` in the file manager's order of names.
    static bool namesAscending(const std::string& a, const std::string& b);

    friend bool operator==(const MountedCleanupDrive&, const MountedCleanupDrive&) = default;
};

}  // namespace vorlo

#pragma once

#include <optional>
#include <string>
#include <vector>

// The volumes the desktop mounts for the user (plugged-in drives, disk
// images, shares) as the file manager lists them.
namespace vorlo::MountedVolumes {

// What the system says of one mounted volume; a value it does not report is
// absent.
struct ResourceValues {
    std::optional<std::string> name;
    std::optional<bool> isLocal;
    std::optional<bool> isReadOnly;
};

// The folder the desktop mounts drives in: "/Volumes" through the locations
// table when it exists there; otherwise, on Linux, udisks2's
// "/run/media/<user>" or "/media/<user>", whichever exists (else "/Volumes"),
// each through the locations table too.
std::string folder();

// The mount points of the mounted volumes, in the mount table's order; hidden
// ones (a component beginning with ".") are left out.
std::vector<std::string> urls();

// The volume's name, whether it is a local disk and whether it is mounted
// read-only; nothing when `mountPoint` is not a mount point that can be read.
std::optional<ResourceValues> resourceValues(const std::string& mountPoint);

}  // namespace vorlo::MountedVolumes

/*
 * Decides whether a folder may become an app root and words the reason when it may not. refusal()
 * standardizes the paths, then tests where the folder lies, the folders that lead to it, whether
 * it syncs and how it overlaps the other roots; the first broken rule ends the run. The order
 * matters, because pathRefusal() cuts the base off the path and so relies on locationRefusal()
 * having placed the folder below home or the drives folder. message() turns the result into a
 * sentence for the user.
 */
#include <sys/stat.h>

#include <filesystem>

#include "core/Apps/AppFolders.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/CloudItems/CloudItems.hpp"
#include "platform/Volumes/Volumes.hpp"

namespace vorlo::AppFolders {

namespace {

using PathContainment::isInside;

// lstat looks at the item itself, where stat would follow the link and miss it. A failed call
// counts as no link.
bool isLink(const std::string& path) {
    struct stat item {};
    return ::lstat(path.c_str(), &item) == 0 && S_ISLNK(item.st_mode);
}

// The location rules: where the folder lies and what it is.
std::optional<Refusal> locationRefusal(const std::string& p, const std::string& h,
                                       const std::string& v) {
    // With an error code the test answers false instead of throwing. It follows links, so a link
    // to a folder passes here and is caught in pathRefusal().
    std::error_code error;
    if (!std::filesystem::is_directory(p, error)) {
        return Refusal::notAFolder;
    }
    // This comes before the outside test so that a folder above home, such as "/Users", is
    // reported as too broad and not as outside.
    if (p == h || isInside(h, p)) {
        return Refusal::tooBroad;
    }
    const bool insideHome = isInside(p, h);
    const bool insideVolumes = isInside(p, v);
    if (!insideHome && !insideVolumes) {
        return Refusal::outsideHomeAndDrives;
    }
    // "/Volumes/Work" has the drives folder as its parent and is a whole drive;
    // "/Volumes/Work/Apps" has the parent "/Volumes/Work" and goes on.
    if (insideVolumes && p.substr(0, p.rfind('/')) == v) {
        return Refusal::tooBroad;
    }
    // Catches volumes mounted elsewhere, for example inside the home folder.
    if (Volumes::isVolumeRoot(p)) {
        return Refusal::tooBroad;
    }
    return std::nullopt;
}

// The rules on the folders from the base (home or volumes folder) down to the
// picked folder: names first, then links, then whole-disk copies.
std::optional<Refusal> pathRefusal(const std::string& p, const std::string& base,
                                   bool insideVolumes, const VolumeTest& isLocalDisk) {
    // "/Volumes/Work/Tools" with the base "/Volumes" gives "Work" and "Tools". The names within
    // the base are not tested, so a home folder kept below a hidden folder is not refused for
    // that.
    const auto components = PathText::components(p.substr(base.size()));
    for (const auto& name : components) {
        if (PathText::beginsWith(name, ".") || AppBundleReach::isBundleFolderName(name) ||
            PathText::asciiLowercased(name) == "library") {
            return Refusal::insideLibraryOrBundle;
        }
    }
    // Each step is tested on its own, because lstat on the full path would follow a link in the
    // middle without reporting it.
    std::string folder = base;
    for (const auto& name : components) {
        folder += "/" + name;
        if (isLink(folder)) {
            return Refusal::throughLink;
        }
    }
    if (!isLocalDisk(p) || isReadOnly(p)) {
        return Refusal::notOnWritableLocalDisk;
    }
    folder = base;
    for (std::size_t i = 0; i < components.size(); ++i) {
        folder += "/" + components[i];
        // The top of a drive may hold a "Library" folder, so the drive itself is tested with
        // driveMarkers(). Deeper folders, and those below home, get the stricter list:
        // "/Volumes/Work/Old/Library" refuses "/Volumes/Work/Old/Tools", while
        // "/Volumes/Work/Library" does not refuse "/Volumes/Work/Tools".
        const auto& markers = (i == 0 && insideVolumes) ? driveMarkers() : pickedMarkers();
        if (holdsWholeDisk(folder, markers)) {
            return Refusal::holdsWholeDisk;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Refusal> refusal(const std::string& picked, const std::string& home,
                               const std::vector<std::string>& otherRoots,
                               const std::string& volumesFolder, const VolumeTest& isLocalDisk) {
    const std::string p = PathContainment::standardized(picked);
    const std::string h = PathContainment::standardized(home);
    const std::string v = PathContainment::standardized(volumesFolder);
    if (auto refused = locationRefusal(p, h, v)) {
        return refused;
    }
    const bool insideHome = isInside(p, h);
    // A folder inside both counts as inside home, so its base is the home folder and the stricter
    // markers hold from the first step.
    const bool insideVolumes = !insideHome && isInside(p, v);
    if (auto refused = pathRefusal(p, insideHome ? h : v, insideVolumes, isLocalDisk)) {
        return refused;
    }
    // When the cloud values cannot be had, or do not say, the folder counts as not syncing.
    const auto cloud = CloudItems::shared().values(p);
    if (cloud && cloud->isUbiquitous.value_or(false)) {
        return Refusal::syncs;
    }
    // The first root that overlaps decides. Against "<home>/Tools", picking "<home>/Tools/Extra"
    // is already included, while picking a folder above "<home>/Tools" would hold another root.
    for (const auto& root : otherRoots) {
        const std::string o = PathContainment::standardized(root);
        if (p == o || isInside(p, o)) {
            return Refusal::alreadyIncluded;
        }
        if (isInside(o, p)) {
            return Refusal::holdsAnotherFolder;
        }
    }
    return std::nullopt;
}

}  // namespace vorlo::AppFolders

namespace vorlo::AppFolderListing {

std::string message(AppFolders::Refusal refusal) {
    using AppFolders::Refusal;
    const char* text = "";
    // There is no default case, so compilers that check enum switches can point out a new refusal
    // that lacks a sentence.
    switch (refusal) {
        case Refusal::notAFolder:
            text = "That folder can't be found.";
            break;
        case Refusal::outsideHomeAndDrives:
            text = "Choose a folder in your home folder or on a drive.";
            break;
        case Refusal::tooBroad:
            text = "Choose the folder that holds your apps, not your home folder or a whole drive.";
            break;
        case Refusal::insideLibraryOrBundle:
            text =
                "Glimbrook doesn't look for apps in Library, in hidden folders, or inside other "
                "apps.";
            break;
        case Refusal::throughLink:
            text =
                "That folder is reached through an alias or link. Choose the folder it leads to.";
            break;
        case Refusal::notOnWritableLocalDisk:
            text =
                "Glimbrook only lists apps on drives attached to this Mac that it can move files "
                "on, not network or read-only drives.";
            break;
        case Refusal::holdsWholeDisk:
            text =
                "That folder holds a copy of a Mac or of a home folder, or is inside one. Choose a "
                "folder with apps you use.";
            break;
        case Refusal::syncs:
            text =
                "That folder syncs with iCloud Drive, so moving an app from it to the Trash would "
                "remove it from your other devices too.";
            break;
        case Refusal::alreadyIncluded:
            text = "Glimbrook already looks in that folder.";
            break;
        case Refusal::holdsAnotherFolder:
            text = "That folder holds one Glimbrook already looks in. Remove that one first.";
            break;
    }
    return Bundle::localizedString(text);
}

}  // namespace vorlo::AppFolderListing

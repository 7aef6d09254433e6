/*
 * Builds the list of drives from a replaceable source, then checks single files against one drive
 * of that list. `read` passes each listed mount through `driveAt`, which drops those it cannot
 * confirm, and sorts the rest by name. `eligibleFile` compares the volume's identity with the
 * stored `root` again, because the mount can change between the two calls. Its answer holds for
 * the moment of the call only.
 */
#include "core/StorageOverview/MountedCleanupDrive.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "core/Deletion/VolumeCapacityReader.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"

namespace vorlo {

namespace {

std::string parentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // "/Volumes" has its only slash at 0 and gives "/", not an empty string; "/Volumes/A" gives
    // "/Volumes".
    if (slash == std::string::npos || slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

std::string lastComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A component that keeps a file off limits: hidden, an app bundle, or a backup.
bool isRefusedComponent(std::string_view component) {
    // `front()` needs a component that is not empty; `passesComponents` skips empty ones before it
    // calls this.
    return component.front() == '.' || PathText::endsWith(component, ".app") ||
           PathText::endsWith(component, ".backup");
}

bool passesComponents(std::string_view relative) {
    std::size_t start = 0;
    // The last component, the file's own name, is checked too. For "a/b" the starts are 0 and 2,
    // then 4, which is past the size of 3 and ends the loop.
    while (start <= relative.size()) {
        const auto end = std::min(relative.find('/', start), relative.size());
        const auto component = relative.substr(start, end - start);
        if (!component.empty() && isRefusedComponent(component)) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::optional<MountedCleanupDrive> driveAt(const std::string& listed, const std::string& folder,
                                           const MountedCleanupDrive::Source& source) {
    const std::string url = PathContainment::standardized(listed);
    // Only direct children count: with the folder "/Volumes", "/Volumes/A" passes and
    // "/Volumes/A/B" does not. A path that resolves to another one leads through a link and is
    // dropped.
    if (parentOf(url) != folder || PathContainment::resolved(url) != url) {
        return std::nullopt;
    }
    const auto root = FileIdentity::forPath(url);
    if (!root) {
        return std::nullopt;
    }
    const auto values = source.resourceValues(url);
    if (!values) {
        return std::nullopt;
    }
    MountedCleanupDrive drive;
    drive.url = url;
    drive.name = values->name && !values->name->empty() ? *values->name : lastComponent(url);
    drive.capacity = source.capacity(url);
    // A missing answer counts against writing: unknown locality reads as not local, an unknown
    // read-only flag as read-only. The drive is still listed, but `eligibleFile` then refuses its
    // files.
    drive.writable = values->isLocal.value_or(false) && !values->isReadOnly.value_or(true);
    drive.root = *root;
    return drive;
}

}  // namespace

MountedCleanupDrive::Source MountedCleanupDrive::Source::live() {
    Source source;
    source.volumesFolder = [] { return MountedVolumes::folder(); };
    source.mountedVolumes = [] { return MountedVolumes::urls(); };
    source.resourceValues = [](const std::string& url) {
        return MountedVolumes::resourceValues(url);
    };
    source.capacity = [](const std::string& url) { return VolumeCapacityReader::read(url); };
    return source;
}

std::vector<MountedCleanupDrive> MountedCleanupDrive::read(const Source& source) {
    const std::string folder = PathContainment::standardized(source.volumesFolder());
    std::vector<MountedCleanupDrive> drives;
    for (const auto& listed : source.mountedVolumes()) {
        if (auto drive = driveAt(listed, folder, source)) {
            drives.push_back(std::move(*drive));
        }
    }
    std::stable_sort(drives.begin(), drives.end(),
                     [](const auto& a, const auto& b) { return namesAscending(a.name, b.name); });
    return drives;
}

std::optional<FileIdentity> MountedCleanupDrive::eligibleFile(const std::string& path) const {
    const std::string file = PathContainment::standardized(path);
    // An identity that cannot be read compares unequal to `root`, so a drive that has gone is
    // refused like one that was replaced.
    if (!writable || FileIdentity::forPath(url) != root) {
        return std::nullopt;
    }
    if (!PathContainment::isInside(file, url) || PathContainment::resolved(file) != file) {
        return std::nullopt;
    }
    struct stat item {};
    // `lstat` does not follow a link in the last component, so a symbolic link fails the
    // regular-file test, as a folder does.
    if (::lstat(file.c_str(), &item) != 0 || !S_ISREG(item.st_mode)) {
        return std::nullopt;
    }
    const auto identity = FileIdentity::forPath(file);
    // A different device means that another volume is mounted somewhere below this drive.
    if (!identity || identity->device != root.device) {
        return std::nullopt;
    }
    // Drops the mount point and the slash after it, so only the components below the drive are
    // judged. This relies on the `isInside` check above.
    if (!passesComponents(std::string_view(file).substr(url.size() + 1))) {
        return std::nullopt;
    }
    return identity;
}

bool MountedCleanupDrive::namesAscending(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    while (i < a.size() && j < b.size()) {
        // "Disk 2" comes before "Disk 10" because the runs "2" and "10" differ in length. The
        // digits are never converted to a number, so a long run cannot overflow.
        if (digit(a[i]) && digit(b[j])) {
            // Runs of digits compare by value: leading zeros dropped, then
            // the longer run is the larger number.
            auto run = [&](const std::string& s, std::size_t& k) {
                while (k < s.size() && s[k] == '0') {
                    ++k;
                }
                const std::size_t start = k;
                while (k < s.size() && digit(s[k])) {
                    ++k;
                }
                return std::string_view(s).substr(start, k - start);
            };
            const auto x = run(a, i);
            const auto y = run(b, j);
            if (x.size() != y.size()) {
                return x.size() < y.size();
            }
            // For runs of equal length, text order is the same as numeric order.
            if (x != y) {
                return x < y;
            }
            // Both indexes already stand behind their runs. "007" and "7" count as equal here, and
            // the rest of the names decides.
            continue;
        }
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[j]));
        if (x != y) {
            return x < y;
        }
        ++i;
        ++j;
    }
    // The name with nothing left comes first, as "Disk" before "Disk 2". When both are used up the
    // result is false both ways, which the sort needs for equal names.
    return a.size() - i < b.size() - j;
}

}  // namespace vorlo

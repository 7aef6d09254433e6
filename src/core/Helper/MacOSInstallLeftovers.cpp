/*
 * Tells whether a macOS installer's data folder holds only remains, by comparing file dates with
 * the date the running system was installed. The leftover check ties the steps together: it
 * derives the install date as a cut-off, tests the folder itself and its visible entries, and
 * walks the whole tree last. Nothing is kept between calls, so an answer describes the disk only
 * as it was read. A missing install history merely falls back to the version file's date, while an
 * item that cannot be read turns the answer to false.
 */
#include "core/Helper/MacOSInstallLeftovers.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "core/Utilities/DirectoryListing.hpp"
#include "platform/CheckedNumbers/CheckedNumbers.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/PropertyList/PropertyList.hpp"

namespace vorlo::MacOSInstallLeftovers {

namespace {

struct ItemDates {
    Clock::time_point modified;
    Clock::time_point newest;
    bool isDirectory = false;
};

Clock::time_point timePoint(const timespec& when) {
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(
        std::chrono::seconds(when.tv_sec) + std::chrono::nanoseconds(when.tv_nsec)));
}

std::optional<ItemDates> itemDates(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    ItemDates dates;
    dates.modified = timePoint(st.st_mtim);
    // The status-change time also moves on a rename or an owner change and cannot be set back like
    // the modification time, so a file unpacked with an old modification date still counts as
    // recent.
    dates.newest = std::max(dates.modified, timePoint(st.st_ctim));
    dates.isDirectory = S_ISDIR(st.st_mode);
    return dates;
}

// Every item below `folder` (hidden ones included, links not followed) was
// last changed before `date`; false at the first that was not, or at any
// listing error.
bool allItemsOlder(const std::string& folder, Clock::time_point date) {
    auto names = directoryEntryNames(folder);
    if (!names) {
        return false;
    }
    for (const auto& name : *names) {
        const std::string path = folder + "/" + name;
        auto dates = itemDates(path);
        // An item dated exactly at the cut-off counts as too new, and one that vanishes after the
        // listing ends the walk with false.
        if (!dates || dates->newest >= date) {
            return false;
        }
        if (dates->isDirectory && !allItemsOlder(path, date)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string root() {
    return Locations::resolve("/System/Volumes/Data/macOS Install Data");
}

std::string systemVersionFile() {
    return Locations::resolve("/System/Library/CoreServices/SystemVersion.plist");
}

std::string installHistoryFile() {
    return Locations::resolve("/Library/Receipts/InstallHistory.plist");
}

bool isEntryPath(std::string_view path, std::string_view root) {
    // Asked for every cache row: compared in place, with no copy of the root.
    const std::size_t prefix = root.size() + 1;
    // The length test keeps the component non-empty, so front() below is valid. With root "/a/b",
    // prefix is 5: "/a/b/" is refused by length, "/a/bc/x" by its character at index 4, and
    // "/a/b/x" leaves "x". The root must come without a trailing slash.
    if (path.size() <= prefix || !path.starts_with(root) || path[root.size()] != '/') {
        return false;
    }
    const std::string_view component = path.substr(prefix);
    return component.find('/') == std::string_view::npos && component != "." && component != ".." &&
           component.front() != '.' && component != "Locked Files";
}

std::vector<std::string> entries(const std::string& root) {
    std::vector<std::string> out;
    for (const auto& name : directoryEntryNames(root).value_or(std::vector<std::string>{})) {
        std::string path = root + "/" + name;
        if (isEntryPath(path, root)) {
            out.push_back(std::move(path));
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<Clock::time_point> systemInstalledDate(const std::string& systemVersionFile,
                                                     const std::string& installHistoryFile,
                                                     Clock::time_point now) {
    auto versionDates = itemDates(systemVersionFile);
    if (!versionDates) {
        return std::nullopt;
    }
    const Clock::time_point v = versionDates->modified;
    const auto version = PropertyList::read(systemVersionFile);
    const auto productVersion =
        version ? PropertyList::string(*version, "ProductVersion") : std::nullopt;
    if (!productVersion) {
        return v;
    }
    const auto history = PropertyList::read(installHistoryFile);
    if (!history || !history->is_array()) {
        return v;
    }
    std::optional<Clock::time_point> latest;
    for (const auto& entry : *history) {
        if (!entry.is_object()) {
            // One malformed element discards even the dates already found; a dictionary that
            // merely lacks a field is skipped.
            return v;  // not an array of dictionaries
        }
        auto name = PropertyList::string(entry, "displayName");
        auto entryVersion = PropertyList::string(entry, "displayVersion");
        if (!name || name->rfind("macOS ", 0) != 0 || entryVersion != productVersion) {
            continue;
        }
        const auto date = entry.find("date");
        const auto seconds = date == entry.end() ? std::nullopt : PropertyList::dateSeconds(*date);
        const auto when = seconds ? CheckedNumbers::timePointFromSeconds(*seconds) : std::nullopt;
        if (!when) {
            continue;
        }
        if (!latest || *when > *latest) {
            latest = *when;
        }
    }
    // A later cut-off makes more items count as old, so a date in the future must not be used.
    // With v at 10:00 and now at 15:00, a latest entry of 12:00 is returned, but one of 16:00
    // gives 10:00.
    if (latest && *latest > v && *latest <= now) {
        return latest;
    }
    return v;
}

bool isLeftover(const std::string& root, const std::string& systemVersionFile,
                const std::string& installHistoryFile, Clock::time_point now) {
    auto installed = systemInstalledDate(systemVersionFile, installHistoryFile, now);
    if (!installed) {
        return false;
    }
    auto rootDates = itemDates(root);
    if (!rootDates || !rootDates->isDirectory || rootDates->newest >= *installed) {
        return false;
    }
    // A folder holding just hidden names or "Locked Files" is no leftover, yet the walk below
    // still checks those items' dates.
    if (entries(root).empty()) {
        return false;
    }
    return allItemsOlder(root, *installed);
}

}  // namespace vorlo::MacOSInstallLeftovers

#include "core/Helper/MacOSInstallLeftovers.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include <plist/plist.h>

#include "core/Utilities/DirectoryListing.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo::MacOSInstallLeftovers {

namespace {

// Seconds from 1970 to 2001-01-01, the epoch of property-list dates.
constexpr std::int64_t referenceDateOffset = 978307200;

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
    dates.newest = std::max(dates.modified, timePoint(st.st_ctim));
    dates.isDirectory = S_ISDIR(st.st_mode);
    return dates;
}

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Plist = std::unique_ptr<void, PlistFree>;

// The property list in a file (XML or binary), or nothing.
Plist readPropertyList(const std::string& path) {
    auto data = AtomicFile::read(path);
    if (!data || data->empty()) {
        return nullptr;
    }
    plist_t root = nullptr;
    plist_from_memory(data->data(), static_cast<uint32_t>(data->size()), &root);
    return Plist(root);
}

std::optional<std::string> stringValue(plist_t dict, const char* key) {
    plist_t node = plist_dict_get_item(dict, key);
    if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) {
        return std::nullopt;
    }
    char* value = nullptr;
    plist_get_string_val(node, &value);
    if (value == nullptr) {
        return std::nullopt;
    }
    std::string text(value);
    std::free(value);
    return text;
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
    std::string prefix(root);
    prefix += '/';
    if (path.size() <= prefix.size() || path.substr(0, prefix.size()) != prefix) {
        return false;
    }
    const std::string_view component = path.substr(prefix.size());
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
    auto version = readPropertyList(systemVersionFile);
    if (!version || plist_get_node_type(version.get()) != PLIST_DICT) {
        return v;
    }
    auto productVersion = stringValue(version.get(), "ProductVersion");
    if (!productVersion) {
        return v;
    }
    auto history = readPropertyList(installHistoryFile);
    if (!history || plist_get_node_type(history.get()) != PLIST_ARRAY) {
        return v;
    }
    const uint32_t count = plist_array_get_size(history.get());
    std::optional<Clock::time_point> latest;
    for (uint32_t i = 0; i < count; ++i) {
        plist_t entry = plist_array_get_item(history.get(), i);
        if (plist_get_node_type(entry) != PLIST_DICT) {
            return v;  // not an array of dictionaries
        }
        auto name = stringValue(entry, "displayName");
        auto entryVersion = stringValue(entry, "displayVersion");
        if (!name || name->rfind("macOS ", 0) != 0 || entryVersion != productVersion) {
            continue;
        }
        plist_t date = plist_dict_get_item(entry, "date");
        if (date == nullptr || plist_get_node_type(date) != PLIST_DATE) {
            continue;
        }
        int32_t seconds = 0;
        int32_t micros = 0;
        plist_get_date_val(date, &seconds, &micros);
        const Clock::time_point when(std::chrono::duration_cast<Clock::duration>(
            std::chrono::seconds(referenceDateOffset + seconds) +
            std::chrono::microseconds(micros)));
        if (!latest || when > *latest) {
            latest = when;
        }
    }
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
    if (entries(root).empty()) {
        return false;
    }
    return allItemsOlder(root, *installed);
}

}  // namespace vorlo::MacOSInstallLeftovers

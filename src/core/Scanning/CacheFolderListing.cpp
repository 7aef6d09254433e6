/*
 * Reads one folder level into sorted entries, or hands the request to a replacement when one is
 * set. The replacement is shared by the whole process and guarded by one mutex. Calling
 * listFromDisk directly bypasses it, so a replacement can fall back on the disk without calling
 * itself.
 */
#include "core/Scanning/CacheFolderListing.hpp"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "core/Utilities/ProcessCaches.hpp"

namespace fs = std::filesystem;

namespace vorlo::CacheFolderListing {
namespace {

std::mutex listerMutex;
Lister& replacedLister() {
    static Lister lister;
    return lister;
}

const ProcessCaches::Registration forget("the cache scan's replaced folder listing", [] {
    std::lock_guard lock(listerMutex);
    replacedLister() = nullptr;
});

}  // namespace

std::optional<std::vector<Entry>> listFromDisk(const std::string& folder, bool includeHidden) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        return std::nullopt;
    }
    std::vector<Entry> entries;
    // The error-code form of increment ends the loop on a failure instead of throwing, which keeps
    // the entries read so far.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!includeHidden && name.starts_with(".")) {
            continue;
        }
        std::error_code typeError;
        // Looks at the link itself, so a link to a folder does not count as a directory.
        const auto status = it->symlink_status(typeError);
        Entry entry;
        // The root is handled apart so that "tmp" becomes "/tmp" and not "//tmp". The path is
        // built before the name is moved away.
        entry.path = folder == "/" ? "/" + name : folder + "/" + name;
        entry.name = std::move(name);
        entry.isDirectory = !typeError && fs::is_directory(status);
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

std::optional<std::vector<Entry>> list(const std::string& folder, bool includeHidden) {
    Lister lister;
    {
        // Copied under the lock but called after its release, so a replacement may itself call
        // list or setListerForTesting without deadlock.
        std::lock_guard lock(listerMutex);
        lister = replacedLister();
    }
    if (lister) {
        return lister(folder, includeHidden);
    }
    return listFromDisk(folder, includeHidden);
}

void setListerForTesting(Lister lister) {
    std::lock_guard lock(listerMutex);
    replacedLister() = std::move(lister);
}

}  // namespace vorlo::CacheFolderListing

/*
 * Works out from modification dates how long a leftover has been left alone. contentAge starts one
 * Walk, which goes depth first and stops at the first recent file or at something it cannot judge.
 * Recently changed folders are only noted on the way, because an ignored file may explain the
 * change; those still noted at the end make the item recent. effectiveStaleDays and staleCutoff
 * work out a cut-off to compare with.
 */
#include "core/Apps/Leftovers/ContentAge.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo::OrphanLeftoverScanPolicy {

namespace {

using TimePoint = std::chrono::system_clock::time_point;
constexpr const char* thresholdKey = "devTools.stalenessThreshold";
constexpr int floorDays = 30;
// Creating a file updates its folder's date at nearly the same moment, so a folder dated up to 2
// seconds after its ignored file is put down to that file.
constexpr auto ignoredFileTolerance = std::chrono::seconds(2);

TimePoint modificationDate(const struct stat& item) {
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(
        std::chrono::seconds(item.st_mtim.tv_sec) +
        std::chrono::nanoseconds(item.st_mtim.tv_nsec)));
}

// One walk: the recently changed folders and the newest old modification.
class Walk {
  public:
    Walk(TimePoint cutoff, long long limit, std::stop_token stop)
        : cutoff_(cutoff), limit_(limit), stop_(std::move(stop)) {}

    // A file, or a link given as the item itself, is judged by its own date. For a folder the
    // verdict waits for the walk.
    ContentAge run(const std::string& path) {
        struct stat item {};
        if (::lstat(path.c_str(), &item) != 0) {
            return ContentAge::unknown();
        }
        const TimePoint date = modificationDate(item);
        if (date <= FolderSizing::distantPast) {
            return ContentAge::unknown();
        }
        if (!S_ISDIR(item.st_mode)) {
            return date >= cutoff_ ? ContentAge::recent() : ContentAge::untouchedSince(date);
        }
        const std::string key = PathContainment::resolved(path);
        noteFolder(key, date);
        if (auto answer = walkFolder(path, key)) {
            return *answer;
        }
        // Reached when no file was recent and nothing failed. A folder still noted here changed
        // for another reason, such as a deleted entry.
        if (!recentFolders_.empty()) {
            return ContentAge::recent();
        }
        // There may be no date left: if the folder holds just a fresh ".DS_Store", its own recent
        // date was dropped and no older one was seen, so the answer is unknown.
        return newestOld_ > FolderSizing::distantPast ? ContentAge::untouchedSince(newestOld_)
                                                      : ContentAge::unknown();
    }

  private:
    void noteFolder(const std::string& key, TimePoint date) {
        if (date >= cutoff_) {
            recentFolders_[key] = date;
        } else {
            newestOld_ = std::max(newestOld_, date);
        }
    }

    // The folder's entries in name order, each subfolder walked as soon as it
    // is met (a folder before its contents); an answer ends the walk.
    std::optional<ContentAge> walkFolder(const std::string& folder, const std::string& key) {
        // O_NOFOLLOW makes the open fail if a link has taken the folder's place since lstat.
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
        if (dir == nullptr) {
            // fdopendir takes over the descriptor when it succeeds; after a failure it still has
            // to be closed by hand.
            if (fd >= 0) {
                ::close(fd);
            }
            return ContentAge::unknown();
        }
        // The names are read and the folder closed before going deeper, so a deep tree does not
        // pile up open descriptors.
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        ::closedir(dir);
        // A fixed order keeps the result repeatable when the entry limit cuts the walk short.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            if (auto answer = examine(folder, key, name)) {
                return answer;
            }
        }
        return std::nullopt;
    }

    std::optional<ContentAge> examine(const std::string& folder, const std::string& key,
                                      const std::string& name) {
        // Links and ignored files count too. With a limit of 100, the 101st entry gives unknown.
        if (++count_ > limit_ || stop_.stop_requested()) {
            return ContentAge::unknown();
        }
        const std::string path = folder + "/" + name;
        struct stat item {};
        if (::lstat(path.c_str(), &item) != 0) {
            return ContentAge::unknown();
        }
        if (S_ISLNK(item.st_mode)) {
            return std::nullopt;
        }
        const TimePoint date = modificationDate(item);
        if (date <= FolderSizing::distantPast) {
            return ContentAge::unknown();
        }
        if (contentAgeIgnoredNames().count(name) > 0) {
            const auto parent = recentFolders_.find(key);
            // With ".DS_Store" dated 12:00:00, a folder date of 12:00:01 is dropped and one of
            // 12:00:05 stays, since something else changed later.
            if (parent != recentFolders_.end() && parent->second <= date + ignoredFileTolerance) {
                recentFolders_.erase(parent);
            }
            return std::nullopt;
        }
        if (S_ISDIR(item.st_mode)) {
            // The folder is noted before its contents are walked, because an ignored file inside
            // must find it in recentFolders_ to clear it.
            const std::string childKey = key + "/" + name;
            noteFolder(childKey, date);
            return walkFolder(path, childKey);
        }
        if (date >= cutoff_) {
            return ContentAge::recent();
        }
        newestOld_ = std::max(newestOld_, date);
        return std::nullopt;
    }

    TimePoint cutoff_;
    long long limit_;
    std::stop_token stop_;
    long long count_ = 0;
    std::map<std::string, TimePoint> recentFolders_;
    TimePoint newestOld_ = FolderSizing::distantPast;
};

}  // namespace

const std::set<std::string>& contentAgeIgnoredNames() {
    static const std::set<std::string> names = {".DS_Store",
                                                ".com.apple.containermanagerd.metadata.plist"};
    return names;
}

int effectiveStaleDays(const UserDefaults& userDefaults,
                       const std::function<int(const UserDefaults&)>& settingDays) {
    if (!userDefaults.object(thresholdKey)) {
        return floorDays;
    }
    const int days = settingDays(userDefaults);
    // 0 means the setting is off. A setting of 14 gives 30, and 90 stays 90.
    return days == 0 ? floorDays : std::max(days, floorDays);
}

std::chrono::system_clock::time_point staleCutoff(int days,
                                                  std::chrono::system_clock::time_point now) {
    // Widened before multiplying, as the product would overflow a 32-bit int from 24,856 days on.
    return now - std::chrono::seconds(static_cast<long long>(days) * 24 * 60 * 60);
}

ContentAge contentAge(const std::string& path, std::chrono::system_clock::time_point cutoff,
                      long long entryLimit, std::stop_token stop) {
    return Walk(cutoff, entryLimit, std::move(stop)).run(path);
}

}  // namespace vorlo::OrphanLeftoverScanPolicy

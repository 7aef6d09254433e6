#include "core/Utilities/FolderSizing.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

#include "core/Utilities/Executor.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/ProcessCaches.hpp"
#include "core/Utilities/SubfolderSharing.hpp"
#include "platform/FileSystem/DirectoryStream.hpp"

namespace vorlo::FolderSizing {

namespace {

using TimePoint = std::chrono::system_clock::time_point;

constexpr std::size_t kMaxChunkLength = 64;
constexpr std::size_t kFineTargetChunks = 12;

// Folders that macOS shows as single files; their contents are one item to
// the user.
constexpr std::array<std::string_view, 24> kPackageExtensions = {
    "app",       "appex",       "bundle",     "framework",     "plugin",    "kext",
    "xpc",       "qlgenerator", "mdimporter", "prefpane",      "saver",     "wdgt",
    "xcodeproj", "xcworkspace", "xcarchive",  "playground",    "dsym",      "docset",
    "rtfd",      "pkg",         "mpkg",       "photoslibrary", "mlpackage", "component",
};

bool isPackageName(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) {
        return false;
    }
    const std::string_view extension = name.substr(dot + 1);
    for (std::string_view candidate : kPackageExtensions) {
        if (candidate.size() != extension.size()) {
            continue;
        }
        bool same = true;
        for (std::size_t i = 0; i < candidate.size() && same; ++i) {
            char c = extension[i];
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
            same = c == candidate[i];
        }
        if (same) {
            return true;
        }
    }
    return false;
}

TimePoint toTimePoint(const timespec& time) {
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(
        std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec)));
}

// The form sizes are keyed by and du gets its operands in.
std::string standardized(const std::string& path) {
    return PathContainment::standardized(path);
}

// What a walk adds up: 512-byte blocks, and the latest use of a regular file.
struct Tally {
    std::int64_t blocks = 0;
    TimePoint lastUsed = distantPast;

    void add(const Tally& other) {
        blocks += other.blocks;
        lastUsed = std::max(lastUsed, other.lastUsed);
    }
};

struct WalkRules {
    // As the disk-usage tool counts: folders, links and special files too.
    // Otherwise regular files only (and their use dates).
    bool countsEverything = false;
    bool skipsPackages = false;
    // Folders on another device than the walk's root are left out.
    bool staysOnVolume = false;
    // Asked before each item; the walk then runs on one thread.
    const std::function<bool()>* isCancelled = nullptr;
    std::stop_token stop;
};

// One walk below a folder. Each open folder is read by its own descriptor and
// its items are stat'ed relative to it, so no path is ever rebuilt. A shared
// walk hands big trees' subfolders to the pool as `SubfolderSharing` decides.
class Walk {
  public:
    Walk(const WalkRules& rules, dev_t device, bool shared)
        : rules_(rules), device_(device), sharing_(shared, rules.stop) {}

    // Walks the open folder `fd` (and takes it over) on this thread, then
    // waits for the subfolders it handed out.
    Tally walkFrom(int fd) {
        folder(fd, true);
        sharing_.wait();
        std::lock_guard guard(lock_);
        return total_;
    }

  private:
    // Walks the open folder `fd` (and takes it over). Only the walk's first
    // call counts the items that start the sharing.
    void folder(int fd, bool startsSharing) {
        if (rules_.stop.stop_requested()) {
            ::close(fd);
            return;
        }
        Tally local;
        std::vector<std::unique_ptr<DirectoryStream>> open;
        open.push_back(std::make_unique<DirectoryStream>(fd));
        while (!open.empty()) {
            DirectoryStream& current = *open.back();
            const auto entry = current.next();
            if (!entry) {
                open.pop_back();
                continue;
            }
            // The entry's name ends where the folder's record of it does.
            const char* name = entry->name.data();
            if (rules_.isCancelled != nullptr && (*rules_.isCancelled)()) {
                break;
            }
            if (startsSharing) {
                sharing_.countStartingItem();
            }
            const int parentFD = current.fd();
            if (entry->type == DirectoryStream::Type::directory) {
                if (!enter(parentFD, name, local, open)) {
                    break;
                }
                continue;
            }
            if (!rules_.countsEverything && entry->type != DirectoryStream::Type::regular &&
                entry->type != DirectoryStream::Type::unknown) {
                continue;  // links and special files add nothing
            }
            struct stat status {};
            if (::fstatat(parentFD, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
                continue;
            }
            if (S_ISDIR(status.st_mode)) {
                if (!enter(parentFD, name, local, open)) {
                    break;
                }
                continue;
            }
            if (S_ISREG(status.st_mode)) {
                local.blocks += static_cast<std::int64_t>(status.st_blocks);
                local.lastUsed = std::max(
                    {local.lastUsed, toTimePoint(status.st_atim), toTimePoint(status.st_mtim)});
            } else if (rules_.countsEverything) {
                local.blocks += static_cast<std::int64_t>(status.st_blocks);
            }
        }
        std::lock_guard guard(lock_);
        total_.add(local);
    }

    // Goes into a subfolder (or hands it to the pool); false once stopped.
    bool enter(int parentFD, const char* name, Tally& local,
               std::vector<std::unique_ptr<DirectoryStream>>& open) {
        if (rules_.stop.stop_requested()) {
            return false;
        }
        if (rules_.skipsPackages && isPackageName(name)) {
            return true;
        }
        const int fd = ::openat(parentFD, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (rules_.countsEverything) {
            // The folder's own blocks count, also when it cannot be read.
            struct stat status {};
            const int found = fd >= 0 ? ::fstat(fd, &status)
                                      : ::fstatat(parentFD, name, &status, AT_SYMLINK_NOFOLLOW);
            if (found != 0 || (rules_.staysOnVolume && status.st_dev != device_)) {
                if (fd >= 0) {
                    ::close(fd);
                }
                return true;
            }
            local.blocks += static_cast<std::int64_t>(status.st_blocks);
        }
        if (fd < 0) {
            return true;
        }
        if (sharing_.handOut([this, fd] { folder(fd, false); })) {
            return true;
        }
        open.push_back(std::make_unique<DirectoryStream>(fd));
        return true;
    }

    const WalkRules& rules_;
    dev_t device_;
    SubfolderSharing sharing_;
    std::mutex lock_;
    Tally total_;
};

// Walks below the open folder `fd` (taken over), sharing out a big tree
// unless the rules ask for one thread.
Tally walkBelow(int fd, dev_t device, const WalkRules& rules) {
    return Walk(rules, device, rules.isCancelled == nullptr).walkFrom(fd);
}

// What the disk-usage tool's "-skl" ("-sklx" staying on the volume) gives
// for one path: the blocks of the item and of everything below it, every
// hard link counted, in whole kibibytes (rounded up) as bytes. Nothing for a
// path that cannot be stat'ed, nor for a walk that was stopped.
std::optional<std::int64_t> measuredLikeDiskUsage(const std::string& path, bool staysOnVolume,
                                                  std::stop_token stop) {
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    // A folder (never through a link) is opened and measured from that one
    // look; anything else, or a folder that cannot be opened, is looked at
    // as it is.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status {};
    if (fd >= 0 ? ::fstat(fd, &status) != 0 : ::lstat(path.c_str(), &status) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        return std::nullopt;
    }
    std::int64_t blocks = static_cast<std::int64_t>(status.st_blocks);
    if (fd >= 0) {
        WalkRules rules;
        rules.countsEverything = true;
        rules.staysOnVolume = staysOnVolume;
        rules.stop = stop;
        blocks += walkBelow(fd, status.st_dev, rules).blocks;
    }
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    return (blocks + 1) / 2 * 1024;
}

std::mutex measurementLock;
Measurement measurementOverride;

Measurement currentMeasurement() {
    std::lock_guard guard(measurementLock);
    return measurementOverride;
}

// The sizes of one chunk, keyed by standardized path.
Sizes measureChunk(const std::vector<std::string>& chunk, bool staysOnVolume,
                   std::stop_token stop) {
    std::vector<std::string> folders;
    folders.reserve(chunk.size());
    for (const auto& folder : chunk) {
        folders.push_back(standardized(folder));
    }
    if (const Measurement replaced = currentMeasurement()) {
        return replaced(folders, staysOnVolume);
    }
    Sizes sizes;
    for (const auto& folder : folders) {
        if (auto bytes = measuredLikeDiskUsage(folder, staysOnVolume, stop)) {
            sizes.insert_or_assign(folder, *bytes);
        }
    }
    return sizes;
}

const ProcessCaches::Registration forgetMeasurement("the folder-sizing measurement", [] {
    std::lock_guard guard(measurementLock);
    measurementOverride = nullptr;
});
}  // namespace

bool isPackageFolderName(std::string_view name) {
    return isPackageName(name);
}

WalkedSize walkedSize(const std::string& folder, bool skipsPackages,
                      const std::function<bool()>& isCancelled) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    WalkRules rules;
    rules.skipsPackages = skipsPackages;
    rules.isCancelled = isCancelled ? &isCancelled : nullptr;
    const Tally tally = walkBelow(fd, 0, rules);
    return WalkedSize{tally.blocks * 512, tally.lastUsed};
}

std::size_t chunkLength(std::size_t count, Split split) {
    if (split == Split::coarse) {
        return kMaxChunkLength;
    }
    if (count <= kMaxChunkLength) {
        return 1;
    }
    return std::min(kMaxChunkLength, (count + kFineTargetChunks - 1) / kFineTargetChunks);
}

Sizes directorySizes(const std::vector<std::string>& folders, Split split, bool staysOnVolume,
                     const std::function<void(const Sizes&)>& onChunkSizes,
                     const std::function<void(int finished, int total)>& onChunkDone,
                     std::stop_token stop) {
    if (folders.empty()) {
        return {};
    }
    const auto parts = chunks(folders, split);
    const int total = static_cast<int>(parts.size());
    Sizes result;
    int finished = 0;
    runBounded(
        parts, Executor::shared().workerCount(), stop,
        [staysOnVolume](const std::vector<std::string>& chunk, std::stop_token token) {
            return measureChunk(chunk, staysOnVolume, token);
        },
        [&](std::size_t, Sizes sizes) {
            for (const auto& [path, bytes] : sizes) {
                result.insert_or_assign(path, bytes);
            }
            ++finished;
            if (onChunkSizes) {
                onChunkSizes(sizes);
            }
            if (onChunkDone) {
                onChunkDone(finished, total);
            }
            return true;
        });
    return result;
}

Sizes directorySizesForChunk(const std::vector<std::string>& chunk, std::stop_token stop) {
    if (chunk.empty() || stop.stop_requested()) {
        return {};
    }
    return measureChunk(chunk, false, stop);
}

std::optional<std::int64_t> directoryByteSizeIfMeasurable(const std::string& folder,
                                                          bool staysOnVolume) {
    const Sizes sizes = measureChunk({folder}, staysOnVolume, {});
    if (auto it = sizes.find(standardized(folder)); it != sizes.end()) {
        return it->second;
    }
    return std::nullopt;
}

std::int64_t directoryByteSize(const std::string& folder) {
    return directoryByteSizeIfMeasurable(folder, false).value_or(0);
}

std::int64_t singleFileSize(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) {
        return 0;
    }
    return static_cast<std::int64_t>(status.st_size);
}

std::chrono::system_clock::time_point contentModificationDate(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return distantPast;
    }
    return contentModificationDate(status);
}

std::chrono::system_clock::time_point contentModificationDate(const struct stat& status) {
    return toTimePoint(status.st_mtim);
}

ScopedMeasurement::ScopedMeasurement(Measurement measurement) {
    std::lock_guard guard(measurementLock);
    previous_ = std::exchange(measurementOverride, std::move(measurement));
}

ScopedMeasurement::~ScopedMeasurement() {
    std::lock_guard guard(measurementLock);
    measurementOverride = std::move(previous_);
}

void setMeasurementForTesting(Measurement measurement) {
    std::lock_guard guard(measurementLock);
    measurementOverride = std::move(measurement);
}

}  // namespace vorlo::FolderSizing

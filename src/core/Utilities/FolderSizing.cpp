#include "core/Utilities/FolderSizing.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo::FolderSizing {

namespace {

using TimePoint = std::chrono::system_clock::time_point;

constexpr std::size_t kMaxChunkLength = 64;
constexpr std::size_t kFineTargetChunks = 12;
constexpr double kDuTimeoutSeconds = 300;
constexpr auto kLimiterPollInterval = std::chrono::milliseconds(100);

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

std::counting_semaphore<4>& duChunkLimiter() {
    static std::counting_semaphore<4> limiter(4);
    return limiter;
}

thread_local std::function<void()> afterTakingPermit;

void callAfterTakingPermit() {
    if (afterTakingPermit) {
        afterTakingPermit();
    }
}

// Waits for a permit in short steps so a stop request is noticed while waiting.
bool acquireDuPermit(const std::stop_token& stop) {
    for (;;) {
        if (stop.stop_requested()) {
            return false;
        }
        if (duChunkLimiter().try_acquire_for(kLimiterPollInterval)) {
            return true;
        }
    }
}

void releaseDuPermit() {
    duChunkLimiter().release();
}

// Reads du's "<kibibytes>\t<path>" lines; anything else is passed over.
Sizes parseDuOutput(const std::string& text) {
    Sizes sizes;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0) {
            continue;
        }
        std::int64_t kibibytes = 0;
        const char* first = line.data();
        const char* last = line.data() + tab;
        if (!std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        const auto [ptr, ec] = std::from_chars(first, last, kibibytes);
        if (ec != std::errc() || ptr != last ||
            kibibytes > std::numeric_limits<std::int64_t>::max() / 1024) {
            continue;
        }
        sizes.insert_or_assign(std::string(line.substr(tab + 1)), kibibytes * 1024);
    }
    return sizes;
}

Sizes runDuChunk(const std::vector<std::string>& chunk, bool staysOnVolume) {
    // -l counts every hard link: with several operands, du otherwise counts a
    // file or folder only at its first operand and prints no line at all for
    // an operand inside an earlier one, so folders that share files or nest
    // would lose their sizes depending on the chunk they fall into.
    std::vector<std::string> arguments{staysOnVolume ? "-sklx" : "-skl", "--"};
    arguments.reserve(chunk.size() + 2);
    for (const auto& folder : chunk) {
        arguments.push_back(standardized(folder));
    }
    auto output =
        ProcessRunner::run(Locations::resolve("/usr/bin/du"), arguments, kDuTimeoutSeconds);
    if (!output) {
        return {};
    }
    // Whatever the tool printed counts, also when it failed or was stopped.
    return parseDuOutput(output->stdoutText());
}

// The finished-chunk bookkeeping shared by the runs of one directorySizes call.
struct ChunkGroup {
    std::mutex lock;
    std::condition_variable allDone;
    Sizes result;
    int finished = 0;
    int running = 0;
};

}  // namespace

bool isPackageFolderName(std::string_view name) {
    return isPackageName(name);
}

WalkedSize walkedSize(const std::string& folder, bool skipsPackages,
                      const std::function<bool()>& isCancelled) {
    WalkedSize total;
    const int rootFD = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFD < 0) {
        return total;
    }
    DIR* root = ::fdopendir(rootFD);
    if (root == nullptr) {
        ::close(rootFD);
        return total;
    }
    // Depth first; each open folder is read by its own descriptor, and items
    // are opened and stat'ed relative to it, so no path is ever rebuilt.
    std::vector<DIR*> open{root};
    auto descend = [&](int parentFD, const char* name) {
        if (skipsPackages && isPackageName(name)) {
            return;
        }
        const int fd = ::openat(parentFD, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            return;
        }
        if (DIR* dir = ::fdopendir(fd)) {
            open.push_back(dir);
        } else {
            ::close(fd);
        }
    };
    while (!open.empty()) {
        DIR* current = open.back();
        const dirent* entry = ::readdir(current);
        if (entry == nullptr) {
            ::closedir(current);
            open.pop_back();
            continue;
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
            continue;
        }
        if (isCancelled && isCancelled()) {
            break;
        }
        const int parentFD = ::dirfd(current);
        if (entry->d_type == DT_DIR) {
            descend(parentFD, name);
            continue;
        }
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) {
            continue;  // links and special files add nothing
        }
        struct stat status {};
        if (::fstatat(parentFD, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            descend(parentFD, name);
            continue;
        }
        if (!S_ISREG(status.st_mode)) {
            continue;
        }
        total.bytes += static_cast<std::int64_t>(status.st_blocks) * 512;
        const TimePoint used = std::max(toTimePoint(status.st_atim), toTimePoint(status.st_mtim));
        if (used > total.lastUsed) {
            total.lastUsed = used;
        }
    }
    for (DIR* dir : open) {
        ::closedir(dir);
    }
    return total;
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
    auto group = std::make_shared<ChunkGroup>();
    for (const auto& part : parts) {
        if (stop.stop_requested() || !acquireDuPermit(stop)) {
            break;
        }
        callAfterTakingPermit();
        if (stop.stop_requested()) {
            releaseDuPermit();
            break;
        }
        {
            std::lock_guard guard(group->lock);
            ++group->running;
        }
        auto work = [group, part, staysOnVolume, onChunkSizes, onChunkDone, total] {
            const Sizes sizes = runDuChunk(part, staysOnVolume);
            int noted = 0;
            {
                std::lock_guard guard(group->lock);
                for (const auto& [path, bytes] : sizes) {
                    group->result.insert_or_assign(path, bytes);
                }
                noted = ++group->finished;
            }
            if (onChunkSizes) {
                onChunkSizes(sizes);
            }
            if (onChunkDone) {
                onChunkDone(noted, total);
            }
            releaseDuPermit();
            std::lock_guard guard(group->lock);
            --group->running;
            group->allDone.notify_all();
        };
        try {
            std::thread(std::move(work)).detach();
        } catch (const std::system_error&) {
            // No thread for this run: give its place back and size no more.
            releaseDuPermit();
            std::lock_guard guard(group->lock);
            --group->running;
            break;
        }
    }
    std::unique_lock guard(group->lock);
    group->allDone.wait(guard, [&] { return group->running == 0; });
    return std::move(group->result);
}

Sizes directorySizesForChunk(const std::vector<std::string>& chunk, std::stop_token stop) {
    if (chunk.empty() || !acquireDuPermit(stop)) {
        return {};
    }
    callAfterTakingPermit();
    Sizes sizes;
    if (!stop.stop_requested()) {
        sizes = runDuChunk(chunk, false);
    }
    releaseDuPermit();
    return sizes;
}

std::optional<std::int64_t> directoryByteSizeIfMeasurable(const std::string& folder,
                                                          bool staysOnVolume) {
    const Sizes sizes = directorySizes({folder}, Split::coarse, staysOnVolume);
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
    return toTimePoint(status.st_mtim);
}

ScopedAfterTakingPermit::ScopedAfterTakingPermit(std::function<void()> hook)
    : previous_(std::exchange(afterTakingPermit, std::move(hook))) {}

ScopedAfterTakingPermit::~ScopedAfterTakingPermit() {
    afterTakingPermit = std::move(previous_);
}

}  // namespace vorlo::FolderSizing

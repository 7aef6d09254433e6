#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// How many bytes folders take on disk, measured in-process on the shared
// executor: each tree is walked with its subfolders in parallel. Two ways of
// counting: `walkedSize` adds up regular files (and their latest use);
// `directorySizes` and its neighbours give what the disk-usage tool's
// "du -skl" would (every item's allocated blocks, folders and links
// included, every hard link counted once per path, whole kibibytes rounded
// up), without starting it.
namespace vorlo::FolderSizing {

// How a list of folders is cut into chunks, each measured as one task and
// reported as one batch.
enum class Split {
    // Chunks of 64 folders (the last one shorter): as few as possible.
    coarse,
    // Up to 64 folders: one chunk per folder, so sizes arrive one by one.
    // More: about twelve chunks of at most 64 folders each.
    fine,
};

// Standardized path -> bytes.
using Sizes = std::unordered_map<std::string, std::int64_t>;

// Earlier than any date a file carries; what a walk that found no file reports
// as its last use. (Late enough that the time from it to now still fits a
// duration.)
inline constexpr std::chrono::system_clock::time_point distantPast{
    std::chrono::seconds(-5364662400)};  // 1800-01-01T00:00:00Z

struct WalkedSize {
    std::int64_t bytes = 0;
    // The latest access or modification date of the files walked.
    std::chrono::system_clock::time_point lastUsed = distantPast;
};

// Sums the allocated bytes of every regular file below `folder` (hidden ones
// included; symbolic links are never followed and add nothing; a hard-linked
// file counts once per path) and the latest use of any of them. Unreadable
// subfolders are passed over; a folder that cannot be read gives
// (0, distantPast). With `skipsPackages`, the contents of packages (".app",
// ".bundle", ... folders) are left out. Without `isCancelled` subfolders are
// walked in parallel; with it the walk stays on the calling thread and asks
// it before each item; when it answers true the sum so far is returned.
WalkedSize walkedSize(const std::string& folder, bool skipsPackages,
                      const std::function<bool()>& isCancelled = {});

// The size of every folder, keyed by standardized path, counted as
// "du -skl" counts (with `staysOnVolume`, as "du -sklx": folders on other
// mounted volumes are left out). An unreadable folder counts its own blocks
// and what could be read; a path that cannot be stat'ed is absent. `Split`
// decides the chunks; `onChunkSizes` receives each chunk's sizes and then
// `onChunkDone` (finished chunks, total chunks), on the calling thread. A stop
// request ends the starting of new chunks; a chunk stopped midway gives no
// sizes (no partial figures). Blocks until its chunks end.
Sizes directorySizes(const std::vector<std::string>& folders, Split split,
                     bool staysOnVolume = false,
                     const std::function<void(const Sizes&)>& onChunkSizes = {},
                     const std::function<void(int finished, int total)>& onChunkDone = {},
                     std::stop_token stop = {});

// One chunk (cut by `chunks`), for callers that run chunks from their own
// bounded group of tasks. Empty when stopped before it started.
Sizes directorySizesForChunk(const std::vector<std::string>& chunk, std::stop_token stop = {});

// One folder's size as `directorySizes` counts it; no value when the path
// cannot be stat'ed.
std::optional<std::int64_t> directoryByteSizeIfMeasurable(const std::string& folder,
                                                          bool staysOnVolume);
// The same, 0 when unmeasurable.
std::int64_t directoryByteSize(const std::string& folder);

// Whether a folder of this name is a package macOS shows as one file (".app",
// ".bundle", ... by its extension, in any letter case).
bool isPackageFolderName(std::string_view name);

// The item's logical size; 0 when it cannot be read (or is a folder).
std::int64_t singleFileSize(const std::string& path);
// The item's content modification date; distantPast when it cannot be read.
std::chrono::system_clock::time_point contentModificationDate(const std::string& path);
// The same for an item stat'ed already.
std::chrono::system_clock::time_point contentModificationDate(const struct stat& status);

// The chunk length `split` gives a list of `count` elements.
std::size_t chunkLength(std::size_t count, Split split);

// The list cut, in order, into consecutive chunks of chunkLength elements
// (the last one holds the rest); an empty list gives no chunks.
template <typename T>
std::vector<std::vector<T>> chunks(const std::vector<T>& items, Split split) {
    std::vector<std::vector<T>> result;
    if (items.empty()) {
        return result;
    }
    const std::size_t length = chunkLength(items.size(), split);
    for (std::size_t start = 0; start < items.size(); start += length) {
        const std::size_t end = std::min(items.size(), start + length);
        result.emplace_back(items.begin() + static_cast<std::ptrdiff_t>(start),
                            items.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return result;
}

// How a chunk of standardized paths is measured: in-process unless a test
// replaced it (to get sizes that do not depend on the file system).
using Measurement =
    std::function<Sizes(const std::vector<std::string>& folders, bool staysOnVolume)>;

// Replaces the measurement of every chunk, process-wide, for as long as the
// object lives.
class ScopedMeasurement {
  public:
    explicit ScopedMeasurement(Measurement measurement);
    ~ScopedMeasurement();
    ScopedMeasurement(const ScopedMeasurement&) = delete;
    ScopedMeasurement& operator=(const ScopedMeasurement&) = delete;

  private:
    Measurement previous_;
};

// The same until the process caches are reset (before the next test).
void setMeasurementForTesting(Measurement measurement);

}  // namespace vorlo::FolderSizing

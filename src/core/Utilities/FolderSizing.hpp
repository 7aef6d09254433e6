#pragma once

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

// How many bytes folders take on disk: by walking a tree in-process, or by
// running the disk-usage tool over many folders at once, in chunks that run
// in parallel. At most four disk-usage runs go at once in the whole process,
// whoever starts them.
namespace vorlo::FolderSizing {

// How a list of folders is cut into disk-usage runs.
enum class Split {
    // Runs of 64 folders (the last one shorter): as few runs as possible.
    coarse,
    // Up to 64 folders: one run per folder, so sizes arrive one by one. More:
    // about twelve runs of at most 64 folders each.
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
// ".bundle", ... folders) are left out. `isCancelled` is asked before each
// item; when it answers true the sum so far is returned.
WalkedSize walkedSize(const std::string& folder, bool skipsPackages,
                      const std::function<bool()>& isCancelled = {});

// The size of every folder by disk-usage runs (`Split` decides how many
// folders each run gets; with `staysOnVolume` sizes stop at other mounted
// volumes). `onChunkSizes` receives each run's sizes and then `onChunkDone`
// (finished runs, total runs), both on the run's own thread. A folder the tool
// gave no size for is absent. A stop request ends the starting of new runs;
// the result then holds the runs that went. Blocks until its runs end.
Sizes directorySizes(const std::vector<std::string>& folders, Split split,
                     bool staysOnVolume = false,
                     const std::function<void(const Sizes&)>& onChunkSizes = {},
                     const std::function<void(int finished, int total)>& onChunkDone = {},
                     std::stop_token stop = {});

// One chunk (cut by `chunks`) sized by one disk-usage run under the shared
// limit, for callers that run chunks from their own bounded group of tasks.
// Empty when stopped before the run started.
Sizes directorySizesForChunk(const std::vector<std::string>& chunk, std::stop_token stop = {});

// The folder's size by one disk-usage run; no value when the tool gave none.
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

// Binds a function that is called right after this thread takes a
// disk-usage permit (in directorySizes and directorySizesForChunk), for as
// long as the object lives. Lets a caller observe or react to the moment a
// run is admitted.
class ScopedAfterTakingPermit {
  public:
    explicit ScopedAfterTakingPermit(std::function<void()> hook);
    ~ScopedAfterTakingPermit();
    ScopedAfterTakingPermit(const ScopedAfterTakingPermit&) = delete;
    ScopedAfterTakingPermit& operator=(const ScopedAfterTakingPermit&) = delete;

  private:
    std::function<void()> previous_;
};

}  // namespace vorlo::FolderSizing

#include "core/LargeFiles/DuplicateFileDetector.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <tuple>

#include "core/Utilities/Executor.hpp"
#include "core/Utilities/FileIdentity.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/TextFolding.hpp"
#include "platform/Sha256/Sha256.hpp"

namespace vorlo {

namespace {

struct Candidate {
    // The row the file came from.
    std::size_t row = 0;
    // Its standardized path: the row's own, or one kept beside the rows.
    const std::string* path = nullptr;
};

// What a step reads from each file to tell them apart; nothing when the file
// cannot be read.
using Keyer = std::function<std::optional<std::string>(const Candidate&)>;
// Positions in a bucket's candidates with the key read from each, ordered by
// key (and, within a key, as the positions were given).
using Keyed = std::vector<std::pair<std::string, std::size_t>>;

// A file handle that is closed in every case.
class ReadOnlyFile {
  public:
    // Reading for a comparison is no use of the file: its access time, which
    // the large-file list shows as "last used", stays as it was. Only the
    // owner may ask for that; another's file is opened plainly.
    explicit ReadOnlyFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME)) {
        if (fd_ < 0 && errno == EPERM) {
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        }
    }
    ~ReadOnlyFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Up to `length` bytes at `offset` (reading on past short reads); -1 on an error.
    ssize_t readAt(char* buffer, std::size_t length, off_t offset) const {
        std::size_t done = 0;
        while (done < length) {
            const ssize_t got =
                ::pread(fd_, buffer + done, length - done, offset + static_cast<off_t>(done));
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return -1;
            }
            if (got == 0) {
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        return static_cast<ssize_t>(done);
    }
    int fd() const { return fd_; }

  private:
    int fd_;
};

// One read buffer per hashing thread, reused, never zero-filled.
char* readBuffer(std::size_t length) {
    thread_local std::unique_ptr<char[]> buffer;
    thread_local std::size_t capacity = 0;
    if (capacity < length) {
        buffer.reset(new char[length]);
        capacity = length;
    }
    return buffer.get();
}

// The head of a file hashed first: most files of one size already differ
// there, so neither the samples nor the whole files are read.
constexpr std::int64_t kFirstBlock = 4'096;
// A file up to this size is read whole by its sample anyway: its full digest
// decides at once, and the file is read and hashed only once.
constexpr std::int64_t kSampledWhole = 2 * DuplicateFileDetector::kSampleWindow;
// A bucket that needs less reading than this is confirmed on one thread, in a
// batch with its neighbours: handing a few short reads to other threads costs
// more than the reads themselves. Batches run side by side on the executor.
constexpr std::int64_t kSmallBucketBytes = 4 * 1'048'576;
constexpr std::int64_t kBatchBytes = 8 * 1'048'576;
constexpr std::size_t kBatchFiles = 512;

// Reading handed to one task when a size's files are shared out: a big file
// is a task of its own, small ones go many to a task.
constexpr std::int64_t kTaskBytes = 1'048'576;

// A quick 64-bit hash of the first block (up to 4 KiB). It only narrows:
// files it tells apart differ, and files it pairs by chance are still told
// apart by their full digests. Short enough to be kept without allocating.
std::optional<std::string> firstBlockKey(const std::string& path) {
    ReadOnlyFile file(path);
    if (!file.isOpen()) {
        return std::nullopt;
    }
    char* block = readBuffer(static_cast<std::size_t>(kFirstBlock));
    const ssize_t got = file.readAt(block, static_cast<std::size_t>(kFirstBlock), 0);
    if (got < 0) {
        return std::nullopt;
    }
    const std::size_t hash =
        std::hash<std::string_view>{}(std::string_view(block, static_cast<std::size_t>(got)));
    return std::string(reinterpret_cast<const char*>(&hash), sizeof hash);
}

// Reads the key of each chosen candidate (`bytesEach` bytes from each) and
// groups them by it; a candidate without a key drops out. With `shared`, on
// the executor at most three tasks at a time; otherwise on this thread.
Keyed keyed(std::span<const Candidate> candidates, const std::vector<std::size_t>& chosen,
            const Keyer& keyer, std::int64_t bytesEach, bool shared, const std::stop_token& stop) {
    Keyed found;
    if (chosen.empty() || stop.stop_requested()) {
        return found;
    }
    std::vector<std::optional<std::string>> keys(chosen.size());
    if (shared) {
        const auto perTask = static_cast<std::size_t>(
            std::max<std::int64_t>(1, kTaskBytes / std::max<std::int64_t>(1, bytesEach)));
        std::vector<std::size_t> starts;
        for (std::size_t start = 0; start < chosen.size(); start += perTask) {
            starts.push_back(start);
        }
        runBounded(
            starts, DuplicateFileDetector::kParallelHashes, stop,
            [&](std::size_t start, std::stop_token token) {
                std::vector<std::optional<std::string>> found;
                const std::size_t end = std::min(start + perTask, chosen.size());
                for (std::size_t i = start; i < end && !token.stop_requested(); ++i) {
                    found.push_back(keyer(candidates[chosen[i]]));
                }
                return found;
            },
            [&](std::size_t task, std::vector<std::optional<std::string>> found) {
                for (std::size_t i = 0; i < found.size(); ++i) {
                    keys[starts[task] + i] = std::move(found[i]);
                }
                return true;
            });
    } else {
        for (std::size_t i = 0; i < chosen.size() && !stop.stop_requested(); ++i) {
            keys[i] = keyer(candidates[chosen[i]]);
        }
    }
    if (stop.stop_requested()) {
        return {};
    }
    found.reserve(chosen.size());
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (keys[i]) {
            found.emplace_back(std::move(*keys[i]), chosen[i]);
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return found;
}

// Calls `each(first, last)` for every run of two or more entries sharing a key.
template <typename Each>
void forEachShared(const Keyed& keyed, Each each) {
    for (std::size_t first = 0; first < keyed.size();) {
        std::size_t last = first + 1;
        while (last < keyed.size() && keyed[last].first == keyed[first].first) {
            ++last;
        }
        if (last - first >= 2) {
            each(first, last);
        }
        first = last;
    }
}

// The candidates that share their key with another one.
std::vector<std::size_t> agreeing(const Keyed& keyed) {
    std::vector<std::size_t> kept;
    forEachShared(keyed, [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            kept.push_back(keyed[i].second);
        }
    });
    return kept;
}

// The duplicate groups of one size bucket: the first blocks, then (for files
// the samples do not cover whole) the samples must agree before whole files
// are hashed.
std::vector<DuplicateGroup> confirmedGroups(const std::vector<LargeFile>& files,
                                            std::span<const Candidate> candidates,
                                            std::int64_t size, bool shared,
                                            const std::stop_token& stop) {
    std::vector<std::size_t> narrowed(candidates.size());
    for (std::size_t i = 0; i < narrowed.size(); ++i) {
        narrowed[i] = i;
    }
    if (size > kFirstBlock) {
        narrowed = agreeing(keyed(
            candidates, narrowed, [](const Candidate& c) { return firstBlockKey(*c.path); },
            kFirstBlock, shared, stop));
    }
    if (size > kSampledWhole && !narrowed.empty()) {
        narrowed = agreeing(keyed(
            candidates, narrowed,
            [size](const Candidate& c) {
                return DuplicateFileDetector::sampleDigest(*c.path, size);
            },
            kSampledWhole, shared, stop));
    }
    if (narrowed.size() < 2 || stop.stop_requested()) {
        return {};
    }
    const Keyed full = keyed(
        candidates, narrowed,
        [&stop](const Candidate& c) { return DuplicateFileDetector::fullDigest(*c.path, stop); },
        size, shared, stop);
    std::vector<DuplicateGroup> groups;
    forEachShared(full, [&](std::size_t first, std::size_t last) {
        DuplicateGroup group{full[first].first, {}, size};
        for (std::size_t i = first; i < last; ++i) {
            group.fileIDs.push_back(files[candidates[full[i].second].row].id);
        }
        std::sort(group.fileIDs.begin(), group.fileIDs.end(),
                  [](const std::string& a, const std::string& b) {
                      return TextFolding::compareComposed(a, b) < 0;
                  });
        groups.push_back(std::move(group));
    });
    return groups;
}

struct Bucket {
    std::int64_t size = 0;
    std::span<const Candidate> candidates;

    std::int64_t bytes() const { return size * static_cast<std::int64_t>(candidates.size()); }
};

// Consecutive small buckets, cut into batches of bounded reading.
std::vector<std::vector<const Bucket*>> smallBatches(const std::vector<Bucket>& buckets) {
    std::vector<std::vector<const Bucket*>> batches;
    std::int64_t bytes = 0;
    std::size_t files = 0;
    for (const auto& bucket : buckets) {
        if (bucket.bytes() >= kSmallBucketBytes) {
            continue;
        }
        if (batches.empty() || bytes >= kBatchBytes || files >= kBatchFiles) {
            batches.emplace_back();
            bytes = 0;
            files = 0;
        }
        batches.back().push_back(&bucket);
        bytes += bucket.bytes();
        files += bucket.candidates.size();
    }
    return batches;
}

// The groups of every bucket: small ones in batches side by side on the
// executor, then each big one with its files hashed three at a time.
std::vector<DuplicateGroup> groupsOfBuckets(const std::vector<LargeFile>& files,
                                            const std::vector<Bucket>& buckets,
                                            const std::stop_token& stop) {
    std::vector<DuplicateGroup> groups;
    auto append = [&groups](std::vector<DuplicateGroup> found) {
        groups.insert(groups.end(), std::make_move_iterator(found.begin()),
                      std::make_move_iterator(found.end()));
    };
    runBounded(
        smallBatches(buckets), Executor::shared().workerCount(), stop,
        [&files](const std::vector<const Bucket*>& batch, std::stop_token token) {
            std::vector<DuplicateGroup> found;
            for (const Bucket* bucket : batch) {
                if (token.stop_requested()) {
                    break;
                }
                auto more = confirmedGroups(files, bucket->candidates, bucket->size, false, token);
                found.insert(found.end(), std::make_move_iterator(more.begin()),
                             std::make_move_iterator(more.end()));
            }
            return found;
        },
        [&append](std::size_t, std::vector<DuplicateGroup> found) {
            append(std::move(found));
            return true;
        });
    for (const auto& bucket : buckets) {
        if (stop.stop_requested()) {
            break;
        }
        if (bucket.bytes() >= kSmallBucketBytes) {
            append(confirmedGroups(files, bucket.candidates, bucket.size, true, stop));
        }
    }
    return groups;
}

// Rows whose file status one task of the first pass reads.
constexpr std::size_t kStatusesPerTask = 1024;

// What the first pass learns of a row's file; a size of 0 leaves it out.
struct Status {
    FileIdentity identity;
    std::int64_t size = 0;
};

// The identity and size of a row that may take part: a single non-empty
// regular file with one hard link, asked for under its standardized path.
Status eligibleStatus(const LargeFile& file) {
    if (file.componentPaths.size() != 1) {
        return {};
    }
    struct stat st {};
    const int found = PathContainment::isStandardized(file.path)
                          ? ::lstat(file.path.c_str(), &st)
                          : ::lstat(PathContainment::standardized(file.path).c_str(), &st);
    if (found != 0 || !S_ISREG(st.st_mode) || st.st_size < 1) {
        return {};
    }
    if (st.st_nlink != 1) {
        return {};  // hard links to one file are one file, never duplicates
    }
    // The status read above names the file (it is no link).
    return {{static_cast<std::int64_t>(st.st_dev), st.st_ino},
            static_cast<std::int64_t>(st.st_size)};
}

// Every row's status, read side by side on the executor; each task fills its
// own stretch of the result.
std::vector<Status> statusesOf(const std::vector<LargeFile>& files, const std::stop_token& stop) {
    std::vector<Status> statuses(files.size());
    std::vector<std::size_t> starts;
    for (std::size_t start = 0; start < files.size(); start += kStatusesPerTask) {
        starts.push_back(start);
    }
    runBounded(
        starts, Executor::shared().workerCount(), stop,
        [&](std::size_t start, std::stop_token token) {
            const std::size_t end = std::min(start + kStatusesPerTask, files.size());
            for (std::size_t i = start; i < end && !token.stop_requested(); ++i) {
                statuses[i] = eligibleStatus(files[i]);
            }
            return true;
        },
        [](std::size_t, bool) { return true; });
    return statuses;
}

// The rows that take part, largest size first and in row order within a
// size; of rows naming one file, the first keeps it.
std::vector<std::size_t> takingPart(const std::vector<Status>& statuses) {
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        if (statuses[i].size > 0) {
            rows.push_back(i);
        }
    }
    auto byIdentity = [&](std::size_t a, std::size_t b) {
        const FileIdentity& x = statuses[a].identity;
        const FileIdentity& y = statuses[b].identity;
        return std::tie(x.device, x.inode, a) < std::tie(y.device, y.inode, b);
    };
    std::sort(rows.begin(), rows.end(), byIdentity);
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [&](std::size_t a, std::size_t b) {
                               return statuses[a].identity == statuses[b].identity;
                           }),
               rows.end());
    std::sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(statuses[b].size, a) < std::tie(statuses[a].size, b);
    });
    return rows;
}

}  // namespace

std::optional<std::string> DuplicateFileDetector::sampleDigest(const std::string& path,
                                                               std::int64_t size) {
    ReadOnlyFile file(path);
    if (!file.isOpen()) {
        return std::nullopt;
    }
    Sha256 hash;
    // The size in little-endian order, as the supported processors hold it.
    unsigned char sizeBytes[8];
    for (int i = 0; i < 8; ++i) {
        sizeBytes[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(size) >> (8 * i));
    }
    hash.update(sizeBytes, sizeof sizeBytes);
    const auto window = static_cast<std::size_t>(kSampleWindow);
    char* buffer = readBuffer(window);
    ssize_t got = file.readAt(buffer, window, 0);
    if (got < 0) {
        return std::nullopt;
    }
    hash.update(buffer, static_cast<std::size_t>(got));
    if (size > kSampleWindow) {
        got = file.readAt(buffer, window, static_cast<off_t>(size - kSampleWindow));
        if (got < 0) {
            return std::nullopt;
        }
        hash.update(buffer, static_cast<std::size_t>(got));
    }
    return Sha256::hex(hash.finish());
}

std::optional<std::string> DuplicateFileDetector::fullDigest(const std::string& path,
                                                             std::stop_token stop) {
    ReadOnlyFile file(path);
    if (!file.isOpen()) {
        return std::nullopt;
    }
    Sha256 hash;
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    char* buffer = readBuffer(kFullReadLength);
    off_t offset = 0;
    while (true) {
        const ssize_t got = file.readAt(buffer, kFullReadLength, offset);
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        hash.update(buffer, static_cast<std::size_t>(got));
        offset += got;
        if (stop.stop_requested()) {
            return std::nullopt;
        }
        if (static_cast<std::size_t>(got) < kFullReadLength) {
            break;  // a short read is the end: no further call to learn it
        }
        if (offset == static_cast<off_t>(kFullReadLength)) {
            // A file longer than one read is read on to its end.
            ::posix_fadvise(file.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
        }
    }
    return Sha256::hex(hash.finish());
}

DuplicateIndex DuplicateFileDetector::findDuplicates(const std::vector<LargeFile>& files,
                                                     std::stop_token stop) const {
    const std::vector<Status> statuses = statusesOf(files, stop);
    if (stop.stop_requested()) {
        return DuplicateIndex::empty();
    }
    // Size buckets of single, singly-linked, non-empty regular files, each a
    // stretch of one list of candidates.
    const std::vector<std::size_t> rows = takingPart(statuses);
    std::deque<std::string> respelled;
    std::vector<Candidate> candidates;
    candidates.reserve(rows.size());  // never moves, so the buckets' views hold
    std::vector<Bucket> buckets;
    for (std::size_t first = 0; first < rows.size();) {
        const std::int64_t size = statuses[rows[first]].size;
        std::size_t last = first + 1;
        while (last < rows.size() && statuses[rows[last]].size == size) {
            ++last;
        }
        if (last - first >= 2) {
            const std::size_t begin = candidates.size();
            for (std::size_t i = first; i < last; ++i) {
                const std::string& path = files[rows[i]].path;
                candidates.push_back(
                    {rows[i], PathContainment::isStandardized(path)
                                  ? &path
                                  : &respelled.emplace_back(PathContainment::standardized(path))});
            }
            buckets.push_back(
                {size, std::span<const Candidate>(candidates).subspan(begin, last - first)});
        }
        first = last;
    }
    if (buckets.empty() || stop.stop_requested()) {
        return DuplicateIndex::empty();
    }
    auto groups = groupsOfBuckets(files, buckets, stop);
    if (stop.stop_requested()) {
        return DuplicateIndex::empty();
    }
    return DuplicateIndex(std::move(groups));
}

}  // namespace vorlo

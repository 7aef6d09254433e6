#include "core/LargeFiles/DuplicateFileDetector.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <unordered_set>

#include "core/Utilities/Executor.hpp"
#include "core/Utilities/FileIdentity.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/TextFolding.hpp"
#include "platform/Sha256/Sha256.hpp"

namespace vorlo {

namespace {

struct Candidate {
    std::string fileID;
    std::string path;
};

// What a step reads from each file to tell them apart: a digest, or the
// bytes themselves; nothing when the file cannot be read.
using Keyer = std::function<std::optional<std::string>(const Candidate&)>;
// Positions in a bucket's candidates, by the key read from each.
using KeyMap = std::map<std::string, std::vector<std::size_t>>;

// A file handle that is closed in every case.
class ReadOnlyFile {
  public:
    explicit ReadOnlyFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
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

// The first block itself (up to 4 KiB): compared as it is, it tells files
// apart as surely as a digest of it, without hashing it.
std::optional<std::string> firstBlock(const std::string& path) {
    ReadOnlyFile file(path);
    if (!file.isOpen()) {
        return std::nullopt;
    }
    std::string block(static_cast<std::size_t>(kFirstBlock), '\0');
    const ssize_t got = file.readAt(block.data(), block.size(), 0);
    if (got < 0) {
        return std::nullopt;
    }
    block.resize(static_cast<std::size_t>(got));
    return block;
}

// Reads the key of each chosen candidate (`bytesEach` bytes from each) and
// groups them by it; a candidate without a key drops out. With `shared`, on
// the executor at most three tasks at a time; otherwise on this thread.
KeyMap keyed(const std::vector<Candidate>& candidates, const std::vector<std::size_t>& chosen,
             const Keyer& keyer, std::int64_t bytesEach, bool shared, const std::stop_token& stop) {
    KeyMap map;
    if (chosen.empty() || stop.stop_requested()) {
        return map;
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
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (keys[i]) {
            map[std::move(*keys[i])].push_back(chosen[i]);
        }
    }
    return map;
}

// The candidates that share their key with another one.
std::vector<std::size_t> agreeing(const KeyMap& map) {
    std::vector<std::size_t> kept;
    for (const auto& [key, members] : map) {
        if (members.size() >= 2) {
            kept.insert(kept.end(), members.begin(), members.end());
        }
    }
    return kept;
}

// The duplicate groups of one size bucket: the first blocks, then (for files
// the samples do not cover whole) the samples must agree before whole files
// are hashed.
std::vector<DuplicateGroup> confirmedGroups(const std::vector<Candidate>& candidates,
                                            std::int64_t size, bool shared,
                                            const std::stop_token& stop) {
    std::vector<std::size_t> narrowed(candidates.size());
    for (std::size_t i = 0; i < narrowed.size(); ++i) {
        narrowed[i] = i;
    }
    if (size > kFirstBlock) {
        narrowed = agreeing(keyed(
            candidates, narrowed, [](const Candidate& c) { return firstBlock(c.path); },
            kFirstBlock, shared, stop));
    }
    if (size > kSampledWhole && !narrowed.empty()) {
        narrowed = agreeing(keyed(
            candidates, narrowed,
            [size](const Candidate& c) {
                return DuplicateFileDetector::sampleDigest(c.path, size);
            },
            kSampledWhole, shared, stop));
    }
    if (narrowed.size() < 2 || stop.stop_requested()) {
        return {};
    }
    const KeyMap full = keyed(
        candidates, narrowed,
        [&stop](const Candidate& c) { return DuplicateFileDetector::fullDigest(c.path, stop); },
        size, shared, stop);
    std::vector<DuplicateGroup> groups;
    for (const auto& [hex, members] : full) {
        if (members.size() < 2) {
            continue;
        }
        DuplicateGroup group{hex, {}, size};
        for (const std::size_t member : members) {
            group.fileIDs.push_back(candidates[member].fileID);
        }
        std::sort(group.fileIDs.begin(), group.fileIDs.end(),
                  [](const std::string& a, const std::string& b) {
                      return TextFolding::compareComposed(a, b) < 0;
                  });
        groups.push_back(std::move(group));
    }
    return groups;
}

struct Bucket {
    std::int64_t size = 0;
    std::vector<Candidate> candidates;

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
std::vector<DuplicateGroup> groupsOfBuckets(const std::vector<Bucket>& buckets,
                                            const std::stop_token& stop) {
    std::vector<DuplicateGroup> groups;
    auto append = [&groups](std::vector<DuplicateGroup> found) {
        groups.insert(groups.end(), std::make_move_iterator(found.begin()),
                      std::make_move_iterator(found.end()));
    };
    runBounded(
        smallBatches(buckets), Executor::shared().workerCount(), stop,
        [](const std::vector<const Bucket*>& batch, std::stop_token token) {
            std::vector<DuplicateGroup> found;
            for (const Bucket* bucket : batch) {
                if (token.stop_requested()) {
                    break;
                }
                auto more = confirmedGroups(bucket->candidates, bucket->size, false, token);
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
            append(confirmedGroups(bucket.candidates, bucket.size, true, stop));
        }
    }
    return groups;
}

// Rows whose file status one task of the first pass reads.
constexpr std::size_t kStatusesPerTask = 1024;

struct Status {
    std::string path;
    FileIdentity identity;
    std::int64_t size = 0;
};

// The standardized path, identity and size of a row that may take part: a
// single non-empty regular file with one hard link.
std::optional<Status> eligibleStatus(const LargeFile& file) {
    if (file.componentPaths.size() != 1) {
        return std::nullopt;
    }
    std::string path = PathContainment::standardized(file.path);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 1) {
        return std::nullopt;
    }
    if (st.st_nlink != 1) {
        return std::nullopt;  // hard links to one file are one file, never duplicates
    }
    // The status read above names the file (it is no link).
    return Status{std::move(path),
                  {static_cast<std::int64_t>(st.st_dev), st.st_ino},
                  static_cast<std::int64_t>(st.st_size)};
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
    // The files' status is read side by side; the first row naming a file
    // then takes it, in row order.
    std::vector<std::size_t> starts;
    for (std::size_t start = 0; start < files.size(); start += kStatusesPerTask) {
        starts.push_back(start);
    }
    std::vector<std::optional<Status>> statuses(files.size());
    runBounded(
        starts, Executor::shared().workerCount(), stop,
        [&files](std::size_t start, std::stop_token token) {
            std::vector<std::optional<Status>> found;
            const std::size_t end = std::min(start + kStatusesPerTask, files.size());
            for (std::size_t i = start; i < end && !token.stop_requested(); ++i) {
                found.push_back(eligibleStatus(files[i]));
            }
            return found;
        },
        [&](std::size_t task, std::vector<std::optional<Status>> found) {
            for (std::size_t i = 0; i < found.size(); ++i) {
                statuses[starts[task] + i] = std::move(found[i]);
            }
            return true;
        });
    if (stop.stop_requested()) {
        return DuplicateIndex::empty();
    }
    // Size buckets of single, singly-linked, non-empty regular files.
    std::map<std::int64_t, std::vector<Candidate>, std::greater<>> bySize;
    std::unordered_set<FileIdentity> taken;
    for (std::size_t i = 0; i < files.size(); ++i) {
        auto& status = statuses[i];
        if (!status || !taken.insert(status->identity).second) {
            continue;
        }
        bySize[status->size].push_back({files[i].id, std::move(status->path)});
    }
    std::vector<Bucket> buckets;
    for (auto& [size, candidates] : bySize) {
        if (candidates.size() >= 2) {
            buckets.push_back({size, std::move(candidates)});
        }
    }
    if (buckets.empty() || stop.stop_requested()) {
        return DuplicateIndex::empty();
    }
    auto groups = groupsOfBuckets(buckets, stop);
    if (stop.stop_requested()) {
        return DuplicateIndex::empty();
    }
    return DuplicateIndex(std::move(groups));
}

}  // namespace vorlo

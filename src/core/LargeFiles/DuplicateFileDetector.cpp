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

using Hasher = std::function<std::optional<std::string>(const Candidate&)>;
using DigestMap = std::map<std::string, std::vector<Candidate>>;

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

// SHA-256 of the first block (up to 4 KiB); nothing when it cannot be read.
std::optional<std::string> firstBlockDigest(const std::string& path) {
    ReadOnlyFile file(path);
    if (!file.isOpen()) {
        return std::nullopt;
    }
    char buffer[kFirstBlock];
    const ssize_t got = file.readAt(buffer, sizeof buffer, 0);
    if (got < 0) {
        return std::nullopt;
    }
    Sha256 hash;
    hash.update(buffer, static_cast<std::size_t>(got));
    return Sha256::hex(hash.finish());
}

// Hashes the candidates and groups them by digest; a candidate without a
// digest drops out. With `shared`, on the executor at most three at a time;
// otherwise on this thread.
DigestMap digest(const std::vector<Candidate>& candidates, const Hasher& hasher, bool shared,
                 const std::stop_token& stop) {
    DigestMap map;
    if (candidates.empty() || stop.stop_requested()) {
        return map;
    }
    std::vector<std::optional<std::string>> digests(candidates.size());
    if (shared) {
        runBounded(
            candidates, DuplicateFileDetector::kParallelHashes, stop,
            [&hasher](const Candidate& candidate, std::stop_token) { return hasher(candidate); },
            [&digests](std::size_t index, std::optional<std::string> found) {
                digests[index] = std::move(found);
                return true;
            });
    } else {
        for (std::size_t i = 0; i < candidates.size() && !stop.stop_requested(); ++i) {
            digests[i] = hasher(candidates[i]);
        }
    }
    if (stop.stop_requested()) {
        return {};
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (digests[i]) {
            map[*digests[i]].push_back(candidates[i]);
        }
    }
    return map;
}

// The candidates that share their digest with another one.
std::vector<Candidate> agreeing(const DigestMap& map) {
    std::vector<Candidate> kept;
    for (const auto& [digest, members] : map) {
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
    std::vector<Candidate> narrowed = candidates;
    if (size > kFirstBlock) {
        narrowed = agreeing(digest(
            narrowed, [](const Candidate& c) { return firstBlockDigest(c.path); }, shared, stop));
    }
    if (size > kSampledWhole && !narrowed.empty()) {
        narrowed = agreeing(digest(
            narrowed,
            [size](const Candidate& c) {
                return DuplicateFileDetector::sampleDigest(c.path, size);
            },
            shared, stop));
    }
    if (narrowed.size() < 2 || stop.stop_requested()) {
        return {};
    }
    const DigestMap full = digest(
        narrowed,
        [&stop](const Candidate& c) { return DuplicateFileDetector::fullDigest(c.path, stop); },
        shared, stop);
    std::vector<DuplicateGroup> groups;
    for (const auto& [hex, members] : full) {
        if (members.size() < 2) {
            continue;
        }
        DuplicateGroup group{hex, {}, size};
        for (const auto& member : members) {
            group.fileIDs.push_back(member.fileID);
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
    // Size buckets of single, singly-linked, non-empty regular files.
    std::map<std::int64_t, std::vector<Candidate>, std::greater<>> bySize;
    std::unordered_set<FileIdentity> taken;
    for (const auto& file : files) {
        if (stop.stop_requested()) {
            return DuplicateIndex::empty();
        }
        if (file.componentPaths.size() != 1) {
            continue;
        }
        const std::string path = PathContainment::standardized(file.path);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 1) {
            continue;
        }
        if (st.st_nlink != 1) {
            continue;  // hard links to one file are one file, never duplicates
        }
        // The status read above names the file (it is no link).
        if (!taken.insert({static_cast<std::int64_t>(st.st_dev), st.st_ino}).second) {
            continue;
        }
        bySize[static_cast<std::int64_t>(st.st_size)].push_back({file.id, path});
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

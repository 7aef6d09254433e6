#include "core/LargeFiles/DuplicateFileDetector.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <tuple>

#include "core/LargeFiles/IdenticalContent.hpp"
#include "core/LargeFiles/ReadOnlyFile.hpp"
#include "core/Utilities/Executor.hpp"
#include "core/Utilities/FileIdentity.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/TextFolding.hpp"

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
// A file up to this size is read whole by its sample anyway: its bytes are
// compared at once, and the file is read only once.
constexpr std::int64_t kSampledWhole = 2 * DuplicateFileDetector::kSampleWindow;
// A bucket that needs less reading than this is confirmed on one thread, in a
// batch with its neighbours: handing a few short reads to other threads costs
// more than the reads themselves. Batches run side by side on the executor.
constexpr std::int64_t kSmallBucketBytes = 4 * 1'048'576;
constexpr std::int64_t kBatchBytes = 8 * 1'048'576;
constexpr std::size_t kBatchFiles = 512;

// A quick 64-bit hash of `length` bytes.
std::size_t quickHash(const char* bytes, std::size_t length) {
    return std::hash<std::string_view>{}(std::string_view(bytes, length));
}

// A quick hash of the first block (up to 4 KiB). It only narrows: files it
// tells apart differ, and files it pairs by chance are still told apart when
// their bytes are compared. Short enough to be kept without allocating.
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
    const std::size_t hash = quickHash(block, static_cast<std::size_t>(got));
    return std::string(reinterpret_cast<const char*>(&hash), sizeof hash);
}

// A quick hash of the first and the last 64 KiB of a file of `size` bytes
// (the bucket's size, not a fresh reading): like the first block's, it only
// narrows, so no cryptographic digest is spent on it.
std::optional<std::string> sampleKey(const std::string& path, std::int64_t size) {
    ReadOnlyFile file(path);
    if (!file.isOpen()) {
        return std::nullopt;
    }
    const auto window = static_cast<std::size_t>(DuplicateFileDetector::kSampleWindow);
    char* buffer = readBuffer(window);
    std::size_t hashes[2] = {0, 0};
    const off_t offsets[2] = {0, static_cast<off_t>(size - DuplicateFileDetector::kSampleWindow)};
    for (int i = 0; i < 2; ++i) {
        const ssize_t got = file.readAt(buffer, window, offsets[i]);
        if (got < 0) {
            return std::nullopt;
        }
        hashes[i] = quickHash(buffer, static_cast<std::size_t>(got));
    }
    return std::string(reinterpret_cast<const char*>(hashes), sizeof hashes);
}

// Reads the key of each chosen candidate and groups them by it; a candidate
// without a key drops out.
Keyed keyed(std::span<const Candidate> candidates, const std::vector<std::size_t>& chosen,
            const Keyer& keyer, const std::stop_token& stop) {
    Keyed found;
    found.reserve(chosen.size());
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (stop.stop_requested()) {
            return {};
        }
        if (auto key = keyer(candidates[chosen[i]])) {
            found.emplace_back(std::move(*key), chosen[i]);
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
// the first block does not cover whole) the samples must agree before the
// files are compared byte for byte.
std::vector<DuplicateGroup> confirmedGroups(const std::vector<LargeFile>& files,
                                            std::span<const Candidate> candidates,
                                            std::int64_t size, const std::stop_token& stop) {
    std::vector<std::size_t> narrowed(candidates.size());
    for (std::size_t i = 0; i < narrowed.size(); ++i) {
        narrowed[i] = i;
    }
    if (size > kFirstBlock) {
        narrowed = agreeing(keyed(
            candidates, narrowed, [](const Candidate& c) { return firstBlockKey(*c.path); }, stop));
    }
    if (size > kSampledWhole && !narrowed.empty()) {
        narrowed = agreeing(keyed(
            candidates, narrowed, [size](const Candidate& c) { return sampleKey(*c.path, size); },
            stop));
    }
    if (narrowed.size() < 2 || stop.stop_requested()) {
        return {};
    }
    std::vector<const std::string*> paths;
    paths.reserve(narrowed.size());
    for (std::size_t i : narrowed) {
        paths.push_back(candidates[i].path);
    }
    std::vector<DuplicateGroup> groups;
    for (IdenticalContent::Set& set : IdenticalContent::sets(paths, size, stop)) {
        DuplicateGroup group{std::move(set.digest), {}, size};
        for (std::size_t i : set.members) {
            group.fileIDs.push_back(files[candidates[narrowed[i]].row].id);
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
// executor, then the big ones, three at a time.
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
                auto more = confirmedGroups(files, bucket->candidates, bucket->size, token);
                found.insert(found.end(), std::make_move_iterator(more.begin()),
                             std::make_move_iterator(more.end()));
            }
            return found;
        },
        [&append](std::size_t, std::vector<DuplicateGroup> found) {
            append(std::move(found));
            return true;
        });
    // Big buckets side by side, each read on one thread: a bucket's files
    // are compared as they are read, so one task reads them all.
    std::vector<const Bucket*> big;
    for (const auto& bucket : buckets) {
        if (bucket.bytes() >= kSmallBucketBytes) {
            big.push_back(&bucket);
        }
    }
    runBounded(
        big, DuplicateFileDetector::kParallelHashes, stop,
        [&files](const Bucket* bucket, std::stop_token token) {
            return confirmedGroups(files, bucket->candidates, bucket->size, token);
        },
        [&append](std::size_t, std::vector<DuplicateGroup> found) {
            append(std::move(found));
            return true;
        });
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

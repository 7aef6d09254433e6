#include "core/LargeFiles/DuplicateFileDetector.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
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

// Whole-file digests learned while sampling files that fit in one window,
// so such files are read once.
class KnownDigests {
  public:
    void remember(const std::string& path, std::string digest) {
        std::lock_guard guard(lock_);
        digests_[path] = std::move(digest);
    }
    std::optional<std::string> find(const std::string& path) const {
        std::lock_guard guard(lock_);
        auto it = digests_.find(path);
        if (it == digests_.end()) {
            return std::nullopt;
        }
        return it->second;
    }

  private:
    mutable std::mutex lock_;
    std::unordered_map<std::string, std::string> digests_;
};

// Hashes the candidates on the shared executor, at most three at a time, and
// groups them by digest; a candidate without a digest drops out.
// Below this many bytes to read, a bucket is hashed on the calling thread.
constexpr std::int64_t kInlineBytes = 4 * 1'048'576;

DigestMap digest(const std::vector<Candidate>& candidates, const Hasher& hasher,
                 std::int64_t totalBytes, const std::stop_token& stop) {
    DigestMap map;
    if (candidates.empty() || stop.stop_requested()) {
        return map;
    }
    std::vector<std::optional<std::string>> digests(candidates.size());
    // Small work is hashed here: handing a few short reads to other threads
    // costs more than the reads themselves.
    if (totalBytes < kInlineBytes) {
        for (std::size_t i = 0; i < candidates.size() && !stop.stop_requested(); ++i) {
            digests[i] = hasher(candidates[i]);
        }
    } else {
        runBounded(
            candidates, DuplicateFileDetector::kParallelHashes, stop,
            [&hasher](const Candidate& candidate, std::stop_token) { return hasher(candidate); },
            [&digests](std::size_t index, std::optional<std::string> found) {
                digests[index] = std::move(found);
                return true;
            });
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

std::vector<DuplicateGroup> confirmedGroups(const std::vector<Candidate>& candidates,
                                            std::int64_t size, const std::stop_token& stop) {
    KnownDigests known;
    const DigestMap samples = digest(
        candidates,
        [size, &known](const Candidate& c) {
            std::optional<std::string> whole;
            auto sample = DuplicateFileDetector::sampleDigest(c.path, size, &whole);
            if (sample && whole) {
                known.remember(c.path, std::move(*whole));
            }
            return sample;
        },
        std::min<std::int64_t>(size, 2 * DuplicateFileDetector::kSampleWindow) *
            static_cast<std::int64_t>(candidates.size()),
        stop);
    std::vector<Candidate> agreeing;
    for (const auto& [sample, members] : samples) {
        if (members.size() >= 2) {
            agreeing.insert(agreeing.end(), members.begin(), members.end());
        }
    }
    if (agreeing.empty() || stop.stop_requested()) {
        return {};
    }
    const DigestMap full = digest(
        agreeing,
        [&stop, &known](const Candidate& c) {
            if (auto whole = known.find(c.path)) {
                return whole;
            }
            return DuplicateFileDetector::fullDigest(c.path, stop);
        },
        size <= DuplicateFileDetector::kSampleWindow
            ? 0
            : size * static_cast<std::int64_t>(agreeing.size()),
        stop);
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

}  // namespace

std::optional<std::string> DuplicateFileDetector::sampleDigest(const std::string& path,
                                                               std::int64_t size,
                                                               std::optional<std::string>* whole) {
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
    // A file that fits the first window and reads exactly its size is read
    // whole here: its full digest comes for free.
    if (whole != nullptr && size <= kSampleWindow && got == size) {
        Sha256 full;
        full.update(buffer, static_cast<std::size_t>(got));
        *whole = Sha256::hex(full.finish());
    }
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
    ::posix_fadvise(file.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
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
    }
    return Sha256::hex(hash.finish());
}

DuplicateIndex DuplicateFileDetector::findDuplicates(const std::vector<LargeFile>& files,
                                                     std::stop_token stop) const {
    // Size buckets of single, singly-linked, non-empty regular files.
    std::map<std::int64_t, std::vector<Candidate>, std::greater<>> buckets;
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
        if (auto identity = FileIdentity::forPath(path)) {
            if (!taken.insert(*identity).second) {
                continue;
            }
        }
        buckets[static_cast<std::int64_t>(st.st_size)].push_back({file.id, path});
    }
    std::erase_if(buckets, [](const auto& bucket) { return bucket.second.size() < 2; });
    if (buckets.empty() || stop.stop_requested()) {
        return DuplicateIndex::empty();
    }

    std::vector<DuplicateGroup> groups;
    for (const auto& [size, candidates] : buckets) {
        if (stop.stop_requested()) {
            return DuplicateIndex::empty();
        }
        auto found = confirmedGroups(candidates, size, stop);
        groups.insert(groups.end(), std::make_move_iterator(found.begin()),
                      std::make_move_iterator(found.end()));
    }
    if (stop.stop_requested()) {
        return DuplicateIndex::empty();
    }
    return DuplicateIndex(std::move(groups));
}

}  // namespace vorlo

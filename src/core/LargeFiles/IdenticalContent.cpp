#include "core/LargeFiles/IdenticalContent.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "core/LargeFiles/ReadOnlyFile.hpp"
#include "platform/Sha256/Sha256.hpp"

namespace vorlo {

namespace {

// The shortest chunk, and what the chunks of one step may take together
// about: many files of one size each read a shorter chunk.
constexpr std::size_t kShortestChunk = 65'536;
constexpr std::size_t kStepBudget = 16 * 1'048'576;

using Buffer = std::unique_ptr<char[]>;

// One file of the bucket, open for the whole reading or opened per chunk.
class Reader {
  public:
    Reader(const std::string& path, bool keptOpen, bool readsOn) : path_(&path) {
        if (keptOpen) {
            open_ = std::make_unique<ReadOnlyFile>(path);
            if (open_->isOpen() && readsOn) {
                ::posix_fadvise(open_->fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
            }
        }
    }

    bool opens() const { return !open_ || open_->isOpen(); }

    // Exactly `length` bytes at `offset` into `buffer`; with `last`, the file
    // must end there too (`buffer` holds a byte more to learn it).
    bool read(char* buffer, std::size_t length, off_t offset, bool last) const {
        const std::size_t wanted = last ? length + 1 : length;
        if (open_) {
            return open_->readAt(buffer, wanted, offset) == static_cast<ssize_t>(length);
        }
        const ReadOnlyFile file(*path_);
        return file.isOpen() && file.readAt(buffer, wanted, offset) == static_cast<ssize_t>(length);
    }

  private:
    const std::string* path_;
    std::unique_ptr<ReadOnlyFile> open_;
};

// A set of files whose bytes agreed so far.
struct OpenSet {
    std::vector<std::size_t> members;
    // Of the first member's bytes before the current chunk.
    std::unique_ptr<Sha256> hash;
    // The first member's current chunk.
    Buffer chunk;
};

// One chunk of reading: where, how long, whether the files end there.
struct Step {
    off_t offset = 0;
    std::size_t length = 0;
    bool last = false;
};

class Splitter {
  public:
    Splitter(const std::vector<const std::string*>& paths, std::int64_t size)
        : chunk_(
              std::min<std::size_t>(std::clamp(kStepBudget / std::max<std::size_t>(1, paths.size()),
                                               kShortestChunk, IdenticalContent::kChunk),
                                    static_cast<std::size_t>(size))),
          scratch_(buffer()) {
        const bool keptOpen = paths.size() <= IdenticalContent::kKeptOpen;
        const bool readsOn = static_cast<std::size_t>(size) > chunk_;
        OpenSet all{{}, std::make_unique<Sha256>(), buffer()};
        readers_.reserve(paths.size());
        for (std::size_t i = 0; i < paths.size(); ++i) {
            readers_.emplace_back(*paths[i], keptOpen, readsOn);
            if (readers_.back().opens()) {
                all.members.push_back(i);
            }
        }
        if (all.members.size() >= 2) {
            open_.push_back(std::move(all));
        }
    }

    std::size_t chunk() const { return chunk_; }
    bool done() const { return open_.empty(); }

    // Reads one chunk of every file still in a set and splits the sets where
    // their files differ; sets left with one file end.
    void step(const Step& step) {
        std::vector<OpenSet> next;
        for (OpenSet& set : open_) {
            split(set, step, next);
        }
        open_ = std::move(next);
    }

    std::vector<IdenticalContent::Set> finish() {
        std::vector<IdenticalContent::Set> sets;
        for (OpenSet& set : open_) {
            sets.push_back({std::move(set.members), Sha256::hex(set.hash->finish())});
        }
        std::sort(sets.begin(), sets.end(),
                  [](const auto& a, const auto& b) { return a.members < b.members; });
        return sets;
    }

  private:
    Buffer buffer() const { return Buffer(new char[chunk_ + 1]); }

    // Files of a set that differ from its first file in a chunk: found by a
    // quick hash of their chunk, and held to the chunk of the first of them
    // only when that hash agrees (read again then), so that a size of many
    // files that all differ costs neither a comparison of each pair nor a
    // buffer each.
    struct Part {
        std::vector<std::size_t> members;
        Buffer chunk;
    };

    void split(OpenSet& set, const Step& step, std::vector<OpenSet>& next) {
        // The first member that reads holds the chunk the others are held to.
        auto member = set.members.begin();
        while (member != set.members.end() &&
               !readers_[*member].read(set.chunk.get(), step.length, step.offset, step.last)) {
            ++member;
        }
        std::vector<std::size_t> kept;
        if (member != set.members.end()) {
            kept.push_back(*member++);
        }
        std::vector<Part> parts;
        std::unordered_map<std::size_t, std::vector<std::size_t>> partsByHash;
        for (; member != set.members.end(); ++member) {
            if (!readers_[*member].read(scratch_.get(), step.length, step.offset, step.last)) {
                continue;
            }
            if (std::memcmp(scratch_.get(), set.chunk.get(), step.length) == 0) {
                kept.push_back(*member);
                continue;
            }
            auto& sameHash = partsByHash[std::hash<std::string_view>{}(
                std::string_view(scratch_.get(), step.length))];
            if (!joinsPart(parts, sameHash, *member, step)) {
                sameHash.push_back(parts.size());
                parts.push_back({{*member}, nullptr});
            }
        }
        set.members = std::move(kept);
        for (Part& part : parts) {
            if (part.members.size() >= 2) {
                // Equal so far, so the hash of what came before is theirs too.
                next.push_back({std::move(part.members), std::make_unique<Sha256>(*set.hash),
                                std::move(part.chunk)});
                next.back().hash->update(next.back().chunk.get(), step.length);
            }
        }
        if (set.members.size() >= 2) {
            set.hash->update(set.chunk.get(), step.length);
            next.push_back(std::move(set));
        }
    }

    // Whether the file whose chunk is in the scratch buffer joins one of the
    // parts (positions in `parts`) whose chunks hash alike.
    bool joinsPart(std::vector<Part>& parts, const std::vector<std::size_t>& sameHash,
                   std::size_t member, const Step& step) {
        for (std::size_t i : sameHash) {
            Part& part = parts[i];
            if (part.members.empty()) {
                continue;
            }
            if (!part.chunk) {
                part.chunk = buffer();
                if (!readers_[part.members.front()].read(part.chunk.get(), step.length, step.offset,
                                                         step.last)) {
                    part.members.clear();  // changed since: it drops out
                    continue;
                }
            }
            if (std::memcmp(scratch_.get(), part.chunk.get(), step.length) == 0) {
                part.members.push_back(member);
                return true;
            }
        }
        return false;
    }

    std::size_t chunk_;
    Buffer scratch_;
    std::vector<Reader> readers_;
    std::vector<OpenSet> open_;
};

}  // namespace

std::vector<IdenticalContent::Set> IdenticalContent::sets(
    const std::vector<const std::string*>& paths, std::int64_t size, const std::stop_token& stop) {
    if (paths.size() < 2 || size < 1) {
        return {};
    }
    Splitter splitter(paths, size);
    for (std::int64_t offset = 0; offset < size && !splitter.done();) {
        if (stop.stop_requested()) {
            return {};
        }
        const auto length = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(splitter.chunk()), size - offset));
        splitter.step({static_cast<off_t>(offset), length,
                       offset + static_cast<std::int64_t>(length) == size});
        offset += static_cast<std::int64_t>(length);
    }
    if (stop.stop_requested()) {
        return {};
    }
    return splitter.finish();
}

}  // namespace vorlo

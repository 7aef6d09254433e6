#pragma once

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

namespace vorlo {

// Tells files of one size apart by their bytes. The files are read side by
// side, a chunk at a time, and each chunk is compared byte for byte with the
// chunk of the set the file belonged to so far; a set whose files differ in
// a chunk splits there. Only the first file of each set is hashed (SHA-256),
// for the set's digest: the others are compared, which costs a fraction of
// hashing them. Reads only.
class IdenticalContent {
  public:
    struct Set {
        // Positions in the given paths, ascending; two or more.
        std::vector<std::size_t> members;
        // The lower-case hexadecimal SHA-256 of the content.
        std::string digest;
    };

    // The sets of two or more `paths` (files of `size` bytes each) with the
    // same bytes. A file that cannot be read, or that does not hold exactly
    // `size` bytes when read, drops out. Nothing when `stop` is requested.
    static std::vector<Set> sets(const std::vector<const std::string*>& paths, std::int64_t size,
                                 const std::stop_token& stop);

    // The longest read of one file at a time.
    static constexpr std::size_t kChunk = 1'048'576;
    // Files kept open while their bucket is read; more are opened for each
    // chunk instead, so that many copies never exhaust the process's handles.
    static constexpr std::size_t kKeptOpen = 32;
};

}  // namespace vorlo

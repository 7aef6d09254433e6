#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/LargeFiles/DuplicateGroup.hpp"
#include "core/LargeFiles/LargeFile.hpp"

namespace vorlo {

// Finds the large-file rows whose contents are byte-for-byte identical.
// Narrows the work before reading whole files: only single regular files with
// one hard link and a non-zero size take part (one file reached under two
// paths counts once); only files of equal size are compared; within a size
// the first 4 KiB, then (for files over 128 KiB, which it does not cover
// whole) a sample (size, first and last 64 KiB) must agree, both by a quick
// hash that only narrows; only then are the files compared byte for byte,
// read side by side (`IdenticalContent`), and one file of each set hashed
// with SHA-256 for the set's id. Sizes with little to read are handled in
// batches side by side on the executor, the others three at a time. Reads
// only; a file that cannot be read is left out.
class DuplicateFileDetector {
  public:
    static constexpr std::int64_t kSampleWindow = 65'536;
    static constexpr std::size_t kParallelHashes = 3;

    // The duplicate index of the rows; empty when `stop` is requested at any
    // check point. Blocks; call off the main actor.
    DuplicateIndex findDuplicates(const std::vector<LargeFile>& files,
                                  std::stop_token stop = {}) const;
};

}  // namespace vorlo

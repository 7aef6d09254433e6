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
// whole) a sample digest (size, first and last 64 KiB) must agree; only then
// are whole files hashed with SHA-256, in 1 MiB reads. A size with much to
// read has its files read at most three tasks at a time (a big file alone, small
// ones many to a task); sizes with little are handled in batches side by side
// on the executor. Reads only; a file that cannot be read is left out.
class DuplicateFileDetector {
  public:
    static constexpr std::int64_t kSampleWindow = 65'536;
    static constexpr std::size_t kFullReadLength = 1'048'576;
    static constexpr std::size_t kParallelHashes = 3;

    // The duplicate index of the rows; empty when `stop` is requested at any
    // check point. Blocks; call off the main actor.
    DuplicateIndex findDuplicates(const std::vector<LargeFile>& files,
                                  std::stop_token stop = {}) const;

    // SHA-256 over the size (8 bytes, little-endian), the first 64 KiB and,
    // for larger files, the last 64 KiB. Nothing when the file cannot be read.
    static std::optional<std::string> sampleDigest(const std::string& path, std::int64_t size);
    // SHA-256 of the whole file; nothing when it cannot be read or `stop` is
    // requested during the reads.
    static std::optional<std::string> fullDigest(const std::string& path,
                                                 std::stop_token stop = {});
};

}  // namespace vorlo

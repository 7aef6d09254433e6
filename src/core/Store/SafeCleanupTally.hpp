#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_set>

#include "core/Store/SafeCleanupSummary.hpp"

namespace vorlo {

// What a safe cleanup would take, counted a folder at a time: a folder that
// several rows reach counts once, for the first row that reaches it. It keeps
// views of the paths it was given, not copies: the rows holding them must
// stay as they are until the tally is done with (a count spread over several
// turns checks that the rows did not change before it adds more).
class SafeCleanupTally {
  public:
    using Kind = std::int64_t SafeCleanupSummary::*;

    // Room for `folders` paths, so the set is not rebuilt as it grows.
    void reserve(std::size_t folders) { counted_.reserve(folders); }

    // Adds `bytes` to `kind` unless the folder was counted already.
    void add(std::string_view standardizedPath, std::int64_t bytes, Kind kind) {
        if (counted_.insert(standardizedPath).second) {
            summary_.*kind += bytes;
        }
    }

    const SafeCleanupSummary& summary() const { return summary_; }

  private:
    std::unordered_set<std::string_view> counted_;
    SafeCleanupSummary summary_;
};

}  // namespace vorlo

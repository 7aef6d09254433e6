#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>

#include "core/StorageOverview/OverviewSizedItem.hpp"

namespace vorlo {

// A ledger of claimed paths that counts every byte once: the first claimant
// of a byte keeps it. Claiming a folder after some of its subfolders counts
// only its remainder; claiming anything at or below a claimed path counts
// nothing.
class ClaimedPaths {
  public:
    // Claims the item's path; the bytes newly counted for it.
    std::int64_t claim(const OverviewSizedItem& item);

  private:
    bool isCovered(const std::string& path) const;
    std::int64_t bytesClaimed(const std::string& under) const;

    std::unordered_set<std::string> set_;
    // The claimed paths in byte order with the bytes each added when claimed.
    std::map<std::string, std::int64_t> contribution_;
};

}  // namespace vorlo

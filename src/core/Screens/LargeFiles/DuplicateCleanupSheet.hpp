#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/Store/DuplicateCleanupRequest.hpp"

namespace vorlo {

// The duplicate cleanup sheet: every set with its copies, the copy kept in
// each (the proposed one until the user taps another) and the totals.
class DuplicateCleanupSheet {
  public:
    explicit DuplicateCleanupSheet(DuplicateCleanupRequest request);

    const DuplicateCleanupRequest& request() const { return request_; }
    const std::map<std::string, std::string>& keeperByGroup() const { return keeperByGroup_; }
    std::string keeperID(const DuplicateCopySet& set) const;
    bool isKeeper(const DuplicateCopySet& set, const LargeFile& copy) const;
    // Tapping a copy keeps it instead.
    void keep(const std::string& setID, const std::string& copyID);

    std::int64_t deleteCount() const;
    std::int64_t reclaimedBytes() const;
    std::optional<std::string> iCloudWarning() const;
    std::string summary() const;
    std::string confirmTitle() const;
    static std::string setTitle(const DuplicateCopySet& set);
    static std::string setSize(const DuplicateCopySet& set);
    // One copy as a screen reader hears its choice: the file and its folder,
    // since the copies of a set differ only by where they lie.
    static std::string copyLabel(const LargeFile& copy);

    static constexpr const char* title = "Delete extra copies";
    static constexpr const char* message =
        "Every copy is identical, so keeping any one is safe. Glimbrook keeps the copy in a real "
        "folder over one in Downloads, a cache, or a build folder, and prefers the original name. "
        "The rest go to Trash. Tap a copy to keep it instead.";

  private:
    DuplicateCleanupRequest request_;
    std::map<std::string, std::string> keeperByGroup_;
};

}  // namespace vorlo

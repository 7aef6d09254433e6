/*
 * Both ways of building a result end in one constructor, so the floor of zero on the loose bytes
 * holds for folder listings and single blocks alike.
 */
#include "core/StorageOverview/EverythingElseMeasuredRoot.hpp"

#include <algorithm>

namespace vorlo {

EverythingElseMeasuredRoot::EverythingElseMeasuredRoot(EverythingElseMeasureRoot root,
                                                       std::vector<OverviewSizedItem> folders,
                                                       std::int64_t looseFileBytes)
    : root(std::move(root)),
      folders(std::move(folders)),
      looseFileBytes(std::max<std::int64_t>(looseFileBytes, 0)) {}

EverythingElseMeasuredRoot::EverythingElseMeasuredRoot(EverythingElseMeasureRoot root,
                                                       std::int64_t totalBytes)
    : EverythingElseMeasuredRoot(std::move(root), {}, totalBytes) {}

// Folder sizes are added as stored, without a floor of their own: 100 loose bytes and folders of
// 200 and 300 give 600.
std::int64_t EverythingElseMeasuredRoot::totalBytes() const {
    std::int64_t total = looseFileBytes;
    for (const auto& folder : folders) {
        total += folder.bytes;
    }
    return total;
}

}  // namespace vorlo

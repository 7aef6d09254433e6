#pragma once

#include <cstdint>
#include <vector>

#include "core/LargeFiles/LargeFile.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

// Files whose local iCloud copy the user is asked to remove.
struct RemoveDownloadRequest {
    UUID id = UUID::random();
    std::vector<LargeFile> files;
    // Selected rows that stay because they do not sync with iCloud.
    std::int64_t localOnlyCount = 0;
    // Selected rows that sync with iCloud but cannot lose their copy now.
    std::int64_t notReadyCount = 0;
    // Built from the selection rather than from one row.
    bool fromSelection = false;

    friend bool operator==(const RemoveDownloadRequest&, const RemoveDownloadRequest&) = default;
};

}  // namespace vorlo

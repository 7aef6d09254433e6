#pragma once

#include <cstdint>

#include "core/LargeFiles/ICloudDownloadRemover.hpp"

namespace vorlo {

// The outcome of one download removal, for the result sheet.
struct RemoveDownloadResult {
    ICloudDownloadReport report;
    // Rows of the selection still selected and not skipped afterwards.
    std::int64_t stillSelectedCount = 0;

    const UUID& id() const { return report.id; }
};

}  // namespace vorlo

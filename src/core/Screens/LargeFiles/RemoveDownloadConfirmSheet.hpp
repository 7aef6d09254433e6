#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Store/RemoveDownloadRequest.hpp"

namespace vorlo {

// The sheet that asks to keep files only in iCloud.
struct RemoveDownloadConfirmSheet {
    RemoveDownloadRequest request;

    std::vector<LargeFile> files() const;
    std::int64_t totalBytes() const;
    std::string title() const;
    std::string explanation() const;
    std::string footer() const;
    static std::optional<std::string> leftOutNote(std::int64_t localOnly, std::int64_t notReady);
};

}  // namespace vorlo

#pragma once

#include <optional>
#include <string>

#include "core/Store/RemoveDownloadResult.hpp"

namespace vorlo {

// The sheet that tells what a download removal freed and what it left.
struct RemoveDownloadResultSheet {
    RemoveDownloadResult result;

    std::string title() const;
    std::string explanation() const;
    std::optional<std::string> stillSelectedNote() const;
    // The folder text of a file's card: its place in iCloud Drive, else its
    // folder with the home folder written as "~".
    static std::string location(const std::string& path, const std::string& home);
};

}  // namespace vorlo

#include "core/Apps/InstalledAppBundleSizing.hpp"

#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/PathContainment.hpp"

namespace vorlo::InstalledAppBundleSizing {

std::optional<std::int64_t> logicalSize(const std::string& bundleURL) {
    const auto size = FolderSizing::directoryByteSizeIfMeasurable(
        PathContainment::standardized(bundleURL), false);
    if (!size || *size <= 0) {
        return std::nullopt;
    }
    return size;
}

std::optional<std::chrono::system_clock::time_point> lastOpened(const std::string&) {
    return std::nullopt;
}

}  // namespace vorlo::InstalledAppBundleSizing

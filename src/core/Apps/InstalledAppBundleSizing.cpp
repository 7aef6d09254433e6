/*
 * Answers two questions about a bundle: how large it is and when it was last used. Both work on
 * the standardized path. The second asks the recently-used list first, then falls back to the main
 * executable's access time.
 */
#include "core/Apps/InstalledAppBundleSizing.hpp"

#include <filesystem>

#include "core/Apps/CodeSignature.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/RecentlyUsed/RecentlyUsed.hpp"

namespace vorlo::InstalledAppBundleSizing {

std::optional<std::int64_t> logicalSize(const std::string& bundleURL) {
    const auto size = FolderSizing::directoryByteSizeIfMeasurable(
        PathContainment::standardized(bundleURL), false);
    // A measured size of 0 also becomes nothing, so a caller never takes an empty measurement for
    // a real size.
    if (!size || *size <= 0) {
        return std::nullopt;
    }
    return size;
}

std::optional<std::chrono::system_clock::time_point> lastOpened(const ScannedBundle& scanned,
                                                                const RecentlyUsedList& recent) {
    const std::string bundle = PathContainment::standardized(scanned.url);
    const auto executable = scanned.contentsInfo
                                ? CodeSignature::bundleExecutable(bundle, *scanned.contentsInfo)
                                : CodeSignature::bundleExecutable(bundle);
    // With no executable the program name stays empty, and the list is still asked about the
    // bundle path.
    const std::string program =
        executable ? std::filesystem::path(*executable).filename().string() : std::string();
    if (auto used = recent.lastUse(bundle, program)) {
        return used;
    }
    return executable ? RecentlyUsed::lastAccess(*executable) : std::nullopt;
}

}  // namespace vorlo::InstalledAppBundleSizing

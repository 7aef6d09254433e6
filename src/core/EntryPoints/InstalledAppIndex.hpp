#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/EntryPoints/InstalledAppEntity.hpp"

namespace vorlo {

// The installed apps the outside actions offer, built straight from the app
// bundles on disk (not from the store, so it answers before the window has
// scanned), kept for 30 seconds, each icon rendered once per process. Safe
// on any thread: reads and rebuilds are serialized.
class InstalledAppIndex {
  public:
    using Clock = std::chrono::system_clock;
    using PNG = std::vector<std::uint8_t>;

    struct Effects {
        // The app bundles under the app roots (absent: the uninstaller's
        // discovery over the user's home folder).
        std::function<std::vector<AppUninstallScanner::DiscoveredApp>()> discover;
        // Renders a bundle's icon at `side` pixels as PNG (absent: no icons).
        std::function<std::optional<PNG>(const std::string& bundlePath, int side)> renderIcon;
    };

    InstalledAppIndex();
    explicit InstalledAppIndex(Effects effects);

    // The list sorted by name, rebuilt when older than `lifetime`.
    std::vector<InstalledAppEntity> apps(Clock::time_point now);

    // The entities whose name, or else bundle identifier, holds the trimmed
    // query (case-insensitive), in list order; all of them for an empty query.
    static std::vector<InstalledAppEntity> matching(const std::string& query,
                                                    const std::vector<InstalledAppEntity>& list);

    static constexpr std::chrono::seconds lifetime{30};
    static constexpr int iconSide = 64;

  private:
    std::optional<PNG> icon(const std::string& path);

    Effects effects_;
    std::mutex mutex_;
    std::vector<InstalledAppEntity> cached_;
    std::optional<Clock::time_point> cachedAt_;
    std::map<std::string, PNG> iconsByPath_;
};

}  // namespace vorlo

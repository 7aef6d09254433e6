#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/RecentlyUsed/RecentlyUsedList.hpp"

// What the installed-app scan learns of a bundle without walking it for the
// list: its size and its last use, where the system records them.
namespace vorlo::InstalledAppBundleSizing {

// The bundle's size in bytes as the shared in-process sizing measures it;
// nothing when it cannot be measured or is 0.
std::optional<std::int64_t> logicalSize(const std::string& bundleURL);

// A bundle as the scan found it: its path (what it reads as), and its
// "Contents/Info.plist" when the scan already read it (an empty dictionary
// when it could not be), so nothing reads it again.
struct ScannedBundle {
    std::string url;
    std::optional<nlohmann::json> contentsInfo;
    operator const std::string&() const { return url; }  // NOLINT: reads as its path
};

// When the app was last used, where the desktop records it: the newest use its
// recently-used list (`recent`, read once for many apps) holds for the bundle
// or the bundle's main program, else the main executable's last access where
// the volume records access times. Nothing without either.
std::optional<std::chrono::system_clock::time_point> lastOpened(const ScannedBundle& bundle,
                                                                const RecentlyUsedList& recent);

}  // namespace vorlo::InstalledAppBundleSizing

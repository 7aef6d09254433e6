#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/Developer/ToolDefinition.hpp"
#include "core/Safety/ScanAccess.hpp"

// Playwright downloads one folder per browser build into a shared cache and
// records, in the cache's ".links" folder, each project installation that
// still uses it. This policy offers the builds no installation needs as one
// row, and refuses every other path in the cache. It reads files only; it
// never runs Playwright. Its one piece of state is a short memo of reads,
// guarded by a lock that is never held while files are read.
namespace vorlo::PlaywrightBuildScanPolicy {

using Clock = std::chrono::system_clock;

// The cache folders, relative to the home folder, in order.
const std::vector<std::string>& roots();
const std::set<std::string>& browserFolderNames();

// The row "Unused Playwright Browsers" with the unused builds of both caches,
// or nothing.
std::vector<ToolDefinition> definitions(const std::string& home, ScanAccess access,
                                        Clock::time_point now);

// For the deletion gate: true when the item must not be removed (anything in
// a cache that is not a provably unused build folder). Without an access
// value it is found out once when needed. With `reuseRecentRead`, a read of
// the cache made less than 10 seconds earlier is reused.
bool refusesDeletion(const std::string& path, const std::string& home, Clock::time_point now,
                     std::optional<ScanAccess> access, bool reuseRecentRead);

// The cache root that directly holds the path as a build folder.
std::optional<std::string> buildRoot(const std::string& path, const std::string& home);
// The cache root that holds the path at any depth (case ignored).
std::optional<std::string> containingRoot(const std::string& path, const std::string& home);
// A browser folder name, "-" and a revision of 1 to 9 ASCII digits.
bool isBuildFolderName(std::string_view name);
// The build folder names in use (lower-cased), or nothing when that cannot be
// told (an install in progress, an unreadable or empty ".links", one bad link
// or record).
std::optional<std::set<std::string>> usedBuildFolders(const std::string& root,
                                                      const std::string& home,
                                                      Clock::time_point now,
                                                      std::optional<ScanAccess> access);

// The installation folder a link file names, or nothing.
std::optional<std::string> linkTarget(const std::string& path);
// A regular file of at most 1 000 000 bytes, read whole, or nothing.
std::optional<std::string> readSmallFile(const std::string& path);
// The build folder names a "browsers.json" asks for, or nothing.
std::optional<std::set<std::string>> buildFolders(std::string_view browsersJSON);

// Forgets the memo of reads.
void resetForTesting();

}  // namespace vorlo::PlaywrightBuildScanPolicy

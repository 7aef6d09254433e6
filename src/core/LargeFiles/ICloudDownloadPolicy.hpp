#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace vorlo {

// What the file system says about one file, for deciding whether its local
// iCloud copy may be given up.
struct ICloudDownloadState {
    bool isRegularFile = false;  // the item itself; a link is not followed
    bool isUbiquitous = false;
    bool isUploaded = false;
    bool hasConflicts = false;
    bool isDownloadedAndCurrent = false;
    std::int64_t allocatedBytes = 0;
    bool isPurgeable = false;
    std::optional<std::chrono::system_clock::time_point> modified;
    bool hasOtherLinks = false;

    // Nothing when the item cannot be found. Cloud values come from the
    // platform's cloud service; values it cannot give count as false.
    static std::optional<ICloudDownloadState> read(const std::string& path);

    friend bool operator==(const ICloudDownloadState&, const ICloudDownloadState&) = default;
};

// Whether a file's local copy may be removed now, or why not.
enum class ICloudDownloadDecision {
    removable,
    outOfScope,
    notRegularFile,
    hasOtherLinks,
    notInICloud,
    hasConflicts,
    notUploaded,
    notDownloaded,
    keptOnMac,
    recentlyChanged,
};

// The sentence shown for a skipped file (empty for `removable`); also its key
// in the string table.
std::string skipReasonKey(ICloudDownloadDecision decision);

namespace ICloudDownloadPolicy {

using StateReader = std::function<std::optional<ICloudDownloadState>(const std::string&)>;

// Strictly inside a large-file scan root or the iCloud Drive folder, and not
// inside a folder the walk never enters.
bool isInScope(const std::string& path, const std::string& home);
// Never `outOfScope`; every doubt keeps the local copy.
ICloudDownloadDecision decision(const std::optional<ICloudDownloadState>& state,
                                std::chrono::system_clock::time_point now);
// Scope first; the state is read only for a file in scope.
std::pair<ICloudDownloadDecision, std::optional<ICloudDownloadState>> evaluate(
    const std::string& path, const std::string& home, std::chrono::system_clock::time_point now,
    const StateReader& readState = ICloudDownloadState::read);

}  // namespace ICloudDownloadPolicy

}  // namespace vorlo

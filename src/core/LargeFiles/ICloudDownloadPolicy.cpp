/*
 * Decides whether the local copy of an iCloud file may be given up. After the scope test, evaluate
 * takes one snapshot of the file through the given reader and hands it to decision, which works on
 * that snapshot and the given time alone. The first test that fails supplies the reason, and
 * skipReasonKey turns it into the sentence to show.
 */
#include "core/LargeFiles/ICloudDownloadPolicy.hpp"

#include <sys/stat.h>

#include "core/LargeFiles/LargeFileScanPolicy.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/CloudItems/CloudItems.hpp"

namespace vorlo {

std::optional<ICloudDownloadState> ICloudDownloadState::read(const std::string& rawPath) {
    const std::string path = PathContainment::standardized(rawPath);
    struct stat st {};
    // lstat describes a link itself, so a link to a regular file ends as notRegularFile.
    if (::lstat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    ICloudDownloadState state;
    state.isRegularFile = S_ISREG(st.st_mode);
    const auto& cloud = CloudItems::shared();
    // Without cloud values isUbiquitous stays false, and decision then refuses the file.
    if (auto values = cloud.values(path)) {
        state.isUbiquitous = values->isUbiquitous.value_or(false);
        state.isUploaded = values->isUploaded.value_or(false);
        state.hasConflicts = values->hasUnresolvedConflicts.value_or(false);
        state.isDownloadedAndCurrent = values->isDownloadedAndCurrent.value_or(false);
    }
    // st_blocks counts units of 512 bytes, so 16 blocks give 8,192. This is space taken on disk,
    // not the file's length; a file whose content is only in iCloud can have a length and yet show
    // 0 here.
    state.allocatedBytes = static_cast<std::int64_t>(st.st_blocks) * 512;
    state.modified = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(st.st_mtim.tv_sec) +
            std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    if (state.isRegularFile) {
        state.isPurgeable = cloud.hasPurgeableFlag(path);
        state.hasOtherLinks = st.st_nlink >= 2;
    }
    return state;
}

std::string skipReasonKey(ICloudDownloadDecision decision) {
    switch (decision) {
        case ICloudDownloadDecision::removable:
            return "";
        case ICloudDownloadDecision::outOfScope:
        case ICloudDownloadDecision::notRegularFile:
            return "Glimbrook can't keep this file only in iCloud.";
        case ICloudDownloadDecision::hasOtherLinks:
            return "This file is also linked from another place on this Mac.";
        case ICloudDownloadDecision::notInICloud:
            return "This file isn't stored in iCloud.";
        case ICloudDownloadDecision::hasConflicts:
            return "This file has a sync conflict. Resolve it in Finder first.";
        case ICloudDownloadDecision::notUploaded:
            return "This file isn't fully uploaded to iCloud yet.";
        case ICloudDownloadDecision::notDownloaded:
            return "This file isn't downloaded on this Mac.";
        case ICloudDownloadDecision::keptOnMac:
            return "macOS is keeping this file on this Mac, for example because it's set to Keep "
                   "Downloaded.";
        case ICloudDownloadDecision::recentlyChanged:
            return "This file changed in the last few minutes and may still be syncing.";
    }
    return "";
}

namespace ICloudDownloadPolicy {

bool isInScope(const std::string& path, const std::string& home) {
    // An excluded folder wins over the roots, even when it lies inside one of them.
    if (LargeFileScanPolicy::isInsideExcludedDirectory(path)) {
        return false;
    }
    const std::string standardized = PathContainment::standardized(path);
    auto roots = LargeFileScanPolicy::scanRoots(home);
    roots.push_back(LargeFileScanPolicy::iCloudDriveRoot(home));
    for (const auto& root : roots) {
        if (PathContainment::isInside(standardized, PathContainment::standardized(root))) {
            return true;
        }
    }
    return false;
}

ICloudDownloadDecision decision(const std::optional<ICloudDownloadState>& state,
                                std::chrono::system_clock::time_point now) {
    using D = ICloudDownloadDecision;
    if (!state || !state->isRegularFile) {
        return D::notRegularFile;
    }
    if (state->hasOtherLinks) {
        return D::hasOtherLinks;
    }
    // This comes before the upload and download tests, so a purely local file is reported as not
    // in iCloud rather than as not uploaded.
    if (!state->isUbiquitous) {
        return D::notInICloud;
    }
    if (state->hasConflicts) {
        return D::hasConflicts;
    }
    if (!state->isUploaded) {
        return D::notUploaded;
    }
    // A file reported as current still counts as not downloaded when it takes no space on disk,
    // since there is nothing to free.
    if (!state->isDownloadedAndCurrent || state->allocatedBytes <= 0) {
        return D::notDownloaded;
    }
    if (!state->isPurgeable) {
        return D::keptOnMac;
    }
    // A file changed 299 seconds ago is held back, one changed 300 seconds ago passes. A time in
    // the future gives a negative age and is held back too, as is a missing time.
    if (!state->modified || now - *state->modified < std::chrono::seconds(300)) {
        return D::recentlyChanged;
    }
    return D::removable;
}

std::pair<ICloudDownloadDecision, std::optional<ICloudDownloadState>> evaluate(
    const std::string& path, const std::string& home, std::chrono::system_clock::time_point now,
    const StateReader& readState) {
    if (!isInScope(path, home)) {
        return {ICloudDownloadDecision::outOfScope, std::nullopt};
    }
    auto state = readState(path);
    // The state goes back with the decision so that the caller can use the same reading, for
    // example its allocated bytes.
    return {decision(state, now), state};
}

}  // namespace ICloudDownloadPolicy

}  // namespace vorlo

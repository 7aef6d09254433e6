/*
 * Judges an item by the mode and link count the caller passes in, without reading the file system
 * itself.
 */
#include "core/Helper/HelperLinkPolicy.hpp"

#include <sys/stat.h>

#include <cerrno>

namespace vorlo::HelperLinkPolicy {

std::optional<int> refusal(mode_t mode, nlink_t linkCount, bool isAppBundlePath) {
    const bool directory = S_ISDIR(mode);
    const bool regular = S_ISREG(mode);
    if (!directory && !regular) {
        return typeNeverMoved;
    }
    // Tested before the links, so a regular file named ".app" with two links yields
    // typeNeverMoved, not EMLINK.
    if (isAppBundlePath && !directory) {
        return typeNeverMoved;
    }
    if (regular && linkCount >= 2) {
        return EMLINK;
    }
    return std::nullopt;
}

bool mayChangeOwner(mode_t mode, nlink_t linkCount) {
    return S_ISDIR(mode) || linkCount <= 1;
}

}  // namespace vorlo::HelperLinkPolicy

#pragma once

#include <sys/types.h>

#include <optional>

// Which items the privileged helper refuses to move, and whose owner it may
// change, by their type and link count.
namespace vorlo::HelperLinkPolicy {

// The error number for an item type that is never moved (a FIFO, socket,
// device, or an ".app" that is no folder). The value a macOS peer knows for it;
// no file call on this system produces it.
inline constexpr int typeNeverMoved = 79;

// An error number when the item must not be moved: a type other than a folder
// or a regular file, or an ".app" that is no folder (typeNeverMoved); a
// regular file with two or more hard links (EMLINK). Folders pass whatever
// their link count.
std::optional<int> refusal(mode_t mode, nlink_t linkCount, bool isAppBundlePath);

// False exactly for a non-directory with more than one link: handing it to
// the user would hand over its other names too.
bool mayChangeOwner(mode_t mode, nlink_t linkCount);

}  // namespace vorlo::HelperLinkPolicy

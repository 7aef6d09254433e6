#pragma once

#include <string>

// Probes that tell whether the file system itself forbids removing an item,
// whatever the user's rights.
namespace vorlo::FileProtection {

// The item carries the immutable flag (read with FS_IOC_GETFLAGS; an item that
// cannot be opened or asked counts as not immutable). A final symbolic link is
// not followed.
bool isImmutable(const std::string& path);

// The item carries the system-integrity attribute "com.apple.rootless". No
// such attribute exists here, so the probe (lgetxattr) reads it as absent.
bool isRootlessProtected(const std::string& path);

// Immutable, or rootless-protected, or its parent folder is immutable (the
// parent is probed for immutability only).
bool blocksRemoval(const std::string& path);

}  // namespace vorlo::FileProtection

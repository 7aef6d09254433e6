/*
 * Tells a last-backup snapshot from others by its name's suffix.
 */
#include "core/StorageOverview/LocalSnapshot.hpp"

#include "core/Utilities/PathText.hpp"

namespace vorlo {

bool LocalSnapshot::isFromLastBackup() const {
    return PathText::endsWith(name, ".backup");
}

}  // namespace vorlo

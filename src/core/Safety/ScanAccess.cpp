/*
 * Reduces the permission checker's yes or no to a scan access level.
 */
#include "core/Safety/ScanAccess.hpp"

namespace vorlo {

ScanAccess currentScanAccess(const PermissionChecker& checker) {
    return checker.hasFullDiskAccess() ? ScanAccess::full : ScanAccess::limited;
}

}  // namespace vorlo

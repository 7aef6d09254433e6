#pragma once

#include "core/Safety/PermissionChecker.hpp"

namespace vorlo {

// What a scanner may read: everything (`full`, the app has Full Disk Access), or
// only what ProtectedLocations::isReadable allows (`limited`).
enum class ScanAccess { limited, full };

// `full` when the checker reports Full Disk Access, otherwise `limited`.
// Callers that were handed no access value ask once and keep the answer.
ScanAccess currentScanAccess(const PermissionChecker& checker = PermissionChecker());

}  // namespace vorlo

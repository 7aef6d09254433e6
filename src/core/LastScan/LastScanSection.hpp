#pragma once

namespace vorlo {

// The lists the last-scan snapshot keeps, one section each.
enum class LastScanSection { appCaches, devTools, simulators, runtimes, projects, apps, leftovers };

}  // namespace vorlo

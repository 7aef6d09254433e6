// Old versions of command-line tools that keep one entry per version next to
// the current one: every version except the one in use and the newest.

#include <algorithm>

#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Developer/DevScanner.hpp"
#include "core/Safety/ProtectedLocations.hpp"
#include "core/Utilities/DirectoryListing.hpp"
#include "core/Utilities/NumericTextOrder.hpp"
#include "core/Utilities/PathContainment.hpp"

namespace vorlo {

// Builds one row per command-line tool store under the home folder, listing the version entries
// that count as old. An entry is listed when its name is not hidden, is not among the kept
// versions and is accepted by the deletion policy. A store that cannot be read, or has nothing
// left to list, adds no row.
std::vector<ToolDefinition> DevScanner::oldCLIVersionDefinitions(const std::string& home) {
    const std::string homePath = PathContainment::standardized(home);
    std::vector<ToolDefinition> rows;
    for (const auto& store : DeletionSafetyPolicy::cliVersionStores()) {
        const std::string versionsRoot = homePath + "/" + store.versions;
        const std::string command = homePath + "/" + store.command;
        if (!ProtectedLocations::isReadable(versionsRoot, ScanAccess::limited, homePath)) {
            continue;
        }
        const auto kept = DeletionSafetyPolicy::keptCLIVersions(versionsRoot, command, store.entry);
        // No answer is not the same as an empty set: with an empty set, every accepted entry would
        // count as old, the one in use included.
        if (!kept) {
            continue;
        }
        const auto names = directoryEntryNames(versionsRoot);
        if (!names) {
            continue;
        }
        std::vector<std::string> old;
        for (const auto& name : *names) {
            if (name.empty() || name.front() == '.' || kept->count(name) > 0 ||
                !DeletionSafetyPolicy::accepts(store.entry, name, versionsRoot)) {
                continue;
            }
            old.push_back(name);
        }
        if (old.empty()) {
            continue;
        }
        // Sorted before the paths are built, so the row keeps this order; names that compare equal
        // stay in listing order.
        std::stable_sort(old.begin(), old.end(), NumericTextOrder::less);
        ToolDefinition row{store.label, {}};
        for (const auto& name : old) {
            row.paths.push_back(versionsRoot + "/" + name);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace vorlo

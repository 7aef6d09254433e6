#pragma once

#include <set>
#include <string>

#include "platform/UUID/UUID.hpp"

namespace vorlo {

// The ticked rows of the cleaning tabs, one set of identifiers per kind of row.
struct ScanSelection {
    std::set<std::string> cacheIDs;
    std::set<std::string> devToolIDs;
    std::set<UUID> simulatorIDs;
    std::set<std::string> simulatorRuntimeIDs;
    // Artefact identifiers are their paths.
    std::set<std::string> artifactIDs;

    void removeAll() { *this = ScanSelection{}; }

    friend bool operator==(const ScanSelection&, const ScanSelection&) = default;
};

}  // namespace vorlo

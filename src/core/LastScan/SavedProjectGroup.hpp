#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/LastScan/LastScanCoding.hpp"
#include "core/LastScan/SavedSafety.hpp"

namespace vorlo {

// A project with its build artefacts as the last-scan file keeps it.
struct SavedProjectGroup {
    struct Artifact {
        // The raw value of the artefact's kind ("node_modules", "Pods"...).
        std::string kind;
        std::string path;
        std::string projectRoot;
        std::int64_t sizeBytes = 0;
        LastScanCoding::Date lastModified = 0;
        SavedSafety safety;
        std::string reinstallSafety;
        std::string gitStatus;
        std::optional<std::string> checkFirstReason;
        friend bool operator==(const Artifact&, const Artifact&) = default;
    };

    std::string displayName;
    std::string rootPath;
    std::vector<std::string> inferredTypes;
    std::vector<Artifact> artifacts;

    friend bool operator==(const SavedProjectGroup&, const SavedProjectGroup&) = default;
};

void writeJSON(JSONWriter& writer, const SavedProjectGroup& group);
// Throws JSONTape::Error when `value` is no such row.
void readJSON(const JSONTape::Value& value, SavedProjectGroup& group);

}  // namespace vorlo

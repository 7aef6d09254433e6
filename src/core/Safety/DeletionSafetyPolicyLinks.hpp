#pragma once

// What the deletion gate asks of other policies and services. Kept in one place
// so the gate's own file reads as its decision table.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Developer/ProjectArtifactCatalog.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"

namespace vorlo::DeletionSafetyPolicy::links {

bool isAppModelCachePath(const std::string& path, const std::string& home);
bool isMacOSInstallLeftoverEntry(const std::string& path);
bool isOldToolVersionPath(const std::string& path, const std::string& home);
bool oldToolVersionRefusesOffer(const std::string& path, const std::string& home);
bool isPlaywrightBuildPath(const std::string& path, const std::string& home);
bool playwrightRefusesDeletion(const std::string& path, const std::string& home);

// The artefact rules for a folder name (empty when none).
const std::vector<ProjectArtifactRule>& projectArtifactRules(const std::string& folderName);

}  // namespace vorlo::DeletionSafetyPolicy::links

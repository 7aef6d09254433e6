/*
 * Declares the questions the deletion gate puts to other policies, mostly as yes-or-no checks on
 * path strings. Many of them take the home folder as an argument, so their answer can be worked
 * out for a given home.
 */
#pragma once

// What the deletion gate asks of other policies and services. Kept in one place
// so the gate's own file reads as its decision table.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Services/DeletionSafetyPolicy.hpp"

namespace vorlo::DeletionSafetyPolicy::links {

std::string currentHomeFolder();
std::vector<RunningApplication> liveRunningApplications();
std::optional<std::string> executablePathOfProcess(std::int32_t pid);

// For this check a false answer means the path is not admitted by this rule, so false is the
// cautious result.
bool isAppModelCachePath(const std::string& path, const std::string& home);
bool isApplicationSupportCachePath(const std::vector<std::string>& components,
                                   const std::string& appRoot);
bool isChromiumUserDataCachePath(const std::vector<std::string>& prefix,
                                 const std::string& userData);
bool isMacOSInstallLeftoverEntry(const std::string& path);
bool isOldToolVersionPath(const std::string& path, const std::string& home);
// The sense is reversed here and in playwrightRefusesDeletion: true blocks the path, and false
// merely raises no objection.
bool oldToolVersionRefusesOffer(const std::string& path, const std::string& home);
bool isPlaywrightBuildPath(const std::string& path, const std::string& home);
bool playwrightRefusesDeletion(const std::string& path, const std::string& home);
bool isEditorWorkspaceStorageEntry(const std::string& path, const std::string& home);
bool isCursorAgentLeftoverPath(const std::string& path, const std::string& home);
bool isAgentWorktreeHomeRootPath(const std::string& path, const std::string& home);
bool isAgentWorktreeProjectWorktreePath(const std::string& path, const std::string& home);

// One project-artefact rule, as the gate uses it.
struct ArtifactRule {
    std::string folder;
    std::function<bool(const std::string& root)> matchesRoot;
    std::function<bool(const std::string& artifact)> refusesArtifact;
};
// The list form leaves room for no rule or several under one folder name.
std::vector<ArtifactRule> projectArtifactRules(const std::string& folderName);

}  // namespace vorlo::DeletionSafetyPolicy::links

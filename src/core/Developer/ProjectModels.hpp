#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Safety/ReinstallSafetyStatus.hpp"
#include "core/Safety/SafetyInfo.hpp"
#include "core/Scanning/GitWorktreeStatus.hpp"

// The value types of a developer project and its deletable build artefacts.
// Raw texts are what the last-scan file stores, case included.
namespace vorlo {

// What a deletable artefact folder is. The raw value names the kind, not its
// folder on disk: the artefact catalogue says which folders each kind matches.
enum class DeletableArtifactKind {
    nodeModules,
    venv,
    dotGradle,
    target,
    pods,
    dartTool,
    flutterBuild,
    elixirBuild,
    elixirDeps,
    nextBuild,
    nuxtBuild,
    nuxtOutput,
    svelteKitBuild,
    astroBuild,
    angularCache,
    turboCache,
    parcelCache,
    viteCache,
    pytestCache,
    mypyCache,
    ruffCache,
    toxEnvironments,
    swiftPMBuild,
    mavenTarget,
    gradleBuild,
    sbtTarget,
    dotnetBin,
    dotnetObj,
    composerVendor,
    bundlerVendor,
    stackWork,
    cabalDist,
    zigCache,
    zigOut,
    duneBuild,
    cmakeBuild,
    terraformPlugins,
    godotCache,
    unityLibrary,
    unityTemp,
    unrealIntermediate,
    unrealDerivedData,
};

// Every kind, in declaration order.
const std::vector<DeletableArtifactKind>& allDeletableArtifactKinds();
std::string_view rawValue(DeletableArtifactKind kind);
// Exact, case-sensitive: "Pods" gives `pods`, "pods" gives nothing.
std::optional<DeletableArtifactKind> deletableArtifactKindFromRawValue(std::string_view raw);
// The kind's key in the explanation database.
std::string_view explanationKey(DeletableArtifactKind kind);
// The short label shown on the artefact's row, translated through the app's
// string table.
std::string rowTag(DeletableArtifactKind kind);

// The kinds of projects the scan recognises. Raw value = case name.
enum class ProjectType {
    node,
    rust,
    flutter,
    xcode,
    python,
    androidGradle,
    elixir,
    swiftPackage,
    maven,
    gradleJVM,
    sbt,
    dotnet,
    composer,
    bundler,
    haskellStack,
    haskellCabal,
    zig,
    ocamlDune,
    cmake,
    terraform,
    godot,
    unity,
    unreal,
};

const std::vector<ProjectType>& allProjectTypes();
std::string_view rawValue(ProjectType type);
std::optional<ProjectType> projectTypeFromRawValue(std::string_view raw);
// Fixed proper names; only "Swift Package" is translated.
std::string displayName(ProjectType type);

// Why an artefact must be checked before cleaning.
enum class ProjectCheckFirstReason { usedRecently, tooBigToCheck };

// The case name ("usedRecently", "tooBigToCheck"), as the last-scan file keeps it.
std::string_view caseName(ProjectCheckFirstReason reason);
std::optional<ProjectCheckFirstReason> projectCheckFirstReasonFromCaseName(std::string_view name);
// The translated sentence shown in a project's summary.
std::string summary(ProjectCheckFirstReason reason);

// Which Node package manager a project uses; only builds the reinstall command.
enum class NodePackageManager { npm, pnpm, yarn };

// The lockfile rule: "pnpm-lock.yaml" gives pnpm, else "yarn.lock" gives yarn,
// else npm (also with no lockfile at all). Never fails.
NodePackageManager detectNodePackageManager(const std::string& projectFolder);
// "npm install", "pnpm install", "yarn install".
std::string_view installCommand(NodePackageManager manager);

// One deletable artefact folder of a project.
struct ProjectCacheArtifact {
    DeletableArtifactKind kind;
    std::string path;
    std::string projectRoot;
    std::int64_t sizeBytes;
    std::chrono::system_clock::time_point lastModified;
    bool isSelected;
    SafetyInfo safetyInfo;
    ReinstallSafetyStatus reinstallSafety;
    GitWorktreeStatus gitStatus;
    std::optional<ProjectCheckFirstReason> checkFirstReason;

    // The artefact folder's path.
    const std::string& id() const { return path; }
    // `formatBytes(sizeBytes)`.
    std::string formattedSize() const;

    friend bool operator==(const ProjectCacheArtifact&, const ProjectCacheArtifact&) = default;
};

// One project with its artefacts.
struct ProjectGroup {
    std::string displayName;
    std::string rootPath;
    // Sorted by case name.
    std::vector<ProjectType> inferredTypes;
    std::vector<ProjectCacheArtifact> artifacts;

    const std::string& id() const { return rootPath; }
    // Every artefact counts, selected or not.
    std::int64_t totalBytes() const;

    friend bool operator==(const ProjectGroup&, const ProjectGroup&) = default;
};

}  // namespace vorlo

template <>
struct std::hash<vorlo::ProjectCacheArtifact> {
    std::size_t operator()(const vorlo::ProjectCacheArtifact& artifact) const noexcept;
};

template <>
struct std::hash<vorlo::ProjectGroup> {
    std::size_t operator()(const vorlo::ProjectGroup& group) const noexcept;
};

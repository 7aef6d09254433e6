#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Developer/ProjectModels.hpp"
#include "core/Safety/ReinstallInstruction.hpp"
#include "core/Safety/SafetyInfo.hpp"

namespace vorlo {

// One rule of the artefact catalogue: which folder inside a project of one
// type is a deletable build artefact, how such a project is recognised, what
// must sit beside the folder for it to be rebuilt, and how safe it is.
struct ProjectArtifactRule {
    DeletableArtifactKind kind;
    ProjectType projectType;
    // Relative to the project root; may hold one "/" ("node_modules/.vite").
    std::string folder;
    // Relative to the project root; one must exist for the rule to apply.
    std::vector<std::string> rootMarkers;
    // Extensions (no dot); one must appear among the root's visible entries
    // when no root marker matched.
    std::vector<std::string> rootMarkerExtensions;
    // Relative to the artefact folder's parent.
    std::vector<std::string> lockfiles;
    // Relative to the artefact folder's parent ("../package.json").
    std::vector<std::string> rebuildMarkers;
    // Relative to the artefact folder; if one exists inside it the folder is
    // never offered.
    std::vector<std::string> refuseWhenPresent;
    // Command templates hold "{root}" bare ("cd {root} && cargo build"); fill
    // them with `fillingRootTemplate`, which shell-quotes the path.
    ReinstallInstruction reinstall;
    SafetyLevel level;

    // Whether the rule applies to the project folder `root`.
    bool matchesRoot(const std::string& root) const;
    // Whether the artefact folder holds one of `refuseWhenPresent`.
    bool refusesArtifact(const std::string& artifact) const;

    friend bool operator==(const ProjectArtifactRule&, const ProjectArtifactRule&) = default;
};

// The fixed table of project build-artefact rules and its lookups. Every
// member is built once, thread-safely, on first use and never changes.
namespace ProjectArtifactCatalog {

// The 47 rules, in table order (the order matters to artefact collection).
const std::vector<ProjectArtifactRule>& rules();
// The rules of one kind, in table order; empty for a kind without rule.
const std::vector<ProjectArtifactRule>& rules(DeletableArtifactKind kind);
// The rules grouped by the last path component of their folder, case kept
// ("node_modules/.vite" under ".vite"); each list in table order.
const std::map<std::string, std::vector<ProjectArtifactRule>>& rulesByFolderName();
// The 39 last path components of the rules' folders.
const std::set<std::string>& artifactFolderNames();

// The deletion gate's questions on a standardized path. Admitted: the folder of
// a rule whose project root lies strictly inside `home`, matches the rule and
// holds none of its refusing names.
bool isAdmittedArtifactPath(const std::string& path, const std::string& home);
// Refused: a rule for the path's last component whose refusing names one
// exists inside it.
bool refusesArtifactDeletion(const std::string& path);

}  // namespace ProjectArtifactCatalog

}  // namespace vorlo

template <>
struct std::hash<vorlo::ProjectArtifactRule> {
    std::size_t operator()(const vorlo::ProjectArtifactRule& rule) const noexcept;
};

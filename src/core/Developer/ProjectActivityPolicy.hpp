#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/Safety/ScanAccess.hpp"

namespace vorlo {
class ResolvedProjectRoot;
}

// Whether a software project is in use right now (a process works inside it,
// a git operation runs in it) and whether anything in it changed after a
// cut-off date. Stateless. What cannot be read counts as unchanged.
namespace vorlo::ProjectActivityPolicy {

struct LiveContext {
    // The standardized working directories of the processes that could be
    // read when the discovery began.
    std::set<std::string> workingDirectories;
};

enum class Activity {
    // Something of the project was modified strictly after the cut-off.
    active,
    // Nothing checked was (also for the home folder itself, or a project
    // folder that cannot be enumerated).
    inactive,
    // The walk reached its entry limit before it found a recent change.
    tooBigToCheck,
};

// Relative to the git directory.
const std::vector<std::string>& gitLockFiles();
const std::vector<std::string>& gitActivityFiles();
// Folder names whose contents are never edited by hand.
const std::set<std::string>& neverEditedFolderNames();

// A process works in the project (case ignored, links followed where the
// access allows), or git holds a lock in its repository. `resolvedRoot`, when
// given for this root, saves resolving it again; `knownGitDirectory`, when
// given, is what `gitDirectory` answered for this root.
bool isInUse(const std::string& projectRoot, const LiveContext& live, ScanAccess access,
             const std::string& home, const ResolvedProjectRoot* resolvedRoot = nullptr,
             const std::optional<std::string>* knownGitDirectory = nullptr);

// An artefact folder as the check that found it saw it.
struct SeenArtifact {
    std::string path;
    // Its own modification time then; nothing when it could not be read.
    std::optional<std::chrono::system_clock::time_point> modified;
    // A folder and no link, directly in the project root.
    bool inRootWithoutLinks = false;
};

// Whether anything of the project changed after `since`: its artefacts, its
// git activity files, the root, then a walk of at most `entryLimit` entries
// that never enters never-edited folders, the project's own artefacts or
// folders it may not read. `resolvedRoot` and `knownGitDirectory` as for
// `isInUse`.
Activity activity(std::chrono::system_clock::time_point since, const std::string& projectRoot,
                  const std::vector<std::string>& artifactPaths, ScanAccess access,
                  const std::string& home, std::size_t entryLimit,
                  const ResolvedProjectRoot* resolvedRoot = nullptr,
                  const std::optional<std::string>* knownGitDirectory = nullptr);
// The same for artefacts already looked at: their times are not read again,
// nor are those found directly in the root looked at again by the walk.
Activity activityWithSeenArtifacts(std::chrono::system_clock::time_point since,
                                   const std::string& projectRoot,
                                   const std::vector<SeenArtifact>& artifacts, ScanAccess access,
                                   const std::string& home, std::size_t entryLimit,
                                   const ResolvedProjectRoot* resolvedRoot = nullptr,
                                   const std::optional<std::string>* knownGitDirectory = nullptr);

// The git directory of the repository that holds the project, found by
// walking up inside the home folder only; nothing outside it or when the
// access does not allow reading it.
std::optional<std::string> gitDirectory(const std::string& projectRoot, ScanAccess access,
                                        const std::string& home);

// The item's own modification time (a link's, not its target's), in whole
// seconds; nothing when it cannot be read.
std::optional<std::chrono::system_clock::time_point> modificationDate(const std::string& path);

// Whether the folder is build output by one of the artefact catalogue's rules.
bool isBuildOutput(const std::string& folder, std::string_view name);

bool isNeverEdited(std::string_view folderName);

}  // namespace vorlo::ProjectActivityPolicy

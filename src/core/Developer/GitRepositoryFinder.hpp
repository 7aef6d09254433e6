#pragma once

#include <optional>
#include <string>

// Finds the repository that encloses a folder and the git folder of a
// repository, also for the ".git" file of a linked worktree. Stateless.
namespace vorlo::GitRepositoryFinder {

// The repository's git folder: its ".git" folder (links followed), or the
// folder named by the "gitdir:" line of its ".git" file (a relative value is
// appended to the repository's path). Not standardized. Nothing when there is
// no ".git", the file cannot be read as UTF-8, or it names no folder.
std::optional<std::string> gitDirectory(const std::string& repository);

// The nearest folder at or above `path` (standardized) that holds a ".git"
// entry of any kind (links not followed), or nothing.
std::optional<std::string> enclosingRepository(const std::string& path);

}  // namespace vorlo::GitRepositoryFinder

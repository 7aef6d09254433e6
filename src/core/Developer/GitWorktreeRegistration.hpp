#pragma once

#include <string>

// Whether a linked git worktree is still known to its repository, read from
// the two pointers that link them (the worktree's ".git" file and the
// repository's "gitdir" back pointer) without running git. Stateless.
namespace vorlo::GitWorktreeRegistration {

enum class State {
    // The repository's record for the worktree points back at this very ".git" file.
    registered,
    // The repository's folder for the worktree is gone (on a mounted volume), or
    // its back pointer names another file.
    orphaned,
    // Not a linked worktree, or the answer cannot be told. Callers treat it
    // like `registered`: nothing is offered or moved.
    undetermined,
};

// The registration state of the worktree folder `worktree`. Never fails.
State state(const std::string& worktree);

// Whether `path` lies on a volume under "/Volumes" whose mount folder does not
// exist.
bool isOnUnmountedVolume(const std::string& path);

}  // namespace vorlo::GitWorktreeRegistration

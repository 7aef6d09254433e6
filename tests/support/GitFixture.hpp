#pragma once

#include <string>
#include <vector>

namespace vorlo::testing {

// Runs the real git binary for a test fixture: "/usr/bin/git -C <folder>
// -c user.name=x -c user.email=y <arguments>", with a cleaned environment (no
// inherited GIT_* variables, no global or system configuration). Returns the
// exit status (-1 when git could not be started).
int runGit(const std::string& folder, const std::vector<std::string>& arguments);

// Makes `folder` a repository with one commit (a README), on branch "main".
// Throws std::runtime_error when git fails, so a broken fixture fails the test.
void makeRepository(const std::string& folder);

// Adds a linked worktree of `repository` at `worktree` on a new branch.
// Throws std::runtime_error when git fails.
void addWorktree(const std::string& repository, const std::string& worktree,
                 const std::string& branch);

}  // namespace vorlo::testing

/*
 * Builds small real repositories by running git with a fixed identity and environment, so results
 * do not depend on the machine's git settings. The two builders go through `runGit` and turn any
 * non-zero result into an exception.
 */
#include "support/GitFixture.hpp"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "core/Utilities/ProcessRunner.hpp"

namespace vorlo::testing {

int runGit(const std::string& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"-C", folder,
                                     "-c", "user.name=x",
                                     "-c", "user.email=y",
                                     "-c", "init.defaultBranch=main",
                                     "-c", "advice.detachedHead=false"};
    // Git takes its global options before the subcommand, so the caller's arguments must come
    // last.
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Only what git needs; nothing from the test's own environment.
    const ProcessRunner::Environment environment = {{"PATH", "/usr/bin:/bin"},
                                                    {"HOME", folder},
                                                    {"LC_ALL", "C"},
                                                    {"GIT_CONFIG_NOSYSTEM", "1"},
                                                    {"GIT_CONFIG_GLOBAL", "/dev/null"}};
    auto output = ProcessRunner::run("/usr/bin/git", argv, 60, environment);
    // A time-out is reported as -1 too, just like a git that gave no output object.
    if (!output || output->timedOut) {
        return -1;
    }
    return output->status;
}

void makeRepository(const std::string& folder) {
    std::filesystem::create_directories(folder);
    std::filesystem::path readme = std::filesystem::path(folder) / "README";
    // A README already present is kept, so a test can supply its own first content.
    if (!std::filesystem::exists(readme)) {
        FILE* f = std::fopen(readme.c_str(), "w");
        if (f != nullptr) {
            std::fputs("fixture\n", f);
            std::fclose(f);
        }
    }
    // Stops at the first step that fails. A second call on an unchanged folder throws, because the
    // commit has nothing to record.
    if (runGit(folder, {"init", "-q"}) != 0 || runGit(folder, {"add", "README"}) != 0 ||
        runGit(folder, {"commit", "-q", "-m", "first"}) != 0) {
        throw std::runtime_error("git could not make the fixture repository " + folder);
    }
}

void addWorktree(const std::string& repository, const std::string& worktree,
                 const std::string& branch) {
    // A relative worktree path is resolved against the repository because of -C, and -b fails when
    // the branch already exists.
    if (runGit(repository, {"worktree", "add", "-q", "-b", branch, worktree}) != 0) {
        throw std::runtime_error("git could not add the worktree " + worktree);
    }
}

}  // namespace vorlo::testing

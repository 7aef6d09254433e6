#include "support/GitFixture.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <stdexcept>

namespace vorlo::testing {

int runGit(const std::string& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"/usr/bin/git",
                                     "-C",
                                     folder,
                                     "-c",
                                     "user.name=x",
                                     "-c",
                                     "user.email=y",
                                     "-c",
                                     "init.defaultBranch=main",
                                     "-c",
                                     "advice.detachedHead=false"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Only what git needs; nothing from the test's own environment.
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + folder, "LC_ALL=C",
                                    "GIT_CONFIG_NOSYSTEM=1", "GIT_CONFIG_GLOBAL=/dev/null"};
    std::vector<char*> argp;
    for (auto& a : argv) {
        argp.push_back(a.data());
    }
    argp.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        return -1;
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

void makeRepository(const std::string& folder) {
    std::filesystem::create_directories(folder);
    std::filesystem::path readme = std::filesystem::path(folder) / "README";
    if (!std::filesystem::exists(readme)) {
        FILE* f = std::fopen(readme.c_str(), "w");
        if (f != nullptr) {
            std::fputs("fixture\n", f);
            std::fclose(f);
        }
    }
    if (runGit(folder, {"init", "-q"}) != 0 || runGit(folder, {"add", "README"}) != 0 ||
        runGit(folder, {"commit", "-q", "-m", "first"}) != 0) {
        throw std::runtime_error("git could not make the fixture repository " + folder);
    }
}

void addWorktree(const std::string& repository, const std::string& worktree,
                 const std::string& branch) {
    if (runGit(repository, {"worktree", "add", "-q", "-b", branch, worktree}) != 0) {
        throw std::runtime_error("git could not add the worktree " + worktree);
    }
}

}  // namespace vorlo::testing

#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Developer/ProjectModels.hpp"
#include "core/Safety/ScanAccess.hpp"

namespace vorlo {

// Whether the repository that holds a folder has uncommitted changes, asked
// before the app offers or cleans a folder inside a git working tree. One
// checker lives as long as the store; within a session (from one cache clear
// to the next) each repository is read at most once.
//
// git runs in repositories the user cloned from anywhere, so it runs with
// options that keep a repository's own configuration from running anything
// (no optional locks, no file-system monitor, hooks pointed at /dev/null), not
// at all in a repository with submodules or its own content filters, and
// with a cleaned environment (no inherited GIT_* variables).
//
// Every member may be called from any thread.
class GitStatusChecker {
  public:
    // Reads one repository; called from the checker's worker threads.
    using ReadStatus = std::function<GitWorktreeStatus(const std::string& repository)>;

    explicit GitStatusChecker(ReadStatus readStatus = runGitStatus);

    void setAccess(ScanAccess access);
    // Empties the cache and starts a new session: reads still running for
    // the old session are dropped when they end.
    void clearSessionCache();

    // The status of every folder, keyed by its standardized path. Blocks
    // while repositories are read (at most four at once).
    std::map<std::string, GitWorktreeStatus> cleanupStatuses(const std::vector<std::string>& paths);

    // "--no-optional-locks", "-c", "core.fsmonitor=false", "-c",
    // "core.hooksPath=/dev/null": after "-C" and the repository in every git
    // command line.
    static const std::vector<std::string>& untrustedRepositoryArguments();

    // The blocking read of one repository with the live developer-tools check
    // (here: the system's git is installed).
    static GitWorktreeStatus runGitStatus(const std::string& repository);
    // The blocking read: `unknown` without developer tools, with submodules,
    // with the repository's own filters, or when git fails or takes longer
    // than 60 seconds; otherwise `dirty` when git reports any change.
    // Git's reads leave the access times of the repository's files as they
    // were (AccessTimeSnapshot).
    static GitWorktreeStatus invokeGit(const std::string& repository,
                                       const std::function<bool()>& developerDirectoryExists);
    // Whether the repository's own (not the user's global or the system's)
    // configuration defines a content filter; nothing when git cannot tell.
    static std::optional<bool> repositoryDefinesFilters(const std::string& repository);

    // The environment git runs with: this process's, without GIT_* variables.
    static std::map<std::string, std::string> gitEnvironment();

    // The repository's filters checked, then its status, by git; the access
    // times git's reads move are left as they are.
    static GitWorktreeStatus readWithGit(const std::string& repository);

  private:
    void fetchMissingRepoStatuses(const std::vector<std::string>& repositories);

    ReadStatus readStatus_;
    std::mutex lock_;
    std::map<std::string, GitWorktreeStatus> cache_;
    ScanAccess access_ = ScanAccess::full;
    long session_ = 0;
};

}  // namespace vorlo

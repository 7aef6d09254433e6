#include "core/Developer/GitStatusChecker.hpp"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>

#include "core/Developer/GitRepositoryFinder.hpp"
#include "core/Developer/GitWarningPolicy.hpp"
#include "core/Safety/ProtectedLocations.hpp"
#include "core/Utilities/Executor.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "core/Utilities/TextLines.hpp"
#include "platform/DeveloperTools/DeveloperTools.hpp"
#include "platform/FileSystem/AccessTimeSnapshot.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kReadsAtOnce = 4;
constexpr double kStatusTimeout = 60;
constexpr double kConfigTimeout = 10;

std::string gitPath() {
    return Locations::resolve("/usr/bin/git");
}

std::vector<std::string> gitArguments(const std::string& repository,
                                      std::initializer_list<const char*> command) {
    std::vector<std::string> arguments = {"-C", repository};
    const auto& untrusted = GitStatusChecker::untrustedRepositoryArguments();
    arguments.insert(arguments.end(), untrusted.begin(), untrusted.end());
    arguments.insert(arguments.end(), command.begin(), command.end());
    return arguments;
}

// The repository, and its git folder (standardized) where that lies
// elsewhere (a linked worktree's).
std::vector<std::string> foldersGitReads(const std::string& repository,
                                         const std::optional<std::string>& gitFolder) {
    std::vector<std::string> folders = {repository};
    if (gitFolder && !PathContainment::isSameOrInside(*gitFolder, repository)) {
        folders.push_back(*gitFolder);
    }
    return folders;
}

// The folders of git's own that the snapshot leaves out: its loose objects
// (`objects/` and two hex digits), where a status reads only the commit
// checked out and its top tree (git's own records, written and read by git
// alone and named by their contents, not files anyone uses; walking their
// hundreds of folders would cost more than git's whole read), and its hooks,
// which never run here.
std::set<std::string> foldersLeftToGit(const std::optional<std::string>& gitFolder) {
    std::set<std::string> folders;
    if (!gitFolder) {
        return folders;
    }
    folders.insert(*gitFolder + "/hooks");
    const std::string objects = *gitFolder + "/objects/";
    constexpr std::string_view kHex = "0123456789abcdef";
    for (const char high : kHex) {
        for (const char low : kHex) {
            folders.insert(objects + high + low);
        }
    }
    return folders;
}

std::string parentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

}  // namespace

GitStatusChecker::GitStatusChecker(ReadStatus readStatus) : readStatus_(std::move(readStatus)) {}

void GitStatusChecker::setAccess(ScanAccess access) {
    std::lock_guard guard(lock_);
    access_ = access;
}

void GitStatusChecker::clearSessionCache() {
    std::lock_guard guard(lock_);
    cache_.clear();
    ++session_;
}

const std::vector<std::string>& GitStatusChecker::untrustedRepositoryArguments() {
    static const std::vector<std::string> arguments = {
        "--no-optional-locks", "-c", "core.fsmonitor=false", "-c", "core.hooksPath=/dev/null"};
    return arguments;
}

std::map<std::string, GitWorktreeStatus> GitStatusChecker::cleanupStatuses(
    const std::vector<std::string>& paths) {
    const std::string home = PathContainment::standardized(StandardFolders::home());
    ScanAccess access;
    {
        std::lock_guard guard(lock_);
        access = access_;
    }
    std::map<std::string, GitWorktreeStatus> result;
    std::map<std::string, std::string> repositoryOfFolder;
    std::set<std::string> toRead;
    for (const auto& path : paths) {
        const std::string folder = PathContainment::standardized(path);
        repositoryOfFolder.erase(folder);
        if (GitWarningPolicy::isRebuildableFolder(folder)) {
            result[folder] = GitWorktreeStatus::clean;
            continue;
        }
        const auto repository = GitRepositoryFinder::enclosingRepository(folder);
        if (!repository || parentOf(folder) != *repository) {
            // Outside any repository, the root itself, or deeper than its
            // first level: nothing there needs a check.
            result[folder] = GitWorktreeStatus::clean;
            continue;
        }
        if (*repository == home) {
            result[folder] = GitWorktreeStatus::unknown;
            continue;
        }
        if (access == ScanAccess::limited) {
            const auto gitFolder = GitRepositoryFinder::gitDirectory(*repository);
            if (!ProtectedLocations::isReadable(*repository + "/.git", ScanAccess::limited, home) ||
                !gitFolder ||
                !ProtectedLocations::isReadable(*gitFolder, ScanAccess::limited, home)) {
                result[folder] = GitWorktreeStatus::unknown;
                continue;
            }
        }
        repositoryOfFolder[folder] = *repository;
        toRead.insert(*repository);
    }
    fetchMissingRepoStatuses({toRead.begin(), toRead.end()});
    std::lock_guard guard(lock_);
    for (const auto& [folder, repository] : repositoryOfFolder) {
        const auto cached = cache_.find(repository);
        result[folder] = cached == cache_.end() ? GitWorktreeStatus::unknown : cached->second;
    }
    return result;
}

void GitStatusChecker::fetchMissingRepoStatuses(const std::vector<std::string>& repositories) {
    std::vector<std::string> pending;
    long session;
    {
        std::lock_guard guard(lock_);
        for (const auto& repository : repositories) {
            if (cache_.count(repository) == 0) {
                pending.push_back(repository);
            }
        }
        session = session_;
    }
    if (pending.empty()) {
        return;
    }
    bool sessionChanged = false;
    auto worker = [&] {
        while (true) {
            std::string repository;
            {
                std::lock_guard guard(lock_);
                if (sessionChanged || pending.empty()) {
                    return;
                }
                repository = pending.back();
                pending.pop_back();
            }
            const GitWorktreeStatus status = readStatus_(repository);
            std::lock_guard guard(lock_);
            if (session_ != session) {
                // A clear came in meanwhile: drop this and read nothing more.
                sessionChanged = true;
                return;
            }
            cache_[repository] = status;
        }
    };
    const std::size_t workers = std::min(kReadsAtOnce, pending.size());
    // Each read waits on a git process: the blocking pool gives it a worker
    // of its own.
    TaskGroup readers(Executor::blocking());
    for (std::size_t i = 0; i < workers; ++i) {
        readers.run(worker);
    }
    readers.wait();
}

GitWorktreeStatus GitStatusChecker::runGitStatus(const std::string& repository) {
    return invokeGit(repository, [] { return DeveloperTools::gitIsAvailable(); });
}

GitWorktreeStatus GitStatusChecker::invokeGit(
    const std::string& repository, const std::function<bool()>& developerDirectoryExists) {
    if (!developerDirectoryExists()) {
        return GitWorktreeStatus::unknown;
    }
    std::error_code error;
    if (fs::exists(fs::symlink_status(repository + "/.gitmodules", error))) {
        return GitWorktreeStatus::unknown;
    }
    // Git reads the project's files (its own records, and the contents of
    // files whose status it cannot trust): their access times go back to
    // what they were once it is done.
    auto gitFolder = GitRepositoryFinder::gitDirectory(repository);
    if (gitFolder) {
        gitFolder = PathContainment::standardized(*gitFolder);
    }
    const AccessTimeSnapshot accessTimes(foldersGitReads(repository, gitFolder),
                                         AccessTimeSnapshot::defaultMaxFiles,
                                         foldersLeftToGit(gitFolder));
    const auto status = readWithGit(repository);
    accessTimes.restore();
    return status;
}

GitWorktreeStatus GitStatusChecker::readWithGit(const std::string& repository) {
    const auto filters = repositoryDefinesFilters(repository);
    if (!filters || *filters) {
        return GitWorktreeStatus::unknown;
    }
    // Putting the access times back moves the files' change times, and a
    // status that cannot refresh the index (no optional locks) would then
    // read every such file again at every scan: git leaves change times out
    // of what tells it a file may have changed.
    const auto output =
        ProcessRunner::run(gitPath(),
                           gitArguments(repository, {"-c", "core.trustctime=false", "status",
                                                     "--porcelain", "--ignore-submodules=all"}),
                           kStatusTimeout, gitEnvironment());
    if (!output || !output->succeeded()) {
        return GitWorktreeStatus::unknown;
    }
    return trimmingWhitespaceAndNewlines(output->stdoutText()).empty() ? GitWorktreeStatus::clean
                                                                       : GitWorktreeStatus::dirty;
}

std::optional<bool> GitStatusChecker::repositoryDefinesFilters(const std::string& repository) {
    const auto output = ProcessRunner::run(
        gitPath(),
        gitArguments(repository,
                     {"config", "--show-scope", "--includes", "--get-regexp", "^filter\\."}),
        kConfigTimeout, gitEnvironment());
    if (!output || output->timedOut) {
        return std::nullopt;
    }
    if (output->status == 1) {
        if (output->stdout_.empty()) {
            return false;
        }
        return std::nullopt;
    }
    if (output->status != 0) {
        return std::nullopt;
    }
    const std::string text = output->stdoutText();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) {
            continue;
        }
        const std::string scope = line.substr(0, line.find('\t'));
        if (scope != "global" && scope != "system") {
            return true;
        }
    }
    return false;
}

std::map<std::string, std::string> GitStatusChecker::gitEnvironment() {
    std::map<std::string, std::string> environment = ProcessRunner::processEnvironment();
    std::erase_if(environment, [](const auto& entry) { return entry.first.starts_with("GIT_"); });
    return environment;
}

}  // namespace vorlo

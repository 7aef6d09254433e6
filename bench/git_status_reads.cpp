// Git's status reads of freshly committed repositories (100 of 400 files;
// arguments change both), as the Developer Tools scan asks them: first with
// and without the access-time snapshot, alternated, with their medians and
// ratio; then, after `touch -a` over every project file, three scans in a
// row with the snapshot, each with the files whose times it put back (their
// change times moved), and one more read without it, with the project files
// git read again (their access times moved). Run by scripts/bench.

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.hpp"
#include "SandboxHome.hpp"
#include "core/Developer/GitStatusChecker.hpp"
#include "support/GitFixture.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vorlo::bench;

// Builds committed repositories, then times git status reads of them in two ways, through
// invokeGit (with the snapshot) and through readWithGit (without it). The fresh comparison must
// run first, since the second part changes the project files' access times. That part takes the
// files' statuses before and after a scan and counts the times that differ. A moved change time
// shows that a file's times were set, a moved access time that it was read.
constexpr int kRounds = 5;
constexpr int kFolders = 8;

// Each path in projectFiles is also in allFiles, which the later subtraction relies on. Both are
// listed once, after the commits, so files that git makes during a scan are not followed.
struct Repositories {
    std::vector<std::string> roots;
    std::vector<std::string> projectFiles;  // outside .git
    std::vector<std::string> allFiles;
};

// A tv_nsec of UTIME_NOW or UTIME_OMIT passes through to the system call, so either time can be
// left as it is. A symbolic link gets the times itself, not its target.
bool setTimes(const std::string& path, struct timespec accessed, struct timespec modified) {
    const struct timespec times[2] = {accessed, modified};
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// Each repository's files were last changed an hour before their commit, as
// a project's files mostly are (so git's index vouches for them).
Repositories generate(const std::string& home, int count, int files) {
    Repositories made;
    const struct timespec hourAgo = {std::time(nullptr) - 3600, 0};
    for (int r = 0; r < count; ++r) {
        const std::string root = home + "/Projects/repo" + std::to_string(r);
        for (int f = 0; f < files; ++f) {
            const std::string folder = root + "/src/module" + std::to_string(f % kFolders);
            fs::create_directories(folder);
            const std::string file = folder + "/file" + std::to_string(f) + ".txt";
            std::FILE* out = std::fopen(file.c_str(), "w");
            if (out != nullptr) {
                std::fprintf(out, "line %d of repository %d\n", f, r);
                std::fclose(out);
            }
            // Has to come after fclose, as writing sets the modification time, and before git add,
            // which stores it in the index. Set later, it would no longer match and git would read
            // the content again.
            setTimes(file, hourAgo, hourAgo);
        }
        // The chain stops at the first command that fails, and the program ends there, so no
        // measurement runs on a half-made repository.
        if (vorlo::testing::runGit(root, {"init", "-q"}) != 0 ||
            vorlo::testing::runGit(root, {"add", "-A"}) != 0 ||
            vorlo::testing::runGit(root, {"commit", "-q", "-m", "first"}) != 0) {
            std::fprintf(stderr, "git could not make %s\n", root.c_str());
            std::exit(1);
        }
        made.roots.push_back(root);
    }
    for (const auto& root : made.roots) {
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_regular_file()) {
                const std::string path = entry.path().string();
                made.allFiles.push_back(path);
                if (path.find("/.git/") == std::string::npos) {
                    made.projectFiles.push_back(path);
                }
            }
        }
    }
    return made;
}

double scanWithSnapshot(const Repositories& repositories) {
    const auto start = Clock::now();
    for (const auto& root : repositories.roots) {
        vorlo::GitStatusChecker::invokeGit(root, [] { return true; });
    }
    return seconds(Clock::now() - start);
}

double scanWithoutSnapshot(const Repositories& repositories) {
    const auto start = Clock::now();
    for (const auto& root : repositories.roots) {
        vorlo::GitStatusChecker::readWithGit(root);
    }
    return seconds(Clock::now() - start);
}

// Entry i belongs to files[i]. An entry whose lstat fails keeps its zeros, so a file that vanishes
// between two calls counts as changed.
std::vector<struct stat> statuses(const std::vector<std::string>& files) {
    std::vector<struct stat> result(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        ::lstat(files[i].c_str(), &result[i]);
    }
    return result;
}

bool same(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The member pointer picks the time to compare. Entries are matched by index, so both lists must
// come from the same file list.
std::size_t countChanged(const std::vector<struct stat>& before,
                         const std::vector<struct stat>& after, struct timespec stat::*time) {
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        changed += same(before[i].*time, after[i].*time) ? 0 : 1;
    }
    return changed;
}

// One untimed read of each kind comes first. Alternating the timed ones spreads a change in the
// machine's load over both kinds.
void compareFresh(const Repositories& repositories) {
    scanWithoutSnapshot(repositories);
    scanWithSnapshot(repositories);
    std::vector<double> without;
    std::vector<double> with;
    for (int round = 0; round < kRounds; ++round) {
        without.push_back(scanWithoutSnapshot(repositories));
        with.push_back(scanWithSnapshot(repositories));
    }
    // Sorts its own copy. Five values give index 2, the third smallest: 0.9, 0.7, 1.1, 0.8, 1.0
    // gives 0.9.
    const auto middle = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("fresh repositories, median of %d alternated reads (load %.1f):\n", kRounds,
                loadAverage());
    std::printf("  without the snapshot  %7.3f s\n", middle(without));
    std::printf("  with the snapshot     %7.3f s  %5.2fx (aim: at most 1.30x)\n", middle(with),
                middle(with) / middle(without));
}

void scansAfterTouch(const Repositories& repositories) {
    for (const auto& file : repositories.projectFiles) {
        // The modification time stays, but the call moves the change time, which git's index also
        // compares by default, so git has to check the content again.
        setTimes(file, {0, UTIME_NOW}, {0, UTIME_OMIT});
    }
    std::printf("after touch -a over %zu project files (load %.1f):\n",
                repositories.projectFiles.size(), loadAverage());
    for (int scan = 1; scan <= 3; ++scan) {
        // Taken anew for each scan, so a count holds that scan's changes only, and outside the
        // timed call.
        const auto projectBefore = statuses(repositories.projectFiles);
        const auto allBefore = statuses(repositories.allFiles);
        const double time = scanWithSnapshot(repositories);
        const std::size_t project =
            countChanged(projectBefore, statuses(repositories.projectFiles), &stat::st_ctim);
        // With 405 changed files in all and 400 of them in the project, the line prints 5 as git's
        // own.
        const std::size_t all =
            countChanged(allBefore, statuses(repositories.allFiles), &stat::st_ctim);
        std::printf(
            "  scan %d with the snapshot  %7.3f s  put back %zu project files, %zu of "
            "git's own\n",
            scan, time, project, all - project);
    }
    // A read that sets no times back leaves the access times moved, so these are compared here
    // instead of change times. On a mount that records no access times the count stays 0.
    const auto before = statuses(repositories.projectFiles);
    const double time = scanWithoutSnapshot(repositories);
    std::printf("  a read without it         %7.3f s  git read %zu project files again\n", time,
                countChanged(before, statuses(repositories.projectFiles), &stat::st_atim));
}

}  // namespace

// Arguments: the number of repositories and of files in each.
int main(int argc, char** argv) {
    const SandboxHome sandbox;
    const int count = argc > 1 ? std::atoi(argv[1]) : 100;
    const int files = argc > 2 ? std::atoi(argv[2]) : 400;
    const auto generating = Clock::now();
    const Repositories repositories = generate(sandbox.dir() / "home", count, files);
    std::printf("%d repositories of %d files (%zu files with git's own; made in %.1f s)\n", count,
                files, repositories.allFiles.size(), seconds(Clock::now() - generating));
    compareFresh(repositories);
    scansAfterTouch(repositories);
    return 0;
}

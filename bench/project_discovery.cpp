// Project discovery over a generated home of 2,000 projects of several
// kinds (each with a build folder), spread over the usual code folders:
// the walk that finds the project roots alone, then the whole discovery with
// artefact collection, activity checks and sizing, beside the peer
// `find ... | xargs du -sk` over the same build folders. Prints the times.
// Run by scripts/bench.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.hpp"
#include "core/Composition/Composition.hpp"
#include "core/Developer/DevScanner.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/TempDir.hpp"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kProjects = 2000;
constexpr int kRounds = 5;

void touch(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd >= 0) {
        ::close(fd);
    }
}

// Everything last changed a year ago, so no project counts as worked on.
void age(const std::string& root) {
    const auto year = std::chrono::system_clock::now() - std::chrono::hours(24 * 365);
    const timespec stamp{std::chrono::system_clock::to_time_t(year), 0};
    const timespec times[2] = {stamp, stamp};
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        ::utimensat(AT_FDCWD, entry.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
}

void generate(const std::string& home) {
    const char* roots[] = {"Developer", "Projects", "Code", "src", "work"};
    struct Kind {
        const char* marker;
        const char* artefact;
    };
    const Kind kinds[] = {{"package.json", "node_modules/pkg/index.js"},
                          {"Cargo.toml", "target/debug/app"},
                          {"pyproject.toml", ".venv/lib/site.py"},
                          {"pom.xml", "target/classes/A.class"},
                          {"Package.swift", ".build/debug/app"}};
    for (int i = 0; i < kProjects; ++i) {
        const std::string group = std::string(roots[i % 5]) + "/group" + std::to_string(i / 50);
        const std::string project = home + "/" + group + "/project" + std::to_string(i);
        const Kind& kind = kinds[i % 5];
        touch(project + "/" + kind.marker);
        touch(project + "/" + kind.artefact);
        touch(project + "/src/main.txt");
        touch(project + "/README.md");
    }
    age(home);
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace

int main() {
    vorlo::testing::TempDir root;
    const std::string home = root.makeDir("home");
    vorlo::testing::ScopedEnv homeEnv("HOME", home);
    vorlo::testing::ScopedEnv dataEnv("XDG_DATA_HOME", root / "data");
    vorlo::testing::ScopedEnv configEnv("XDG_CONFIG_HOME", root / "config");
    vorlo::UserDefaults::setStandardForTesting(
        std::make_shared<vorlo::UserDefaults>(root / "defaults.json"));
    // The gate reads the home once, when the live rules are installed.
    vorlo::Composition::installLive();

    const auto generating = Clock::now();
    generate(home);
    std::printf("generated %d projects in %.2f s\n", kProjects, seconds(Clock::now() - generating));

    std::vector<double> walks;
    std::size_t roots = 0;
    std::size_t groups = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto walkStart = Clock::now();
        roots = vorlo::DevScanner::findProjectRoots(vorlo::DevScanner::projectSearchRoots(home),
                                                    home, vorlo::ScanAccess::full, 4, {})
                    .size();
        walks.push_back(seconds(Clock::now() - walkStart));
    }
    std::sort(walks.begin(), walks.end());
    std::printf("walk:      %zu project roots, median %.3f s (best %.3f s)\n", roots,
                walks[walks.size() / 2], walks.front());

    const double discovery = vorlo::bench::median(kRounds, [&] {
        groups = vorlo::DevScanner::discoverProjects(vorlo::ScanAccess::full, 4, std::nullopt, home,
                                                     nullptr, {}, {})
                     .size();
    });
    const auto peer = vorlo::bench::medianPeer(
        kRounds, "find '" + home +
                     "' -type d \\( -name node_modules -o -name target -o -name .venv -o -name "
                     ".build \\) -prune -print0 | xargs -0 du -sk");
    std::printf("discovery: %zu project groups collected, checked and sized, median %.3f s\n",
                groups, discovery);
    std::printf("peer:      find | xargs du -sk, median %.3f s\n", peer.seconds);
    std::printf("ratio:     %.2fx the peer\n", discovery / peer.seconds);
    vorlo::UserDefaults::setStandardForTesting(nullptr);
    return 0;
}

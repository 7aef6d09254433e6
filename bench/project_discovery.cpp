// Project discovery over generated homes of projects of several kinds (each
// with a build folder), spread over the usual code folders: 2,000 and 10,000
// small projects, and 2,000 projects with 100 files in each build folder. For
// each: the walk that finds the project roots alone, then the whole discovery
// with artefact collection, activity checks and sizing, beside the peer
// `find ... | xargs du -sk` over the same build folders, in the same run.
// Prints the times and the machine's load. Run by scripts/bench.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

constexpr int kRounds = 5;

struct Setup {
    int projects;
    // Extra files in each build folder, besides its one artefact file.
    int buildFiles;
};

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

void generate(const std::string& home, const Setup& setup) {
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
    for (int i = 0; i < setup.projects; ++i) {
        const std::string group = std::string(roots[i % 5]) + "/group" + std::to_string(i / 50);
        const std::string project = home + "/" + group + "/project" + std::to_string(i);
        const Kind& kind = kinds[i % 5];
        touch(project + "/" + kind.marker);
        touch(project + "/" + kind.artefact);
        touch(project + "/src/main.txt");
        touch(project + "/README.md");
        const std::string build = project + "/" + fs::path(kind.artefact).begin()->string();
        for (int f = 0; f < setup.buildFiles; ++f) {
            touch(build + "/generated/file" + std::to_string(f) + ".o");
        }
    }
    age(home);
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void run(const Setup& setup, const std::string& home, const vorlo::DeletionGate& gate) {
    fs::remove_all(home);
    fs::create_directories(home);
    const auto generating = Clock::now();
    generate(home, setup);
    std::printf("\n%d projects, %d files in each build folder (generated in %.2f s)\n",
                setup.projects, setup.buildFiles + 1, seconds(Clock::now() - generating));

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

    // Discovery and peer take turns, so a burst of load on the shared machine
    // falls on both.
    std::vector<double> ours;
    std::vector<double> peers;
    std::vector<double> ourCpu;
    std::vector<double> peerCpu;
    const std::string peerCommand =
        "find '" + home +
        "' -type d \\( -name node_modules -o -name target -o -name .venv -o -name "
        ".build \\) -prune -print0 | xargs -0 du -sk";
    // The groups are streamed as the app receives them; the peak is the
    // memory discovery adds to the process.
    vorlo::bench::resetOwnPeak();
    const double peakBefore = vorlo::bench::ownPeakMiB();
    double peerPeak = 0;
    for (int round = 0; round < kRounds; ++round) {
        const double cpuBefore = vorlo::bench::ownCpuSeconds();
        ours.push_back(vorlo::bench::median(1, [&] {
            groups = 0;
            vorlo::DeveloperScanContinuation continuation(
                [&groups](const vorlo::DeveloperScanEvent&) { ++groups; });
            vorlo::DevScanner::discoverProjects(vorlo::ScanAccess::full, 4, std::nullopt, home,
                                                &continuation, {}, {}, gate);
        }));
        ourCpu.push_back(vorlo::bench::ownCpuSeconds() - cpuBefore);
        const auto peer = vorlo::bench::runPeer(peerCommand);
        peers.push_back(peer.seconds);
        peerCpu.push_back(peer.cpuSeconds);
        peerPeak = std::max(peerPeak, peer.peakMiB);
    }
    const double ourPeak = vorlo::bench::ownPeakMiB() - peakBefore;
    auto middle = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double discovery = middle(ours);
    const double peer = middle(peers);
    std::printf(
        "discovery: %zu project groups sent, checked and sized, median %.3f s "
        "(%.3f s of CPU)\n",
        groups, discovery, middle(ourCpu));
    std::printf("peer:      find | xargs du -sk, median %.3f s (%.3f s of CPU)\n", peer,
                middle(peerCpu));
    std::printf("memory:    discovery %.1f MiB more at its peak, peer %.1f MiB peak\n", ourPeak,
                peerPeak);
    std::printf("ratio:     %.2fx the peer (load average %.2f)\n", discovery / peer,
                vorlo::bench::loadAverage());
}

}  // namespace

// With arguments (projects, files per build folder) one setup runs alone;
// a third argument N runs only the discovery (or, with a fourth argument
// "walk", only the walk that finds the project roots), N times, after a pause
// of two seconds in which a profiler can attach, and prints "done" a second
// before the tree is removed.
int main(int argc, char** argv) {
    vorlo::testing::TempDir root;
    const std::string home = root / "home";
    vorlo::testing::ScopedEnv homeEnv("HOME", home);
    vorlo::testing::ScopedEnv dataEnv("XDG_DATA_HOME", root / "data");
    vorlo::testing::ScopedEnv configEnv("XDG_CONFIG_HOME", root / "config");
    vorlo::UserDefaults::setStandardForTesting(
        std::make_shared<vorlo::UserDefaults>(root / "defaults.json"));
    fs::create_directories(home);
    // Every setup is generated afresh in that one home, and asks one live gate.
    const vorlo::DeletionGate gate(vorlo::Composition::liveSafetyRules());
    std::vector<Setup> setups = {{2000, 0}, {10000, 0}, {2000, 100}};
    if (argc > 2) {
        setups = {{std::atoi(argv[1]), std::atoi(argv[2])}};
    }
    if (argc > 3) {
        const bool walkOnly = argc > 4 && std::string(argv[4]) == "walk";
        generate(home, setups.front());
        std::printf("generated; pid %d\n", static_cast<int>(::getpid()));
        std::fflush(stdout);
        ::sleep(2);
        for (int i = 0; i < std::atoi(argv[3]); ++i) {
            const double cpu = vorlo::bench::ownCpuSeconds();
            const auto started = Clock::now();
            if (walkOnly) {
                vorlo::DevScanner::findProjectRoots(vorlo::DevScanner::projectSearchRoots(home),
                                                    home, vorlo::ScanAccess::full, 4, {});
            } else {
                vorlo::DeveloperScanContinuation continuation(
                    [](const vorlo::DeveloperScanEvent&) {});
                vorlo::DevScanner::discoverProjects(vorlo::ScanAccess::full, 4, std::nullopt, home,
                                                    &continuation, {}, {}, gate);
            }
            std::printf("run %d: %.3f s (%.3f s of CPU)\n", i + 1, seconds(Clock::now() - started),
                        vorlo::bench::ownCpuSeconds() - cpu);
            std::fflush(stdout);
        }
        std::printf("done\n");
        std::fflush(stdout);
        ::sleep(1);  // the profiler stops before the tree is removed
        return 0;
    }
    for (const Setup& setup : setups) {
        run(setup, home, gate);
    }
    vorlo::UserDefaults::setStandardForTesting(nullptr);
    return 0;
}

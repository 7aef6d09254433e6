// Sizes one generated tree of a million files (GLIMBROOK_BENCH_FILES changes
// the count) in-process, and the same tree with `du -sk` and `gdu -n -s`
// (when installed; scripts/bench installs it), and prints their wall times and
// peak memory side by side. Run by scripts/bench.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchSupport.hpp"
#include "core/Utilities/Executor.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "support/TempDir.hpp"

namespace {

using namespace vorlo::bench;

constexpr int kRounds = 5;
constexpr int kFilesPerLeaf = 100;
constexpr int kLeavesPerMiddle = 100;

// Folders of 100 files, 100 folders to a middle folder; one file in 25 has
// content, the rest are empty (so a million files fit in little space).
int generate(const std::string& root, int files) {
    const std::string content(5000, 'x');
    int made = 0;
    for (int leaf = 0; made < files; ++leaf) {
        const std::string folder = root + "/m" + std::to_string(leaf / kLeavesPerMiddle) + "/l" +
                                   std::to_string(leaf % kLeavesPerMiddle);
        std::filesystem::create_directories(folder);
        for (int f = 0; f < kFilesPerLeaf && made < files; ++f, ++made) {
            const std::string file = folder + "/f" + std::to_string(f);
            const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
            if (fd < 0) {
                continue;
            }
            if (made % 25 == 0 && ::write(fd, content.data(), content.size()) < 0) {
                std::perror("write");
            }
            ::close(fd);
        }
    }
    return made;
}

void report(const char* name, double seconds, double peakMiB, double reference) {
    std::printf("  %-34s %8.3f s  %8.1f MiB peak  %5.2fx du\n", name, seconds, peakMiB,
                seconds / reference);
}

}  // namespace

int main() {
    const char* requested = std::getenv("GLIMBROOK_BENCH_FILES");
    const int files = requested ? std::atoi(requested) : 1'000'000;
    vorlo::testing::TempDir dir;
    const std::string root = dir / "tree";
    const auto generating = Clock::now();
    const int made = generate(root, files);
    std::printf("tree: %d files in %s (generated in %.1f s), %zu workers\n", made, root.c_str(),
                seconds(Clock::now() - generating), vorlo::Executor::shared().workerCount());

    runPeer("du -sk '" + root + "'");  // warms the cache
    const PeerRun du = medianPeer(kRounds, "du -sk '" + root + "'");
    const PeerRun gdu = medianPeer(kRounds, "gdu -n -s '" + root + "'");

    resetOwnPeak();
    const double before = ownPeakMiB();
    std::int64_t bytes = 0;
    const double ours =
        median(kRounds, [&] { bytes = vorlo::FolderSizing::directoryByteSize(root); });
    const double oursPeak = ownPeakMiB() - before;
    std::int64_t walked = 0;
    const double walk =
        median(kRounds, [&] { walked = vorlo::FolderSizing::walkedSize(root, false).bytes; });

    std::printf("median of %d warm runs:\n", kRounds);
    report("du -sk (peer)", du.seconds, du.peakMiB, du.seconds);
    if (gdu.ran) {
        report("gdu -n -s (peer)", gdu.seconds, gdu.peakMiB, du.seconds);
    } else {
        std::printf("  gdu -n -s (peer)                   not installed\n");
    }
    report("directoryByteSize (as du -skl)", ours, oursPeak, du.seconds);
    std::printf("  %-34s %8.3f s  (regular files only)\n", "walkedSize", walk);
    std::printf("bytes: directoryByteSize %lld, walkedSize %lld\n", static_cast<long long>(bytes),
                static_cast<long long>(walked));
    std::printf("(our peak is this process's growth while sizing, on top of %.1f MiB)\n", before);
    return 0;
}

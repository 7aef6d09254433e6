// Measures a generated home folder of a million files (GLIMBROOK_BENCH_FILES
// changes the count) with the everything-else walk, and the same folder with
// `du -sk` and `gdu -n -s` (when installed; scripts/bench installs it), and
// prints wall time and peak memory side by side. Run by scripts/bench.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchSupport.hpp"
#include "core/StorageOverview/EverythingElseMeasurer.hpp"
#include "support/TempDir.hpp"

namespace {

using namespace vorlo::bench;

// Builds a tree in a temporary folder, then times command-line tools and the in-process walk over
// it, taking a median for each. The tree comes first and one untimed run follows it, so the timed
// runs read a warm cache. The walk's peak memory is this process's growth since a reset made just
// before it, which leaves generation out. The du time is the reference for each ratio in the
// table.
constexpr int kRounds = 3;

// Spreads the files over the places the walk measures: caches, documents,
// code folders, hidden folders and the rest of the Library.
int generate(const std::string& home, int files) {
    const char* places[] = {"Library/Caches", "Documents",          "Projects",
                            ".cache",         "Library/Developer",  "Library/Application Support",
                            "Downloads",      "Library/Preferences"};
    const std::string content(5000, 'x');
    int made = 0;
    for (int leaf = 0; made < files; ++leaf) {
        // For leaf 325: 325 % 8 is 5, so Library/Application Support; 325 / 8 is 40 and 40 % 40 is
        // 0, so top0; the last folder is l325. The leaf number does not repeat, so neither does a
        // folder.
        const std::string folder = home + "/" + places[leaf % 8] + "/top" +
                                   std::to_string(leaf / 8 % 40) + "/l" + std::to_string(leaf);
        std::filesystem::create_directories(folder);
        for (int f = 0; f < 100 && made < files; ++f, ++made) {
            const std::string file = folder + "/f" + std::to_string(f);
            const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
            if (fd < 0) {
                // The loop step still runs ++made, so files that cannot be opened do not keep the
                // outer loop going for ever.
                continue;
            }
            // Files 0, 25, 50 and so on get 5,000 bytes, which is 200 MB for a million files. For
            // the others the first test fails and the write is skipped.
            if (made % 25 == 0 && ::write(fd, content.data(), content.size()) < 0) {
                std::perror("write");
            }
            ::close(fd);
        }
    }
    return made;
}

void report(const char* name, double seconds, double peakMiB, double reference) {
    std::printf("  %-30s %8.3f s  %8.1f MiB peak  %5.2fx du\n", name, seconds, peakMiB,
                seconds / reference);
}

}  // namespace

int main() {
    const char* requested = std::getenv("GLIMBROOK_BENCH_FILES");
    const int files = requested ? std::atoi(requested) : 1'000'000;
    vorlo::testing::TempDir dir;
    const std::string home = dir / "Users/me";
    const int made = generate(home, files);
    std::printf("home: %d files in %s\n", made, home.c_str());

    runPeer("du -sk '" + home + "'");  // warms the cache
    const PeerRun du = medianPeer(kRounds, "du -sk '" + home + "'");
    const PeerRun gdu = medianPeer(kRounds, "gdu -n -s '" + home + "'");

    vorlo::EverythingElseMeasurer measurer;
    vorlo::EverythingElseMeasurer::Request request;
    request.access = vorlo::ScanAccess::full;
    request.home = home;
    request.steamLibraries = std::vector<std::string>{};
    request.otherUserHomes = std::vector<std::string>{};
    request.usersFolder = dir / "Users";
    request.readsSystemVolume = false;
    resetOwnPeak();
    const double before = ownPeakMiB();
    std::int64_t measuredBytes = 0;
    const double ours = median(kRounds, [&] {
        // Each round starts from zero, so the printed figure is one walk's and not the sum of
        // three.
        measuredBytes = 0;
        auto stream = measurer.measureStream(request, [&](vorlo::EverythingElseMeasureEvent e) {
            if (auto* m = std::get_if<vorlo::EverythingElseMeasureEvent::Measured>(&e.value)) {
                measuredBytes += m->result.totalBytes();
            }
        });
        // The callback holds a reference to measuredBytes, and the timed round has to last until
        // the walk is over.
        stream->wait();
    });
    const double oursPeak = ownPeakMiB() - before;

    std::printf("median of %d warm runs:\n", kRounds);
    report("du -sk (peer)", du.seconds, du.peakMiB, du.seconds);
    if (gdu.ran) {
        report("gdu -n -s (peer)", gdu.seconds, gdu.peakMiB, du.seconds);
    } else {
        std::printf("  gdu -n -s (peer)               not installed\n");
    }
    report("everything-else walk", ours, oursPeak, du.seconds);
    std::printf("bytes measured: %lld (roots overlap: the breakdown counts them once)\n",
                static_cast<long long>(measuredBytes));
    return 0;
}

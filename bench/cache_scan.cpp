// The whole scan of a generated Mac-shaped home of over 100,000 files: the
// general cache scan, the developer scan and project discovery, side by side
// as the app runs them, against one `du -sk` of the same home.
//
// Prints the files generated, the rows and sizes the scans streamed, their
// wall time and peak memory, and the ratio to the disk-usage run.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "BenchSupport.hpp"
#include "core/Caches/CacheScanner.hpp"
#include "core/Composition/CoreServices.hpp"
#include "core/Developer/DevScanner.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Fills a temporary home with small files, points the environment at it, and times three event
// streams that scan it at once. The fill helper makes folders and keeps a running file count,
// which generateHome returns for the report. A disk-usage run comes before the scan, so both read
// a warm cache. The stream callbacks add to counters shared under one mutex; each round clears
// them before it starts the streams, so the printed counts are those of the last round.
constexpr int kCacheApps = 250;
constexpr int kFilesPerCacheApp = 400;  // 100,000 files in Library/Caches
constexpr int kChromiumApps = 20;
constexpr int kFilesPerChromiumCache = 50;  // 2 caches each: 2,000 more
constexpr int kLogFolders = 40;
constexpr int kFilesPerLog = 25;  // 1,000 more
constexpr int kProjects = 200;
constexpr int kFilesPerDependencyFolder = 20;  // 4,000 more
constexpr int kDeveloperCacheFiles = 2000;     // 2,000 more

// Files are named f0 to f(count - 1) and hold a short text, so none is meant to be empty. The
// count is added to total, not stored in it, so one counter can run through many calls.
void fill(const fs::path& folder, int count, std::size_t& total) {
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        std::ofstream(folder / ("f" + std::to_string(i)), std::ios::binary) << "cache entry " << i;
    }
    total += static_cast<std::size_t>(count);
}

std::size_t generateHome(const fs::path& home) {
    std::size_t files = 0;
    for (int app = 0; app < kCacheApps; ++app) {
        const auto folder = home / "Library/Caches" / ("com.example.app" + std::to_string(app));
        // Spread each app's files over a few subfolders, as real caches do.
        for (int part = 0; part < 4; ++part) {
            // 400 files over 4 parts is 100 in each. The division drops a remainder, so the number
            // per app has to be a multiple of 4 for the total to hold.
            fill(folder / ("part" + std::to_string(part)), kFilesPerCacheApp / 4, files);
        }
    }
    for (int app = 0; app < kChromiumApps; ++app) {
        const auto folder =
            home / "Library/Application Support" / ("Electron" + std::to_string(app));
        fs::create_directories(folder);
        // This file and each project's package.json are written without fill, so these 220 (20 +
        // 200) are not in the returned count, which comes to 109,000.
        std::ofstream(folder / "Local State") << "{}";
        fill(folder / "GPUCache", kFilesPerChromiumCache, files);
        fill(folder / "Code Cache", kFilesPerChromiumCache, files);
    }
    for (int log = 0; log < kLogFolders; ++log) {
        fill(home / "Library/Logs" / ("Tool" + std::to_string(log)), kFilesPerLog, files);
    }
    fill(home / ".npm/_cacache/content-v2", kDeveloperCacheFiles / 2, files);
    fill(home / ".gradle/caches/modules-2", kDeveloperCacheFiles / 2, files);
    const auto yearAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    for (int project = 0; project < kProjects; ++project) {
        const auto folder = home / "Projects" / ("web" + std::to_string(project));
        fs::create_directories(folder);
        std::ofstream(folder / "package.json") << "{}";
        fill(folder / "node_modules/pkg", kFilesPerDependencyFolder, files);
        // Ages the project only after its last file is written, because creating a file sets its
        // folder's modification time to now.
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            fs::last_write_time(entry.path(), yearAgo);
        }
        // The iterator yields what is inside the folder but not the folder itself.
        fs::last_write_time(folder, yearAgo);
    }
    return files;
}

}  // namespace

int main() {
    vorlo::testing::TempDir home;
    vorlo::testing::TempDir data;
    vorlo::testing::ScopedEnv homeEnv("HOME", home.path());
    vorlo::testing::ScopedEnv dataEnv("XDG_DATA_HOME", data.path());
    vorlo::testing::ScopedEnv configEnv("XDG_CONFIG_HOME", data / "config");
    vorlo::Bundle::setResourcesDirectoryForTesting(std::string(GLIMBROOK_SOURCE_DIR) +
                                                   "/resources");

    std::printf("generating the home folder...\n");
    const std::size_t files = generateHome(home.path());

    vorlo::CacheScanner scanner([&home](const std::string& path) {
        return vorlo::PathContainment::isInside(path, home.path());
    });
    // Built after the environment guards, so a service that reads HOME while it is made finds the
    // generated home.
    auto developer = vorlo::Composition::CoreServices::live().devScanner();
    // One lock for the three callbacks, since the streams overlap and the counters are plain
    // integers.
    std::mutex mutex;
    std::size_t cacheRows = 0;
    std::size_t cacheSizes = 0;
    std::int64_t cacheBytes = 0;
    std::size_t developerEvents = 0;
    std::size_t projectGroups = 0;

    vorlo::bench::runPeer("du -sk '" + home.path() + "'");  // warms the cache
    const vorlo::bench::PeerRun du = vorlo::bench::medianPeer(5, "du -sk '" + home.path() + "'");

    // Reset after generation, so memory used to build the home does not count as the scan's.
    vorlo::bench::resetOwnPeak();
    const double before = vorlo::bench::ownPeakMiB();
    const double scan = vorlo::bench::median(5, [&] {
        // The previous round waited for its three streams, so none is running here and the
        // counters can be cleared without the lock.
        cacheRows = cacheSizes = developerEvents = projectGroups = 0;
        cacheBytes = 0;
        auto caches = scanner.scanGeneralStream(
            vorlo::ScanAccess::full, [&](const vorlo::CacheScanEvent& event) {
                std::lock_guard lock(mutex);
                if (event.asFound() != nullptr) {
                    ++cacheRows;
                } else if (const auto* size = event.asSizeResolved()) {
                    ++cacheSizes;
                    cacheBytes += size->sizeBytes;
                }
            });
        auto tools =
            developer->scanDevToolsStream(vorlo::ScanAccess::full, [&](vorlo::DeveloperScanEvent) {
                std::lock_guard lock(mutex);
                ++developerEvents;
            });
        auto projects = developer->discoverProjectsStream(vorlo::ScanAccess::full,
                                                          [&](vorlo::DeveloperScanEvent) {
                                                              std::lock_guard lock(mutex);
                                                              ++projectGroups;
                                                          });
        // The streams are all started before the first wait, so they overlap; waiting after each
        // start would run them one after another. The waits also make the timed round cover the
        // whole scan.
        caches->wait();
        tools->wait();
        projects->wait();
    });
    // The highest growth over the five rounds together, not a median like the time.
    const double peak = vorlo::bench::ownPeakMiB() - before;

    std::printf("files generated:          %zu\n", files);
    std::printf("cache rows:               %zu, %zu sizes (%.1f MiB)\n", cacheRows, cacheSizes,
                cacheBytes / 1048576.0);
    std::printf("developer events:         %zu; project groups: %zu\n", developerEvents,
                projectGroups);
    std::printf("whole scan, median of 5:  %.3f s, %.1f MiB peak growth (on %.1f MiB)\n", scan,
                peak, before);
    std::printf("du -sk of the home (peer): %.3f s, %.1f MiB peak\n", du.seconds, du.peakMiB);
    std::printf("scan / du ratio:          %.2f\n", scan / du.seconds);
    return 0;
}

// A full general cache scan of a generated home of well over 100,000 files,
// against one `du -sk` run over the same folders.
//
// Prints the files generated, the rows and sizes the scan streamed, the scan's
// time per 10,000 files and its ratio to the single disk-usage run.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/Caches/CacheScanner.hpp"
#include "core/Composition/Composition.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kCacheApps = 250;
constexpr int kFilesPerCacheApp = 400;  // 100,000 files in Library/Caches
constexpr int kChromiumApps = 20;
constexpr int kFilesPerChromiumCache = 50;  // 2 caches each: 2,000 more
constexpr int kLogFolders = 40;
constexpr int kFilesPerLog = 25;  // 1,000 more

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
            fill(folder / ("part" + std::to_string(part)), kFilesPerCacheApp / 4, files);
        }
    }
    for (int app = 0; app < kChromiumApps; ++app) {
        const auto folder =
            home / "Library/Application Support" / ("Electron" + std::to_string(app));
        fs::create_directories(folder);
        std::ofstream(folder / "Local State") << "{}";
        fill(folder / "GPUCache", kFilesPerChromiumCache, files);
        fill(folder / "Code Cache", kFilesPerChromiumCache, files);
    }
    for (int log = 0; log < kLogFolders; ++log) {
        fill(home / "Library/Logs" / ("Tool" + std::to_string(log)), kFilesPerLog, files);
    }
    return files;
}

}  // namespace

int main() {
    vorlo::Composition::installLive();
    vorlo::testing::TempDir home;
    vorlo::testing::TempDir data;
    vorlo::testing::ScopedEnv homeEnv("HOME", home.path());
    vorlo::testing::ScopedEnv dataEnv("XDG_DATA_HOME", data.path());
    vorlo::Bundle::setResourcesDirectoryForTesting(std::string(GLIMBROOK_SOURCE_DIR) +
                                                   "/resources");

    std::printf("generating the home folder...\n");
    const std::size_t files = generateHome(home.path());

    vorlo::CacheScanner scanner([&home](const std::string& path) {
        return vorlo::PathContainment::isInside(path, home.path());
    });
    std::mutex mutex;
    std::vector<std::string> sized;
    std::size_t rows = 0;
    std::int64_t bytes = 0;
    const auto scanStart = Clock::now();
    auto stream =
        scanner.scanGeneralStream(vorlo::ScanAccess::full, [&](const vorlo::CacheScanEvent& event) {
            std::lock_guard lock(mutex);
            if (event.asFound() != nullptr) {
                ++rows;
            } else if (const auto* size = event.asSizeResolved()) {
                sized.push_back(size->path);
                bytes += size->sizeBytes;
            }
        });
    stream->wait();
    const double scanSeconds = std::chrono::duration<double>(Clock::now() - scanStart).count();

    std::vector<std::string> arguments{"-sk", "--"};
    arguments.insert(arguments.end(), sized.begin(), sized.end());
    const auto duStart = Clock::now();
    const auto du =
        vorlo::ProcessRunner::run(vorlo::Locations::resolve("/usr/bin/du"), arguments, 300);
    const double duSeconds = std::chrono::duration<double>(Clock::now() - duStart).count();
    std::int64_t duKiB = 0;
    if (du) {
        std::size_t start = 0;
        const std::string& out = du->stdout_;
        while (start < out.size()) {
            auto end = out.find('\n', start);
            if (end == std::string::npos)
                end = out.size();
            duKiB += std::atoll(out.substr(start, end - start).c_str());
            start = end + 1;
        }
    }

    std::printf("files generated:          %zu\n", files);
    std::printf("rows found:               %zu\n", rows);
    std::printf("locations sized:          %zu (%.1f MiB)\n", sized.size(), bytes / 1048576.0);
    std::printf("scan time:                %.3f s\n", scanSeconds);
    std::printf("scan time per 10,000 files: %.1f ms\n", scanSeconds * 1000.0 * 10000.0 / files);
    std::printf("du -sk, one run:          %.3f s (%.1f MiB)\n", duSeconds, duKiB / 1024.0);
    std::printf("scan / du ratio:          %.2f\n", duSeconds > 0 ? scanSeconds / duSeconds : 0.0);
    return 0;
}

// The orphan-leftover scan over a fixture home of 100,000 files: the
// leftovers of 400 removed apps across the five Library folders it searches,
// 200 files of old content each, and one `du -sk` over the same folders
// beside it. Run by scripts/bench.

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "BenchSupport.hpp"
#include "core/Apps/Leftovers/OrphanLeftoverScanner.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/TempDir.hpp"

namespace {

using namespace vorlo::bench;
namespace fs = std::filesystem;

constexpr int kRounds = 5;
constexpr int kFilesPerLeftover = 200;

const char* const kRoots[] = {"Application Support", "HTTPStorages", "Containers",
                              "Saved Application State", "Group Containers"};

// The name a removed app's folder has in each root.
std::string leftoverName(int root, int app) {
    const std::string id = "com.removed.app" + std::to_string(app);
    switch (root) {
        case 3:
            return id + ".savedState";
        case 4:
            return "ABCDE12345." + id;
        default:
            return id;
    }
}

// Dates a whole tree far in the past, contents before their folder.
void age(const std::string& path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    if (fs::is_directory(fs::symlink_status(path))) {
        for (const auto& entry : fs::directory_iterator(path)) {
            age(entry.path().string(), when);
        }
    }
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

int generate(const vorlo::testing::TempDir& dir, int files) {
    const int leftovers = files / kFilesPerLeftover;
    const std::string content(512, 'x');
    for (int i = 0; i < leftovers; ++i) {
        const int root = i % 5;
        const std::string base =
            "home/Library/" + std::string(kRoots[root]) + "/" + leftoverName(root, i) + "/";
        for (int f = 0; f < kFilesPerLeftover; ++f) {
            dir.writeFile(base + "d" + std::to_string(f % 10) + "/f" + std::to_string(f), content);
        }
    }
    age(dir / "home", std::time(nullptr) - 400L * 24 * 3600);
    return leftovers;
}

}  // namespace

int main() {
    const char* requested = std::getenv("GLIMBROOK_BENCH_FILES");
    const int files = requested ? std::atoi(requested) : 100000;
    vorlo::testing::TempDir dir;
    vorlo::testing::ScopedEnv home{"HOME", dir.makeDir("home")};
    vorlo::testing::ScopedEnv data{"XDG_DATA_HOME", dir.makeDir("data")};
    vorlo::Locations::setSystemRoot(dir.makeDir("root"));
    // The app's resources (the hidden-folder catalogue the scan checks) as the
    // built app holds them, not beside this program.
    vorlo::Bundle::setResourcesDirectoryForTesting(GLIMBROOK_BUNDLE_DIR "/Contents/Resources");
    const auto generating = Clock::now();
    const int leftovers = generate(dir, files);
    std::printf("%d files in %d leftovers under %s (generated in %.1f s)\n", files, leftovers,
                (dir / "home/Library").c_str(), seconds(Clock::now() - generating));

    // Five installed apps, none of them owning a leftover: a complete index.
    vorlo::OrphanLeftoverScanPolicy::InstalledAppIndex index;
    index.diskBundleIDs = {"com.example.a", "com.example.b", "com.example.c", "com.example.d",
                           "com.example.e"};
    index.onDiskAppCount = 5;
    index.evidence.userAppSignaturesRead = 5;
    vorlo::UserDefaults defaults(dir / "defaults.json");
    const vorlo::OrphanLeftoverScanner scanner(
        dir / "home", defaults, [](const vorlo::UserDefaults&) { return 0; },
        [index] { return index; }, [](const std::string&) { return vorlo::LeftoverOwnerLedger{}; });
    std::size_t found = 0;
    std::int64_t bytes = 0;
    const auto scanOnce = [&] {
        std::mutex lock;
        found = 0;
        bytes = 0;
        auto stream = scanner.orphanStream([&](vorlo::UninstallItem item) {
            std::lock_guard guard(lock);
            ++found;
            bytes += item.sizeBytes;
        });
        stream->wait();
    };
    std::string duCommand = "du -sk";
    for (const char* root : kRoots) {
        duCommand += " '" + dir / ("home/Library/" + std::string(root)) + "'";
    }
    compareWithDu(kRounds, duCommand, "orphan-leftover scan", scanOnce);
    std::printf("leftovers found: %zu of %d, bytes: %lld\n", found, leftovers,
                static_cast<long long>(bytes));
    return found == static_cast<std::size_t>(leftovers) ? 0 : 1;
}

// The installed-app scan over 500 generated app bundles (GLIMBROOK_BENCH_APPS
// changes the count): discovery, identifiers, sizes and the cask map, with
// one `du -sk` over the same Applications folder beside it. Run by
// scripts/bench.

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "BenchSupport.hpp"
#include "core/Apps/AppUninstallScanner.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/InstalledAppFixture.hpp"

namespace {

using namespace vorlo::bench;

constexpr int kRounds = 5;

// Bundles of the shapes an Applications folder holds: some in vendor folders,
// each with an Info file, a signed executable, resources and a framework.
void generate(const vorlo::testing::TempDir& dir, int apps) {
    const std::string resource(20000, 'r');
    for (int i = 0; i < apps; ++i) {
        const std::string folder = i % 5 == 0 ? "Vendor" + std::to_string(i / 50) + "/" : "";
        const std::string name = "root/Applications/" + folder + "App" + std::to_string(i) + ".app";
        const std::string id = "com.example.app" + std::to_string(i);
        vorlo::testing::writeInstalledApp(
            dir, name, id, vorlo::testing::MachOSigning{id, "ABCDE12345", 0x20400, std::nullopt});
        for (int r = 0; r < 8; ++r) {
            dir.writeFile(name + "/Contents/Resources/file" + std::to_string(r) + ".dat", resource);
        }
        dir.writeFile(name + "/Contents/Frameworks/Kit.framework/Versions/A/Kit", resource);
    }
}

}  // namespace

int main() {
    const char* requested = std::getenv("GLIMBROOK_BENCH_APPS");
    const int count = requested ? std::atoi(requested) : 500;
    vorlo::testing::TempDir dir;
    vorlo::testing::ScopedEnv home{"HOME", dir.makeDir("home")};
    vorlo::testing::ScopedEnv data{"XDG_DATA_HOME", dir.makeDir("data")};
    vorlo::Locations::setSystemRoot(dir / "root");
    // The app's resources (the hidden-folder catalogue the scanner loads) as
    // the built app holds them, not beside this program.
    vorlo::Bundle::setResourcesDirectoryForTesting(GLIMBROOK_BUNDLE_DIR "/Contents/Resources");
    const auto generating = Clock::now();
    generate(dir, count);
    const std::string applications = dir / "root/Applications";
    std::printf("%d app bundles in %s (generated in %.1f s)\n", count, applications.c_str(),
                seconds(Clock::now() - generating));

    auto effects = vorlo::AppUninstallScanner::Effects::live();
    effects.runningBundleIDs = [] { return std::set<std::string>{}; };
    const vorlo::AppUninstallScanner scanner(dir / "home", {}, effects);
    std::size_t listed = 0;
    std::int64_t bytes = 0;
    const auto scanOnce = [&] {
        std::mutex lock;
        listed = 0;
        bytes = 0;
        auto stream = scanner.installedAppsStream([&](vorlo::InstalledApp app) {
            std::lock_guard guard(lock);
            ++listed;
            bytes += app.bundleSizeBytes;
        });
        stream->wait();
    };
    const std::string duCommand = "du -sk '" + applications + "'";
    compareWithDu(kRounds, duCommand, "installed-app scan", scanOnce);
    std::printf("apps listed: %zu, bytes: %lld\n", listed, static_cast<long long>(bytes));
    return 0;
}

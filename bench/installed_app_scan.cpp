// The installed-app scan over 500 generated app bundles (GLIMBROOK_BENCH_APPS
// changes the count): discovery, identifiers, sizes, last uses (from a home
// with a recently-used list of a few hundred entries) and the cask map, with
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

// The desktop's recently-used list as a user's holds it: a few hundred files
// with the programs that opened them, some of them the generated apps (every
// tenth app by a file in its bundle, every tenth by its program).
void writeRecentlyUsed(const vorlo::testing::TempDir& dir, const std::string& applications,
                       int apps) {
    static const char* const programs[] = {"gedit", "evince", "eog", "totem", "libreoffice"};
    std::string xbel =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
        "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\">\n";
    const auto bookmark = [&xbel](const std::string& href, int day, const std::string& program) {
        const std::string date = "2024-0" + std::to_string(1 + day % 9) + "-1" +
                                 std::to_string(day % 10) + "T10:20:30.123456Z";
        xbel += "  <bookmark href=\"" + href + "\" added=\"" + date + "\" modified=\"" + date +
                "\" visited=\"" + date +
                "\">\n    <info>\n      <metadata owner=\"http://freedesktop.org\">\n        "
                "<mime:mime-type type=\"text/plain\"/>\n        <bookmark:applications>\n"
                "          <bookmark:application name=\"" +
                program + "\" exec=\"&apos;" + program + " %u&apos;\" modified=\"" + date +
                "\" count=\"2\"/>\n        </bookmark:applications>\n      </metadata>\n    "
                "</info>\n  </bookmark>\n";
    };
    for (int i = 0; i < 300; ++i) {
        bookmark("file:///home/user/Documents/report" + std::to_string(i) + ".txt", i,
                 programs[i % 5]);
    }
    for (int i = 0; i < apps; i += 10) {
        const std::string folder = i % 5 == 0 ? "Vendor" + std::to_string(i / 50) + "/" : "";
        bookmark("file://" + applications + "/" + folder + "App" + std::to_string(i) +
                     ".app/Contents/Resources/help.html",
                 i, "help-viewer");
        bookmark("file:///home/user/Music/song" + std::to_string(i) + ".ogg", i + 3,
                 "App" + std::to_string(i + 5));
    }
    dir.writeFile("data/recently-used.xbel", xbel + "</xbel>\n");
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
    writeRecentlyUsed(dir, applications, count);
    std::printf("%d app bundles in %s (generated in %.1f s)\n", count, applications.c_str(),
                seconds(Clock::now() - generating));

    auto effects = vorlo::AppUninstallScanner::Effects::live();
    effects.runningBundleIDs = [] { return std::set<std::string>{}; };
    const vorlo::AppUninstallScanner scanner(dir / "home", {}, effects);
    std::size_t listed = 0;
    std::size_t dated = 0;
    std::int64_t bytes = 0;
    const auto scanOnce = [&] {
        std::mutex lock;
        listed = 0;
        dated = 0;
        bytes = 0;
        auto stream = scanner.installedAppsStream([&](vorlo::InstalledApp app) {
            std::lock_guard guard(lock);
            ++listed;
            dated += app.lastOpened ? 1 : 0;
            bytes += app.bundleSizeBytes;
        });
        stream->wait();
    };
    const std::string duCommand = "du -sk '" + applications + "'";
    compareWithDu(kRounds, duCommand, "installed-app scan", scanOnce);
    std::printf("apps listed: %zu, with a last use: %zu, bytes: %lld\n", listed, dated,
                static_cast<long long>(bytes));
    return 0;
}

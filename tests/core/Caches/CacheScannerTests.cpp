#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include "core/Caches/CacheScanner.hpp"
#include "core/Caches/DefinitionCacheGrouper.hpp"
#include "core/Composition/Composition.hpp"
#include "core/Composition/CoreServices.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Scanning/CacheFolderListing.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/Workspace/Workspace.hpp"
#include "support/AppBundleFixture.hpp"
#include "support/FakeDiskUsage.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
namespace Locations = vorlo::Locations;
using vorlo::CacheItem;
using vorlo::CacheScanEvent;
using vorlo::CacheScanner;
using vorlo::SafetyLevel;
using vorlo::ScanAccess;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;
using Strings = std::vector<std::string>;

namespace {

// The explanation database the fixture scans look names up in.
constexpr const char* kExplanations = R"([
  {"key": "Logs", "display_name": "Application Logs", "tag": "safe", "explanation": "Apps write logs here.", "kind": "logs"},
  {"key": "DiagnosticReports", "display_name": "Crash Report Files", "tag": "safe", "explanation": "Crash reports."},
  {"key": "Unfinished Downloads", "display_name": "Unfinished Downloads", "tag": "medium", "explanation": "Partial downloads."},
  {"key": "macOS Installer", "display_name": "macOS Installers", "tag": "medium", "explanation": "Installers."},
  {"key": "Electron Updater Downloads", "display_name": "App Update Downloads", "tag": "safe", "explanation": "Updates."},
  {"key": "Device Software Updates", "display_name": "iPhone and iPad Updates", "tag": "safe", "explanation": "Device updates."},
  {"key": "slack", "display_name": "Slack Cache", "tag": "safe", "explanation": "Slack.", "bundle_ids": ["com.tinyspeck.slackmacgap"]},
  {"key": "spotify", "display_name": "Spotify Cache", "tag": "safe", "explanation": "Spotify.", "bundle_ids": ["com.spotify.client"]}
])";

// The record of one scan, with events in the order they arrived. Rows and sizes come as separate
// events, so a row's size is known after grouped() has joined the two.
struct ScanRun {
    std::vector<CacheScanEvent> events;
    int finishCount = 0;

    std::vector<CacheItem> found() const {
        std::vector<CacheItem> rows;
        for (const auto& event : events) {
            if (const auto* f = event.asFound()) {
                rows.push_back(f->item);
            }
        }
        return rows;
    }
    std::map<std::string, std::int64_t> sizes() const {
        std::map<std::string, std::int64_t> result;
        for (const auto& event : events) {
            if (const auto* s = event.asSizeResolved()) {
                // A second size for the same path fails the running test and the first value
                // stays, so the map alone can't hide a duplicate event.
                EXPECT_TRUE(result.emplace(s->path, s->sizeBytes).second)
                    << "sized twice: " << s->path;
            }
        }
        return result;
    }
    // Counts the raw events, where sizes() would fold two events for one path into one entry.
    std::size_t sizeEventCount() const {
        std::size_t count = 0;
        for (const auto& event : events) {
            count += event.asSizeResolved() != nullptr ? 1 : 0;
        }
        return count;
    }
    // The rows with their sizes filled in, grouped as the store groups them.
    std::map<std::string, CacheItem> grouped() const {
        const auto measured = sizes();
        std::vector<CacheItem> rows;
        for (const auto& row : found()) {
            auto locations = row.locations();
            for (auto& location : locations) {
                auto size = measured.find(vorlo::PathContainment::standardized(location.path));
                // A location without a size event gets -1, which can't be mistaken for an empty
                // folder's 0. Two locations of which one was measured at 1024 would add up to 1023
                // and fail an exact comparison.
                location.sizeBytes = size == measured.end() ? -1 : size->second;
            }
            rows.push_back(row.withLocations(locations));
        }
        std::map<std::string, CacheItem> byID;
        for (auto& row : vorlo::DefinitionCacheGrouper::group(rows)) {
            // The key is copied before the row is moved from. If two groups had the same id,
            // emplace would keep the first, and the row count checked by the tests would come out
            // too low.
            const std::string id = row.id();
            byID.emplace(id, std::move(row));
        }
        return byID;
    }
};

// Gives each test its own temporary folders, with HOME and XDG_DATA_HOME pointing into them. The
// resource folder and the location overrides are set outside the fixture object, so TearDown has
// to undo them or the next test would start with paths of folders that belonged to this one.
class CacheScannerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resources.writeFile("explanations.json", kExplanations);
        vorlo::Bundle::setResourcesDirectoryForTesting(resources.path());
        Locations::setOverride("/Applications", system.makeDir("Applications"));
        vorlo::testing::installFakeDiskUsage(tools);
    }
    void TearDown() override {
        vorlo::Bundle::setResourcesDirectoryForTesting(std::nullopt);
        Locations::resetForTesting();
    }

    // Files under the home folder; each counts one KiB for the fake du.
    void files(const std::string& folder, int count) const {
        // The names f0, f1 and so on differ, so a count of 3 makes three files and a measured size
        // of 3 KiB. Calling this twice for one folder writes over the same names and does not add
        // to the total.
        for (int i = 0; i < count; ++i) {
            home.writeFile(folder + "/f" + std::to_string(i), "x");
        }
    }
    std::string at(const std::string& relative) const { return home / relative; }

    CacheScanner::Dependencies dependencies() const {
        CacheScanner::Dependencies deps;
        deps.isOfferedForCleanup = [this](const std::string& path) {
            return !path.ends_with("com.example.refused") &&
                   (vorlo::PathContainment::isInside(path, home.path()) ||
                    vorlo::PathContainment::isInside(path, system.path()));
        };
        deps.gate = std::make_shared<const vorlo::DeletionGate>(
            vorlo::Composition::liveSafetyRules());  // the safety tiers' live answers
        deps.appDisplayName = [](const std::string& id) -> std::optional<std::string> {
            static const std::map<std::string, std::string> names = {
                {"com.example.App", "Example App"}, {"com.example.Notes", "Example Notes"}};
            auto found = names.find(id);
            // An id that is not in the table has no display name, and the row title falls back to
            // the id: com.example.Files is expected as "com.example.Files Cache", while
            // com.example.Notes becomes "Example Notes WebKit".
            return found == names.end() ? std::nullopt : std::optional(found->second);
        };
        return deps;
    }

    // Runs a scan to its end and returns its events. Both callbacks write into a local through
    // references, so the wait has to come before the return; it also makes it possible to read the
    // events afterwards without the lock.
    ScanRun run(const CacheScanner& scanner, ScanAccess access) const {
        ScanRun result;
        std::mutex mutex;
        auto stream = scanner.scanGeneralStream(
            access,
            [&](const CacheScanEvent& event) {
                std::lock_guard lock(mutex);
                result.events.push_back(event);
            },
            [&] { ++result.finishCount; });
        stream->wait();
        return result;
    }

    // A macOS-shaped home with something for every source of the scan.
    void buildFixtureHome() const {
        // Library/Caches
        files("Library/Caches/com.example.App", 2);
        // The folder is recognized by its pending subfolder and -updater name as an app's
        // downloaded updates, and lands in the shared Electron Updater Downloads row instead of
        // one of its own.
        files("Library/Caches/com.example.tool-updater/pending", 1);
        files("Library/Caches/com.spotify.client", 1);
        files("Library/Caches/com.docker.backend", 1);
        files("Library/Caches/CloudKit", 1);
        files("Library/Caches/com.example.refused", 1);
        files("Library/Caches/com.example.excluded", 1);
        files("Library/Caches/.hidden", 1);
        home.writeFile("Library/Caches/loose.txt", "x");
        // Application Support: an unknown Chromium app, a known one, an excluded root.
        home.writeFile("Library/Application Support/com.google.Chrome/Local State", "{}");
        // Together with the next folder this makes one Chrome row: 1 + 2 files give 3 KiB over two
        // locations.
        files("Library/Application Support/com.google.Chrome/GPUCache", 1);
        files("Library/Application Support/com.google.Chrome/Code Cache", 2);
        home.writeFile("Library/Application Support/Slack/Local State", "{}");
        // Slack's cache holds two files and the crash folder one, so its row has 3 KiB over two
        // locations. Its name is in the explanations, which gives it the short id def:slack in
        // place of an application-support one.
        home.writeFile("Library/Application Support/Slack/Cache/index", "x");
        home.writeFile("Library/Application Support/Slack/Cache/data_0", "x");
        files("Library/Application Support/Slack/Crashpad/completed", 1);
        home.writeFile("Library/Application Support/MobileSync/Local State", "{}");
        files("Library/Application Support/MobileSync/GPUCache", 1);
        // Known cache locations, one of them only with full access.
        files("Library/iTunes/iPhone Software Updates", 3);
        files("Library/iTunes/iPad Software Updates", 1);
        files("Library/Messages/Caches/Previews", 1);
        // Unfinished downloads: one a week old, one fresh.
        const auto old = home.writeFile("Downloads/movie.mkv.crdownload", "x");
        // Eight days back puts this download past the age at which it is offered. The fresh one
        // beside it gives no row, so the expected total is 1 KiB and not 2.
        fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(24 * 8));
        home.writeFile("Downloads/fresh.part", "x");
        // Containers.
        files("Library/Containers/com.example.Notes/Data/Library/Caches/WebKit", 2);
        files("Library/Containers/com.example.Notes/Data/Library/Caches/fsCachedData", 1);
        // Notes has subfolders, so each becomes a row and this loose file is left out. The Files
        // container below has nothing but a loose file, and there the whole Caches folder becomes
        // the row.
        home.writeFile("Library/Containers/com.example.Notes/Data/Library/Caches/loose.db", "x");
        home.writeFile("Library/Containers/com.example.Files/Data/Library/Caches/only.db", "x");
        files("Library/Containers/com.apple.Safari/Data/Library/Caches/WebKit", 1);
        // Telegram.
        files("Library/Group Containers/6N38VWS5BX.ru.keepcoder.Telegram/account-1/postbox/media",
              2);
        // Logs.
        files("Library/Logs/Zoom", 1);
        // Zoom and Adobe share the Logs row with 1 + 2 = 3 KiB. The crash reports lie in the same
        // parent but have a row of their own, so their 4 KiB must not show up in that sum.
        files("Library/Logs/Adobe", 2);
        files("Library/Logs/DiagnosticReports", 4);
        // Apps: a real installer, a fake one, a browser with an old framework version.
        vorlo::testing::writeAppBundle(system, "Applications/Install macOS Sonoma.app",
                                       "com.apple.InstallAssistant.Sonoma");
        vorlo::testing::writeAppBundle(system, "Applications/Install macOS Fake.app",
                                       "com.example.notAnInstaller");
        const std::string versions =
            "Applications/Google Chrome.app/Contents/Frameworks/"
            "Google Chrome Framework.framework/Versions";
        system.writeFile(versions + "/120.0.1/old", "x");
        system.writeFile(versions + "/121.0.2/new", "x");
        // Current marks the version in use. It points to 121.0.2, so 120.0.1 is the one expected
        // as an old version.
        fs::create_directory_symlink("121.0.2", system / (versions + "/Current"));
        vorlo::ExcludedPathsStore::write(at("Library/Caches/com.example.excluded"), "excluded",
                                         std::chrono::system_clock::now());
    }

    TempDir home;
    TempDir system;
    TempDir tools;
    TempDir resources;
    TempDir data;
    // Both variables take their value from folders declared above. Members are built in this order
    // and destroyed in reverse, so the folders exist before the variables name them and outlast
    // them.
    ScopedEnv homeEnv{"HOME", home.path()};
    ScopedEnv dataEnv{"XDG_DATA_HOME", data.path()};
};

}  // namespace

TEST_F(CacheScannerTest, FixtureHomeGivesTheExpectedRowsSizesAndVerdicts) {
    buildFixtureHome();
    auto deps = dependencies();
    // The crash reports are claimed here and still expected as a row with 4 KiB. A claim takes
    // away a child of Library/Caches, as CachesChildrenThatAreFilteredOut shows, but not this
    // folder.
    deps.claimedGlobalCachePaths = [this] {
        return std::set<std::string>{at("Library/Logs/DiagnosticReports")};
    };
    const auto scan = run(CacheScanner(deps), ScanAccess::full);
    EXPECT_EQ(scan.finishCount, 1);

    // Every row comes before the first size; every location is sized once.
    bool sawSize = false;
    for (const auto& event : scan.events) {
        sawSize = sawSize || event.asSizeResolved() != nullptr;
        EXPECT_FALSE(sawSize && event.asFound() != nullptr) << "a row after a size";
    }
    std::size_t locationCount = 0;
    std::set<std::string> foundPaths;
    for (const auto& row : scan.found()) {
        for (const auto& path : row.standardizedPaths()) {
            // Two rows with one path would offer the same folder twice and count its size twice in
            // a total.
            EXPECT_TRUE(foundPaths.insert(path).second) << "two rows for " << path;
            ++locationCount;
        }
        // A row is announced before anything is measured, so its own size stays 0 and the real one
        // arrives in a later event.
        EXPECT_EQ(row.sizeBytes(), 0);
    }
    EXPECT_EQ(scan.sizeEventCount(), locationCount);

    const auto rows = scan.grouped();
    // What one grouped row must look like. The size is in KiB because the fake disk usage counts
    // one per file: Slack's 3 stands for 3072 bytes.
    struct Expected {
        std::string id;
        std::string appName;
        std::int64_t kib;
        std::size_t locations;
    };
    // The old version's folder itself is the row's path, not the framework or the app around it,
    // so a clean of this row would leave 121.0.2 in place.
    const std::string chromeVersion =
        system /
        "Applications/Google Chrome.app/Contents/Frameworks/Google Chrome Framework.framework/"
        "Versions/120.0.1";
    const std::vector<Expected> expected = {
        {"path:" + at("Library/Caches/com.example.App"), "Example App", 2, 1},
        {"def:Electron Updater Downloads", "App Update Downloads", 1, 1},
        {"def:spotify", "Spotify Cache", 1, 1},
        {"def:slack", "Slack Cache", 3, 2},
        {"def:application-support:com.google.Chrome", "Chrome Cache", 3, 2},
        {"def:Device Software Updates", "iPhone and iPad Updates", 4, 2},
        {"path:" + at("Library/Messages/Caches/Previews"), "Messages Previews", 1, 1},
        {"def:Unfinished Downloads", "Unfinished Downloads", 1, 1},
        {"path:" + at("Library/Group "
                      "Containers/6N38VWS5BX.ru.keepcoder.Telegram/account-1/postbox/media"),
         "Telegram Media Cache", 2, 1},
        {"path:" + at("Library/Containers/com.example.Notes/Data/Library/Caches/WebKit"),
         "Example Notes WebKit", 2, 1},
        {"path:" + at("Library/Containers/com.example.Notes/Data/Library/Caches/fsCachedData"),
         "Example Notes fsCachedData", 1, 1},
        {"path:" + at("Library/Containers/com.example.Files/Data/Library/Caches"),
         "com.example.Files Cache", 1, 1},
        {"path:" + chromeVersion, "Google Chrome Old Version 120.0.1", 1, 1},
        {"def:Logs", "Application Logs", 3, 2},
        {"def:macOS Installer", "macOS Installers", 1, 1},
        {"def:DiagnosticReports", "Crash Reports", 4, 1},
    };
    Strings ids;
    for (const auto& [id, row] : rows) {
        ids.push_back(id);
    }
    for (const auto& e : expected) {
        auto found = rows.find(e.id);
        // Stops the test here, since the lines below would otherwise read through an end iterator.
        // The message lists the ids that were found, which shows a renamed id at once.
        ASSERT_NE(found, rows.end()) << e.id << " missing; rows: " << ::testing::PrintToString(ids);
        EXPECT_EQ(found->second.appName, e.appName) << e.id;
        EXPECT_EQ(found->second.sizeBytes(), e.kib * 1024) << e.id;
        EXPECT_EQ(found->second.locations().size(), e.locations) << e.id;
    }
    // The loop shows that the 16 expected rows are there; this shows that nothing else is, such as
    // the hidden, refused or excluded folders. A new source in buildFixtureHome that gives a row
    // needs an entry above.
    EXPECT_EQ(rows.size(), expected.size()) << ::testing::PrintToString(ids);

    // Verdicts and folder names.
    const auto& updater = rows.at("def:Electron Updater Downloads");
    // The row's title comes from the explanation, while the bundle id still shows the folder that
    // was found.
    EXPECT_EQ(updater.bundleID(), "com.example.tool-updater");
    EXPECT_EQ(updater.safetyInfo.level, SafetyLevel::safe);
    EXPECT_EQ(rows.at("def:Unfinished Downloads").safetyInfo.level, SafetyLevel::medium);
    const auto& stale = rows.at("path:" + chromeVersion);
    EXPECT_EQ(stale.safetyInfo.level, SafetyLevel::medium);
    // This row comes from no bundle folder in a cache location, so it carries a fixed label here.
    EXPECT_EQ(stale.bundleID(), "stale-browser-framework");
    EXPECT_NE(stale.safetyInfo.explanation.find("Google Chrome"), std::string::npos);
    EXPECT_EQ(rows.at("def:application-support:com.google.Chrome").bundleID(), "com.google.Chrome");
    EXPECT_EQ(rows.at("def:Logs").safetyInfo.level, SafetyLevel::safe);
    for (const auto& location : rows.at("def:Logs").locations()) {
        // Zoom and Adobe are the folders on disk, but inside the merged row each location goes by
        // the name of the explanation that joined them.
        EXPECT_EQ(location.folderName, "Logs");
    }
    EXPECT_EQ(
        rows.at("path:" + at("Library/Containers/com.example.Notes/Data/Library/Caches/WebKit"))
            .bundleID(),
        "WebKit");
    EXPECT_EQ(rows.at("path:" + at("Library/Containers/com.example.Files/Data/Library/Caches"))
                  .bundleID(),
              "com.example.Files");
    // The crash reports keep their own title and, until sized, no date.
    for (const auto& row : scan.found()) {
        if (row.id() == "def:DiagnosticReports") {
            EXPECT_EQ(row.lastModified(), vorlo::FolderSizing::distantPast);
        }
    }
}

// Uses the same home as the full scan, so whatever is gone from the rows is gone because of the
// access level.
TEST_F(CacheScannerTest, LimitedAccessLeavesOutFullAccessSourcesAndProtectedFolders) {
    buildFixtureHome();
    const auto scan = run(CacheScanner(dependencies()), ScanAccess::limited);
    const auto rows = scan.grouped();
    for (const auto& [id, row] : rows) {
        for (const auto& path : row.standardizedPaths()) {
            // "/Containers/" needs a slash right before the word, so it would not match "/Group
            // Containers/", which has a space there and gets its own test.
            EXPECT_FALSE(path.find("/Downloads/") != std::string::npos ||
                         path.find("/Containers/") != std::string::npos ||
                         path.find("/Group Containers/") != std::string::npos ||
                         path.find("/Messages/") != std::string::npos)
                << path;
        }
    }
    // The loop above would pass with no rows at all; these two show that the unprotected sources
    // were still scanned.
    EXPECT_TRUE(rows.contains("def:Logs"));
    EXPECT_TRUE(rows.contains("def:slack"));
    EXPECT_FALSE(rows.contains("def:Unfinished Downloads"));
    EXPECT_EQ(scan.sizeEventCount(), scan.found().size());  // one location each before grouping
}

TEST_F(CacheScannerTest, CachesChildrenThatAreFilteredOut) {
    files("Library/Caches/com.spotify.client", 1);
    // This file is what sets the test apart from the fixture home, where the same Spotify cache
    // folder does give a row. It lies under Application Support, so the cache folder alone can't
    // tell whether it may be offered.
    home.writeFile("Library/Application Support/Spotify/PersistentCache/Storage/track.file", "x");
    files("Library/Caches/com.example.claimed", 1);
    files("Library/Caches/com.example.kept", 1);
    files("Library/Logs/DiagnosticReports", 1);
    auto deps = dependencies();
    deps.claimedGlobalCachePaths = [this] {
        return std::set<std::string>{at("Library/Caches/com.example.claimed")};
    };
    const auto scan = run(CacheScanner(deps), ScanAccess::full);
    Strings paths;
    for (const auto& row : scan.found()) {
        paths.push_back(row.standardizedPaths().front());
    }
    // Spotify keeps offline tracks: no row; the claimed folder: no row and no size job.
    EXPECT_EQ(paths, (Strings{at("Library/Caches/com.example.kept"),
                              at("Library/Logs/DiagnosticReports")}));
    // A claimed folder must not be measured either; a size without a row would have nothing to
    // belong to.
    EXPECT_FALSE(scan.sizes().contains(at("Library/Caches/com.example.claimed")));
}

// A folder the clean empties and keeps (the crash reports, a Telegram media
// folder) is worth its visible entries only; one already emptied is worth
// nothing, so the store does not offer it again. A folder the clean moves
// whole counts its own blocks as before.
TEST_F(CacheScannerTest, AFolderTheCleanEmptiesCountsOnlyTheEntriesItsCleanMoves) {
    const std::string media =
        "Library/Group Containers/6N38VWS5BX.ru.keepcoder.Telegram/account-1/postbox/media";
    files(media, 2);
    // A clean that empties the folder leaves hidden entries behind, so this file must not add to
    // the size.
    home.writeFile(media + "/.hidden", "x");
    home.makeDir("Library/Logs/DiagnosticReports");
    files("Library/Caches/com.example.App", 2);
    auto deps = dependencies();
    // As the disk-usage tool counts: 4 KiB for a folder, 1 KiB for a file.
    deps.sizeChunk = [](const std::vector<std::string>& chunk, std::stop_token) {
        vorlo::FolderSizing::Sizes sizes;
        for (const auto& path : chunk) {
            // Accepts files as well as folders, because for a folder that is emptied the scanner
            // may ask about its entries. The iterator below does not yield the folder it starts
            // from, so the folder's own 4 KiB has to be the starting value.
            std::int64_t bytes = fs::is_directory(path) ? 4096 : 1024;
            if (fs::is_directory(path)) {
                for (const auto& entry : fs::recursive_directory_iterator(path)) {
                    bytes += entry.is_directory() ? 4096 : 1024;
                }
            }
            sizes.emplace(path, bytes);
        }
        return sizes;
    };
    const auto sizes = run(CacheScanner(deps), ScanAccess::full).sizes();
    // Measured whole, the media folder would be 4096 + 3 * 1024 = 7168 bytes. The expected 2048
    // are f0 and f1, without the folder's blocks and the hidden file. The empty crash report
    // folder likewise gives 0 and not 4096, while the app cache, moved whole, gives 4096 + 2048 =
    // 6144.
    EXPECT_EQ(sizes.at(at(media)), 2 * 1024);
    EXPECT_EQ(sizes.at(at("Library/Logs/DiagnosticReports")), 0);
    EXPECT_EQ(sizes.at(at("Library/Caches/com.example.App")), 4096 + 2 * 1024);
}

TEST_F(CacheScannerTest, AFolderThatCannotBeListedDoesNotEmptyTheScan) {
    buildFixtureHome();
    const std::string caches = at("Library/Caches");
    const std::string slack = at("Library/Application Support/Slack");
    vorlo::CacheFolderListing::setListerForTesting(
        [&](const std::string& folder,
            bool includeHidden) -> std::optional<std::vector<vorlo::CacheFolderListing::Entry>> {
            // The comparison is on the exact path, so folders below these two can still be listed.
            // An empty optional stands for a listing that failed, which is not the same as an
            // empty folder.
            if (folder == caches || folder == slack) {
                return std::nullopt;
            }
            return vorlo::CacheFolderListing::listFromDisk(folder, includeHidden);
        });
    const auto rows = run(CacheScanner(dependencies()), ScanAccess::full).grouped();
    EXPECT_FALSE(rows.contains("path:" + at("Library/Caches/com.example.App")));
    EXPECT_TRUE(rows.contains("def:Logs"));
    EXPECT_TRUE(rows.contains("def:application-support:com.google.Chrome"));
    EXPECT_TRUE(rows.contains("def:DiagnosticReports"));
    // Slack's own folder could not be listed, but its caches are named paths:
    // the Chromium markers and cache names are looked up directly.
    EXPECT_TRUE(rows.contains("def:slack"));
}

TEST_F(CacheScannerTest, UnreadableCachesFolderOnDisk) {
    files("Library/Caches/com.example.App", 1);
    files("Library/Logs/Zoom", 1);
    ::chmod(at("Library/Caches").c_str(), 0);
    // Root ignores the mode, so the listing would succeed and the checks below would not hold. The
    // mode is put back on this way out and at the end, and the checks in between are of the kind
    // that carry on after a failure, so the last line is reached.
    if (::geteuid() == 0) {
        ::chmod(at("Library/Caches").c_str(), 0755);
        GTEST_SKIP() << "root lists folders whatever their mode; covered with an injected failing "
                        "listing in AFolderThatCannotBeListedDoesNotEmptyTheScan";
    }
    const auto rows = run(CacheScanner(dependencies()), ScanAccess::full).grouped();
    EXPECT_TRUE(rows.contains("def:Logs"));
    EXPECT_FALSE(rows.contains("path:" + at("Library/Caches/com.example.App")));
    ::chmod(at("Library/Caches").c_str(), 0755);
}

TEST_F(CacheScannerTest, SizeJobsAreChunkedAndMeasuredAtMostFourAtATime) {
    // One setup and the chunking it must lead to: 10 folders go out as 10 chunks of one, 120 as 12
    // chunks of ten. Few folders are thus spread out, and many are batched to keep down the number
    // of disk-usage runs.
    struct Case {
        int folders;
        std::size_t chunks;
        std::size_t chunkLength;
    };
    for (const Case c : {Case{10, 10, 1}, Case{120, 12, 10}}) {
        TempDir caseHome;
        // Each case gets an empty home, so the folders of the first don't count in the second. The
        // variable is declared after its folder and goes out of scope before it.
        ScopedEnv caseEnv("HOME", caseHome.path());
        for (int i = 0; i < c.folders; ++i) {
            caseHome.writeFile("Library/Caches/app" + std::to_string(1000 + i) + "/f", "x");
        }
        std::mutex mutex;
        std::vector<std::size_t> chunkLengths;
        std::atomic<int> inFlight = 0;
        std::atomic<int> maxInFlight = 0;
        auto deps = dependencies();
        // The fixture's own answer accepts paths inside its two roots, and this case's home is in
        // neither, so every folder would be turned down.
        deps.isOfferedForCleanup = [](const std::string&) { return true; };
        deps.sizeChunk = [&](const std::vector<std::string>& chunk, std::stop_token) {
            const int now = ++inFlight;
            // Raises the maximum without a lock. A failed exchange loads the current value into
            // seen: with now at 3 and seen at 2 it stores 3, but if another thread has stored 4
            // meanwhile, seen becomes 4 and the loop ends.
            for (int seen = maxInFlight;
                 now > seen && !maxInFlight.compare_exchange_weak(seen, now);) {
            }
            // Holds the chunk open long enough for others to start beside it; without the pause
            // each might finish before the next began, and the lower bound of 2 below could fail.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            {
                // Chunks are measured on several threads, and the vector can't take their lengths
                // at the same time without the lock.
                std::lock_guard lock(mutex);
                chunkLengths.push_back(chunk.size());
            }
            vorlo::FolderSizing::Sizes sizes;
            for (const auto& path : chunk) {
                if (!path.ends_with("app1003")) {  // the tool printed nothing for this one
                    sizes[path] = 4096;
                }
            }
            --inFlight;
            return sizes;
        };
        const auto scan = run(CacheScanner(deps), ScanAccess::full);
        EXPECT_EQ(chunkLengths.size(), c.chunks) << c.folders;
        for (auto length : chunkLengths) {
            EXPECT_EQ(length, c.chunkLength);
        }
        // Four is the limit on disk-usage runs at once. The lower bound shows that the chunks do
        // run side by side and not one after another.
        EXPECT_LE(maxInFlight.load(), 4);
        EXPECT_GE(maxInFlight.load(), 2);
        const auto sizes = scan.sizes();
        ASSERT_EQ(sizes.size(), static_cast<std::size_t>(c.folders));
        // A path the measurement leaves out still gets its size event, with 0. Without one, a row
        // would wait for a size that does not come, and the count above would be one short.
        EXPECT_EQ(sizes.at(caseHome / "Library/Caches/app1003"), 0);
        EXPECT_EQ(sizes.at(caseHome / "Library/Caches/app1004"), 4096);
    }
}

TEST_F(CacheScannerTest, CancellingWhileRowsAreFoundEndsWithoutSizes) {
    for (int i = 0; i < 20; ++i) {
        files("Library/Caches/app" + std::to_string(i), 1);
    }
    std::atomic<int> sizeCalls = 0;
    auto deps = dependencies();
    // Answers nothing and just counts, since a single call would already show that sizing began
    // after the cancellation.
    deps.sizeChunk = [&](const std::vector<std::string>&, std::stop_token) {
        ++sizeCalls;
        return vorlo::FolderSizing::Sizes{};
    };
    std::vector<CacheScanEvent> events;
    std::atomic<int> finished = 0;
    vorlo::CacheScanStream* handle = nullptr;
    std::mutex started;
    std::unique_lock hold(started);  // the first event waits until `handle` is set
    // The scanner is a temporary, destroyed at the end of this statement while the scan may still
    // be running, so the stream can't depend on that object.
    auto stream = CacheScanner(deps).scanGeneralStream(
        ScanAccess::full,
        [&](const CacheScanEvent& event) {
            events.push_back(event);
            // The scan may deliver rows before the call that starts it has returned its handle.
            // The third event therefore waits on the lock, which the test releases once handle is
            // set, and then cancels from inside the callback.
            if (events.size() == 3) {
                std::lock_guard wait(started);
                handle->cancel();
            }
        },
        [&] { ++finished; });
    handle = stream.get();
    hold.unlock();
    stream->wait();
    // Twenty folders would give twenty rows, but nothing may follow the event that cancelled. The
    // finish callback still comes, once, so a consumer can rely on it to clean up.
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(finished.load(), 1);
    EXPECT_EQ(sizeCalls.load(), 0);
}

TEST_F(CacheScannerTest, CancellingDuringSizingStopsTheEventsAndDroppingTheHandleCancels) {
    for (int i = 0; i < 8; ++i) {
        files("Library/Caches/app" + std::to_string(i), 1);
    }
    std::atomic<int> sizeCalls = 0;
    std::atomic<bool> answeredOne = false;
    auto deps = dependencies();
    // A pool whose waiting threads never run a queued chunk themselves: the
    // scan's own thread, which delivers the first size, must not be caught in
    // a chunk that waits for the cancellation.
    vorlo::Executor pool(0, vorlo::Executor::Growth::onDemand);
    // The scanner gets a plain pointer. The pool is declared before the stream and is therefore
    // destroyed after it, so no chunk can outlive the threads it runs on.
    deps.executor = &pool;
    deps.sizeChunk = [&](const std::vector<std::string>& chunk, std::stop_token stop) {
        ++sizeCalls;
        // The first chunk to start is sized at once, whichever folder it holds:
        // the folders come in the file system's listing order, and a named one
        // may never start while every sizing slot waits.
        if (!answeredOne.exchange(true)) {
            return vorlo::FolderSizing::Sizes{{chunk.front(), 1}};
        }
        // The others wait for the cancellation, as a long disk-usage run would.
        while (!stop.stop_requested()) {
            // Polling the token is what lets this chunk end. A measurement that ignored it would
            // leave the reset below waiting for ever, since that call joins the scan.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return vorlo::FolderSizing::Sizes{};
    };
    std::atomic<int> sizeEvents = 0;
    std::atomic<int> finished = 0;
    auto stream = CacheScanner(deps).scanGeneralStream(
        ScanAccess::full,
        [&](const CacheScanEvent& event) {
            sizeEvents += event.asSizeResolved() != nullptr ? 1 : 0;
        },
        [&] { ++finished; });
    // Dropping the handle earlier could cancel before any size was delivered, and the count of one
    // below would not hold.
    while (sizeEvents.load() == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stream.reset();  // the consumer goes away: the scan is cancelled and joined
    EXPECT_EQ(finished.load(), 1);
    // The cancelled chunks return an empty answer, yet no 0 is reported for their folders. In a
    // scan that isn't cancelled, a missing path does get a 0, as app1003 shows above.
    EXPECT_EQ(sizeEvents.load(), 1);
    // One chunk answers at once and at most four wait, so 1 + 4 = 5 is the most that can have
    // started.
    EXPECT_LE(sizeCalls.load(), 5);  // no chunk started after the cancellation
}

TEST_F(CacheScannerTest, UnknownCacheFolderIsTitledWithTheInstalledAppsName) {
    files("Library/Caches/com.example.viewer", 1);
    // The app goes into the folder SetUp maps /Applications to. Its bundle id equals the name of
    // the cache folder, and that match is how the title is found.
    vorlo::testing::writeAppBundle(system, "Applications/Picture Viewer.app", "com.example.viewer");
    const CacheScanner scanner(dependencies().isOfferedForCleanup);  // live display names
    const auto rows = run(scanner, ScanAccess::full).found();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].appName, "Picture Viewer");
    EXPECT_EQ(rows[0].bundleID(), "com.example.viewer");
}

// The string is built with its length of 35, because a constructor that looks for the terminator
// would stop at the NUL after 16 characters and leave a different kind of broken file. One such
// app lies in the home's Applications folder, where names are looked up, and one poses as an
// installer.
TEST_F(CacheScannerTest, AnAppWhoseInfoPlistCrashesTheParserReadsAsUnreadableAndTheScanGoesOn) {
    // A NUL inside a string makes the property-list parser abort.
    const std::string hostile("<plist><string>a\0b</string></plist>", 35);
    files("Library/Caches/com.example.viewer", 1);
    files("Library/Caches/com.example.other", 1);
    home.writeFile("Applications/Hostile.app/Contents/Info.plist", hostile);
    system.writeFile("Applications/Install macOS Hostile.app/Contents/Info.plist", hostile);
    system.writeFile("Applications/Install macOS Hostile.app/Contents/SharedSupport/x", "x");
    vorlo::testing::writeAppBundle(system, "Applications/Picture Viewer.app", "com.example.viewer");

    const CacheScanner scanner(dependencies().isOfferedForCleanup);  // live display names
    const auto scan = run(scanner, ScanAccess::full);
    EXPECT_EQ(scan.finishCount, 1);
    std::map<std::string, std::string> names;
    for (const auto& row : scan.found()) {
        names[row.bundleID()] = row.appName;
    }
    // Everything else is scanned; the hostile installer is no installer row.
    EXPECT_EQ(names.size(), 2u) << ::testing::PrintToString(names);
    // Indexing a map adds a missing key with an empty name, so the number of rows had to be
    // compared before this line.
    EXPECT_EQ(names["com.example.viewer"], "Picture Viewer");
    EXPECT_TRUE(names.count("com.example.other"));
    // An unreadable bundle gives the same answer as one with no information, so callers need no
    // separate case for it.
    EXPECT_EQ(vorlo::Workspace::bundleInfo(home / "Applications/Hostile.app"),
              vorlo::ApplicationBundleInfo{});
}

TEST_F(CacheScannerTest, FoldersTheDeveloperScanClaimsAreLeftToIt) {
    files("Library/Caches/JetBrains", 1);
    files("Library/Caches/com.example.kept", 1);
    // The claims come with the core services; a scanner given none claims nothing.
    auto deps = dependencies();
    deps.claimedGlobalCachePaths =
        vorlo::Composition::CoreServices::live().cacheScannerDependencies().claimedGlobalCachePaths;
    const auto rows = run(CacheScanner(deps), ScanAccess::full).found();
    ASSERT_EQ(rows.size(), 1u);
    // The same home without claims gives both rows, which shows that the JetBrains folder is left
    // out because of the claim and not by the gate.
    EXPECT_EQ(run(CacheScanner(dependencies()), ScanAccess::full).found().size(), 2u);
    EXPECT_EQ(rows[0].path(), at("Library/Caches/com.example.kept"));
}

// Links the two halves of the program: what the scan offers, the deletion policy must later
// accept. A row that passed here but was refused there would be shown to the user and then fail to
// be cleaned.
TEST_F(CacheScannerTest, EveryRowOfTheLiveGateScanIsAdmittedByTheDeletionPolicy) {
    buildFixtureHome();
    vorlo::DeletionSafetyPolicy::resetForTesting();
    const auto services = vorlo::Composition::CoreServices::live();
    auto live = dependencies();
    live.isOfferedForCleanup = services.cacheScannerDependencies().isOfferedForCleanup;
    live.gate = services.gate;
    const auto scan = run(CacheScanner(live), ScanAccess::full);
    const auto rows = scan.grouped();
    // Without any rows the loops below would check nothing and pass.
    ASSERT_FALSE(rows.empty());
    for (const auto& [id, row] : rows) {
        for (const auto& path : row.standardizedPaths()) {
            EXPECT_EQ(services.gate->evaluate(path), vorlo::DeletionSafetyDecision::allowed)
                << path;
            EXPECT_TRUE(services.gate->isOfferedForCleanup(path)) << path;
        }
    }
    // The home rows a permissive stand-in gate lets through are offered by the
    // real gate too, and the folder the stand-in refused is an ordinary cache.
    const auto permissive = run(CacheScanner(dependencies()), ScanAccess::full).grouped();
    for (const auto& [id, row] : permissive) {
        // Rows outside the home, such as the installer and the old browser version, are left out
        // of this comparison; the next test covers the installer with a system root the live gate
        // knows.
        if (vorlo::PathContainment::isInside(row.standardizedPaths().front(), home.path())) {
            EXPECT_TRUE(rows.count(id) > 0) << id;
        }
    }
    EXPECT_TRUE(rows.count("path:" + at("Library/Caches/com.example.refused")) > 0);
    // Protected places never become rows.
    EXPECT_EQ(rows.count("path:" + at("Library/Caches/CloudKit")), 0u);
}

TEST_F(CacheScannerTest, TheLiveGateOffersTheInstallerUnderARemappedSystemRoot) {
    // SetUp maps the single folder /Applications. That is taken away so that the system root
    // decides, and both lead to the same folder on disk. The root has to be set before the live
    // services are created and asked about paths.
    Locations::removeOverride("/Applications");
    Locations::setSystemRoot(system.path());
    buildFixtureHome();
    vorlo::DeletionSafetyPolicy::resetForTesting();
    const auto services = vorlo::Composition::CoreServices::live();
    auto live = dependencies();
    live.isOfferedForCleanup = services.cacheScannerDependencies().isOfferedForCleanup;
    live.gate = services.gate;
    std::set<std::string> found;
    for (const auto& row : run(CacheScanner(live), ScanAccess::full).found()) {
        found.insert(row.path());
    }
    const std::string installer = system / "Applications/Install macOS Sonoma.app";
    EXPECT_TRUE(found.count(installer) > 0);
    // The fake has an installer's name but another bundle id, so the name alone doesn't make a
    // row.
    EXPECT_FALSE(found.count(system / "Applications/Install macOS Fake.app") > 0);
    EXPECT_EQ(services.gate->evaluate(installer), vorlo::DeletionSafetyDecision::allowed);
    // The plain system path gets the same answer as the remapped one, so the rule holds for either
    // spelling of the installer's place.
    EXPECT_EQ(services.gate->evaluate("/Applications/Install macOS Sonoma.app"),
              vorlo::DeletionSafetyDecision::allowed);
}

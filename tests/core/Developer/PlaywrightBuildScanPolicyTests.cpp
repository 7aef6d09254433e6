/*
 * Checks which Playwright browser builds may be offered for removal and which paths must be
 * refused. The Cache fixture lays out a home folder with three builds and one .links record, whose
 * text names an installation; that installation's browsers.json marks firefox-1400 as used. Tests
 * then alter the records, the lock or the access level and ask both definitions, through offered,
 * and refusesDeletion. The policy and the locations keep state across calls, so the fixture resets
 * both before and after each use. Times are passed in relative to runStart, so no test has to
 * wait.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/Developer/PlaywrightBuildScanPolicy.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
namespace PlaywrightPolicy = vorlo::PlaywrightBuildScanPolicy;
using Clock = std::chrono::system_clock;
using vorlo::ScanAccess;
using vorlo::testing::TempDir;

namespace {

// One instant shared by the tests: lock ages are set before it and reuse intervals are counted
// after it, so both stay exact however long the run takes.
const auto runStart = Clock::now();

// Sets access and modification time alike, in whole seconds. A symbolic link gets the time itself,
// not its target.
void setModifiedTime(const std::string& path, Clock::time_point when) {
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = Clock::to_time_t(when);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// A fixture home with a Playwright cache holding three builds, of which one
// project installation uses firefox-1400.
struct Cache {
    // The resets come first, because setSystemRoot changes the state that
    // Locations::resetForTesting clears; resetting afterwards would undo it.
    Cache() {
        PlaywrightPolicy::resetForTesting();
        vorlo::Locations::resetForTesting();
        vorlo::Locations::setSystemRoot(home / "system");
        for (const char* build : {"chromium-1000", "chromium-999", "firefox-1400"}) {
            home.makeDir("Library/Caches/ms-playwright/" + std::string(build));
        }
        // A folder in the cache whose name does not end in a revision. It must never be offered,
        // and a request to delete it must be refused.
        home.writeFile("Library/Caches/ms-playwright/not-a-build/x", "");
        home.writeFile("dev/app/node_modules/playwright-core/browsers.json",
                       R"({"browsers": [{"name": "firefox", "revision": "1400"}]})");
        link(h + "/dev/app/node_modules/playwright-core");
    }
    // Clears what this fixture left in the process-wide state, so a later test cannot get an
    // answer read from this temporary home.
    ~Cache() {
        PlaywrightPolicy::resetForTesting();
        vorlo::Locations::resetForTesting();
    }

    // Each file in .links holds the path of one installation folder. The default name addresses
    // the record the constructor wrote; another name, such as "def", adds a second record beside
    // it.
    void link(const std::string& installation, const std::string& name = "abc") const {
        home.writeFile("Library/Caches/ms-playwright/.links/" + name, installation);
    }
    // Expects either no row or exactly one, and returns that row's paths. An empty result
    // therefore means that nothing was offered, whatever the reason.
    std::vector<std::string> offered(ScanAccess access = ScanAccess::full) const {
        auto rows = PlaywrightPolicy::definitions(h, access, runStart);
        if (rows.empty()) {
            return {};
        }
        EXPECT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].label, "Unused Playwright Browsers");
        return rows[0].paths;
    }

    // The order of these members matters: h is built from home and cache from h, and members are
    // initialised in declaration order.
    TempDir home;
    std::string h = home.path();
    std::string cache = h + "/Library/Caches/ms-playwright";
};

}  // namespace

TEST(PlaywrightBuildScanPolicy, BuildFolderNamesAndRecords) {
    for (const char* good : {"chromium-1155", "chromium_headless_shell-1155", "webkit-2009"}) {
        EXPECT_TRUE(PlaywrightPolicy::isBuildFolderName(good)) << good;
    }
    // Refused in turn for having no revision, a revision that is not a number, one of ten digits,
    // a capital letter, and a last part that is no number.
    for (const char* bad :
         {"chromium-", "chromium-beta", "chromium-1234567890", "Chromium-1155", "ms-playwright"}) {
        EXPECT_FALSE(PlaywrightPolicy::isBuildFolderName(bad)) << bad;
    }
    // Hyphens in a browser name become underscores, so the name cannot be confused with the
    // revision after the last hyphen. An override adds to the base revision instead of replacing
    // it: webkit 2000 with mac12 at 2009 gives webkit-2000, webkit-2009 and
    // webkit_mac12_special-2009.
    EXPECT_EQ(PlaywrightPolicy::buildFolders(R"({"browsers": [
                  {"name": "chromium-headless-shell", "revision": "1155"},
                  {"name": "webkit", "revision": "2000", "revisionOverrides": {"mac12": "2009"}}]})"),
              (std::set<std::string>{"chromium_headless_shell-1155", "webkit-2000",
                                     "webkit_mac12_special-2009", "webkit-2009"}));
    // A valid list without browsers is an empty set, meaning that nothing is used. It must stay
    // distinct from nullopt, which means that the file could not be understood.
    EXPECT_EQ(PlaywrightPolicy::buildFolders(R"({"browsers": []})"), std::set<std::string>{});
    for (const char* bad :
         {R"({"browsers": [{"name": "x"}]})", R"({"browsers": [{"name": "", "revision": "1"}]})",
          R"({"browsers": [{"name": "x", "revision": 1}]})",
          R"({"browsers": [{"name": "x", "revision": "1", "revisionOverrides": {"a": 2}}]})",
          R"({"browsers": [1]})", R"({"browsers": {}})", "[]", "not json"}) {
        EXPECT_EQ(PlaywrightPolicy::buildFolders(bad), std::nullopt) << bad;
    }
    // A file nested far deeper than any real one is no browser list.
    const std::string deep =
        R"({"browsers": [], "x": )" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    EXPECT_EQ(PlaywrightPolicy::buildFolders(deep), std::nullopt);
}

TEST(PlaywrightBuildScanPolicy, OffersUnusedBuildsInVersionOrder) {
    Cache f;
    const std::string& h = f.h;
    const std::string& cache = f.cache;
    // The order is by revision number, 999 before 1000; sorting as text would put chromium-1000
    // first. firefox-1400 is missing because the linked installation uses it.
    EXPECT_EQ(f.offered(),
              (std::vector<std::string>{cache + "/chromium-999", cache + "/chromium-1000"}));

    struct Case {
        std::string path;
        bool refused;
    };
    const Case cases[] = {
        {h + "/Library/Caches/other", false},  // not in a Playwright cache: other rules decide
        {cache, true},
        {cache + "/.links", true},
        {cache + "/chromium-999/chrome-linux", true},  // inside a build
        {cache + "/not-a-build", true},
        {h + "/library/caches/MS-PLAYWRIGHT/chromium-999", true},  // differently cased
        {cache + "/firefox-1400", true},                           // in use
        {cache + "/chromium-999", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaywrightPolicy::refusesDeletion(c.path, h, runStart, ScanAccess::full, false),
                  c.refused)
            << c.path;
    }
}

TEST(PlaywrightBuildScanPolicy, AnyDoubtMakesTheWholeCacheUndecidable) {
    struct Case {
        const char* what;
        std::function<void(const Cache&)> change;
    };
    // Every change starts from the working fixture, in which chromium-999 would be offered, so the
    // one change is what makes the answer flip.
    const std::vector<Case> cases = {
        {"empty .links", [](const Cache& f) { fs::remove(f.cache + "/.links/abc"); }},
        {"no .links", [](const Cache& f) { fs::remove_all(f.cache + "/.links"); }},
        {".links is a link",
         [](const Cache& f) {
             // The records are moved, not lost: they can still be read through the link, so only
             // .links being a link can cause the refusal.
             fs::rename(f.cache + "/.links", f.h + "/links-elsewhere");
             fs::create_directory_symlink(f.h + "/links-elsewhere", f.cache + "/.links");
         }},
        {"install under way",
         [](const Cache& f) {
             f.home.writeFile("Library/Caches/ms-playwright/__dirlock", "");
             // Thirty minutes old still counts as a running install; OldInstallLockIsIgnored uses
             // two hours for the other side.
             setModifiedTime(f.cache + "/__dirlock", runStart - std::chrono::minutes(30));
         }},
        {"link text ends with a newline",
         [](const Cache& f) { f.link(f.h + "/dev/app/node_modules/playwright-core\n"); }},
        {"one record malformed",
         [](const Cache& f) {
             // The first record stays valid, so this shows that one unreadable list is enough to
             // block the whole cache.
             f.home.writeFile("dev/other/browsers.json", "{");
             f.link(f.h + "/dev/other", "def");
         }},
        {"one installation gone", [](const Cache& f) { f.link(f.h + "/dev/gone", "def"); }},
        {"record on another volume",
         [](const Cache& f) {
             // The list is valid and names no browser, which leaves its place under the system
             // root's Volumes folder as the reason for the doubt.
             f.home.writeFile("system/Volumes/Disk/app/browsers.json", R"({"browsers": []})");
             f.link(f.home / "system/Volumes/Disk/app", "def");
         }},
    };
    for (const auto& c : cases) {
        Cache f;
        c.change(f);
        EXPECT_TRUE(f.offered().empty()) << c.what;
        EXPECT_TRUE(PlaywrightPolicy::refusesDeletion(f.cache + "/chromium-999", f.h, runStart,
                                                      ScanAccess::full, false))
            << c.what;
    }
}

TEST(PlaywrightBuildScanPolicy, OldInstallLockIsIgnored) {
    Cache f;
    f.home.writeFile("Library/Caches/ms-playwright/__dirlock", "");
    // Set after the write, since writing the file would make its time current again.
    setModifiedTime(f.cache + "/__dirlock", runStart - std::chrono::hours(2));
    EXPECT_EQ(f.offered().size(), 2u);
}

TEST(PlaywrightBuildScanPolicy, RecordsInProtectedPlacesNeedFullAccess) {
    Cache f;
    // Valid and empty, so with full access it changes nothing and both chromium builds are still
    // offered. With limited access the record cannot be relied on, and the offer disappears.
    f.home.writeFile("Documents/proj/browsers.json", R"({"browsers": []})");
    f.link(f.h + "/Documents/proj", "def");
    EXPECT_EQ(f.offered(ScanAccess::full).size(), 2u);
    EXPECT_TRUE(f.offered(ScanAccess::limited).empty());
}

TEST(PlaywrightBuildScanPolicy, MainThreadReadsAreReusedForTenSeconds) {
    Cache f;
    const std::string& h = f.h;
    const std::string build = f.cache + "/chromium-999";
    // The last argument marks a main-thread call. This first one performs the read that the call
    // five seconds later reuses; the fixture's reset ensures there is no earlier read to reuse.
    EXPECT_FALSE(PlaywrightPolicy::refusesDeletion(build, h, runStart, ScanAccess::full, true));
    fs::remove(f.cache + "/.links/abc");  // the cache becomes undecidable on disk
    EXPECT_FALSE(PlaywrightPolicy::refusesDeletion(build, h, runStart + std::chrono::seconds(5),
                                                   ScanAccess::full,
                                                   true));  // the read is reused
    EXPECT_TRUE(PlaywrightPolicy::refusesDeletion(build, h, runStart + std::chrono::seconds(5),
                                                  ScanAccess::full,
                                                  false));  // background checks read afresh
    // Twelve seconds after the first read the ten-second limit has passed, so even a main-thread
    // call sees that the record is gone.
    EXPECT_TRUE(PlaywrightPolicy::refusesDeletion(build, h, runStart + std::chrono::seconds(12),
                                                  ScanAccess::full,
                                                  true));  // read again
}

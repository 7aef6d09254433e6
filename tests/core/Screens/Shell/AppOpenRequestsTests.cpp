/*
 * Feeds lists of open arguments to AppOpenRequests and checks the sorting: route() counts the
 * removed-apps links, collects paths that exist on disk and sets other texts aside as ignored.
 * Tests that need real files make them in a TempDir. absolutized() is checked on text alone,
 * against a base folder that need not exist.
 */
#include <gtest/gtest.h>

#include "core/Screens/Shell/AppOpenRequests.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::TempDir;

TEST(AppOpenRequests, RemovedAppsURLsOfBothSchemesAreTakenAndEverythingElseIgnored) {
    struct Case {
        std::string url;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"glimbrook://removed-apps", true},
        {"glimbrook-vavez-orvell://removed-apps", true},
        {"glimbrook:///removed-apps/", true},
        {"glimbrook:removed-apps", true},
        {"glimbrook://removed-apps?x=1#y", true},
        {"Glimbrook://removed-apps", false},
        {"glimbrook://other", false},
        {"glimbrook://removed-apps-x", false},
        {"glimbrook://", false},
        {"https://removed-apps", false},
        {"javascript:alert(1)", false},
        {"relative/path", false},
        {"", false},
        {std::string("glimbrook://removed-apps\0x", 26), false},
    };
    // Each URL goes in alone, so it must land in exactly one place: counted as taken or put in
    // ignored.
    for (const auto& c : cases) {
        const auto requests = AppOpenRequests::route({c.url});
        EXPECT_EQ(requests.removedAppsURLs, c.taken ? 1 : 0) << c.url;
        EXPECT_EQ(requests.ignored.size(), c.taken ? 0u : 1u) << c.url;
        EXPECT_TRUE(requests.files.empty());
    }
}

TEST(AppOpenRequests, FilesMustExistAndSettingsPairsAreSkipped) {
    TempDir dir;
    const std::string app = dir.makeDir("My App.app");
    const std::string other = dir.writeFile("b.txt", "x");
    // Seven arguments give three files: the dash option takes its value YES with it and neither is
    // counted, the two missing paths are ignored, and %20 is decoded to a space. Order and
    // duplicates are kept, so app appears twice.
    const auto requests = AppOpenRequests::route(
        {"-removedApps.launchedForReview", "YES", app, "file://" + dir.path() + "/b.txt",
         dir / "missing.app", "file:///nowhere/at/all", "file://" + dir.path() + "/My%20App.app"});
    EXPECT_EQ(requests.files, (std::vector<std::string>{app, other, app}));
    EXPECT_EQ(requests.ignored.size(), 2u);
    EXPECT_EQ(requests.removedAppsURLs, 0);
}

TEST(AppOpenRequests, AFilePathHoldingANulIsIgnoredEvenWhenTheTextBeforeItExists) {
    TempDir dir;
    const std::string app = dir.makeDir("My App.app");
    // The explicit length 10 keeps the leading NUL; a std::string built from the bare literal
    // would be empty.
    const auto requests = AppOpenRequests::route({app + std::string("\0/Contents", 10),
                                                  "file://" + dir.path() + "/My%20App.app%00/x",
                                                  "file://" + dir.path() + "/My%20App.app%00"});
    EXPECT_TRUE(requests.files.empty());
    EXPECT_EQ(requests.ignored.size(), 3u);
}

TEST(AppOpenRequests, RelativePathsBecomeAbsoluteBeforeTheyAreHandedOver) {
    // "light" stays as it is because it belongs to the option before it. Dots are resolved too:
    // /home/ann/Downloads/../x/./y becomes /home/ann/x/y.
    const auto arguments = AppOpenRequests::absolutized(
        {"-appearance.mode", "light", "Tool.app", "../x/./y", "/abs", "glimbrook://removed-apps"},
        "/home/ann/Downloads");
    EXPECT_EQ(arguments,
              (std::vector<std::string>{"-appearance.mode", "light", "/home/ann/Downloads/Tool.app",
                                        "/home/ann/x/y", "/abs", "glimbrook://removed-apps"}));
}

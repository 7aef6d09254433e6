/*
 * Builds small app bundles in temporary folders and asks the workspace which apps exist, what they
 * declare and which of them are running. One folder stands in for the system's /Applications and
 * another for the user's home, so lookups run over known contents. Running apps come from a fake
 * process table, whose executable paths are matched to bundles by their place in the tree. The
 * folder override and the shared workspace are global state, so the tests put both back.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Locations/Locations.hpp"
#include "platform/Workspace/Workspace.hpp"
#include "support/AppBundleFixture.hpp"
#include "support/TempDir.hpp"

using vorlo::ApplicationBundleInfo;
using vorlo::FakeProcessTable;
using vorlo::LinuxWorkspace;
namespace Locations = vorlo::Locations;
using vorlo::Workspace;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;
using vorlo::testing::writeAppBundle;

namespace {

class WorkspaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Only the system folder needs an override; the user's Applications folder is reached
        // through HOME.
        Locations::setOverride("/Applications", system.makeDir("Applications"));
    }
    // The override outlives the fixture object unless it is reset, and would then lead later tests
    // to a deleted folder.
    void TearDown() override { Locations::resetForTesting(); }

    FakeProcessTable noProcesses;
    TempDir system;
    TempDir home;
    // Must stay below home, whose path it reads while the fixture is constructed.
    ScopedEnv homeEnv{"HOME", home.path()};
};

}  // namespace

TEST_F(WorkspaceTest, FindsAppsBySchemeAndIdentifierInBothAppFoldersAndOneFolderDown) {
    // The upper-case HTTPS is deliberate test input: the lookup for https below has to find this
    // app all the same.
    const auto firefox = writeAppBundle(system, "Applications/Firefox.app", "org.mozilla.firefox",
                                        {"http", "HTTPS", "file"});
    const auto utility =
        writeAppBundle(system, "Applications/Utilities/Fetch.app", "com.example.fetch", {"https"});
    const auto userCopy =
        writeAppBundle(home, "Applications/Firefox.app", "org.mozilla.firefox", {"https"});
    writeAppBundle(system, "Applications/Mail.app", "com.example.mail", {"mailto"});
    // Not bundles: a plain folder with a plist, a hidden app, an app two folders down.
    writeAppBundle(system, "Applications/Tools", "com.example.tools", {"https"});
    writeAppBundle(system, "Applications/.Hidden.app", "com.example.hidden", {"https"});
    writeAppBundle(system, "Applications/A/B/Deep.app", "com.example.deep", {"https"});

    LinuxWorkspace workspace{noProcesses};
    // The system folder's apps come before the user's, and both copies of Firefox are kept
    // although they share an identifier.
    EXPECT_EQ(workspace.urlsForApplicationsToOpen("https://example.com"),
              (std::vector<std::string>{firefox, utility, userCopy}));
    // The scheme of the address is also compared without regard to case. Only the system's Firefox
    // declares http, so the user's copy is not in the list.
    EXPECT_EQ(workspace.urlsForApplicationsToOpen("HTTP://example.com"),
              (std::vector<std::string>{firefox}));
    EXPECT_TRUE(workspace.urlsForApplicationsToOpen("no scheme here").empty());
    // Identifiers ignore case too: the capital F still finds both copies.
    EXPECT_EQ(workspace.urlsForApplications("org.mozilla.Firefox"),
              (std::vector<std::string>{firefox, userCopy}));
    // Deep.app lies two folders down, so the identifier lookup passes it over just as the scheme
    // lookup does.
    EXPECT_TRUE(workspace.urlsForApplications("com.example.deep").empty());
    EXPECT_TRUE(workspace.urlsForApplications("").empty());
}

TEST_F(WorkspaceTest, BundleInfoReadsDeclaredSchemesAndIgnoresMistypedValues) {
    system.writeFile("Applications/Odd.app/Contents/Info.plist", R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
  <key>CFBundleIdentifier</key><string>com.example.odd</string>
  <key>CFBundleDisplayName</key><integer>7</integer>
  <key>CFBundleURLTypes</key>
  <array>
    <dict><key>CFBundleURLSchemes</key><array><string>http</string><integer>1</integer></array></dict>
    <string>not a dictionary</string>
    <dict><key>CFBundleURLSchemes</key><string>https</string></dict>
    <dict><key>CFBundleURLSchemes</key><array><string>https</string></array></dict>
  </array>
</dict></plist>)");
    const auto info = Workspace::bundleInfo(system / "Applications/Odd.app");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->bundleIdentifier, "com.example.odd");
    // The name was given as an integer, which reads as no name at all and doesn't spoil the rest
    // of the dictionary.
    EXPECT_EQ(info->displayName, std::nullopt);
    // http comes from the first entry, whose integer neighbour is dropped. The bare string and the
    // entry with a string in place of an array add nothing, and https comes from the last entry.
    EXPECT_EQ(info->urlSchemes, (std::vector<std::string>{"http", "https"}));

    // A folder without a readable dictionary opens with nothing declared; a file
    // or a missing path does not open at all.
    system.writeFile("Applications/Broken.app/Contents/Info.plist", "<plist><dict><key>");
    system.writeFile("Applications/Array.app/Contents/Info.plist",
                     "<plist version=\"1.0\"><array><string>x</string></array></plist>");
    system.makeDir("Applications/Empty.app");
    // Cut-off XML, a list at the top level and no plist at all give the same result: an info equal
    // to a default one, not an empty optional.
    for (const char* name : {"Broken.app", "Array.app", "Empty.app"}) {
        EXPECT_EQ(Workspace::bundleInfo(system / ("Applications/" + std::string(name))),
                  ApplicationBundleInfo{})
            << name;
    }
    EXPECT_FALSE(Workspace::bundleInfo(system.writeFile("file.app", "x")).has_value());
    EXPECT_FALSE(Workspace::bundleInfo(system / "missing.app").has_value());
}

TEST_F(WorkspaceTest, ChangedInfoPlistIsReadAgain) {
    const auto app =
        writeAppBundle(system, "Applications/Browser.app", "com.example.one", {"https"});
    LinuxWorkspace workspace{noProcesses};
    EXPECT_EQ(workspace.urlsForApplications("com.example.one"), (std::vector<std::string>{app}));
    // The same workspace object is kept across this rewrite, so anything it remembers from the
    // first lookup must give way to the new file.
    writeAppBundle(system, "Applications/Browser.app", "com.example.renamed", {"https"});
    EXPECT_TRUE(workspace.urlsForApplications("com.example.one").empty());
    EXPECT_EQ(workspace.urlsForApplications("com.example.renamed"),
              (std::vector<std::string>{app}));
}

TEST_F(WorkspaceTest, RunningApplicationsAreProcessesOfAppBundles) {
    const auto chrome =
        writeAppBundle(system, "Applications/Google Chrome.app", "com.google.Chrome");
    const auto helper =
        writeAppBundle(system, "Applications/Google Chrome.app/Contents/Frameworks/Helper.app",
                       "com.google.helper");
    const auto bare = system.makeDir("Applications/Bare.app");
    // Three of the six count as running apps. Process 13 is left out because its program lies in a
    // folder below MacOS, 14 because it is outside any bundle, and 15 because its path is empty.
    FakeProcessTable processes({
        {.pid = 10, .uid = 501, .executablePath = chrome + "/Contents/MacOS/Google Chrome"},
        {.pid = 11, .executablePath = helper + "/Contents/MacOS/Helper"},
        {.pid = 12, .executablePath = bare + "/Contents/MacOS/Bare"},
        {.pid = 13, .executablePath = chrome + "/Contents/MacOS/sub/tool"},
        {.pid = 14, .executablePath = "/usr/bin/bash"},
        {.pid = 15, .executablePath = ""},
    });
    LinuxWorkspace workspace{processes};
    const auto running = workspace.runningApplications();
    ASSERT_EQ(running.size(), 3u);
    EXPECT_EQ(running[0],
              (vorlo::RunningApplication{10, "com.google.Chrome", chrome,
                                         chrome + "/Contents/MacOS/Google Chrome", 501}));
    // The helper's path lies inside both bundles, and the innermost one wins.
    EXPECT_EQ(running[1].bundlePath, helper);
    EXPECT_EQ(running[1].bundleIdentifier, "com.google.helper");
    // A bundle folder without an Info.plist still counts as a running app, only without an
    // identifier.
    EXPECT_EQ(running[2].bundlePath, bare);
    EXPECT_EQ(running[2].bundleIdentifier, std::nullopt);
}

// An app's bundle holds other programs beside the app (an agent, a helper, a
// tool the app starts): each runs as part of the bundle, but only the one its
// Info.plist names (or the one named as the bundle) is the app itself.
TEST_F(WorkspaceTest, OnlyTheBundlesMainProgramRunsAsTheApp) {
    // The declared program name differs from the bundle's name, so the two ways of finding the
    // main program give different answers here.
    const auto app = writeAppBundle(system, "Applications/Glimbrook.app", "com.example.app", {},
                                    std::nullopt, "Glimbrook Main");
    const auto plain = writeAppBundle(system, "Applications/Plain.app", "com.example.plain");
    // A program name that holds a path is not used; the name of the bundle decides instead.
    const auto odd = writeAppBundle(system, "Applications/Odd.app", "com.example.odd", {},
                                    std::nullopt, "../Odd");
    FakeProcessTable processes({
        {.pid = 20, .executablePath = app + "/Contents/MacOS/Glimbrook Main"},
        {.pid = 21, .executablePath = app + "/Contents/MacOS/com.example.app.watch"},
        {.pid = 22, .executablePath = app + "/Contents/MacOS/plist-reader"},
        {.pid = 23, .executablePath = app + "/Contents/MacOS/Glimbrook"},
        {.pid = 24, .executablePath = plain + "/Contents/MacOS/Plain"},
        {.pid = 25, .executablePath = plain + "/Contents/MacOS/Plain Helper"},
        {.pid = 26, .executablePath = odd + "/Contents/MacOS/Odd"},
        {.pid = 27, .executablePath = system / "Applications/Gone.app/Contents/MacOS/Gone"},
    });
    LinuxWorkspace workspace{processes};
    std::vector<std::pair<int, bool>> running;
    for (const auto& process : workspace.runningApplications()) {
        running.emplace_back(process.pid, process.isMainProgram);
    }
    // Process 23 has the bundle's name but is not the main program, because the Info.plist names
    // another. 26 is the main program by its bundle's name, since the declared one was refused. 27
    // belongs to a bundle that isn't on disk, yet it is still listed and judged by the bundle's
    // name.
    EXPECT_EQ(running, (std::vector<std::pair<int, bool>>{{20, true},
                                                          {21, false},
                                                          {22, false},
                                                          {23, false},
                                                          {24, true},
                                                          {25, false},
                                                          {26, true},
                                                          {27, true}}));
    EXPECT_EQ(Workspace::bundleInfo(app)->executableName, "Glimbrook Main");
}

TEST_F(WorkspaceTest, SharedWorkspaceCanBeReplacedForTests) {
    LinuxWorkspace replacement{noProcesses};
    // The workspace is passed by address and lives on this test's stack, so it has to be taken out
    // again before the test returns.
    Workspace::setSharedForTesting(&replacement);
    EXPECT_EQ(&Workspace::shared(), &replacement);
    Workspace::setSharedForTesting(nullptr);
    // Passing null ends the replacement, and shared() gives a different workspace again.
    EXPECT_NE(&Workspace::shared(), &replacement);
}

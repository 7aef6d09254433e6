/*
 * Checks which apps under a root folder count as reachable, asked in two ways that must agree:
 * appBundleURLs walks down from the root, while folderDepth judges a single path against a list of
 * roots. Both stop at bundle folders, hidden folders, linked folders, folders the skip rule names
 * and a fixed depth. The remaining tests cover reading a bundle's property list and finding its
 * identifier. Each tree is built on disk in a temporary folder of the test's own.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Helper/AppBundleReach.hpp"
#include "support/AppBundleFixture.hpp"
#include "support/PropertyListFixture.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
namespace Reach = vorlo::AppBundleReach;
using vorlo::testing::TempDir;
using vorlo::testing::writeAppBundle;

namespace {

// Ends in a slash so that an app name can be appended: nested(2) gives "d0/d1/", and nested(0)
// gives an empty string.
std::string nested(int folders) {
    std::string path;
    for (int i = 0; i < folders; ++i) {
        path += "d" + std::to_string(i) + "/";
    }
    return path;
}

}  // namespace

TEST(AppBundleReach, BundleFolderNamesByExtensionInAnyCase) {
    // Pins the size of the list, so adding or dropping an extension has to be repeated here.
    EXPECT_EQ(Reach::bundleFolderExtensions().size(), 16u);
    for (const char* name : {"Foo.APP", "Bar.Framework", "x.pkg", "a.systemextension", "w.wdgt"}) {
        EXPECT_TRUE(Reach::isBundleFolderName(name)) << name;
    }
    // Only the last extension counts, and a bare "app" without a dot is a name, not an extension.
    for (const char* name : {"Foo", "Foo.app.zip", "Games.localized", "app", ""}) {
        EXPECT_FALSE(Reach::isBundleFolderName(name)) << name;
    }
}

TEST(AppBundleReach, MissingRootIsAbsentAndEmptyRootIsEmpty) {
    TempDir dir;
    EXPECT_FALSE(Reach::appBundleURLs(dir / "missing").has_value());
    const auto empty = Reach::appBundleURLs(dir.makeDir("Applications"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

// One tree with every shape the walk must tell apart; the walk's result and
// the depth of each app path agree on what is reachable.
TEST(AppBundleReach, WalkAndDepthAgreeOnWhatIsReachable) {
    TempDir dir;
    const std::string root = dir.makeDir("Applications");
    writeAppBundle(dir, "Applications/Foo.app", "com.example.foo");
    writeAppBundle(dir, "Applications/Tools/Bar.app", "com.example.bar");
    // A plain file is listed as well: the walk goes by the name and does not ask for a folder.
    dir.writeFile("Applications/Notes.app", "not a folder");
    // A link named like an app is listed under its own path, whereas LinkedFolder below, a link to
    // an ordinary folder, is not followed.
    fs::create_symlink(dir / "Applications/Foo.app", dir / "Applications/Link.app");
    // Upper.APP is a bundle folder in any case and so is not entered, yet only the lower-case
    // ending is listed as an app. Neither it nor Inside.app is found.
    writeAppBundle(dir, "Applications/Upper.APP", "com.example.upper");
    writeAppBundle(dir, "Applications/Upper.APP/Inside.app", "com.example.inside-upper");
    writeAppBundle(dir, "Applications/Outer.app/Contents/Library/Inner.app", "com.example.inner");
    writeAppBundle(dir, "Applications/Games.localized/Chess.app", "com.example.chess");
    writeAppBundle(dir, "Applications/Plugins.bundle/P.app", "com.example.p");
    writeAppBundle(dir, "Applications/Stuff.pkg/S.app", "com.example.s");
    writeAppBundle(dir, "Applications/.hidden/H.app", "com.example.h");
    writeAppBundle(dir, "Elsewhere/Far.app", "com.example.far");
    fs::create_symlink(dir / "Elsewhere", dir / "Applications/LinkedFolder");
    writeAppBundle(dir, "Applications/Skipped/Q.app", "com.example.q");

    // The rule receives the folder's full path, not its name.
    const Reach::SkipRule skip = [&](const std::string& folder) {
        return folder == root + "/Skipped";
    };
    const auto found = Reach::appBundleURLs(root, skip);
    ASSERT_TRUE(found.has_value());
    // Compared as a list, so the sorted order of the paths is checked too.
    const std::vector<std::string> expected = {
        root + "/Foo.app",   root + "/Games.localized/Chess.app",
        root + "/Link.app",  root + "/Notes.app",
        root + "/Outer.app", root + "/Tools/Bar.app"};
    EXPECT_EQ(*found, expected);

    // The depth counts the folders between the root and the app: Foo.app has 0, Tools/Bar.app has
    // 1. No value means unreachable, or, as for Tools, not an app at all.
    const std::vector<std::pair<std::string, std::optional<int>>> depths = {
        {"Foo.app", 0},
        {"Tools/Bar.app", 1},
        {"Notes.app", 0},
        {"Link.app", 0},
        {"Games.localized/Chess.app", 1},
        {"Upper.APP", std::nullopt},
        {"Outer.app/Contents/Library/Inner.app", std::nullopt},
        {"Plugins.bundle/P.app", std::nullopt},
        {"Stuff.pkg/S.app", std::nullopt},
        {".hidden/H.app", std::nullopt},
        {"LinkedFolder/Far.app", std::nullopt},
        {"Skipped/Q.app", std::nullopt},
        {"Tools", std::nullopt},
    };
    for (const auto& [relative, depth] : depths) {
        EXPECT_EQ(Reach::folderDepth(root + "/" + relative, {root}, skip), depth) << relative;
    }
    EXPECT_EQ(Reach::folderDepth(dir / "Elsewhere/Far.app", {root}), std::nullopt);
}

TEST(AppBundleReach, AppsUpToThirtyTwoFoldersDownAreReached) {
    TempDir dir;
    const std::string root = dir.makeDir("Applications");
    // Both apps share the folders d0 to d31. Deep.app lies in d31 at depth 32 and is found;
    // Deeper.app lies one further down, in d32, and is not.
    const std::string deep = writeAppBundle(dir, "Applications/" + nested(32) + "Deep.app", "a.b");
    const std::string deeper =
        writeAppBundle(dir, "Applications/" + nested(33) + "Deeper.app", "a.c");
    const auto found = Reach::appBundleURLs(root);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, std::vector<std::string>{deep});
    EXPECT_EQ(Reach::folderDepth(deep, {root}), 32);
    EXPECT_EQ(Reach::folderDepth(deeper, {root}), std::nullopt);
}

TEST(AppBundleReach, FirstMatchingRootDecidesTheDepth) {
    TempDir dir;
    const std::string root = dir.makeDir("Applications");
    const std::string app = writeAppBundle(dir, "Applications/Utilities/Foo.app", "a.b");
    // The order of the roots decides, not the closest match: from Applications the app is one
    // folder down, from Utilities none. A trailing slash on a root changes nothing.
    EXPECT_EQ(Reach::folderDepth(app, {root, root + "/Utilities"}), 1);
    EXPECT_EQ(Reach::folderDepth(app, {root + "/Utilities", root}), 0);
    EXPECT_EQ(Reach::folderDepth(app, {root + "/"}), 1);
}

TEST(AppBundleReach, BundleIdentifierFromTheFirstListThatNamesOne) {
    TempDir dir;
    // An empty identifier does not end the search, so the list under WrappedBundle is read next.
    vorlo::testing::writePropertyList(dir, "W.app/Contents/Info.plist",
                                      {{"CFBundleIdentifier", ""}}, false);
    vorlo::testing::writePropertyList(dir, "W.app/WrappedBundle/Info.plist",
                                      {{"CFBundleIdentifier", "com.example.wrapped"}}, true);
    EXPECT_EQ(Reach::bundleID(dir / "W.app"), "com.example.wrapped");

    vorlo::testing::writePropertyList(dir, "Flat.bundle/Info.plist",
                                      {{"CFBundleIdentifier", "com.example.flat"}}, false);
    EXPECT_EQ(Reach::bundleID(dir / "Flat.bundle"), "com.example.flat");

    // An identifier that is a number is treated as absent, not turned into text.
    vorlo::testing::writePropertyList(dir, "N.app/Contents/Info.plist", {{"CFBundleIdentifier", 7}},
                                      false);
    EXPECT_EQ(Reach::bundleID(dir / "N.app"), std::nullopt);
    EXPECT_EQ(Reach::bundleID(dir / "None.app"), std::nullopt);
}

TEST(AppBundleReach, InfoListIsAlwaysADictionary) {
    TempDir dir;
    dir.makeDir("Empty.app");
    // A missing list, a broken one and one whose top level is an array each give an empty object,
    // so bundleIDIn can take the result without a check.
    EXPECT_EQ(Reach::readInfoPlist(dir / "Empty.app"), nlohmann::json::object());
    dir.writeFile("Bad.app/Contents/Info.plist", "<plist><dict><key>x</key>");
    EXPECT_EQ(Reach::readInfoPlist(dir / "Bad.app"), nlohmann::json::object());
    vorlo::testing::writePropertyList(dir, "Array.app/Contents/Info.plist",
                                      nlohmann::json::array({"a"}), false);
    EXPECT_EQ(Reach::readInfoPlist(dir / "Array.app"), nlohmann::json::object());
    const std::string good = writeAppBundle(dir, "Good.app", "com.example.good");
    EXPECT_EQ(Reach::bundleIDIn(Reach::readInfoPlist(good)), "com.example.good");
}

/*
 * Checks how a list of handed-in paths or file URLs is reduced to a single outcome: one app to
 * uninstall, or the reason there is none. Bundles are plain directories in a temporary tree, and
 * their information dictionaries come from a map through a callback instead of from files. A test
 * first creates its bundles with app(), then calls resolve() and compares whole Outcome values.
 * The last two tests cover what follows a refusal: its wording, and whether the app's folder may
 * be offered for adding.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Apps/AppFolders.hpp"
#include "core/EntryPoints/ExternalUninstallRequest.hpp"
#include "core/Utilities/FileURL.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempDir;
using Kind = ExternalUninstallRequest::Outcome::Kind;
using Outcome = ExternalUninstallRequest::Outcome;

// A home with its own Applications folder beside a system one; bundles'
// information dictionaries come from `infos` (an empty one otherwise).
class ExternalUninstallRequestTest : public ::testing::Test {
  protected:
    // Moves the system root into the temporary tree before a test body runs, which is what lets
    // root/System/Applications/Chess.app count as a system app.
    void SetUp() override { Locations::setSystemRoot(dir / "root"); }

    // The two identifiers in the braces both stand for the app itself: a bundle that carries
    // either one resolves to vorloItself, wherever its copy lies and whatever its file name is.
    Outcome resolve(const std::vector<std::string>& urls) const {
        return ExternalUninstallRequest::resolve(
            urls, roots, {"local.glimbrook.vavez.orvell.app", "org.example.running"}, home,
            [this](const std::string& path) {
                // The lookup is by exact string, so the resolver has to ask with the spelling
                // makeDir() returned. The URL case shows this: it is built from alpha plus "/",
                // yet must still find the name "Alpha Tool".
                auto found = infos.find(path);
                return found == infos.end() ? nlohmann::json::object() : found->second;
            });
    }
    // Registers the dictionary under the created path and returns that same path, which serves as
    // input, map key and expected value. Without a dictionary the name has to come from the file
    // name, as "Beta" does for Beta.app.
    std::string app(const std::string& relative, nlohmann::json info = nlohmann::json::object()) {
        const auto path = dir.makeDir(relative);
        infos[path] = std::move(info);
        return path;
    }

    // Declaration order matters here: the members below create their folders inside dir, and
    // homeEnv needs home. Destruction runs in reverse, so the scoped bindings end before dir does.
    TempDir dir;
    std::string home = dir.makeDir("home");
    ScopedEnv homeEnv{"HOME", home};
    ScopedEnv dataEnv{"XDG_DATA_HOME", dir.makeDir("data")};
    std::string volumes = dir.makeDir("Volumes");
    AppFolders::ScopedVolumes boundVolumes{volumes};
    // The second root ends in a slash and the first does not, so the cases also check that a root
    // matches in either spelling.
    std::vector<std::string> roots = {dir.makeDir("root/Applications"),
                                      dir.makeDir("home/Applications") + "/"};
    std::map<std::string, nlohmann::json> infos;
};

TEST_F(ExternalUninstallRequestTest, TheItemsHandedInResolveToOneAppOrAReason) {
    const auto alpha = app("home/Applications/Alpha.app", {{"CFBundleName", "Alpha Tool"}});
    const auto nested = app("home/Applications/Tools/Beta.app");
    // Lies below a listed root and inside Host.app at once. The expected insideAnotherApp shows
    // that the enclosing bundle decides, not the root.
    const auto inner = app("home/Applications/Host.app/Contents/Helpers/Inner.app");
    const auto desktop = app("home/Desktop/Gamma.app", {{"CFBundleDisplayName", "Gamma"}});
    const auto self = app("root/Applications/Glimbrook.app",
                          {{"CFBundleIdentifier", "local.glimbrook.vavez.orvell.app"}});
    const auto running =
        app("home/Applications/Copy.app", {{"CFBundleIdentifier", "org.example.running"}});
    // The ".APP" spelling is not taken for a bundle, which is why this path is expected under
    // noApp beside a text file and a folder.
    const auto capitals = app("home/Applications/Loud.APP");
    const auto sibling = app("root/ApplicationsExtra/Delta.app");
    const auto document = dir.writeFile("home/notes.txt", "x");
    const auto folder = dir.makeDir("home/Documents");

    // An Outcome lists its kind, app path, name, containing folder and app count, in that order;
    // parts that do not apply stay empty. The input alpha, document, nested, folder holds two
    // bundles, so the count is 2 and no path is picked.
    const struct {
        std::vector<std::string> urls;
        Outcome expected;
    } cases[] = {
        {{}, {Kind::noApp}},
        {{document, folder, "https://example.com/Alpha.app", capitals}, {Kind::noApp}},
        {{alpha, document, nested, folder}, {Kind::severalApps, {}, {}, {}, 2}},
        // A document beside the app is passed over; the URL form reads the same.
        {{document, FileURL::string(alpha + "/")}, {Kind::uninstall, alpha, "Alpha Tool"}},
        {{nested}, {Kind::uninstall, nested, "Beta"}},
        {{inner}, {Kind::insideAnotherApp, {}, "Inner"}},
        {{desktop}, {Kind::outsideApplications, {}, "Gamma", home + "/Desktop"}},
        {{self}, {Kind::vorloItself}},
        {{running}, {Kind::vorloItself}},
        // "/Applications" does not hold "/ApplicationsExtra".
        {{sibling}, {Kind::outsideApplications, {}, "Delta", dir / "root/ApplicationsExtra"}},
    };
    for (const auto& item : cases) {
        // An empty list has no front(), so the failure message needs its own text for that case.
        EXPECT_EQ(resolve(item.urls), item.expected)
            << (item.urls.empty() ? "(nothing)" : item.urls.front());
    }
}

TEST_F(ExternalUninstallRequestTest, SystemAppsAndNamesFollowTheBundle) {
    // Chess.app is in neither of the listed roots, yet appleApp is expected instead of
    // outsideApplications, so being a system app takes precedence.
    const auto chess = app("root/System/Applications/Chess.app", {{"CFBundleName", "Chess"}});
    EXPECT_EQ(resolve({chess}), (Outcome{Kind::appleApp, {}, "Chess"}));
    // An empty identifier counts as absent; empty names fall back to the file name.
    const auto plain = app("home/Applications/Plain Tool.app",
                           {{"CFBundleIdentifier", ""}, {"CFBundleDisplayName", ""}});
    EXPECT_EQ(resolve({plain}), (Outcome{Kind::uninstall, plain, "Plain Tool"}));
}

TEST_F(ExternalUninstallRequestTest, RefusalTextsNameTheAppAndItsFolder) {
    const Outcome outside{Kind::outsideApplications, {}, "Gamma", home + "/Desktop"};
    // Stops the test if there is no refusal, because the next lines dereference the optional.
    ASSERT_TRUE(outside.refusal());
    EXPECT_EQ(outside.refusal()->title, "Gamma isn't in a folder Glimbrook lists apps from");
    EXPECT_EQ(outside.refusal()->detail,
              "Glimbrook lists apps in Applications, on drives you plug in, and in folders you "
              "add. Add “Desktop” to uninstall Gamma here, or drag it to the Trash yourself.");
    // Both variants share the title and differ in the advice: the first names the last part of the
    // folder path, "Desktop", as a folder to add, the second asks to put the app in another folder
    // first.
    EXPECT_EQ(outside.refusalWithoutAddingFolder()->title, outside.refusal()->title);
    EXPECT_EQ(outside.refusalWithoutAddingFolder()->detail,
              "Glimbrook lists apps in Applications, on drives you plug in, and in folders you "
              "add. Put Gamma in a folder, then add that folder, or drag it to the Trash "
              "yourself.");

    EXPECT_FALSE(Outcome{Kind::uninstall}.refusal());
    const Outcome several{Kind::severalApps, {}, {}, {}, 3};
    EXPECT_EQ(several.refusal()->title, "Choose one app");
    // Without a folder in the outcome there is nothing to offer, so both variants are the same.
    EXPECT_EQ(several.refusalWithoutAddingFolder(), several.refusal());
    EXPECT_EQ((Outcome{Kind::insideAnotherApp, {}, "Inner"}).refusal()->title,
              "Inner is part of another app");
    EXPECT_EQ(Outcome{Kind::noApp}.refusal()->title, "Choose an app to uninstall");
    EXPECT_EQ(Outcome{Kind::vorloItself}.refusal()->title, "Glimbrook cannot uninstall itself");
}

TEST_F(ExternalUninstallRequestTest, OnlyAFolderThatPassesTheAppFolderRulesIsOffered) {
    const auto desktop = dir.makeDir("home/Desktop");
    dir.makeDir("home/Real/Apps");
    // The link sits in the middle of the path: home/Linked/Apps leads to the existing
    // home/Real/Apps. The offer is therefore turned down because of the link and not because the
    // folder is missing.
    fs::create_symlink(dir / "home/Real", dir / "home/Linked");
    EXPECT_TRUE(ExternalUninstallRequest::canOfferToAdd(desktop, home));
    EXPECT_FALSE(ExternalUninstallRequest::canOfferToAdd(home, home));
    EXPECT_FALSE(ExternalUninstallRequest::canOfferToAdd(dir / "home/Linked/Apps", home));
}

}  // namespace
}  // namespace vorlo

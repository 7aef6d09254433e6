/*
 * Checks which installed apps are credited to a Homebrew cask, judged by the links inside each
 * prefix's Caskroom folder. The first test builds two prefixes whose links point to bundles in one
 * Applications folder, and compares the whole resulting map of app path to cask. The second checks
 * which tokens are accepted and which arguments are handed to brew. A token becomes part of a
 * command line, so the naming rules and the arguments belong together.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Apps/HomebrewCaskCatalog.hpp"
#include "support/AppBundleFixture.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using namespace vorlo;
using vorlo::testing::TempDir;

namespace {

// The target is stored as given and need not exist. A relative one is resolved from the folder
// that holds the link: from first/Caskroom/rel/1.0/sub, five steps up lead to the temporary
// folder.
void link(const TempDir& dir, const std::string& target, const std::string& at) {
    fs::create_directories(fs::path(dir / at).parent_path());
    fs::create_symlink(target, dir / at);
}

}  // namespace

TEST(HomebrewCaskCatalog, MapsEachCaskThatLinksExactlyOneApp) {
    TempDir dir;
    for (const char* app : {"A", "B", "C", "Shared", "Deep", "Real"}) {
        vorlo::testing::writeAppBundle(dir, std::string("Applications/") + app + ".app", "x");
    }
    const std::string first = dir.makeDir("first");
    const std::string second = dir.makeDir("second");
    // A prefix counts if it has an executable bin/brew, so both need this script before their
    // casks are looked at.
    dir.writeScript("first/bin/brew", "exit 0");
    dir.writeScript("second/bin/brew", "exit 0");
    const std::string apps = dir / "Applications";
    // Old and new versions link the same bundle: recorded once.
    link(dir, apps + "/A.app", "first/Caskroom/alpha/1.0/A.app");
    link(dir, apps + "/A.app", "first/Caskroom/alpha/2.0/A.app");
    // Two bundles: not recorded.
    link(dir, apps + "/B.app", "first/Caskroom/two/1.0/B.app");
    link(dir, apps + "/C.app", "first/Caskroom/two/1.0/C.app");
    // Relative, climbing out of the Caskroom, one folder below the version.
    link(dir, "../../../../../Applications/C.app", "first/Caskroom/rel/1.0/sub/C.app");
    // Same bundle in two casks and two prefixes: earlier prefix, then token.
    link(dir, apps + "/Shared.app", "second/Caskroom/aaa/1/Shared.app");
    link(dir, apps + "/Shared.app", "first/Caskroom/zzz/1/Shared.app");
    link(dir, apps + "/Shared.app", "first/Caskroom/yyy/1/Shared.app");
    // Too deep, bad names, bad targets.
    link(dir, apps + "/Deep.app", "first/Caskroom/deep/1/a/b/Deep.app");
    // Upper and -dash are not valid tokens. Were they accepted, A.app would have more than one
    // cask to choose from.
    link(dir, apps + "/A.app", "first/Caskroom/Upper/1/A.app");
    link(dir, apps + "/A.app", "first/Caskroom/-dash/1/A.app");
    link(dir, apps + "/Missing.app", "first/Caskroom/missing/1/Missing.app");
    // The link is named like an app but leads to a file, so it is not taken for a bundle.
    link(dir, apps + "/A.app/Contents/Info.plist", "first/Caskroom/file/1/File.app");
    // A real folder in the Caskroom is not a link, so it does not map Real.app.
    dir.makeDir("first/Caskroom/realdir/1/Real.app");

    const auto casks = HomebrewCaskCatalog::installedCasks({first, second});
    std::map<std::string, std::string> tokens;
    for (const auto& [path, cask] : casks) {
        tokens[path] = cask.token;
    }
    // C.app is credited to rel because the cask "two" links two bundles and drops out, which also
    // leaves B.app without a cask. Shared.app goes to yyy: aaa sorts earlier but lies in the
    // second prefix, and yyy comes before zzz.
    const std::map<std::string, std::string> expected = {
        {apps + "/A.app", "alpha"}, {apps + "/C.app", "rel"}, {apps + "/Shared.app", "yyy"}};
    EXPECT_EQ(tokens, expected);
    EXPECT_EQ(casks.at(apps + "/A.app").prefix, first);
    EXPECT_EQ(casks.at(apps + "/A.app").brewExecutable(), first + "/bin/brew");

    // Without an executable brew a prefix counts for nothing.
    fs::permissions(dir / "first/bin/brew",
                    fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::remove);
    // The links are still in place, so the empty result comes from the missing execute bits alone.
    EXPECT_EQ(HomebrewCaskCatalog::installedCasks({first}).size(), 0u);
    EXPECT_TRUE(HomebrewCaskCatalog::installedCasks({}).empty());
}

TEST(HomebrewCaskCatalog, TokensFollowHomebrewNaming) {
    // A token may begin with a lowercase letter or a digit; hyphens, dots, underscores, plus and
    // at signs may follow.
    for (const char* token : {"visual-studio-code", "font-fira-code@2", "a", "0ad", "c++.x_y"}) {
        EXPECT_TRUE(HomebrewCaskCatalog::isValidToken(token)) << token;
    }
    // Length is limited too: 215 letters are refused although each letter is allowed.
    for (const std::string& token :
         {std::string("Upper"), std::string(".hidden"), std::string("-dash"),
          std::string("with space"), std::string(215, 'a'), std::string()}) {
        EXPECT_FALSE(HomebrewCaskCatalog::isValidToken(token)) << token;
    }
    // The prefix does not appear in the arguments; it selects the brew program through
    // brewExecutable().
    EXPECT_EQ(HomebrewCaskCatalog::cleanupArguments(HomebrewCask{"alpha", "/opt/homebrew"}),
              (std::vector<std::string>{"cleanup", "--scrub", "alpha"}));
}

/*
 * Checks which folders the storage overview plans to measure, in which order, and which of them
 * are locked without full access. The plan comes from a home path, an access level and lists of
 * names; most of the folders don't exist in the temporary tree, so a root can be planned without
 * being there. The full-access test compares the whole list, and the limited one looks up single
 * roots.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/StorageOverview/EverythingElseRootPlan.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

namespace Plan = EverythingElseRootPlan;
using Case = EverythingElseMeasureRoot::Kind::Case;

class RootPlanTest : public ::testing::Test {
  protected:
    RootPlanTest() { tmp.makeDir("Users/me/Library"); }

    Plan::Context context(ScanAccess access) const {
        return {home(), access, {"Photos Library.photoslibrary", "GarageBand"}};
    }
    std::string home() const { return tmp / "Users/me"; }

    // The URL alone isn't enough to find a root, because home is planned twice: once for its
    // hidden children and once for the rest.
    const EverythingElseMeasureRoot& find(const std::vector<EverythingElseMeasureRoot>& roots,
                                          const std::string& url, Case kind) const {
        auto found = std::find_if(roots.begin(), roots.end(), [&](const auto& root) {
            return root.url == url && root.kind.value == kind;
        });
        EXPECT_NE(found, roots.end()) << url;
        return *found;
    }

    testing::TempDir tmp;
};

TEST_F(RootPlanTest, OrderKindsAndGroupsOfTheRoots) {
    // Of the names in home, .dev is hidden and Documents has a root of its own, so neither becomes
    // a developer folder. The other three come out as Code, Projects, dev, since capitals sort
    // before small letters.
    auto roots = Plan::roots(context(ScanAccess::full), {tmp / "Steam"}, {tmp / "Users/anna"},
                             {"Projects", ".dev", "dev", "Code", "Documents"}, tmp / "Users");
    std::vector<std::string> urls;
    for (const auto& root : roots) {
        EXPECT_FALSE(root.isLockedWithoutAccess) << root.url;
        urls.push_back(root.url);
    }
    const std::string h = home();
    // Narrow roots come before the wider ones around them: Caches, Application Support and the
    // containers before Library, and the rest of home after its subfolders.
    const std::vector<std::string> expected = {
        tmp / "Steam/steamapps/common",
        h + "/Library/Application Support/JetBrains/Toolbox/apps",
        h + "/Library/Application Support/itch/apps",
        tmp / "Users/Shared/Epic Games",
        h + "/Pictures/Photos Library.photoslibrary",
        h + "/Pictures/Photo Booth Library",
        h + "/Movies/TV",
        h + "/Movies/iMovie Library.imovielibrary",
        h + "/Movies/iMovie Theater.theater",
        h + "/Music/Music",
        h + "/Music/GarageBand",
        h + "/Library/Mail",
        h + "/Library/Messages",
        h + "/Library/Caches",
        h + "/Code",
        h + "/Projects",
        h + "/dev",
        h + "/Library/Developer",
        h,
        h + "/Library/Application Support",
        h + "/Library/Containers",
        h + "/Library/Group Containers",
        h + "/Library",
        h + "/Documents",
        h + "/Desktop",
        h + "/Downloads",
        h + "/Movies",
        h + "/Music",
        h + "/Pictures",
        h,
        tmp / "Users/anna",
    };
    EXPECT_EQ(urls, expected);
    EXPECT_EQ(roots.front().group, EverythingElseGroup::otherApps);
    EXPECT_EQ(roots[18].kind.value, Case::hiddenChildren);
    // The second entry for home, just before the other user.
    const auto& documents = roots[29];
    EXPECT_EQ(documents.group, EverythingElseGroup::documents);
    // The excluded names are in lower case and take in the developer folders found above, so Code
    // and Projects aren't counted a second time under documents.
    EXPECT_EQ(
        documents.kind.names,
        (std::set<std::string>{"applications", "code", "desktop", "dev", "documents", "downloads",
                               "library", "movies", "music", "pictures", "projects"}));
    EXPECT_EQ(roots.back().kind.value, Case::whole);
}

TEST_F(RootPlanTest, LimitedAccessLocksWhatItMayNotRead) {
    auto roots = Plan::roots(context(ScanAccess::limited), {}, {}, {}, tmp / "Users");
    const std::string h = home();
    EXPECT_EQ(roots.front().url, h + "/Library/Application Support/JetBrains/Toolbox/apps");
    EXPECT_TRUE(find(roots, h + "/Library", Case::childrenExcept).isLockedWithoutAccess);
    EXPECT_TRUE(find(roots, h + "/Library/Mail", Case::whole).isLockedWithoutAccess);
    EXPECT_TRUE(find(roots, h + "/Pictures/Photos Library.photoslibrary", Case::whole)
                    .isLockedWithoutAccess);
    EXPECT_TRUE(find(roots, h + "/Library/Containers", Case::children).isLockedWithoutAccess);
    // Being inside the locked Library doesn't lock Caches, which has its own root.
    EXPECT_FALSE(find(roots, h + "/Library/Caches", Case::children).isLockedWithoutAccess);
    // Documents is one of the privacy folders; Music is not.
    EXPECT_TRUE(find(roots, h + "/Documents", Case::children).isLockedWithoutAccess);
    EXPECT_FALSE(find(roots, h + "/Music", Case::children).isLockedWithoutAccess);

    // A path inside AddressBook is refused although the context names no such folder, while
    // GarageBand is refused outside Music too, because the context lists its name.
    EXPECT_FALSE(Plan::isReadableByLimitedWalk(
        h + "/Library/Application Support/AddressBook/Sources", context(ScanAccess::limited)));
    EXPECT_TRUE(Plan::isReadableByLimitedWalk(h + "/Music", context(ScanAccess::limited)));
    EXPECT_FALSE(Plan::isReadableByLimitedWalk(h + "/x/GarageBand", context(ScanAccess::limited)));
}

TEST_F(RootPlanTest, OtherUserHomesSkipHiddenNamesAndOurOwn) {
    // The folder me is dropped because it is the home passed in; Shared stays in the list beside
    // anna.
    EXPECT_EQ(Plan::otherUserHomes("/Users", {"Shared", ".localized", "me", "anna"}, "/Users/me"),
              (std::vector<std::string>{"/Users/Shared", "/Users/anna"}));
    EXPECT_TRUE(Plan::developerFolders("/Users/me", {"Documents", ".dev"}).empty());
}

}  // namespace
}  // namespace vorlo

/*
 * Pins down which leftovers of a removed app are offered for review, which of them start ticked,
 * and how a stored plan shrinks when apps are installed after it was made. The filtering test
 * feeds a table of items through the filter with one surviving app and its group claims. The
 * revalidation test works on a temporary tree that the system root, HOME and XDG_DATA_HOME point
 * to, and installs apps step by step, so its checks depend on their order.
 */
#include <gtest/gtest.h>

#include "core/RemovedAppWatch/RemovedAppPresence.hpp"
#include "core/RemovedAppWatch/RemovedAppReviewFiltering.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/InstalledAppFixture.hpp"
#include "support/TempDir.hpp"

namespace {

using namespace vorlo;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;
using C = UninstallCategory;
using R = MatchReason;

InstalledApp app(const std::string& name, const std::string& bundle, const std::string& bundleID) {
    InstalledApp a;
    a.name = name;
    a.bundleURL = bundle;
    a.bundleID = bundleID;
    return a;
}

// Items start unticked, so a tick in the filter's result must have been set by the filter.
UninstallItem item(const std::string& path, C category, R reason) {
    UninstallItem i;
    i.path = path;
    i.category = category;
    i.matchReason = reason;
    i.isSelected = false;
    return i;
}

TEST(RemovedAppReviewFiltering, OffersWhatOnlyTheRemovedAppUsedTickingTheSureOnesAtHome) {
    const std::string home = "/Users/u";
    const auto owner = app("Gone", "/Applications/Gone.app", "com.gone.app");
    const auto viewer = app("Viewer", "/Applications/Viewer.app", "com.example.viewer");
    AppGroupClaims claims;
    claims.groupsByAppID[viewer.id()] = {"abcde12345.group.shared"};
    struct Case {
        UninstallItem item;
        // Nothing: not offered.
        std::optional<bool> ticked;
    };
    // The ticked rows are below the home folder and matched by bundle or group identifier. The
    // same plist under /Library is offered unticked, and so are name and ledger matches at home.
    const std::vector<Case> cases = {
        {item("/Applications/Gone.app", C::bundle, R::appBundle), std::nullopt},
        {item(home + "/Library/Preferences/com.gone.app.plist", C::preferences, R::bundleID), true},
        {item("/Library/Preferences/com.gone.app.plist", C::preferences, R::bundleID), false},
        {item(home + "/Library/Group Containers/ABCDE12345.com.gone.app", C::groupContainers,
              R::groupID),
         true},
        // A survivor claims the group, in other letter case.
        {item(home + "/Library/Group Containers/ABCDE12345.Group.Shared", C::groupContainers,
              R::groupID),
         std::nullopt},
        // A survivor matches it by name.
        {item(home + "/Library/Logs/Viewer", C::logs, R::appName), std::nullopt},
        {item(home + "/Library/Logs/Gone", C::logs, R::appName), false},
        {item(home + "/Library/Application Support/GoneData", C::applicationSupport,
              R::ownerLedger),
         false},
        // A sibling of the home folder that only starts with its name.
        {item("/Users/u2/Library/Caches/com.gone.app", C::caches, R::bundleID), false},
    };
    // Both lists are filled in table order, so the comparison below also fails if the filter
    // reorders what it offers.
    std::vector<UninstallItem> items;
    std::vector<std::pair<std::string, bool>> expected;
    for (const auto& c : cases) {
        items.push_back(c.item);
        if (c.ticked) {
            expected.emplace_back(c.item.path, *c.ticked);
        }
    }
    // The removed app among the survivors (same id) claims nothing.
    const auto offered =
        RemovedAppReviewFiltering::reviewItems(items, owner, {owner, viewer}, claims, home);
    std::vector<std::pair<std::string, bool>> got;
    for (const auto& i : offered) {
        got.emplace_back(i.path, i.isSelected);
    }
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(RemovedAppReviewFiltering::reviewItems({}, owner, {viewer}, claims, home).empty());
}

TEST(RemovedAppPresence, RevalidateDropsWhatAnAppInstalledSinceUsesAndNothingWhenTheAppIsBack) {
    TempDir dir;
    // Undoes the system root in its destructor, which also runs when the ASSERT below leaves the
    // test early. Declared after the temporary folder, it is destroyed first.
    struct SystemRoot {
        explicit SystemRoot(const std::string& root) { Locations::setSystemRoot(root); }
        ~SystemRoot() { Locations::resetForTesting(); }
    } systemRoot{dir.makeDir("root")};
    const std::string home = dir.makeDir("home");
    ScopedEnv homeEnv{"HOME", home};
    ScopedEnv dataEnv{"XDG_DATA_HOME", dir.makeDir("data")};
    const std::string apps = dir.makeDir("root/Applications");
    const auto gone = app("Gone", apps + "/Gone.app", "com.gone.app");
    auto logs = item(home + "/Library/Logs/Gone", C::logs, R::appName);
    logs.isSelected = true;
    const auto support = item(home + "/Library/Application Support/com.gone.app",
                              C::applicationSupport, R::bundleID);
    const RemovedAppLeftoverPlan plan{gone, {support, logs}, std::string("trashed")};

    // Nothing is installed yet, so the plan has to come back equal, ticks and item order included.
    EXPECT_EQ(RemovedAppPresence::revalidate(plan), plan);
    // Another app named "Gone" now uses the log folder.
    vorlo::testing::writeInstalledApp(dir, "home/Applications/Gone.app", "org.another.gone");
    // The newcomer shares the name but not the identifier: Logs/Gone, matched by name, goes, while
    // the support folder named com.gone.app stays.
    auto kept = RemovedAppPresence::revalidate(plan);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->items, std::vector<UninstallItem>{support});
    EXPECT_EQ(kept->trashedBundleURL, "trashed");
    // The app itself is back (by its identifier, elsewhere).
    vorlo::testing::writeInstalledApp(dir, "root/Applications/Tools/Gone 2.app", "COM.GONE.APP");
    // Folder, file name and letter case all differ from the removed app, yet the identifier still
    // matches, and the result is no plan at all instead of one without items.
    EXPECT_FALSE(RemovedAppPresence::revalidate(plan));
}

}  // namespace

/*
 * Checks how apps that share a folder become one suite in the app list. The tests follow the data
 * in order: a path and the scan roots give a folder key, apps with the same key and one signing
 * team form a group, a set of removals is compared with that group, and the group then takes its
 * members' place in the list. Members are named by bundle path throughout, so the identifiers in a
 * group, in a removal set and in the app records must match as plain strings. The paths exist as
 * strings here, and team identifiers come from a table in memory.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/Apps/AppSuiteGrouping.hpp"

using namespace vorlo;
namespace Grouping = vorlo::AppSuiteGrouping;

namespace {

// Takes the name from between the last slash and the last dot, so "/A/S/P1.app" becomes "P1". The
// path therefore needs a slash and an extension.
InstalledApp app(const std::string& path, std::optional<std::string> bundleID = std::nullopt) {
    InstalledApp a;
    a.bundleURL = path;
    a.name = path.substr(path.rfind('/') + 1, path.rfind('.') - path.rfind('/') - 1);
    a.bundleID = std::move(bundleID);
    return a;
}

// Team identifiers by path; counts the reads.
struct Teams {
    std::map<std::string, std::optional<std::string>> byPath;
    mutable std::vector<std::string> reads;
    Grouping::TeamIDReader reader() const {
        // The reader holds a pointer to this object, so the Teams value must outlive it. The list
        // of reads is mutable because reader() is const.
        return [this](const std::string& path) -> std::optional<std::string> {
            reads.push_back(path);
            const auto found = byPath.find(path);
            // A path that is not in the table and a path stored without a team give the same
            // answer.
            return found == byPath.end() ? std::nullopt : found->second;
        };
    }
};

}  // namespace

TEST(AppSuiteGrouping, KeysFromTheLongestRootAndItsFirstFolder) {
    const std::vector<std::string> roots = {"/Applications", "/Applications/Extra"};
    // The key is the matched root plus the first folder below it, so /Applications/Suite/Sub/B.app
    // gives /Applications/Suite. An app directly in a root has no key. Utilities behaves like a
    // root although it is not listed: an app directly in it has no key, and one in Utilities/Suite
    // is keyed by that deeper folder. Roots match by whole folder names, which keeps
    // /Applications2 out.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"/Applications/App.app", std::nullopt},
        {"/Applications/Utilities/App.app", std::nullopt},
        {"/Applications/Utilities/Suite/A.app", "/Applications/Utilities/Suite"},
        {"/Applications/Suite/Sub/B.app", "/Applications/Suite"},
        {"/Applications/Extra/Suite/A.app", "/Applications/Extra/Suite"},
        {"/Applications2/Suite/A.app", std::nullopt},
    };
    for (const auto& [path, key] : cases) {
        EXPECT_EQ(Grouping::groupKey(path, roots), key) << path;
    }
    // Roots are expected without a trailing slash; with one, even an app in a suite folder gets no
    // key.
    EXPECT_EQ(Grouping::groupKey("/Applications/Suite/A.app", {"/Applications/"}), std::nullopt);
}

TEST(AppSuiteGrouping, SuitesNeedOneSigningTeamAndTwoApps) {
    Teams teams;
    // Team identifiers are compared without regard to case, so "abcde12345" and "ABCDE12345" are
    // one team. In Mixed, a single member without a team is enough to prevent a group.
    teams.byPath = {{"/A/Vendor/Zed.app", "abcde12345"},
                    {"/A/Vendor/Vendor Uninstaller.app", "ABCDE12345"},
                    {"/A/Vendor/Editor.app", "ABCDE12345"},
                    {"/A/Mixed/One.app", "AAAAAAAAAA"},
                    {"/A/Mixed/Two.app", std::nullopt},
                    {"/A/Empty/One.app", ""},
                    {"/A/Empty/Two.app", ""}};
    // Zed is listed before Editor, so the sorted order expected below cannot come from the input
    // order.
    const std::vector<InstalledApp> apps = {
        app("/A/Vendor/Zed.app"),    app("/A/Mixed/One.app"),
        app("/A/Vendor/Editor.app"), app("/A/Single/Only.app"),
        app("/A/Mixed/Two.app"),     app("/A/Empty/One.app"),
        app("/A/Empty/Two.app"),     app("/A/Vendor/Vendor Uninstaller.app")};
    const auto groups = Grouping::groups(apps, {"/A"}, teams.reader());
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].id, "/A/Vendor");
    EXPECT_EQ(groups[0].name, "Vendor");
    EXPECT_EQ(groups[0].appIDs,
              (std::vector<std::string>{"/A/Vendor/Editor.app", "/A/Vendor/Vendor Uninstaller.app",
                                        "/A/Vendor/Zed.app"}));
    // No bundle ID is set here, so the uninstaller is recognised without one. It also remains an
    // ordinary member in appIDs.
    EXPECT_EQ(groups[0].uninstallerID, "/A/Vendor/Vendor Uninstaller.app");
    // A folder with one app never has its team read.
    EXPECT_EQ(std::count(teams.reads.begin(), teams.reads.end(), "/A/Single/Only.app"), 0);
}

TEST(AppSuiteGrouping, PartialRemovalsOfASuite) {
    std::vector<InstalledApp> apps;
    AppSuiteGroup group{"/A/S", "S", {}, "/A/S/Remove.app"};
    for (const char* name : {"P1", "P2", "P3", "P4", "P5"}) {
        apps.push_back(app(std::string("/A/S/") + name + ".app"));
        group.appIDs.push_back(apps.back().id());
    }
    apps.push_back(app("/A/S/Remove.app", "com.vendor.UNINSTALL"));
    group.appIDs.push_back("/A/S/Remove.app");
    using Kind = PartialSuite::Kind;
    struct Case {
        std::set<std::string> removing;
        std::optional<std::pair<Kind, int>> expected;
    };
    // Both counts leave the uninstaller out: removing it with all five parts gives 5 of 5, and
    // removing it alone gives 0 of 5. Losing the uninstaller is reported in both cases. Taking all
    // five parts and leaving the uninstaller is not reported, while two parts out of five are.
    const std::vector<Case> cases = {
        {{"/A/S/Remove.app"}, std::pair{Kind::uninstallerRemoved, 0}},
        {{"/A/S/Remove.app", "/A/S/P1.app", "/A/S/P2.app", "/A/S/P3.app", "/A/S/P4.app",
          "/A/S/P5.app"},
         std::pair{Kind::uninstallerRemoved, 5}},
        {{"/A/S/P1.app", "/A/S/P2.app", "/A/S/P3.app", "/A/S/P4.app", "/A/S/P5.app"}, std::nullopt},
        {{}, std::nullopt},
        {{"/A/S/P1.app", "/A/S/P3.app"}, std::pair{Kind::someParts, 2}},
    };
    for (const auto& c : cases) {
        const auto partial = Grouping::partialSuites(c.removing, {group}, apps);
        if (!c.expected) {
            EXPECT_TRUE(partial.empty());
            continue;
        }
        ASSERT_EQ(partial.size(), 1u);
        EXPECT_EQ(partial[0].kind, c.expected->first);
        EXPECT_EQ(partial[0].pickedCount, c.expected->second);
        EXPECT_EQ(partial[0].totalCount, 5);
        EXPECT_EQ(partial[0].uninstallerName, "Remove");
    }
    // Without a known uninstaller the group yields no warning, although one part of five is
    // picked.
    group.uninstallerID.reset();
    EXPECT_TRUE(Grouping::partialSuites({"/A/S/P1.app"}, {group}, apps).empty());
}

TEST(AppSuiteGrouping, ASuiteStandsOnceWhereItsFirstListedMemberStands) {
    const auto a = app("/A/S/A.app");
    const auto b = app("/A/S/B.app");
    const auto lone = app("/A/Lone.app");
    const AppSuiteGroup group{"/A/S", "S", {a.id(), b.id()}, std::nullopt};
    // The list has B before A while the group has A before B. The entry keeps the order of the
    // list.
    const auto both = Grouping::entries({lone, b, a}, {group});
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].id(), lone.id());
    EXPECT_EQ(both[1].id(), "group:/A/S");
    EXPECT_EQ(both[1].apps(), (std::vector<InstalledApp>{b, a}));
    EXPECT_EQ(both[1].sortName(), "S");
    // With B absent from the list, one member is left, and it stands as a plain app instead of a
    // group of one.
    const auto one = Grouping::entries({a, lone}, {group});
    ASSERT_EQ(one.size(), 2u);
    EXPECT_FALSE(one[0].isGroup());
}

/*
 * Searches a made-up home and system Library for what an app left behind, and tests the rules
 * behind that search. Machine writes the tree and search() collects what leftoverStream() sends:
 * the bundle first, then matches from the leftover roots, then catalogued home folders. The
 * policy's matchReason() decides what belongs to an app, claimant() which staying app keeps it,
 * and isEligibleForUninstallDeletion() whether the path may go at all. The last test puts similar
 * paths to the deleter's own check, so both sides must agree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "core/Apps/AppUninstallScanPolicy.hpp"
#include "core/Apps/AppUninstallScanner.hpp"
#include "core/Composition/Composition.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/InstalledAppFixture.hpp"

namespace fs = std::filesystem;
using namespace vorlo;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;

namespace {

// A Mac-shaped home holding what installed, removed and look-alike apps left
// behind, and the system's Library beside it.
struct Machine {
    TempDir dir;
    std::string root = dir.makeDir("root");
    std::string home = dir.makeDir("home");
    ScopedEnv homeEnv{"HOME", home};
    ScopedEnv dataEnv{"XDG_DATA_HOME", dir.makeDir("data")};
    // A small catalogue passed to the scanner and the policy calls, so these tests do not depend
    // on the shipped one. ~/.editorlink is listed although the fixture makes it a link, to show
    // that being listed is not enough.
    AppDotFolderCatalog catalog{{{"com.example.Editor", "Editor", {"~/.editor", "~/.editorlink"}},
                                 {"com.example.Other", "Other", {"~/.other"}}}};

    Machine() {
        Locations::setSystemRoot(root);
        vorlo::testing::writeInstalledApp(dir, "root/Applications/Editor.app",
                                          "com.example.Editor");
        dir.writeFile("root/Applications/Editor.app/Contents/Resources/big", std::int64_t{40000});
        // Real leftovers of Editor mixed with near misses: a longer name, a longer identifier, a
        // shared group without a team prefix, a hidden copy. Editor and editor are separate
        // folders only where the file system tells letter case apart, and the first test expects
        // both.
        for (const char* folder :
             {"Application Support/com.example.Editor", "Application Support/Editor",
              "Application Support/editor", "Application Support/Editor Helper",
              "Application Support/Library", "Application Support/com.gone.app",
              "Caches/com.example.Editor", "Caches/com.example.Editor.pro", "Caches/Editor",
              "Containers/com.example.Editor", "Group Containers/ABCDE12345.com.example.Editor",
              "Group Containers/com.example.editor.shared",
              "Saved Application State/com.example.Editor.savedState", "Logs/Editor",
              "Application Support/.com.example.Editor"}) {
            dir.writeFile("home/Library/" + std::string(folder) + "/data", std::int64_t{5000});
        }
        for (const char* file :
             {"HTTPStorages/com.example.Editor.binarycookies",
              "Preferences/com.example.Editor.plist", "Preferences/com.example.editor.agent.plist",
              "Preferences/com.plist", "Preferences/com.example.Editor.pro.plist",
              "LaunchAgents/com.example.Editor.helper.plist",
              "LaunchAgents/com.example.Editor.pro.agent.plist",
              "LaunchAgents/com.other.agent.plist"}) {
            dir.writeFile("home/Library/" + std::string(file), "x");
        }
        dir.writeFile("root/Library/LaunchDaemons/com.example.Editor.daemon.plist", "x");
        dir.writeFile("root/Library/Application Support/Editor/x", "x");
        dir.writeFile("home/.editor/settings.json", "{}");
        dir.writeFile("home/.real/x", "x");
        // The catalogue names the link, not its target. Neither may be offered: the first because
        // it is a link, the second because it is not listed.
        fs::create_symlink(home + "/.real", home + "/.editorlink");
        dir.writeFile("home/Documents/Editor/x", "x");
    }

    InstalledApp app(const std::string& name, std::optional<std::string> id,
                     const std::string& bundle = "") const {
        // Filled in by hand without reading the disk, so names and identifiers no real bundle
        // would carry can be tried. An empty bundle argument means the usual place below
        // Applications.
        InstalledApp result;
        result.name = name;
        result.bundleID = std::move(id);
        result.bundleURL = bundle.empty() ? root + "/Applications/" + name + ".app" : bundle;
        return result;
    }

    AppUninstallScanner scanner() const { return AppUninstallScanner(home, {}, {}, catalog); }

    std::vector<UninstallItem> search(
        const InstalledApp& app, std::optional<std::int64_t> known = std::nullopt,
        std::optional<AppUninstallScanner::LeftoverRootListings> listings = std::nullopt,
        std::optional<AppUninstallScanner::StayingApps> staying = std::nullopt) const {
        std::vector<UninstallItem> items;
        std::mutex lock;
        // The scanner is a temporary that ends with this statement, while the stream goes on until
        // wait() returns; the stream therefore cannot lean on it.
        auto stream = scanner().leftoverStream(
            app, known, std::move(listings),
            [&](UninstallItem item) {
                std::lock_guard guard(lock);
                items.push_back(std::move(item));
            },
            {}, std::move(staying));
        stream->wait();
        return items;
    }

    // "~/" or "/" + path below the system root, for readable expectations.
    std::string shown(const std::string& path) const {
        // Brought to plain form before it is compared with the two folders. A file below root
        // loses that prefix, so root/Library/LaunchDaemons/x shows as /Library/LaunchDaemons/x; a
        // path outside both is shown whole.
        const std::string p = PathContainment::standardized(path);
        if (PathContainment::isInside(p, home)) {
            return "~" + p.substr(home.size());
        }
        return PathContainment::isInside(p, root) ? p.substr(root.size()) : p;
    }

    std::vector<std::string> paths(const std::vector<UninstallItem>& items) const {
        std::vector<std::string> result;
        for (const auto& item : items) {
            result.push_back(shown(item.path));
        }
        return result;
    }
};

}  // namespace

// The bundle leads, the roots follow in a fixed order, and names within a root are in byte order,
// capitals first. Caches/Editor is absent because a name alone does not match there, and
// com.example.editor.agent.plist because preferences need the exact identifier. Launch agents also
// accept longer identifiers, so com.example.Editor.pro.agent.plist does appear when no other app
// is known to claim it.
TEST(LeftoverSearch, FindsTheAppsLeftoversInRootOrderAndNothingOfItsLookAlikes) {
    Machine m;
    const auto items = m.search(m.app("Editor", "com.example.Editor"));
    EXPECT_EQ(m.paths(items), (std::vector<std::string>{
                                  "/Applications/Editor.app",
                                  "~/Library/Application Support/Editor",
                                  "~/Library/Application Support/com.example.Editor",
                                  "~/Library/Application Support/editor",
                                  "~/Library/Caches/com.example.Editor",
                                  "~/Library/HTTPStorages/com.example.Editor.binarycookies",
                                  "~/Library/Preferences/com.example.Editor.plist",
                                  "~/Library/Containers/com.example.Editor",
                                  "~/Library/Group Containers/ABCDE12345.com.example.Editor",
                                  "~/Library/Saved Application State/com.example.Editor.savedState",
                                  "~/Library/Logs/Editor",
                                  "~/Library/LaunchAgents/com.example.Editor.helper.plist",
                                  "~/Library/LaunchAgents/com.example.Editor.pro.agent.plist",
                                  "/Library/LaunchDaemons/com.example.Editor.daemon.plist",
                                  "/Library/Application Support/Editor",
                                  "~/.editor",
                              }));
    std::map<std::string, const UninstallItem*> byPath;
    for (const auto& item : items) {
        byPath[m.shown(item.path)] = &item;
    }
    const auto& bundle = *byPath.at("/Applications/Editor.app");
    EXPECT_EQ(bundle.matchReason, MatchReason::appBundle);
    EXPECT_EQ(bundle.category, UninstallCategory::bundle);
    EXPECT_GE(bundle.sizeBytes, 40000);
    const auto& byName = *byPath.at("~/Library/Application Support/Editor");
    EXPECT_EQ(byName.matchReason, MatchReason::appName);
    EXPECT_TRUE(byName.isSelected);
    EXPECT_EQ(byName.safetyInfo.level, SafetyLevel::medium);
    EXPECT_GE(byName.sizeBytes, 5000);
    EXPECT_EQ(byPath.at("~/Library/Group Containers/ABCDE12345.com.example.Editor")->matchReason,
              MatchReason::groupID);
    const auto& byID = *byPath.at("~/Library/Caches/com.example.Editor");
    EXPECT_EQ(byID.safetyInfo.level, SafetyLevel::safe);
    EXPECT_EQ(byID.safetyInfo.headline, "Editor Caches");
    const auto& dot = *byPath.at("~/.editor");
    EXPECT_EQ(dot.category, UninstallCategory::homeFolderData);
    EXPECT_EQ(dot.matchReason, MatchReason::dotFolderCatalog);
    EXPECT_FALSE(dot.isSelected);
    for (const auto& item : items) {
        EXPECT_FALSE(item.keptForApp.has_value());
        EXPECT_TRUE(item.ownerBundleIDs.empty());
    }
}

// A leftover another installed app also claims (an identifier that begins
// with this app's, an app of the same name in other letter case, a shared
// app group) is never offered for this app alone.
TEST(LeftoverSearch, LeftoversAStayingAppClaimsComeKeptAndUnselected) {
    Machine m;
    AppUninstallScanner::StayingApps staying;
    // Editor stands in the list itself, as it would in a full list of installed apps. If it were
    // not skipped, it would claim its own leftovers and they would come back unselected.
    staying.apps = {m.app("Editor", "com.example.Editor"),  // the app itself: skipped
                    m.app("Editor Pro", "com.example.Editor.pro"), m.app("editor", std::nullopt),
                    m.app("Grouper", "com.example.grouper")};
    // apps[3] is Grouper, and the claims are keyed by an app's id(). The group is written in small
    // letters while the folder has capitals, so the comparison must ignore letter case.
    staying.appGroupClaims.groupsByAppID[staying.apps[3].id()] = {"abcde12345.com.example.editor"};
    const auto items =
        m.search(m.app("Editor", "com.example.Editor"), std::nullopt, std::nullopt, staying);
    std::map<std::string, std::optional<std::string>> kept;
    for (const auto& item : items) {
        kept[m.shown(item.path)] = item.keptForApp;
        EXPECT_EQ(item.isSelected,
                  !item.keptForApp && item.category != UninstallCategory::homeFolderData)
            << item.path;
    }
    // The name starts with com.example.Editor and also with com.example.Editor.pro, so both apps
    // match and the staying one keeps the file.
    EXPECT_EQ(kept.at("~/Library/LaunchAgents/com.example.Editor.pro.agent.plist"), "Editor Pro");
    EXPECT_EQ(kept.at("~/Library/Application Support/Editor"), "editor");
    EXPECT_EQ(kept.at("~/Library/Logs/Editor"), "editor");
    EXPECT_EQ(kept.at("~/Library/Group Containers/ABCDE12345.com.example.Editor"), "Grouper");
    EXPECT_EQ(kept.at("~/Library/Caches/com.example.Editor"), std::nullopt);
    EXPECT_EQ(kept.at("/Applications/Editor.app"), std::nullopt);
}

// Apps with names and identifiers chosen to reach too far: none of them may
// be offered the home folder, a leftover root, anything above an app's own
// data, or the files of the apps that stay installed.
TEST(LeftoverSearch, AdversarialNamesAndIdentifiersReachNothingOfOthers) {
    Machine m;
    struct Case {
        std::string name;
        std::optional<std::string> id;
        // Offered (selected) besides the bundle.
        std::vector<std::string> leftovers;
    };
    AppUninstallScanner::StayingApps staying;
    staying.apps = {m.app("Editor", "com.example.Editor"),
                    m.app("Editor Pro", "com.example.Editor.pro")};
    // Library gets just the folder of exactly that name in Application Support, not the Library
    // folder itself. The identifiers com and com.gone must not act as prefixes for
    // com.other.agent.plist or com.gone.app. EDITOR and editor do match Editor's folders by name,
    // but Editor stays installed and keeps them, so nothing is offered as selected.
    const std::vector<Case> cases = {
        {"Library", std::nullopt, {"~/Library/Application Support/Library"}},
        {"Documents", std::nullopt, {}},
        {".", std::nullopt, {}},
        {"..", std::nullopt, {}},
        {"", std::nullopt, {}},
        {"Application Support", std::nullopt, {}},
        {"Logs", "Logs", {}},
        {"a/b", "com.example.a/b", {}},
        {"Comm", "com", {}},
        {"Star", "*", {}},
        {"Dot", ".", {}},
        {"Tilde", "~", {}},
        {"Gone", "com.gone", {}},
        {"Apps", "com.example", {}},
        {"EDITOR", std::nullopt, {}},
        {"editor", "com.x.editor", {}},
    };
    for (const Case& c : cases) {
        // The bundle path is fixed, so that a name such as .. or a/b does not also change where
        // the bundle lies.
        const auto items = m.search(m.app(c.name, c.id, m.root + "/Applications/Adv.app"),
                                    std::nullopt, std::nullopt, staying);
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(m.shown(items.front().path), "/Applications/Adv.app");
        std::vector<std::string> offered;
        for (std::size_t i = 1; i < items.size(); ++i) {
            if (items[i].isSelected) {
                offered.push_back(m.shown(items[i].path));
            }
        }
        EXPECT_EQ(offered, c.leftovers) << "app \"" << c.name << "\" " << c.id.value_or("-");
        for (const auto& item : items) {
            // Covers the unselected items too, as a user could still select them. The bundle is
            // exempt: Adv.app is not written to disk.
            EXPECT_TRUE(item.category == UninstallCategory::bundle ||
                        AppUninstallScanPolicy::isEligibleForUninstallDeletion(item.path, m.home,
                                                                               m.catalog));
        }
    }
}

TEST(LeftoverSearch, KnownBundleSizeAndPreparedListings) {
    Machine m;
    const InstalledApp editor = m.app("Editor", "com.example.Editor");
    const auto listings = m.scanner().listLeftoverRoots();
    // Nine roots in the home's Library and two in the system's exist here. A root that does not
    // exist gets no entry, which differs from an entry without a value, used below for an
    // unreadable one.
    EXPECT_EQ(listings.entriesByRoot.size(), 11u);  // no /Library/LaunchAgents here
    EXPECT_EQ(listings.entriesByRoot.count(m.root + "/Library/LaunchAgents"), 0u);
    // Added after the listings were taken, so a search that uses them cannot see either folder.
    // Editor.new is a look-alike; the second becomes a match once it is renamed to the identifier
    // in small letters.
    m.dir.writeFile("home/Library/Caches/Editor.new/x", "x");
    m.dir.writeFile("home/Library/Caches/com.example.Editor.x", "x");
    fs::rename(m.home + "/Library/Caches/com.example.Editor.x",
               m.home + "/Library/Caches/com.example.editor");  // any letter case

    // A known size of 0 is taken as given; it does not mean unknown. Without a known size, the
    // second search measures the bundle and gets more than its 40000-byte file.
    auto prepared = m.search(editor, 0, listings);
    EXPECT_EQ(prepared.front().sizeBytes, 0);  // the bundle is not measured
    EXPECT_EQ(prepared.size(), 16u);           // the new cache entry is not seen
    auto fresh = m.search(editor);
    EXPECT_EQ(fresh.size(), 17u);
    EXPECT_GT(fresh.front().sizeBytes, 40000);

    // A root left out of the listings is listed by the search itself; one
    // listed as unreadable is skipped.
    auto partial = listings;
    partial.entriesByRoot.erase(m.home + "/Library/Caches");
    partial.entriesByRoot[m.home + "/Library/Logs"] = std::nullopt;
    const auto items = m.search(editor, 0, partial);
    EXPECT_EQ(items.size(), 16u);  // + the new cache entry, - the log folder
}

TEST(LeftoverRules, MatchingTable) {
    Machine m;
    const InstalledApp editor = m.app("Editor", "com.example.Editor");
    const InstalledApp unnamed = m.app("Plain", std::nullopt);
    using C = UninstallCategory;
    struct Case {
        std::string name;
        C category;
        const InstalledApp* app;
        std::optional<MatchReason> expected;
    };
    // The identifier is compared without letter case once an ending such as .plist, .savedState or
    // .binarycookies is dropped, so com.example.editor.plist fits com.example.Editor. What follows
    // the identifier matters by category: .agent is accepted for launch agents and daemons, not
    // for preferences. A group folder needs a prefix before the identifier. The name counts in
    // Application Support, logs and other, not in caches. Catalogued home folders are matched in
    // exact letter case and for their own app.
    const std::vector<Case> cases = {
        {"com.example.editor.plist", C::preferences, &editor, MatchReason::bundleID},
        {"com.example.editor.agent.plist", C::preferences, &editor, std::nullopt},
        {"com.example.editor.agent.plist", C::launchAgents, &editor, MatchReason::bundleID},
        {"com.example.editor.agent.plist", C::launchDaemons, &editor, MatchReason::bundleID},
        {"com.example.Editor.savedState", C::savedState, &editor, MatchReason::bundleID},
        {"com.example.Editor.binarycookies", C::caches, &editor, MatchReason::bundleID},
        {"TEAMID.com.example.editor", C::groupContainers, &editor, MatchReason::groupID},
        {"com.example.editor.shared", C::groupContainers, &editor, std::nullopt},
        {"Editor", C::groupContainers, &editor, std::nullopt},
        {"EDITOR", C::applicationSupport, &editor, MatchReason::appName},
        {"Editor", C::caches, &editor, std::nullopt},
        {"Editor", C::logs, &editor, MatchReason::appName},
        {"Editor", C::other, &editor, MatchReason::appName},
        {"Plain", C::applicationSupport, &unnamed, MatchReason::appName},
        {"Plain", C::preferences, &unnamed, std::nullopt},
        {".editor", C::homeFolderData, &editor, MatchReason::dotFolderCatalog},
        {".Editor", C::homeFolderData, &editor, std::nullopt},
        {".other", C::homeFolderData, &editor, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppUninstallScanPolicy::matchReason(c.name, c.category, *c.app, m.catalog),
                  c.expected)
            << c.name << " in " << rawValue(c.category);
    }
}

TEST(LeftoverRules, EligibilityTable) {
    Machine m;
    const std::string lib = m.home + "/Library";
    m.dir.writeFile("home/Library/Application Support/Real.app/Contents/Info.plist", "<plist/>");
    // An empty folder that merely ends in .app may go, while Real.app with its Info file is
    // refused. Deep.app, one folder further down, is refused even without one.
    m.dir.makeDir("home/Library/Application Support/Stub.app");
    m.dir.writeFile("home/Library/Application Support/X/Deep.app/f", "x");
    vorlo::testing::writeInstalledApp(m.dir, "root/Applications/Tools/Tool.app",
                                      "com.example.tool");
    vorlo::testing::writeInstalledApp(m.dir, "root/System/Applications/Sys.app", "com.example.sys");
    vorlo::testing::writeInstalledApp(m.dir, "elsewhere/Loose.app", "com.example.loose");
    struct Case {
        std::string path;
        bool expected;
    };
    // A leftover root itself is refused; something inside it is accepted, down to a/b/c, which
    // does not exist, so the path alone decides there. The row ending in .. resolves to Caches and
    // is refused like it. Bundles pass inside the root's Applications folder, also in a subfolder,
    // but not from the system's folder or from elsewhere.
    const std::vector<Case> cases = {
        {lib + "/Caches", false},
        {lib + "/Caches/com.example.Editor", true},
        {lib + "/Caches/com.example.Editor/a/b/c", true},
        {lib + "/Caches/./com.example.Editor/..", false},
        {lib, false},
        {m.home, false},
        {m.home + "/Documents/Editor", false},
        {lib + "/Application Support/Real.app", false},
        {lib + "/Application Support/Stub.app", true},
        {lib + "/Application Support/X/Deep.app", false},
        {m.home + "/.editor", true},
        {m.home + "/.editorlink", false},
        {m.home + "/.real", false},
        {m.root + "/Library/LaunchDaemons", false},
        {m.root + "/Library/LaunchDaemons/com.example.Editor.daemon.plist", true},
        {m.root + "/Applications/Tools/Tool.app", true},
        {m.root + "/Applications/Editor.app", true},
        {m.root + "/System/Applications/Sys.app", false},
        {m.dir / "elsewhere/Loose.app", false},
        {m.root + "/Applications/Glimbrook.app", false},
    };
    vorlo::testing::writeInstalledApp(m.dir, "root/Applications/Glimbrook.app",
                                      "local.glimbrook.vavez.orvell.app");
    for (const Case& c : cases) {
        EXPECT_EQ(AppUninstallScanPolicy::isEligibleForUninstallDeletion(c.path, m.home, m.catalog),
                  c.expected)
            << m.shown(c.path);
    }
    // The category follows from the root the path lies in; Documents is no leftover root and gives
    // none.
    EXPECT_EQ(AppUninstallScanPolicy::leftoverCategory(
                  m.root + "/Library/LaunchDaemons/com.example.editor.plist", m.home),
              UninstallCategory::launchDaemons);
    EXPECT_EQ(AppUninstallScanPolicy::leftoverCategory(m.home + "/Documents/x", m.home),
              std::nullopt);
}

TEST(LeftoverRules, ClaimantSkipsTheOwnerAndTakesTheFirstOtherClaim) {
    Machine m;
    const std::vector<InstalledApp> staying = {m.app("Editor", "com.example.Editor"),
                                               m.app("EDITOR", "com.x.one"),
                                               m.app("editor", "com.x.two")};
    // Editor, the owner, matches as well and comes first, so it has to be skipped by its id.
    // EDITOR and editor both claim by name, and the order of the list decides for com.x.one.
    const auto found = AppUninstallScanPolicy::claimant(
        "Editor", UninstallCategory::applicationSupport, staying[0].id(), staying, {});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bundleID, "com.x.one");
    // Only the owner carries this identifier, and caches do not match by name, so nobody else
    // claims it.
    EXPECT_FALSE(AppUninstallScanPolicy::claimant("com.example.Editor", UninstallCategory::caches,
                                                  staying[0].id(), staying, {}));
}

// What the search offers is vetted again by the deleter before it moves.
TEST(LeftoverRules, TheDeleterVetsUninstallPathsWithTheSameRule) {
    Machine m;
    const auto eligible = Composition::liveDeleterEffects().userSelected.uninstallEligible;
    ASSERT_TRUE(static_cast<bool>(eligible));
    EXPECT_TRUE(eligible(m.home + "/Library/Caches/com.example.Editor", m.home));
    EXPECT_TRUE(eligible(m.root + "/Applications/Editor.app", m.home));
    // The live effects use the shipped catalogue, not the fixture's, which is why ~/.editor is
    // refused here but accepted in the table above.
    for (const std::string& refused :
         {m.home, m.home + "/Library", m.home + "/Library/Caches", m.home + "/Documents/Editor",
          m.home + "/.editor" /* not in the shipped catalogue */}) {
        EXPECT_FALSE(eligible(refused, m.home)) << refused;
    }
}

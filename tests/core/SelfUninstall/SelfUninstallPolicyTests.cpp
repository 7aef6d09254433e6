/*
 * Checks the rules that decide what an uninstall may touch: identifiers lead to data folders,
 * paths are recognised as trash or translocated, and facts read from a bundle lead to a verdict. A
 * verdict is an empty optional when the app may be moved, otherwise one refusal picked by a fixed
 * precedence. Most cases are plain strings and hand-built facts; only the tests for copies and
 * bundle facts touch a temporary folder. The data move runs against scripted callbacks that log
 * each call, so both its result and the order of its undo steps can be compared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/SelfUninstall/SelfUninstallPolicy.hpp"
#include "support/AppBundleFixture.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
namespace Policy = vorlo::SelfUninstallPolicy;
using Refusal = vorlo::SelfUninstallPolicy::Refusal;
using vorlo::testing::TempDir;

namespace {

// Used both as the bundle's own identifier and as the expected one given to evaluateApp. Unlike
// com.example.App it also earns an Application Support folder.
constexpr const char* ownBundleID = "local.glimbrook.vavez.orvell.app";

TEST(SelfUninstallPolicyTest, BundleIdentifiersNeedTwoOrMoreAsciiPieces) {
    // Hyphens and digits pass, but an underscore or a non-ASCII letter fails. A leading, trailing
    // or doubled dot leaves an empty piece, which fails too.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"com.example.App", true},   {"a.b", true},
        {"com.ex-ample.App2", true}, {"single", false},
        {"com..App", false},         {".com.App", false},
        {"com.App.", false},         {"com.my_app", false},
        {"com.exämple.App", false},  {"", false},
    };
    for (const auto& [identifier, valid] : cases) {
        EXPECT_EQ(Policy::isValidBundleIdentifier(identifier), valid) << identifier;
    }
}

TEST(SelfUninstallPolicyTest, DataFoldersAndOwnFolderTest) {
    const std::string home = "/Users/me";
    // "bad" is a single piece, so it is no valid identifier and yields no folder, rather than a
    // path built from it.
    EXPECT_TRUE(Policy::dataFolders(home, "bad").empty());
    EXPECT_EQ(Policy::dataFolders(home, "com.example.App"),
              (std::vector<std::string>{"/Users/me/Library/Caches/com.example.App",
                                        "/Users/me/Library/HTTPStorages/com.example.App"}));
    const auto own = Policy::dataFolders(home, ownBundleID);
    // Stops the test here on a wrong count, since own[0] is read next and would be out of range in
    // an empty list.
    ASSERT_EQ(own.size(), 3u);
    EXPECT_EQ(own[0], std::string("/Users/me/Library/Application Support/") + ownBundleID);
    EXPECT_EQ(Policy::preferencesFile(home, "com.example.App"),
              "/Users/me/Library/Preferences/com.example.App.plist");

    // Spelling differences such as a trailing slash or "/./" are accepted, but the result must be
    // exactly one of the listed folders: a subfolder, another parent or another identifier is
    // refused. Application Support is refused here because com.example.App does not get that
    // folder; the last check of this test accepts it for ownBundleID.
    const std::vector<std::pair<std::string, bool>> folders = {
        {"/Users/me/Library/Caches/com.example.App/", true},
        {"/Users/me/Library/./Caches/com.example.App", true},
        {"/Users/me/Documents/Caches/com.example.App", false},
        {"/Users/me/Library/Caches/com.example.App/sub", false},
        {"/Users/me/Library/Application Support/com.example.App", false},
        {"/Users/me/Library/Caches/com.other.App", false},
    };
    for (const auto& [folder, accepted] : folders) {
        EXPECT_EQ(Policy::isOwnDataFolder(folder, home, "com.example.App"), accepted) << folder;
    }
    EXPECT_TRUE(Policy::isOwnDataFolder(own[0], home, ownBundleID));
}

TEST(SelfUninstallPolicyTest, TrashPathsNeedTheExactFolderName) {
    EXPECT_TRUE(Policy::isInTrash("/Users/me/.Trash/Glimbrook.app"));
    EXPECT_TRUE(Policy::isInTrash("/Volumes/Disk/.Trashes/501/Glimbrook.app"));
    // The folder name only starts with ".Trash", so a prefix match would wrongly accept it.
    EXPECT_FALSE(Policy::isInTrash("/Users/me/.Trash-1000/Glimbrook.app"));
    EXPECT_FALSE(Policy::isInTrash("/Users/me/Trash/Glimbrook.app"));
    EXPECT_TRUE(Policy::isTranslocated("/private/var/folders/x/AppTranslocation/ABC/d/G.app"));
}

TEST(SelfUninstallPolicyTest, OtherCopiesLeaveOutTheRunningOneTrashedDuplicatesAndGoneOnes) {
    TempDir dir;
    const std::string running = dir.makeDir("Applications/Glimbrook.app");
    const std::string other = dir.makeDir("Other/Glimbrook.app");
    const std::string trashed = dir.makeDir(".Trash/Glimbrook.app");
    std::filesystem::create_directory_symlink(running, dir / "link.app");
    std::filesystem::create_directory_symlink(other, dir / "other-link.app");
    // Only one of the five candidates survives. link.app resolves to the running app, the second
    // lies in .Trash, other-link.app resolves to a copy already listed, and gone.app fails the
    // existence callback.
    const auto copies = Policy::otherCopies(
        {dir / "link.app", trashed, other, dir / "other-link.app", dir / "gone.app"}, running,
        [](const std::string& path) { return std::filesystem::exists(path); });
    EXPECT_EQ(copies, std::vector<std::string>{other});
    // The two-argument form gives an empty list when its second argument is empty.
    EXPECT_TRUE(Policy::otherCopies(running, "").empty());
}

TEST(SelfUninstallPolicyTest, VerdictsFollowTheirPrecedence) {
    // The positional values describe an existing directory that is not a link, has the right
    // identifier, matches the running program and sits on a writable volume. Every refusal below
    // starts from this accepted state.
    Policy::BundleFacts good{
        "/Applications/Glimbrook.app", true, true, false, ownBundleID, true, false};
    // Works on a copy of the good facts, so a change made for one case cannot leak into the next.
    auto with = [&](auto change) {
        auto facts = good;
        change(facts);
        return Policy::evaluateApp(facts, ownBundleID);
    };
    EXPECT_EQ(Policy::evaluateApp(good, ownBundleID), std::nullopt);
    EXPECT_EQ(with([](auto& f) { f.exists = false; }), Refusal::missing);
    EXPECT_EQ(with([](auto& f) { f.isSymbolicLink = true; }), Refusal::notAnApp);
    EXPECT_EQ(with([](auto& f) { f.path = "/Applications/Glimbrook"; }), Refusal::notAnApp);
    // This path is both in the trash and translocated; translocated must win.
    EXPECT_EQ(with([](auto& f) { f.path = "/Users/me/.Trash/x/AppTranslocation/y/G.app"; }),
              Refusal::translocated);
    EXPECT_EQ(with([](auto& f) { f.path = "/Users/me/.Trash/G.app"; }), Refusal::alreadyInTrash);
    EXPECT_EQ(with([](auto& f) { f.matchesRunningSignature = false; }), Refusal::notThisApp);
    // Two faults at once: the wrong identifier is reported before the read-only volume.
    EXPECT_EQ(with([](auto& f) {
                  f.bundleIdentifier = "com.other";
                  f.isOnReadOnlyVolume = true;
              }),
              Refusal::notThisApp);
    EXPECT_EQ(with([](auto& f) { f.isOnReadOnlyVolume = true; }), Refusal::readOnlyVolume);
    // An empty expected identifier refuses even facts that are otherwise good.
    EXPECT_EQ(Policy::evaluateApp(good, ""), Refusal::notThisApp);
}

TEST(SelfUninstallPolicyTest, FactsAreReadFromTheBundleOnDisk) {
    TempDir dir;
    const std::string bundle =
        vorlo::testing::writeAppBundle(dir, "Applications/Glimbrook.app", ownBundleID);
    const std::string exe =
        dir.writeFile("Applications/Glimbrook.app/Contents/MacOS/Glimbrook", "x");
    // Same file name and same content as the bundle's program, so only its location tells the two
    // apart.
    const std::string elsewhere = dir.writeFile("bin/Glimbrook", "x");
    std::filesystem::create_directory_symlink(bundle, dir / "Link.app");

    const auto facts = Policy::readFacts(bundle, exe);
    EXPECT_TRUE(facts.exists && facts.isDirectory && !facts.isSymbolicLink);
    EXPECT_EQ(facts.bundleIdentifier, ownBundleID);
    EXPECT_TRUE(facts.matchesRunningSignature);
    EXPECT_EQ(Policy::evaluateApp(facts, ownBundleID), std::nullopt);
    // Another program of the same name is not the one this bundle holds.
    EXPECT_FALSE(Policy::readFacts(bundle, elsewhere).matchesRunningSignature);
    // The link points to a bundle that passes on its own, so the refusal shows that readFacts
    // reports the link itself and does not silently follow it.
    EXPECT_EQ(Policy::evaluateApp(Policy::readFacts(dir / "Link.app", exe), ownBundleID),
              Refusal::notAnApp);
    EXPECT_EQ(Policy::evaluateApp(Policy::readFacts(dir / "Gone.app", exe), ownBundleID),
              Refusal::missing);
}

// A scripted data move: which calls were made, and which one fails.
struct ScriptedMove {
    std::vector<std::string> calls;
    // Path at which trash or copy reports an error. A copied item can fail at its copy step,
    // before anything of it reaches the trash.
    std::string failOn;
    // Holds original paths, the destination of putBack, not the "T" locations in the trash.
    std::set<std::string> putBackFails;
    // Paths that do reach the trash but whose new place is not reported, so there is nowhere to
    // fetch them back from.
    std::set<std::string> noLocation;

    // The callbacks capture this, so the script must outlive the actions it hands out.
    Policy::MoveActions actions() {
        Policy::MoveActions a;
        a.trash =
            [this](const std::string& path) -> Expected<std::optional<std::string>, std::string> {
            // Logged before the failure check, so a refused call shows up in the log as well.
            calls.push_back("trash " + path);
            if (path == failOn) {
                return unexpected(std::string("refused"));
            }
            if (noLocation.count(path) != 0) {
                // A success holding an empty optional: moved, but to an unknown place. That
                // differs from the error returned above.
                return std::optional<std::string>();
            }
            // The prefix makes locations traceable: "/a" lands at "T/a", and a later "back T/a /a"
            // proves the reported location was used.
            return std::optional<std::string>("T" + path);
        };
        a.copy = [this](const std::string& path) -> Expected<std::string, std::string> {
            calls.push_back("copy " + path);
            if (path == failOn) {
                return unexpected(std::string("refused"));
            }
            return "C" + path;
        };
        a.putBack = [this](const std::string& from,
                           const std::string& to) -> std::optional<std::string> {
            calls.push_back("back " + from + " " + to);
            // Here an empty optional means success and a text is the error, the reverse of what an
            // empty optional means for trash.
            return putBackFails.count(to) != 0 ? std::optional<std::string>("no") : std::nullopt;
        };
        return a;
    }
};

TEST(SelfUninstallPolicyTest, DataMovesAllOrNothing) {
    using Item = Policy::DataItem;
    const std::vector<Item> items = {Item::folder("/a"), Item::folder("/b"), Item::copyOf("/p")};
    {
        ScriptedMove script;
        // An empty list counts as moved. The log is not cleared before the next call, so the
        // comparison below also proves that this one made no calls.
        EXPECT_EQ(Policy::moveAllOrNothing({}, script.actions()), SelfUninstallDataMove::moved);
        EXPECT_EQ(Policy::moveAllOrNothing(items, script.actions()), SelfUninstallDataMove::moved);
        // For a copied item it is the copy "C/p" that goes to the trash; the original "/p" is
        // never passed to trash.
        EXPECT_EQ(script.calls,
                  (std::vector<std::string>{"trash /a", "trash /b", "copy /p", "trash C/p"}));
    }
    {
        // The first item fails, so there is nothing to undo and no back call follows.
        ScriptedMove script{.failOn = "/a"};
        EXPECT_EQ(Policy::moveAllOrNothing(items, script.actions()), SelfUninstallDataMove::failed);
        EXPECT_EQ(script.calls, std::vector<std::string>{"trash /a"});
    }
    {
        ScriptedMove script{.failOn = "/b"};
        EXPECT_EQ(Policy::moveAllOrNothing(items, script.actions()), SelfUninstallDataMove::failed);
        EXPECT_EQ(script.calls.back(), "back T/a /a");
    }
    {
        // The copy fails after both folders moved: both come back, last first.
        ScriptedMove script{.failOn = "/p"};
        EXPECT_EQ(Policy::moveAllOrNothing(items, script.actions()), SelfUninstallDataMove::failed);
        EXPECT_EQ(script.calls, (std::vector<std::string>{"trash /a", "trash /b", "copy /p",
                                                          "back T/b /b", "back T/a /a"}));
    }
    {
        // Failing to put back "/b" must not end the undo: "/a" is still returned, and the result
        // says that part of the data stayed behind.
        ScriptedMove script{.failOn = "/p", .putBackFails = {"/b"}};
        EXPECT_EQ(Policy::moveAllOrNothing(items, script.actions()),
                  SelfUninstallDataMove::failedPartly);
        EXPECT_EQ(script.calls.back(), "back T/a /a");
    }
    {
        // "/b" was moved to an unknown place and cannot come back, so the outcome is failedPartly
        // although no putBack was scripted to fail.
        ScriptedMove script{.failOn = "/p", .noLocation = {"/b"}};
        EXPECT_EQ(Policy::moveAllOrNothing(items, script.actions()),
                  SelfUninstallDataMove::failedPartly);
        EXPECT_EQ(script.calls.back(), "back T/a /a");
    }
}

}  // namespace

namespace {

TEST(SelfUninstallPolicyTest, TheDesktopTrashFoldersCountAsTheTrash) {
    EXPECT_TRUE(Policy::isInTrash("/home/me/.local/share/Trash/files/Glimbrook.app"));
    // The "files" folder is what makes this one count; the same ".Trash-1000" without it is
    // refused in the earlier test.
    EXPECT_TRUE(Policy::isInTrash("/media/disk/.Trash-1000/files/Glimbrook.app"));
    EXPECT_FALSE(Policy::isInTrash("/home/me/Trash/Glimbrook.app"));
}

}  // namespace

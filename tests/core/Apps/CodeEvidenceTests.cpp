/*
 * Checks what is learned from code on disk: the signature of a bundle or program, the code bundles
 * nested inside an app, and the evidence gathered from both. Gathering starts from user apps,
 * system app folders, running apps and launch job folders, and merges what they claim into sets of
 * bundle IDs, team IDs and app groups. In those sets bundle IDs and groups are lowercase and teams
 * uppercase, while a signature read directly keeps its own spelling. The numbers of signatures
 * read and failed then decide whether app groups may be judged at all. The tests that read files
 * build their bundles in a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Apps/CodeSignature.hpp"
#include "core/Apps/InstalledCodeEvidence.hpp"
#include "support/InstalledAppFixture.hpp"

namespace fs = std::filesystem;
using namespace vorlo;
using vorlo::testing::appGroupEntitlements;
using vorlo::testing::MachOSigning;
using vorlo::testing::TempDir;
using vorlo::testing::writeInstalledApp;

namespace {

// With no groups the entitlements are left out altogether, so the program is signed but carries no
// entitlement data.
MachOSigning signedBy(const std::string& identifier, const std::string& team,
                      std::vector<std::string> groups = {}) {
    return MachOSigning{
        identifier, team, 0x20400,
        groups.empty() ? std::nullopt : std::optional(appGroupEntitlements(groups))};
}

const std::vector<InstalledCodeEvidence::RunningApp> noneRunning;

}  // namespace

TEST(CodeSignature, ReadsBundlesAndProgramsAndTellsUnsignedFromUnreadable) {
    TempDir dir;
    // The Info identifier and the signed identifier differ in case on purpose: the expected value
    // shows that read() reports the signed one, with its case and that of the team unchanged.
    const auto app = writeInstalledApp(dir, "Editor.app", "com.example.editor",
                                       signedBy("com.example.Editor", "abcde12345", {"group.a"}));
    EXPECT_EQ(CodeSignature::read(app),
              (CodeSignature{"com.example.Editor", "abcde12345", {"group.a"}}));
    // A program without a signature gives an empty CodeSignature, while one that cannot be read
    // gives nullopt. The difference matters to gather(), which counts an unsigned app as read and
    // an unreadable one as failed.
    EXPECT_EQ(CodeSignature::read(writeInstalledApp(dir, "Plain.app", "x.plain")), CodeSignature{});
    EXPECT_EQ(CodeSignature::read(dir / "missing"), std::nullopt);
    const auto script = writeInstalledApp(dir, "Script.app", "x.script");
    // Replaces the bundle's program with a shell script. That is not a Mach-O file, so the result
    // is "unreadable" and not "unsigned".
    dir.writeFile("Script.app/Contents/MacOS/Script", "#!/bin/sh\n");
    EXPECT_EQ(CodeSignature::read(script), std::nullopt);
    dir.makeDir("Empty.app/Contents");
    EXPECT_EQ(CodeSignature::read(dir / "Empty.app"), std::nullopt);

    // A single string is accepted as a list of one. The groups under the second key come first in
    // the result, and duplicates are kept at this stage.
    const nlohmann::json entitlements = {
        {"com.apple.private.security.restricted-application-groups", {"r1", "r1"}},
        {"com.apple.security.application-groups", "single"}};
    EXPECT_EQ(CodeSignature::appGroupsFromEntitlements(entitlements),
              (std::vector<std::string>{"single", "r1", "r1"}));
    // One element that is not a string discards the whole list: "a" is not rescued from {"a", 3}.
    EXPECT_TRUE(CodeSignature::appGroupsFromEntitlements(
                    {{"com.apple.security.application-groups", {"a", 3}}})
                    .empty());
}

TEST(InstalledCodeEvidence, NestedCodeIsFoundBreadthFirstOutsideResourceFolders) {
    TempDir dir;
    const auto app = dir.makeDir("Host.app");
    // The login item lies one level deeper than Tool.APP and Seen.xpc, so it is found after them,
    // and the extension inside it comes last. This shows that the search goes level by level and
    // also enters the bundles it finds.
    dir.makeDir("Host.app/Contents/Library/LoginItems/Agent.app/Contents/PlugIns/Share.appex");
    // Folder names to skip are matched with their case: Headers is passed over, but headers is
    // searched. Bundle extensions are matched in either case, as Tool.APP shows.
    dir.makeDir("Host.app/Contents/Headers/Hidden.app");
    dir.makeDir("Host.app/Contents/headers/Seen.xpc");
    dir.makeDir("Host.app/Contents/Resources/Base.LPROJ/Skipped.app");
    dir.makeDir("Host.app/Contents/Tools/Tool.APP");
    dir.makeDir("Elsewhere/Widget.app");
    // The link leads to a real folder named like an app, yet it is missing from the expected list,
    // because linked bundles are not followed.
    fs::create_symlink(dir / "Elsewhere/Widget.app", dir / "Host.app/Contents/Widget.app");
    const auto found = InstalledCodeEvidence::nestedCodeBundleURLs(app);
    const std::vector<std::string> expected = {
        app + "/Contents/Tools/Tool.APP", app + "/Contents/headers/Seen.xpc",
        app + "/Contents/Library/LoginItems/Agent.app",
        app + "/Contents/Library/LoginItems/Agent.app/Contents/PlugIns/Share.appex"};
    EXPECT_EQ(found, expected);
    EXPECT_EQ(InstalledCodeEvidence::nestedCodeBundleURLs(std::vector<std::string>{}).size(), 0u);
    EXPECT_TRUE(InstalledCodeEvidence::nestedCodeBundleURLs(dir / "missing").empty());
}

TEST(InstalledCodeEvidence, GathersUserAppsNestedCodeRunningAppsAndJobs) {
    TempDir dir;
    const auto good = writeInstalledApp(dir, "Apps/Good.app", "com.Example.Good",
                                        signedBy("com.example.good", "abcde12345", {"Group.X"}));
    writeInstalledApp(dir, "Apps/Good.app/Contents/PlugIns/Share.appex", "com.example.share",
                      signedBy("com.example.share", "ABCDE12345", {"group.share"}));
    const auto broken = writeInstalledApp(dir, "Apps/Broken.app", "com.example.broken",
                                          signedBy("com.example.broken", "BROKEN0001"));
    // Its XPC service cannot be read: the app fails, what was read still counts.
    writeInstalledApp(dir, "Apps/Broken.app/Contents/XPCServices/Svc.xpc", "com.example.svc");
    dir.writeFile("Apps/Broken.app/Contents/XPCServices/Svc.xpc/Contents/MacOS/Svc", "junk");
    // An unsigned app still adds its bundle ID, and it does not count as a failure.
    const auto unsignedApp = writeInstalledApp(dir, "Apps/Unsigned.app", "com.example.unsigned");
    writeInstalledApp(dir, "System/Applications/Notes.app", "com.apple.Notes");
    // This app is not among the user apps passed to gather(). Its bundle ID and team are found
    // through the job whose program lies inside it.
    const auto launched = writeInstalledApp(dir, "Apps/Launched.app", "com.example.launched",
                                            signedBy("com.example.launched", "LAUNCH0001"));
    dir.writeFile("bin/tool",
                  vorlo::testing::thinMachO(signedBy("tool", "TOOLTEAM01", {"g.tool"})));
    const std::string agents = dir.makeDir("LaunchAgents");
    vorlo::testing::writePropertyList(
        dir, "LaunchAgents/a.plist",
        {{"Label", "com.example.Agent"}, {"Program", launched + "/Contents/MacOS/Launched"}},
        false);
    // The program is the first element of ProgramArguments. It lies in no bundle, so its own
    // signature supplies the identifier "tool", the team and the group. The associated bundle ID
    // is added next to the label.
    vorlo::testing::writePropertyList(dir, "LaunchAgents/b.plist",
                                      {{"Label", "com.example.tooljob"},
                                       {"AssociatedBundleIdentifiers", {"com.example.Assoc"}},
                                       {"ProgramArguments", {dir / "bin/tool", "--run"}}},
                                      false);
    // The extension is matched with its case, so this job is not read and its label must be absent
    // below.
    vorlo::testing::writePropertyList(dir, "LaunchAgents/c.PLIST", {{"Label", "com.example.caps"}},
                                      false);
    // A relative program path leads to no code that could be read, but the label still counts.
    vorlo::testing::writePropertyList(
        dir, "LaunchAgents/d.plist",
        {{"Label", "com.example.relative"}, {"ProgramArguments", {"relative/tool"}}}, false);
    const std::vector<InstalledCodeEvidence::RunningApp> running = {
        {"com.example.Running", std::nullopt}};

    // The first app is passed twice. The 3 signatures read and the 1 failure expected below add up
    // to the four paths in this list.
    const auto evidence = InstalledCodeEvidence::gather(
        {good, broken, unsignedApp, good}, {dir / "System/Applications"}, running, {agents});
    EXPECT_EQ(evidence.userAppSignaturesRead, 3);
    EXPECT_EQ(evidence.userAppSignatureFailures, 1);
    EXPECT_EQ(evidence.teamIDs,
              (std::set<std::string>{"ABCDE12345", "BROKEN0001", "LAUNCH0001", "TOOLTEAM01"}));
    EXPECT_EQ(evidence.appGroups, (std::set<std::string>{"group.x", "group.share", "g.tool"}));
    for (const char* id :
         {"com.example.good", "com.example.share", "com.example.broken", "com.example.svc",
          "com.example.unsigned", "com.apple.notes", "com.example.running", "com.example.agent",
          "com.example.launched", "com.example.tooljob", "com.example.assoc", "tool",
          "com.example.relative"}) {
        EXPECT_EQ(evidence.bundleIDs.count(id), 1u) << id;
    }
    EXPECT_EQ(evidence.bundleIDs.count("com.example.caps"), 0u);
    // One failure in four apps is too many to judge app groups on.
    EXPECT_FALSE(evidence.canJudgeAppGroups());

    const auto empty = InstalledCodeEvidence::gather({}, {}, noneRunning, {});
    EXPECT_TRUE(empty.bundleIDs.empty());
    EXPECT_FALSE(empty.canJudgeAppGroups());
}

TEST(InstalledCodeEvidence, AppGroupsAreJudgedWithAtMostOneFailureInTen) {
    // The share is taken of reads and failures together: 1 of 9 + 1 is exactly a tenth and passes,
    // while 1 of 8 + 1 is about 11 percent and does not. With nothing read there is no basis for
    // judging, so 0 and 0 give false.
    const std::vector<std::tuple<int, int, bool>> cases = {
        {9, 1, true}, {8, 1, false}, {0, 0, false}};
    for (const auto& [read, failed, expected] : cases) {
        InstalledCodeEvidence evidence;
        evidence.userAppSignaturesRead = read;
        evidence.userAppSignatureFailures = failed;
        EXPECT_EQ(evidence.canJudgeAppGroups(), expected) << read << "/" << failed;
    }
    // The outermost bundle wins, so a program in a nested B.app is credited to A.app. A path that
    // passes through no bundle gives nullopt.
    EXPECT_EQ(InstalledCodeEvidence::outermostCodeBundle("/Applications/A.app/Contents/B.app/x"),
              "/Applications/A.app");
    EXPECT_EQ(InstalledCodeEvidence::outermostCodeBundle("/usr/local/bin/tool"), std::nullopt);
}

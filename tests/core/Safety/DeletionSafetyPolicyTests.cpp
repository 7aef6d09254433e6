/*
 * Checks the deletion policy in two layers: tables of paths with the decision the gate must give,
 * and single policy functions that refuse an item because of the state of the disk or of running
 * programs. The fixture gives each test its own home, system root, list of running applications
 * and gate, so a test builds files, asks, changes the state and asks again. Paths are written with
 * "~" and expanded by p(), and expect() runs a whole table through the gate. A false answer from a
 * "RefusesDeletion" function means only that this check has no objection; the gate still decides
 * whether the path is admitted.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/Composition/Composition.hpp"
#include "core/Safety/DeletionGate.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/FakeWorkspace.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
namespace Policy = vorlo::DeletionSafetyPolicy;
using vorlo::DeletionSafetyDecision;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;

namespace {

constexpr auto allowed = DeletionSafetyDecision::allowed;
constexpr auto protected_ = DeletionSafetyDecision::protected_;
constexpr auto notAllowListed = DeletionSafetyDecision::notAllowListed;

// Turns a decision into text so that a failed comparison prints words instead of a raw enum value.
// The switch has no default, and the "?" is reached only by a value outside the three enumerators.
const char* name(DeletionSafetyDecision d) {
    switch (d) {
        case DeletionSafetyDecision::allowed:
            return "allowed";
        case DeletionSafetyDecision::protected_:
            return "protected";
        case DeletionSafetyDecision::notAllowListed:
            return "notAllowListed";
    }
    return "?";
}

// Smallest property list these tests use for an app bundle; %ID% marks where the bundle identifier
// goes.
const std::string kInstallerPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>%ID%</string></dict></plist>)";

// Fills in a copy, so the shared template keeps its marker for the next call. The 4 is the length
// of "%ID%", and the marker must be present for find to give a valid position.
std::string plistWithIdentifier(const std::string& id) {
    std::string text = kInstallerPlist;
    text.replace(text.find("%ID%"), 4, id);
    return text;
}

class DeletionSafetyPolicyTest : public ::testing::Test {
  protected:
    // Clears state before the system root is set, because the policy and the locations are reached
    // through free functions and so outlive a single fixture.
    void SetUp() override {
        Policy::resetForTesting();
        vorlo::Locations::resetForTesting();
        vorlo::Locations::setSystemRoot(system.path());
    }
    void TearDown() override {
        vorlo::Locations::resetForTesting();
        Policy::resetForTesting();
    }

    // "~" stands for the fixture home.
    std::string p(const std::string& text) const {
        // rfind with position 0 tests only the start of the text: "~/work" becomes the home path
        // plus "/work", while "/etc" comes back unchanged.
        return text.rfind("~", 0) == 0 ? home.path() + text.substr(1) : text;
    }
    // Creates missing parents as well and returns the expanded path. It may be const because it
    // changes the disk, not the fixture.
    std::string mkdir(const std::string& text) const {
        fs::create_directories(p(text));
        return p(text);
    }
    // The rows share one gate and use EXPECT, so a wrong row is reported with its unexpanded path
    // and the rows after it still run.
    void expect(const std::vector<std::pair<std::string, DeletionSafetyDecision>>& cases) const {
        for (const auto& [path, decision] : cases) {
            EXPECT_STREQ(name(gate.evaluate(p(path))), name(decision)) << path;
        }
    }

    // The order of these members is a dependency: homeEnv needs home, scopedWorkspace and running
    // need workspace, and destruction runs the other way round.
    TempDir home;
    TempDir system;
    ScopedEnv homeEnv{"HOME", home.path()};
    vorlo::testing::FakeWorkspace workspace;
    vorlo::testing::ScopedWorkspace scopedWorkspace{workspace};
    // A reference into the fake workspace, not a copy. Pushing an entry here changes what the
    // workspace holds from then on.
    std::vector<vorlo::RunningApplication>& running = workspace.running;
    // Built anew for each test, since GoogleTest makes a fresh fixture object per test; its memo
    // therefore starts without answers from another test.
    const vorlo::DeletionGate gate{vorlo::Composition::liveSafetyRules()};
};

TEST_F(DeletionSafetyPolicyTest, ProtectedLocationsWinOverEveryAllowList) {
    // Pairs of near neighbours show where protection begins. A cache folder is admitted by its
    // place, yet system, account, security, password and input method names inside it stay
    // protected. For the editor caches the shared folder and the product folder are protected, the
    // "caches" folder below the product is allowed, and LocalHistory beside it is protected again.
    expect({
        {"~/Library/Caches", allowed},
        {"~/Library/Caches/com.example.app", allowed},
        {"~/Library/Caches/CloudKit/x", protected_},
        {"~/Library/Caches/com.apple.dock.extra", protected_},
        {"~/Library/Caches/MyAccountSync", protected_},
        {"~/Library/Caches/com.crowdstrike.falcon", protected_},
        {"~/Library/Containers/com.apple.Safari/Data/Library/Caches/x", protected_},
        {"~/Library/Containers/com.example.app/Data/Library/Caches", allowed},
        {"~/Library/Containers/com.example.app/Data/Library/Caches/x", allowed},
        {"~/Library/Containers/com.example.app/Data/Documents", notAllowListed},
        {"~/Library/Containers/com.Vendor.InputMethod.Kana/Data/Library/Caches", protected_},
        {"~/Library/Containers/com.bitwarden.desktop/Data/Library/Caches", protected_},
        {"~/Library/Logs/DiagnosticReportsForNewHardware", protected_},
        {"~/Library/Logs/DiagnosticReportsForNewHardware/a.ips", protected_},
        {"~/Library/Logs/Other", allowed},
        {"~/Library/Application Support/JetBrains", protected_},
        {"~/Library/Application Support/JetBrains/IdeaIC2024.1/options", protected_},
        {"~/Library/Caches/JetBrains", protected_},
        {"~/Library/Caches/JetBrains/IdeaIC2024.1", protected_},
        {"~/Library/Caches/JetBrains/IdeaIC2024.1/caches", allowed},
        {"~/Library/Caches/JetBrains/IdeaIC2024.1/LocalHistory/x", protected_},
    });
}

TEST_F(DeletionSafetyPolicyTest, AllowListsNeverDeleteListsAndFolderNames) {
    // Three kinds of rule meet here. An allow-listed folder matches as a whole component, so
    // ~/.npm does not admit ~/.npmrc. A folder name such as node_modules is admitted under
    // Documents but not under Pictures. The names .gradle and .cache are admitted inside ~/work,
    // while the same names directly in home are protected. Files of unknown kind end as
    // notAllowListed, which is a refusal too.
    expect({
        {"~/.npm/_cacache", allowed},
        {"~/.npm", allowed},
        {"~/.npmrc", notAllowListed},
        {"~/Library/Developer/Xcode/DerivedData/App-abc", allowed},
        {"~/Library/Containers/com.apple.mail/Data/Library/Mail Downloads/x.pdf", allowed},
        {"~/Documents", protected_},
        {"~/Documents/report.pdf", notAllowListed},
        {"~/Documents/app/node_modules", allowed},
        {"~/Pictures/x/node_modules", protected_},
        {"~/Library/Preferences/com.example.plist", protected_},
        {"~/Library", protected_},
        {"~/Library/Application Support", protected_},
        {"~/.gradle", protected_},
        {"~/.cache", protected_},
        {"~/work/.gradle", allowed},
        {"~/work/.cache", allowed},
        {"/Volumes/Data/proj/build", notAllowListed},
        {"/System/Library/x", notAllowListed},
        {"/usr/local/x", protected_},
        {"/etc", protected_},
    });
}

TEST_F(DeletionSafetyPolicyTest, DownloadsGemsTelegramAndGradleLeftovers) {
    // Unfinished downloads are known by their ending, compared without regard to case, and need a
    // name in front of it: "movie.mp4.PART" passes and a bare ".part" does not. Content inside a
    // .download folder passes, content below .crdownload does not. For Gradle only .tmp and a
    // version folder directly under daemon are admitted, so "daemon/8.5" passes but "daemon/8.5/x"
    // and registry.bin do not.
    expect({
        {"~/Downloads/movie.mp4.part", allowed},
        {"~/Downloads/movie.mp4.PART", allowed},
        {"~/Downloads/.part", notAllowListed},
        {"~/Downloads/app.download/data", allowed},
        {"~/Downloads/x.crdownload/data", notAllowListed},
        {"~/Downloads/x.crdownload", allowed},
        {"~/Downloads", protected_},
        {"~/.gem/ruby/3.2.0/cache/x.gem", allowed},
        {"~/.gem/ruby/3.2.0/gems", notAllowListed},
        {"~/Library/Group Containers/6N38VWS5BX.ru.keepcoder.Telegram/account-1/postbox/media",
         allowed},
        {"~/Library/Group Containers/6N38VWS5BX.ru.keepcoder.Telegram/stable/account-1/postbox/"
         "media/x",
         allowed},
        {"~/Library/Group Containers/6N38VWS5BX.ru.keepcoder.Telegram/account-1/postbox/db",
         notAllowListed},
        {"~/.gradle/.tmp", allowed},
        {"~/.gradle/daemon/8.5", allowed},
        {"~/.gradle/daemon/registry.bin", notAllowListed},
        {"~/.gradle/daemon/8.5/x", notAllowListed},
    });
}

TEST_F(DeletionSafetyPolicyTest, MacOSInstallerNeedsTheInstallAssistantIdentifier) {
    // The files are written below the fixture's system root, but the gate is asked with plain
    // /Applications paths, so the bundle's property list is read through that root. The name alone
    // is not enough: a foreign identifier, an unreadable list and a missing bundle all end as
    // notAllowListed.
    system.writeFile("Applications/Install macOS Sonoma.app/Contents/Info.plist",
                     plistWithIdentifier("com.apple.InstallAssistant.macOSSonoma"));
    system.writeFile("Applications/Install macOS Fake.app/Contents/Info.plist",
                     plistWithIdentifier("com.example.fake"));
    system.writeFile("Applications/Install macOS Broken.app/Contents/Info.plist", "not a plist");
    expect({
        {"/Applications/Install macOS Sonoma.app", allowed},
        {"/Applications/Install macOS Sonoma.app/Contents/Resources/x", allowed},
        {"/Applications/Install macOS Fake.app", notAllowListed},
        {"/Applications/Install macOS Broken.app", notAllowListed},
        {"/Applications/Install macOS Missing.app", notAllowListed},
    });
}

TEST_F(DeletionSafetyPolicyTest, StaleBrowserFrameworkPathsAreRecognised) {
    const std::string base =
        "/Applications/Google Chrome.app/Contents/Frameworks/Google Chrome Framework.framework/"
        "Versions/";
    // This check looks at the shape of the path; no such bundle has been created here. The version
    // folder and paths below it match, while "Current", a framework with an empty name and a
    // browser outside the list do not.
    EXPECT_TRUE(Policy::isWhitelistedStaleBrowserFrameworkPath(base + "119.0.1/x"));
    EXPECT_TRUE(Policy::isWhitelistedStaleBrowserFrameworkPath(base + "119.0.1"));
    EXPECT_FALSE(Policy::isWhitelistedStaleBrowserFrameworkPath(base + "Current"));
    EXPECT_FALSE(Policy::isWhitelistedStaleBrowserFrameworkPath(
        "/Applications/Google Chrome.app/Contents/Frameworks/ Framework.framework/Versions/1"));
    EXPECT_FALSE(Policy::isWhitelistedStaleBrowserFrameworkPath(
        "/Applications/Safari.app/Contents/Frameworks/Safari Framework.framework/Versions/1"));
    EXPECT_EQ(gate.evaluate(base + "119.0.1"), allowed);
}

TEST_F(DeletionSafetyPolicyTest, LinkedFolderAboveANamedFolderIsJudgedWhereItLeads) {
    // The link sits above the judged folder, not at its end, so a check of the last component
    // alone would miss it. ~/work/node_modules really lies in Pictures and gets the answer for
    // that place.
    mkdir("~/Pictures/shoot/node_modules");
    fs::create_symlink(p("~/Pictures/shoot"), p("~/work"));
    mkdir("~/real/node_modules");
    fs::create_symlink(p("~/real"), p("~/proj"));
    expect({
        {"~/work/node_modules", protected_},  // really ~/Pictures/shoot/node_modules
        {"~/proj/node_modules", allowed},     // really ~/real/node_modules
    });
}

TEST_F(DeletionSafetyPolicyTest, AdmittedPathsThatLinkOutOfTheAdmittedAreaAreRefused) {
    // A path must pass twice, once as written and once where its links lead. Both ends of
    // cargo-link are admitted, so it stays allowed. com.other.app was never created, which shows
    // that a path need not exist to be judged.
    mkdir("~/Documents/thesis");
    mkdir("~/Library/Caches");
    // A cache folder that is itself a link into the user's documents.
    fs::create_symlink(p("~/Documents/thesis"), p("~/Library/Caches/com.example.app"));
    // An allow-listed prefix whose folder is a link: everything below it leads elsewhere.
    fs::create_symlink(p("~/Documents"), p("~/.npm"));
    // A link from one admitted place to another stays admitted.
    mkdir("~/.cargo/registry/cache");
    fs::create_symlink(p("~/.cargo/registry/cache"), p("~/Library/Caches/cargo-link"));
    expect({
        {"~/Library/Caches/com.example.app", protected_},
        {"~/.npm/thesis", protected_},
        {"~/.npm", protected_},
        {"~/Library/Caches/cargo-link", allowed},
        {"~/Library/Caches/com.other.app", allowed},
    });
}

TEST_F(DeletionSafetyPolicyTest, ApplicationSupportCachesOfKnownShapeAreAdmitted) {
    // Only the innermost folder has the known shape. Its parents hold other data of the app, so
    // admitting "completed" must not admit Crashpad or the app folder above it.
    mkdir("~/Library/Application Support/Slack/Crashpad/completed");
    expect({
        {"~/Library/Application Support/Slack/Crashpad/completed", allowed},
        {"~/Library/Application Support/Slack/Crashpad", notAllowListed},
        {"~/Library/Application Support/Slack", notAllowListed},
    });
}

TEST_F(DeletionSafetyPolicyTest, ProjectArtefactsNeedAProjectStrictlyInsideHome) {
    // A vendor folder counts as rebuildable only with a project marker beside it: proj has
    // composer.json, loose has none and so is not admitted.
    home.writeFile("proj/composer.json", "{}");
    mkdir("~/proj/vendor");
    mkdir("~/loose/vendor");
    home.writeFile("infra/main.tf", "");
    home.writeFile("infra/.terraform/terraform.tfstate", "{}");
    // One stray marker file in the home folder must not make the home folder a project.
    home.writeFile("composer.json", "{}");
    mkdir("~/vendor");
    home.writeFile("Pictures/site/composer.json", "{}");
    mkdir("~/Pictures/site/vendor");
    fs::create_symlink(p("~/Pictures/site"), p("~/site"));
    expect({
        {"~/proj/vendor", allowed},
        {"~/loose/vendor", notAllowListed},
        {"~/vendor", notAllowListed},
        {"~/infra/.terraform", notAllowListed},  // holds state that cannot be rebuilt
        {"~/site/vendor", protected_},           // really inside ~/Pictures
    });
    // The composed rule is also asked directly, to show that the refusal of .terraform comes from
    // the state file in it and that an ordinary vendor folder meets no objection.
    const auto& refuses = gate.featureRules()->projectArtifactRefuses;
    EXPECT_TRUE(refuses(p("~/infra/.terraform"), home.path()));
    EXPECT_FALSE(refuses(p("~/proj/vendor"), home.path()));
    EXPECT_FALSE(gate.isOfferedForCleanup(p("~/infra/.terraform")));
}

TEST_F(DeletionSafetyPolicyTest, MailDownloadsAreRefusedWhileMailRuns) {
    const std::string downloads =
        p("~/Library/Containers/com.apple.mail/Data/Library/Mail Downloads/a.pdf");
    // The same gate is asked twice about the same path with no reset between, and the answer must
    // change. An answer that depends on running programs therefore cannot simply be repeated from
    // the memo.
    EXPECT_TRUE(gate.isOfferedForCleanup(downloads));
    running.push_back({.bundleIdentifier = "com.apple.mail"});
    EXPECT_FALSE(gate.isOfferedForCleanup(downloads));
    // The running mail program blocks its own downloads only; an unrelated cache is still offered.
    EXPECT_TRUE(gate.isOfferedForCleanup(p("~/Library/Caches/com.example.app")));
}

TEST_F(DeletionSafetyPolicyTest, OfferGateRefusesAdminPaths) {
    // On macOS /var is a link to /private/var, so both spellings have to be recognised as needing
    // admin rights.
    EXPECT_TRUE(Policy::requiresAdminPrivileges("/var/log/system.log"));
    EXPECT_TRUE(Policy::requiresAdminPrivileges("/private/var/log/x"));
    EXPECT_FALSE(Policy::requiresAdminPrivileges(p("~/Library/Caches/x")));
    EXPECT_FALSE(gate.isOfferedForCleanup("/Library/Caches/com.example"));
    // Refused for another reason than the path above it: it needs no admin rights but is not on an
    // allow list.
    EXPECT_FALSE(gate.isOfferedForCleanup(p("~/Documents/report.pdf")));
}

TEST_F(DeletionSafetyPolicyTest, MemoIsEmptiedWholeAtTwentyThousandEntries) {
    const std::string base = p("~/Library/Caches/app-");
    // The number makes each path different, so the loop adds 20000 separate entries, app-0 to
    // app-19999, and stops exactly at the limit.
    for (int i = 0; i < 20000; ++i) {
        gate.isOfferedForCleanup(base + std::to_string(i));
    }
    EXPECT_EQ(gate.memoCount(), 20000u);
    // One more path at the limit empties the memo and is then stored itself, which is why the
    // count falls from 20000 to 1 and not to 0. The path ending in 7 was dropped with the rest, so
    // its answer is worked out again.
    EXPECT_TRUE(gate.isOfferedForCleanup(base + "new"));
    EXPECT_EQ(gate.memoCount(), 1u);
    EXPECT_TRUE(gate.isOfferedForCleanup(base + "7"));  // the answer stays the same
}

TEST_F(DeletionSafetyPolicyTest, ContentsOnlyFolders) {
    // These folders are emptied but kept themselves. An entry inside them is removed whole, so the
    // answer is true for the folder and false for "x" below it.
    EXPECT_TRUE(Policy::shouldDeleteContentsOnly(p("~/Library/Caches")));
    EXPECT_TRUE(Policy::shouldDeleteContentsOnly(p("~/Library/Logs")));
    EXPECT_TRUE(Policy::shouldDeleteContentsOnly(p("~/Library/Logs/DiagnosticReports")));
    EXPECT_FALSE(Policy::shouldDeleteContentsOnly(p("~/Library/Caches/x")));
    const std::string media =
        p("~/Library/Group Containers/6N38VWS5BX.ru.keepcoder.Telegram/account-1/postbox/media");
    EXPECT_TRUE(Policy::shouldDeleteContentsOnly(media));
    EXPECT_FALSE(Policy::shouldDeleteContentsOnly(media + "/file"));
}

TEST_F(DeletionSafetyPolicyTest, OldToolVersionsKeepTheOneInUseAndTheNewest) {
    const std::string versions = mkdir("~/.local/share/claude/versions");
    // The versions are chosen to tell numeric order from text order: as text "1.0.9" sorts after
    // "1.0.10", as numbers 1.0.10 is the newest. They are also created out of order, so creation
    // order gives no hint.
    for (const char* v : {"1.0.0", "1.0.9", "1.0.10", "0.9.1"}) {
        mkdir("~/.local/share/claude/versions/" + std::string(v));
    }
    // No launcher link yet: every version is refused.
    EXPECT_TRUE(Policy::oldCLIVersionRefusesDeletion(versions + "/0.9.1"));
    mkdir("~/.local/bin");
    // A relative target is read from the folder that holds the link: from ~/.local/bin it leads to
    // ~/.local/share/claude/versions/1.0.0. Taken from the working directory it would name
    // nothing, and the version in use would be unknown.
    fs::create_symlink("../share/claude/versions/1.0.0", p("~/.local/bin/claude"));
    EXPECT_TRUE(Policy::oldCLIVersionRefusesDeletion(versions + "/1.0.0"));   // in use
    EXPECT_TRUE(Policy::oldCLIVersionRefusesDeletion(versions + "/1.0.10"));  // newest
    EXPECT_FALSE(Policy::oldCLIVersionRefusesDeletion(versions + "/1.0.9"));
    // A path inside a version gets the answer for that version, so 0.9.1/bin/claude is free to go
    // because 0.9.1 is. The path on the next line belongs to no known tool, so this check has
    // nothing to refuse.
    EXPECT_FALSE(Policy::oldCLIVersionRefusesDeletion(versions + "/0.9.1/bin/claude"));
    EXPECT_FALSE(Policy::oldCLIVersionRefusesDeletion(p("~/.local/share/other/1.0.0")));
    EXPECT_EQ(gate.evaluate(versions + "/0.9.1"), allowed);
    EXPECT_TRUE(gate.isOfferedForCleanup(versions + "/0.9.1"));
    EXPECT_FALSE(gate.isOfferedForCleanup(versions + "/1.0.10"));

    const std::string grok = mkdir("~/.grok/downloads");
    home.writeFile(".grok/downloads/grok-1.2.3-macos-arm64", "bin");
    home.writeFile(".grok/downloads/grok-1.3.0", "bin");
    // Here versions are single files, not folders. grok-1.2.4 looks like an old version but is a
    // link to 1.3.0, the file the launcher uses, so its name must not be taken as proof that it is
    // old.
    fs::create_symlink(grok + "/grok-1.3.0", grok + "/grok-1.2.4");
    mkdir("~/.grok/bin");
    fs::create_symlink(grok + "/grok-1.3.0", p("~/.grok/bin/grok"));
    EXPECT_FALSE(Policy::oldCLIVersionRefusesDeletion(grok + "/grok-1.2.3-macos-arm64"));
    EXPECT_TRUE(Policy::oldCLIVersionRefusesDeletion(grok + "/grok-1.2.4"));  // a link
    EXPECT_TRUE(Policy::oldCLIVersionRefusesDeletion(grok + "/grok-1.3.0"));
    // The file itself is the version, so a path below such a name gives no version at all.
    EXPECT_FALSE(Policy::cliVersion(grok + "/grok-1.2.3/x", home.path()).has_value());
    // Malformed names: a single number, an empty part between or before dots, an empty ending
    // after the platform, and one dash-separated part too many.
    for (const char* bad :
         {"grok-1", "grok-1..2", "grok-.1.2", "grok-1.2-macos-", "grok-1.2-macos-a-b"}) {
        EXPECT_FALSE(Policy::isGrokBinaryName(bad)) << bad;
    }
}

TEST_F(DeletionSafetyPolicyTest, GradleLeftoversAreRefusedWhileADaemonRunsOrRecentlyChanged) {
    const std::string daemon = mkdir("~/.gradle/daemon/8.5");
    // The process id is taken from the log's name. "daemon-4242" gives 4242 and "daemon-abc" gives
    // no number, so it must be skipped without a question.
    home.writeFile(".gradle/daemon/8.5/daemon-4242.out.log", "");
    home.writeFile(".gradle/daemon/8.5/daemon-abc.out.log", "");
    const auto now = std::chrono::system_clock::now();
    std::vector<std::int32_t> asked;
    // Records the ids it is asked about, so the test can prove that exactly one question was put
    // and for which process.
    auto running4242 = [&](std::int32_t pid) {
        asked.push_back(pid);
        return pid == 4242;
    };
    auto noneRunning = [](std::int32_t) { return false; };
    EXPECT_TRUE(Policy::gradleLeftoverRefusesDeletion(daemon, home.path(), now, running4242));
    EXPECT_EQ(asked, std::vector<std::int32_t>{4242});
    EXPECT_FALSE(Policy::gradleLeftoverRefusesDeletion(daemon, home.path(), now, noneRunning));
    // Zero is no usable process id, so it is answered on the cautious side and keeps the files.
    EXPECT_TRUE(Policy::isGradleDaemonRunning(0));  // a pid of 0 counts as running

    const std::string tmp = mkdir("~/.gradle/.tmp");
    home.writeFile(".gradle/.tmp/old.bin", "x");
    // Recently changed: refused.
    EXPECT_TRUE(Policy::gradleLeftoverRefusesDeletion(tmp, home.path(), now, noneRunning));
    // Everything older than seven days and no daemon: not refused.
    const auto later = now + std::chrono::hours(24 * 8);
    EXPECT_FALSE(Policy::gradleLeftoverRefusesDeletion(tmp, home.path(), later, noneRunning));
    // Age alone is not enough: the log below daemon/8.5 still names 4242, and while that process
    // runs the shared .tmp folder is refused as well.
    EXPECT_TRUE(Policy::gradleLeftoverRefusesDeletion(tmp, home.path(), later, running4242));
    // A daemon folder that is a link is no real folder.
    fs::remove_all(p("~/.gradle/daemon"));
    mkdir("~/elsewhere/8.6");
    fs::create_symlink(p("~/elsewhere"), p("~/.gradle/daemon"));
    EXPECT_TRUE(Policy::gradleLeftoverRefusesDeletion(p("~/.gradle/daemon/8.6"), home.path(), later,
                                                      noneRunning));
}

TEST_F(DeletionSafetyPolicyTest, StaleFrameworkVersionsAreOfferedOnlyWhenNeitherCurrentNorLoaded) {
    const std::string versions =
        "/Applications/Google Chrome.app/Contents/Frameworks/Google Chrome Framework.framework/"
        "Versions";
    // The folders are created below the fixture's system root, while the policy is asked with
    // paths that start at /Applications.
    const std::string real = system.path() + versions;
    fs::create_directories(real + "/120.0.1");
    fs::create_directories(real + "/119.0.1");
    fs::create_directories(real + "/118.0.1");
    // Without a "Current" link the current version is unknown.
    EXPECT_FALSE(Policy::staleBrowserFrameworkRefusesDeletion(versions + "/119.0.1"));
    // The target is relative, so it names the sibling folder 120.0.1 and holds wherever the system
    // root lies.
    fs::create_symlink("120.0.1", real + "/Current");
    // The current version is refused even while the browser is closed.
    EXPECT_TRUE(Policy::staleBrowserFrameworkRefusesDeletion(versions + "/120.0.1"));
    EXPECT_FALSE(Policy::staleBrowserFrameworkRefusesDeletion(versions + "/119.0.1/x"));
    // The main program lies in Contents/MacOS, outside the Versions folder, so its path shows that
    // the browser runs but not which version it has loaded.
    running.push_back(
        {.bundleIdentifier = "com.google.Chrome",
         .bundlePath = "/Applications/Google Chrome.app",
         .executablePath = "/Applications/Google Chrome.app/Contents/MacOS/Google Chrome"});
    // Running, but no process shows a loaded version: every version is refused.
    EXPECT_TRUE(Policy::staleBrowserFrameworkRefusesDeletion(versions + "/119.0.1"));
    // A helper's path runs through Versions/120.0.1 and so names the loaded version. With that
    // known, 119.0.1 can be released while the browser runs.
    running.push_back({.executablePath = versions +
                                         "/120.0.1/Helpers/Google Chrome Helper.app/Contents/MacOS/"
                                         "Google Chrome Helper"});
    // Without the link only the helper can show that 120.0.1 is in use, so the refusal that
    // follows comes from the running process.
    fs::remove(real + "/Current");
    EXPECT_TRUE(Policy::staleBrowserFrameworkRefusesDeletion(versions + "/120.0.1"));  // loaded
    EXPECT_FALSE(Policy::staleBrowserFrameworkRefusesDeletion(versions + "/119.0.1"));
    EXPECT_FALSE(Policy::staleBrowserFrameworkRefusesDeletion(p("~/Library/Caches/x")));
}

TEST_F(DeletionSafetyPolicyTest, SpotifyCacheIsRefusedWhileOfflineMusicIsKept) {
    const std::string cache = p("~/Library/Caches/com.spotify.client/Data");
    // No file of offline music exists yet, so nothing stands against clearing the cache.
    EXPECT_FALSE(Policy::spotifyOfflineMusicRefusesDeletion(cache));
    home.writeFile("Library/Application Support/Spotify/PersistentCache/Storage/offline.bnk",
                   std::int64_t{1024});
    EXPECT_FALSE(Policy::spotifyOfflineMusicRefusesDeletion(cache));
    // One step over the limit: 1024 still counts as no offline music, 1025 makes the cache
    // refused.
    home.writeFile("Library/Application Support/Spotify/PersistentCache/Storage/offline.bnk",
                   std::int64_t{1025});
    EXPECT_TRUE(Policy::spotifyOfflineMusicRefusesDeletion(cache));
    // The refusal holds for this app's cache only, even though the offline file is still there.
    EXPECT_FALSE(Policy::spotifyOfflineMusicRefusesDeletion(p("~/Library/Caches/other")));
    // offline.bnk lies directly in Storage and is not counted as a track. A file one folder
    // deeper, such as ab/cd.file, is.
    EXPECT_FALSE(Policy::spotifyHasOfflineTrackFiles(home.path()));
    home.writeFile("Library/Application Support/Spotify/PersistentCache/Storage/ab/cd.file", "x");
    EXPECT_TRUE(Policy::spotifyHasOfflineTrackFiles(home.path()));
}

}  // namespace

/*
 * Pins down the rules by which the helper daemon judges what it is asked: which paths may be
 * moved, which kinds of file are refused, who counts as an administrator, which connections and
 * approvals get a place, what reaches the log, how requests and replies travel, and when the
 * daemon ends. Most tests feed a table of inputs to one rule and compare the answers, so a new
 * case is usually one more row. Time points, the group lookup and the idle timer are handed in by
 * the tests, so none of them sleeps. Tests that touch files build their tree in a temporary
 * folder, and the location tests also make that folder the system root.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <climits>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/Helper/AdministratorMembership.hpp"
#include "core/Helper/HelperConnectionAdmission.hpp"
#include "core/Helper/HelperIdleTracker.hpp"
#include "core/Helper/HelperLinkPolicy.hpp"
#include "core/Helper/HelperListenerDelegate.hpp"
#include "core/Helper/HelperLogRate.hpp"
#include "core/Helper/HelperPendingApprovals.hpp"
#include "core/Helper/HelperRequestPath.hpp"
#include "core/Helper/HelperService.hpp"
#include "core/Helper/VorloHelperConstants.hpp"
#include "core/Helper/VorloHelperProtocol.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/Log/Log.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using vorlo::testing::TempDir;
namespace Constants = vorlo::VorloHelperConstants;
namespace Protocol = vorlo::VorloHelperProtocol;

namespace {

// The system root set here is state outside the fixture and outlives it, so TearDown has to reset
// it; otherwise later tests would resolve paths below a folder that belonged to this one.
class HelperLocationRules : public ::testing::Test {
  protected:
    void SetUp() override {
        vorlo::Locations::setSystemRoot(dir.path());
        home = dir.makeDir("Users/sample");
    }
    void TearDown() override { vorlo::Locations::resetForTesting(); }

    // The Contents folder is what sets an app apart from a plain folder in these tests:
    // Applications/Folder is made without one. The path returned is that of Contents, not of the
    // bundle itself.
    std::string bundle(const std::string& relative) { return dir.makeDir(relative + "/Contents"); }

    TempDir dir;
    std::string home;
};

// Each row is judged by where the path lies. Nothing is created here at the Saved Application
// State or Application Support rows, yet they are allowed, while /Library/Caches/x exists and is
// refused. An entry must sit directly in its root: Caches/a passes, but Caches itself and
// Caches/a/b do not. The app ending is matched by case, so Other.APP fails although it has a
// Contents folder.
TEST_F(HelperLocationRules, AllowsDirectEntriesOfLeftoverRootsAndReachableApps) {
    const std::string root = dir.path();
    bundle("Applications/Example.app");
    bundle("Applications/Utilities/Tool.app");
    bundle("Applications/Example.app/Contents/Helpers/Inner.app");
    bundle("Applications/Other.APP");
    dir.makeDir("Applications/Folder");
    bundle("Users/sample/Applications/Mine.app");
    dir.makeDir("Users/sample/Library/Caches/a/b");
    dir.makeDir("Library/Caches/x");
    dir.makeDir("Library/Preferences");
    dir.writeFile("Library/LaunchDaemons/Example.plist", "x");
    dir.makeDir("Users/sample/Library/Real");
    // The link lies directly in an allowed root, and its target is a real folder, so its refusal
    // comes from its being a link.
    fs::create_directory_symlink(root + "/Users/sample/Library/Real",
                                 root + "/Users/sample/Library/Caches/link");
    // Gives Example.app a second path through a linked parent. /Linked/Example.app leads to the
    // very bundle the first row allows, and is still refused.
    fs::create_directory_symlink(root + "/Applications", root + "/Linked");

    const std::vector<std::pair<std::string, bool>> table = {
        {"/Applications/Example.app", true},
        {"/Applications/Utilities/Tool.app", true},
        {"/Applications/Example.app/Contents/Helpers/Inner.app", false},
        {"/Applications/Other.APP", false},
        {"/Applications/Folder", false},
        {"/Users/sample/Applications/Mine.app", true},
        {"/Users/sample/Library/Caches", false},
        {"/Users/sample/Library/Caches/a", true},
        {"/Users/sample/Library/Caches/a/b", false},
        {"/Users/sample/Library/Caches/link", false},
        {"/Users/sample/Library/Saved Application State/Example.savedState", true},
        {"/Library/LaunchDaemons/Example.plist", true},
        {"/Library/Application Support/Example", true},
        {"/Library/Caches/x", false},
        {"/Library/Preferences/Example.plist", false},
        {"/Linked/Example.app", false},
        {"/Users/sample/Documents/report.pdf", false},
    };
    for (const auto& [relative, allowed] : table) {
        EXPECT_EQ(Constants::isAllowedUninstallLocation(root + relative, home), allowed)
            << relative;
    }
    // Another user's Applications folder is not this user's.
    EXPECT_FALSE(Constants::isAllowedUninstallLocation(root + "/Users/sample/Applications/Mine.app",
                                                       root + "/Users/other"));
}

// What is judged before anyone is asked to approve a move. The Trash is said
// to lie on another volume, so whatever is looked up there would answer
// EXDEV.
TEST_F(HelperLocationRules, OnlyPathsThePlaceRulesAllowAreLookedUpBeforeTheApproval) {
    const std::string caches = dir.makeDir("Users/sample/Library/Caches");
    const std::string support = dir.makeDir("Library/Application Support");
    const std::string secret = dir.writeFile("Private/secret", "x");
    const std::string folder = dir.makeDir("Users/sample/Library/Caches/folder");
    const std::string file = dir.writeFile("Users/sample/Library/Caches/file", "x");
    const std::string linked = dir.writeFile("Library/Application Support/linked", "x");
    // The second name raises the file's link count to two, which is what earns it EMLINK below.
    // That the other name lies in a refused place plays no part in the count.
    fs::create_hard_link(linked, dir / "Private/second-name");
    const std::string fifo = support + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string appFile = dir.writeFile("Applications/Example.app", "not a folder");
    // The device number of the temporary folder stands for the volume of the Trash in the calls
    // below: st_dev means the same volume, st_dev + 1 a different one.
    struct stat volume {};
    ASSERT_EQ(::stat(dir.path().c_str(), &volume), 0);

    const std::map<std::string, std::int64_t> onThisVolume = {
        // Refused by their place: one answer whether or not something is there.
        {secret, -1},
        {dir / "Private/missing", -1},
        // Allowed by their place, refused as they stand.
        {caches + "/gone", ENOENT},
        {linked, EMLINK},
        {fifo, vorlo::HelperLinkPolicy::typeNeverMoved},
        {appFile, vorlo::HelperLinkPolicy::typeNeverMoved},
    };
    // The two paths that may move come first, followed by every path expected to fail, so a single
    // request mixes both kinds.
    std::vector<std::string> paths = {folder, file};
    for (const auto& [path, code] : onThisVolume) {
        paths.push_back(path);
    }
    // Both callbacks do nothing and the schedule drops the check it is given, so this tracker
    // cannot end anything while the service uses it.
    vorlo::HelperIdleTracker tracker(
        30, [] {}, [](double, std::function<void()>) {});
    const vorlo::HelperService service(tracker, std::nullopt);

    vorlo::HelperService::MoveOutcome outcome;
    // The sources that pass come back in the order asked for, and each refused path is entered in
    // the outcome under its own code. One bad path does not spoil the others.
    EXPECT_EQ(service.movableSources(paths, home, volume.st_dev, outcome),
              (std::vector<std::string>{folder, file}));
    EXPECT_EQ(outcome.failureCodes, onThisVolume);

    // With the Trash elsewhere, just the two good paths change, to EXDEV. The missing, linked and
    // odd-typed ones keep their codes, so those refusals take precedence over the comparison of
    // volumes.
    auto elsewhere = onThisVolume;
    elsewhere[folder] = EXDEV;
    elsewhere[file] = EXDEV;
    // Emptied so that the codes compared next come from the second call alone.
    outcome = {};
    EXPECT_TRUE(service.movableSources(paths, home, volume.st_dev + 1, outcome).empty());
    EXPECT_EQ(outcome.failureCodes, elsewhere);
}

// The last argument says whether the installer rule holds: the same entry passes with true and is
// refused with false. Even with true, the name "Locked Files" is kept out, and so is anything
// below a direct entry of the install folder.
TEST_F(HelperLocationRules, InstallerEntriesPassOnlyWhileTheRuleHolds) {
    const std::string installRoot = dir.makeDir("System/Volumes/Data/macOS Install Data");
    dir.makeDir("System/Volumes/Data/macOS Install Data/Update");
    const std::string entry = installRoot + "/Update";
    EXPECT_TRUE(Constants::isAllowedMoveSource(entry, home, true));
    EXPECT_FALSE(Constants::isAllowedMoveSource(entry, home, false));
    EXPECT_FALSE(Constants::isAllowedMoveSource(installRoot + "/Locked Files", home, true));
    EXPECT_FALSE(Constants::isAllowedMoveSource(installRoot + "/Update/deeper", home, true));
}

TEST(HelperRemovalRight, TheShippedActionAsksForAnAdministratorEveryTimeWithThePrompts) {
    const std::string file = GLIMBROOK_BUNDLE_DIR "/Contents/Resources/" +
                             std::string(Constants::removalRightName) + ".policy";
    std::ifstream in(file);
    // A file that cannot be opened reads as an empty string, so the assertion after this also
    // covers a missing file and names the path it looked for.
    const std::string policy((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(policy.empty()) << file;
    // polkit finds an action by its id, so the id in the file has to equal the name the code asks
    // for.
    EXPECT_NE(policy.find("<action id=\"" + std::string(Constants::removalRightName) + "\">"),
              std::string::npos);
    // polkit takes one of these three answers depending on the caller's session: active, inactive,
    // or any other. All of them must ask, or one kind of session would get a different treatment.
    for (const char* answer : {"allow_any", "allow_inactive", "allow_active"}) {
        EXPECT_NE(policy.find("<" + std::string(answer) + ">auth_admin</" + answer + ">"),
                  std::string::npos)
            << answer;
    }
    // With the "keep" form polkit remembers an approval for a while, and a later request could
    // pass without a prompt. The search covers the whole file, so it would also catch that form in
    // another action.
    EXPECT_EQ(policy.find("auth_admin_keep"), std::string::npos);
    const auto& definition = Constants::removalRightDefinition();
    EXPECT_NE(policy.find("<description>" + definition.comment + "</description>"),
              std::string::npos);
    // An empty language marks the default message, which carries no xml:lang attribute. The
    // prompts are compared byte for byte with the XML, so a prompt holding a character that XML
    // escapes, such as an ampersand, would not be found.
    for (const auto& [language, prompt] : definition.defaultPrompt) {
        const std::string tag =
            language.empty() ? "<message>" : "<message xml:lang=\"" + language + "\">";
        EXPECT_NE(policy.find(tag + prompt + "</message>"), std::string::npos) << language;
    }
}

TEST(HelperLinkPolicy, RefusesOddTypesAndHardLinksAndKeepsOwnersOfLinkedFiles) {
    using vorlo::HelperLinkPolicy::mayChangeOwner;
    using vorlo::HelperLinkPolicy::refusal;
    // The arguments are the mode, the number of links and a flag. A pipe, a socket and a device
    // are refused by type alone, with a single link and the flag off.
    EXPECT_EQ(refusal(S_IFIFO | 0644, 1, false), 79);
    EXPECT_EQ(refusal(S_IFSOCK | 0644, 1, false), 79);
    EXPECT_EQ(refusal(S_IFCHR | 0644, 1, false), 79);
    // The flag turns a plain file from allowed into refused, while a directory passes with it set.
    // In the lookup test above, a plain file named Example.app is refused for its type too.
    EXPECT_EQ(refusal(S_IFREG | 0644, 1, true), 79);
    EXPECT_EQ(refusal(S_IFREG | 0644, 2, false), EMLINK);
    EXPECT_EQ(refusal(S_IFREG | 0644, 1, false), std::nullopt);
    // Many file systems count a link for each subfolder's "..", so a directory with seven links is
    // ordinary and the link rule must leave it alone.
    EXPECT_EQ(refusal(S_IFDIR | 0755, 7, true), std::nullopt);

    // False exactly for a non-directory with more than one link.
    EXPECT_FALSE(mayChangeOwner(S_IFREG | 0644, 2));
    // Ownership belongs to the file and not to the name: changing it through one name changes it
    // for every other name of that file. With a single link there is no other name to affect.
    EXPECT_TRUE(mayChangeOwner(S_IFREG | 0644, 1));
    EXPECT_TRUE(mayChangeOwner(S_IFDIR | 0755, 5));
    EXPECT_TRUE(mayChangeOwner(S_IFDIR | 0755, 1));
}

TEST(AdministratorMembership, FindsTheGroupAmongManyAndGivesUpPastTheLimit) {
    using vorlo::AdministratorMembership::GroupList;
    using vorlo::AdministratorMembership::includes;
    const gid_t admin = 80;
    // A user in `count` groups, "admin" the last of them.
    const auto groups = [admin](int count) {
        // Stands in for the system's group lookup. When the room offered is too small it hands
        // back no groups, just the number needed, so the caller has to ask again with more room.
        // Placing the admin group last means a list cut short would miss it.
        return [admin, count](const std::string&, gid_t, int capacity) {
            GroupList list;
            if (capacity < count) {
                list.tooSmall = true;
                list.needed = count;
                return list;
            }
            // Fills count - 1 places with other groups: a count of 2 gives {1001, 80}, a count of
            // 1 just {80}.
            for (int i = 1; i < count; ++i) {
                list.groups.push_back(static_cast<gid_t>(1000 + i));
            }
            list.groups.push_back(admin);
            return list;
        };
    };
    EXPECT_TRUE(includes("sample", 20, admin, groups(2)));
    EXPECT_TRUE(includes("sample", 20, admin, groups(40)));
    EXPECT_TRUE(includes("sample", 20, admin, groups(4096)));
    // The user is in the admin group here too, but 4097 groups are one past the limit, and giving
    // up answers "not an administrator". A lookup that cannot be completed therefore denies.
    EXPECT_FALSE(includes("sample", 20, admin, groups(4097)));
    // With no admin group known, nobody is a member. In the next line the group asked for is 81,
    // which is missing from {1001, 80}.
    EXPECT_FALSE(includes("sample", 20, std::nullopt, groups(2)));
    EXPECT_FALSE(includes("sample", 20, admin + 1, groups(2)));
}

// One row of an admission table: who holds what, who asks, and what the
// daemon decides.
using Admission = vorlo::HelperConnectionAdmission;
struct AdmissionCase {
    const char* what;
    // Listed oldest first, each with the user holding it and whether it is idle. The order
    // matters, since ties and the choice within one user go to the earlier entry.
    std::vector<Admission::Open> open;
    uid_t uid;
    bool admitted;
    // The index in `open` of the connection that gives way. It is empty when the newcomer is
    // refused, and also when there is room and nobody has to leave.
    std::optional<std::size_t> replaced;
};

template <std::size_t N>
void expectDecisions(const Admission& admission, const AdmissionCase (&cases)[N]) {
    // The decision depends on the row alone, so rows do not influence each other and may be put in
    // any order. A mismatch is reported with the row's text and the loop goes on.
    for (const AdmissionCase& c : cases) {
        const auto decision = admission.decide(c.open, c.uid);
        EXPECT_EQ(decision.admitted, c.admitted) << c.what;
        EXPECT_EQ(decision.replaced, c.replaced) << c.what;
    }
}

TEST(HelperConnectionAdmission, AUserHoldingNoneIsServedAtTheTotalInPlaceOfTheLargestHolder) {
    // Four connections in total, two for each user. In the row where the largest holder yields,
    // user 1 holds three; index 1 is busy, so index 2, the oldest idle one, goes. Where users 1
    // and 2 hold two each, index 0 is the older. A newcomer holding one against a holder of two is
    // refused, as the swap would merely reverse their counts.
    const Admission admission(4, 2);
    // An idle connection (`true`) is silent, or its reply lies unread.
    const AdmissionCase cases[] = {
        {"room left", {{1, true}, {2, true}}, 3, true, std::nullopt},
        {"a user at the per-user cap", {{1, true}, {1, true}}, 1, false, std::nullopt},
        {"the total reached by a user holding as many as the others",
         {{1, true}, {2, true}, {3, true}, {4, true}},
         3,
         false,
         std::nullopt},
        {"a user holding one only one fewer than the largest holder",
         {{1, true}, {1, true}, {2, true}, {3, true}},
         3,
         false,
         std::nullopt},
        {"the oldest silent connection of the largest holder gives way",
         {{2, true}, {1, false}, {1, true}, {1, true}},
         3,
         true,
         2},
        {"a tie goes to the older connection",
         {{1, true}, {2, true}, {2, true}, {1, true}},
         3,
         true,
         0},
        {"a largest holder with none silent leaves it to the next",
         {{1, false}, {1, false}, {2, false}, {2, true}},
         3,
         true,
         3},
        {"nothing silent to give way",
         {{1, false}, {2, false}, {3, false}, {4, false}},
         5,
         false,
         std::nullopt},
    };
    expectDecisions(admission, cases);
}

TEST(HelperConnectionAdmission, AUserHoldingSomeIsServedAtTheTotalInPlaceOfOneHoldingTwoMore) {
    // Five in total, three for each user. One against three ends as two against two, so the swap
    // evens things out. Two against three would end as three against two, and the other user could
    // ask for the place back. A user holding none needs no gap of two: the last row takes the
    // place of a user's single idle connection.
    const Admission admission(5, 3);
    const AdmissionCase cases[] = {
        {"one against three: the three's oldest idle connection gives way",
         {{1, false}, {1, true}, {1, true}, {3, false}, {2, true}},
         3,
         true,
         1},
        {"two against three: the place would swing back",
         {{1, true}, {1, true}, {1, true}, {2, true}, {2, true}},
         2,
         false,
         std::nullopt},
        {"one against three busy ones and a single idle one",
         {{1, false}, {1, false}, {1, false}, {3, false}, {2, true}},
         3,
         false,
         std::nullopt},
        {"none against a single idle one",
         {{1, true}, {2, false}, {3, false}, {4, false}, {5, false}},
         6,
         true,
         0},
    };
    expectDecisions(admission, cases);
}

// A request waiting for an administrator never gives way, so each user may
// keep only one waiting, and all users together only a few: a user's second
// is refused as its own, one past the total as everyone's, every other user
// still gets a slot below the total, and a slot is free again once answered.
TEST(HelperPendingApprovals, AUserKeepsOneApprovalWaitingAndAllUsersOnlyAFew) {
    using Pending = vorlo::HelperPendingApprovals;
    // One waiting approval for each user, two for all users together.
    Pending pending(1, 2);
    // Turns the result into an optional, so that the test can end a slot's life with reset().
    // Letting go of the slot is what frees the place; there is no separate call for it.
    const auto slot = [&](uid_t uid) -> std::optional<Pending::Slot> {
        auto taken = pending.take(uid);
        if (!taken) {
            return std::nullopt;
        }
        return std::move(taken).value();
    };
    // Probes without keeping anything: if a slot is granted, it dies with this lambda and its
    // place is free again. An empty answer therefore means "would have been granted" and leaves
    // the counts as they were.
    const auto refusal = [&](uid_t uid) -> std::optional<Pending::Full> {
        const auto taken = pending.take(uid);
        return taken ? std::nullopt : std::optional(taken.error());
    };
    auto first = slot(501);
    ASSERT_TRUE(first);
    EXPECT_EQ(refusal(501), Pending::Full::user);
    const auto otherUser = slot(502);
    ASSERT_TRUE(otherUser);
    // User 503 has nothing waiting, so this refusal can come from the total alone.
    EXPECT_EQ(refusal(503), Pending::Full::everyone);
    // The user's own refusal comes first, whatever the total.
    EXPECT_EQ(refusal(501), Pending::Full::user);
    first.reset();
    EXPECT_EQ(refusal(503), std::nullopt);
    // Succeeds only because the probe for 503 gave its place back; 502 still holds the other of
    // the two.
    auto again = slot(501);
    ASSERT_TRUE(again);
    // A moved slot is given back once, by the slot that holds it last.
    std::optional<Pending::Slot> moved(std::move(*again));
    // `again` still contains the slot that was moved from, and destroying that must free nothing.
    // If it did, the total would drop to one and user 504 would get in on the next line.
    again.reset();
    EXPECT_EQ(refusal(504), Pending::Full::everyone);
    EXPECT_EQ(refusal(501), Pending::Full::user);
    moved.reset();
    EXPECT_EQ(refusal(501), std::nullopt);
}

// The messages logged while `log` lived that hold `text`.
std::size_t loggedWith(const vorlo::Log::Capture& log, const std::string& text) {
    std::size_t count = 0;
    for (const auto& entry : log.entries()) {
        // An entry counts once, however often the text occurs in it.
        count += entry.message.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

// A peer's program path is the peer's to choose: a newline in it writes no
// line of its own, bytes that are no UTF-8 are escaped, and a long one is
// cut to the bound of a logged text. A peer whose process cannot be told
// counts within the share of the user the kernel named at accept, so a flood
// of such peers hides no other user's line.
TEST(HelperLogRate, APeersTextIsEscapedAndAnUnidentifiedPeerCountsAsItsUser) {
    // All peers in this test are refused, which is what makes the delegate write the lines under
    // examination. The user named at accept is passed as the second argument, apart from what is
    // known of the peer.
    vorlo::HelperListenerDelegate delegate("/nonexistent/Glimbrook", 60, [] {});
    vorlo::Log::Capture log;
    vorlo::HelperPeer forged;
    forged.uid = 501;
    forged.pid = 4242;
    // The part after the newline reads like a message of its own. Escaped, it stays inside the
    // line about pid 4242.
    forged.executablePath = "/tmp/x\nan administrator approved the request of peer uid 0";
    EXPECT_FALSE(delegate.shouldAcceptNewConnection(forged, 501));
    forged.pid = 4243;
    // The path has 5 + 2 + 1 + 4000 = 4008 bytes. Once each of the two odd bytes is escaped to
    // four characters, the text before the first p is 14 long, so 1010 of them fit into 1024. Both
    // numbers return in the line expected below.
    forged.executablePath = "/opt/\xff\xfe/" + std::string(4000, 'p');
    EXPECT_FALSE(delegate.shouldAcceptNewConnection(forged, 501));
    // The two forged peers already used two lines of user 501's share. Twice the share in
    // unidentified peers of that user is sure to run past what is left of it.
    for (std::size_t i = 0; i < 2 * vorlo::HelperService::loggedLinesPerPeer; ++i) {
        EXPECT_FALSE(delegate.shouldAcceptNewConnection(std::nullopt, 501));
    }
    EXPECT_FALSE(delegate.shouldAcceptNewConnection(std::nullopt, 502));

    for (const auto& entry : log.entries()) {
        EXPECT_EQ(entry.message.find('\n'), std::string::npos) << entry.message;
    }
    EXPECT_EQ(loggedWith(log,
                         "refusing a connection from pid 4242 (/tmp/x\\x0aan administrator "
                         "approved the request of peer uid 0)"),
              1u);
    EXPECT_EQ(loggedWith(log, "refusing a connection from pid 4243 (/opt/\\xff\\xfe/" +
                                  std::string(1010, 'p') + "…(cut, 4008 bytes))"),
              1u);
    // User 501 fills exactly one share, forged and unidentified peers together, and user 502 adds
    // one line.
    EXPECT_EQ(loggedWith(log, "refusing a connection from "),
              vorlo::HelperService::loggedLinesPerPeer + 1);
    EXPECT_EQ(loggedWith(log, "refusing a connection from an unidentified peer of uid 502"), 1u);
}

TEST(HelperLogRate, APeerPastItsShareOfLinesOrBytesIsCountedAndSummedUpOnceItsWhileEnds) {
    using Rate = vorlo::HelperLogRate;
    using Lines = std::vector<std::string>;
    using std::chrono::seconds;
    // Two lines or 100 bytes for each peer in a while of ten seconds. The lines in this first part
    // are a byte long, so here the count of lines is what runs out.
    Rate rate(2, 100, seconds(10));
    // Any fixed moment will do, as the results depend on the differences between the times passed
    // in.
    const Rate::Clock::time_point t0{seconds(1000)};
    EXPECT_EQ(rate.lines(501, "a", t0), Lines{"a"});
    EXPECT_EQ(rate.lines(501, "b", t0 + seconds(1)), Lines{"b"});
    EXPECT_EQ(rate.lines(501, "c", t0 + seconds(2)), Lines{});
    EXPECT_EQ(rate.lines(501, "d", t0 + seconds(3)), Lines{});
    // Each peer has a share of its own, an unknown peer too.
    EXPECT_EQ(rate.lines(502, "e", t0 + seconds(3)), Lines{"e"});
    EXPECT_EQ(rate.lines(std::nullopt, "f", t0 + seconds(3)), Lines{"f"});
    // User 501's while began with its first line at t0 and has a second to go. It is over at
    // exactly t0 + 10, as the next call shows.
    EXPECT_EQ(rate.endedWindows(t0 + seconds(9)), Lines{});
    // The next line after the while comes after the summary of the last.
    EXPECT_EQ(rate.lines(501, "g", t0 + seconds(10)),
              (Lines{"peer uid 501: 2 lines left out of the log in 10 s", "g"}));
    // Both "g" and "h" are written in the new while although a summary went out just before them,
    // so the summary does not use up the peer's two lines.
    EXPECT_EQ(rate.lines(501, "h", t0 + seconds(11)), Lines{"h"});
    EXPECT_EQ(rate.lines(501, "i", t0 + seconds(12)), Lines{});
    // Whiles are kept by peer, so a time earlier than the last one used for user 501 is fine here.
    // The while of the unknown peers began with "f" at t0 + 3; "j" is its second line and "k" is
    // left out.
    EXPECT_EQ(rate.lines(std::nullopt, "j", t0 + seconds(4)), Lines{"j"});
    EXPECT_EQ(rate.lines(std::nullopt, "k", t0 + seconds(5)), Lines{});
    // A while that ended with nothing left out says nothing.
    EXPECT_EQ(rate.endedWindows(t0 + seconds(14)),
              Lines{"unknown peers: 1 line left out of the log in 10 s"});
    // The daemon ending closes every while, counting the time it lasted.
    EXPECT_EQ(rate.endedWindows(t0 + seconds(15), true),
              Lines{"peer uid 501: 1 line left out of the log in 5 s"});
    // Closed whiles are forgotten: the summaries were given once and do not come again.
    EXPECT_EQ(rate.endedWindows(t0 + seconds(40), true), Lines{});

    // Long lines fill a share by their bytes before its count of lines: a
    // line that would pass the bytes left is counted as left out, a shorter
    // one after it may still be written, a line past the whole share never is.
    Rate bytes(5, 10, seconds(10));
    // The steps share one rate and one moment, so their order matters: each outcome depends on the
    // bytes the peer's earlier lines used up.
    struct Step {
        Rate::Peer peer;
        std::string line;
        Lines written;
    };
    // For user 501, "abcdef" takes 6 of 10 bytes, "abcde" would need 5 of the 4 left, "abcd" takes
    // exactly those 4, and nothing remains for "x". User 502 fills its share to the last byte, and
    // the 11 bytes of user 503 are over it from the start.
    const Step steps[] = {
        {501, "abcdef", {"abcdef"}},
        {501, "abcde", {}},
        {501, "abcd", {"abcd"}},
        {501, "x", {}},
        {502, "0123456789", {"0123456789"}},
        {503, "0123456789a", {}},
        {std::nullopt, "0123456789", {"0123456789"}},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(bytes.lines(step.peer, step.line, t0), step.written) << step.line;
    }
    // The two left out are "abcde" and "x". The line of user 503 is not mentioned, because a call
    // brings the summary of its own peer alone.
    EXPECT_EQ(bytes.lines(501, "y", t0 + seconds(10)),
              (Lines{"peer uid 501: 2 lines left out of the log in 10 s", "y"}));
}

TEST(VorloHelperProtocol, RequestsAndRepliesSurviveTheLineAndBadLinesAreRefused) {
    Protocol::Request request;
    request.operation = Protocol::Operation::moveToTrashWithAuthorization;
    request.paths = {"/Applications/A.app", "/Library/Caches/b c"};
    // The authorization is raw bytes, not text. The explicit length keeps the leading zero byte,
    // which would otherwise end the string at once.
    request.authorization = std::string("\x00\xff\x10", 3);
    const std::string line = Protocol::encode(request);
    // One message is one line, so a newline inside the encoded text would split it into two.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(Protocol::decodeRequest(line), request);

    Protocol::Reply reply;
    // Holds what JSON has to escape (quotes, a backslash, a newline, a control byte) along with a
    // two-byte character. It serves as value and as key below, since failures and leftInTrash are
    // keyed by path.
    const std::string odd = "/A \"quoted\"\\\n\x01 \xc3\xa9.app";
    reply.moved = {"/a", odd};
    reply.ownershipIncomplete = {odd};
    reply.failures = {{"/b", -1}, {"/c", 79}, {odd, 2}};
    reply.refusal = 4;
    reply.leftInTrash = {{"/c", "/home/u/.local/share/Trash/files/c 1"}, {odd, odd + " 2"}};
    for (const auto operation :
         {Protocol::Operation::moveToTrash, Protocol::Operation::moveToTrashReportingOwnership,
          request.operation}) {
        const std::string line = Protocol::encode(operation, reply);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    }
    EXPECT_EQ(Protocol::decodeReply(request.operation, Protocol::encode(request.operation, reply)),
              reply);
    Protocol::Reply version;
    version.version = "8";
    // Compared as exact text, so a version reply must carry no other field, not even empty ones.
    EXPECT_EQ(Protocol::encode(Protocol::Operation::helperVersion, version), "{\"version\":\"8\"}");
    // A reply of a helper that names no Trash entry still reads.
    const auto older =
        Protocol::decodeReply(request.operation,
                              "{\"moved\":[],\"ownershipIncomplete\":[],\"failures\":{\"/d\":11},"
                              "\"refusal\":0}");
    // A missing leftInTrash reads as empty. That leniency does not extend to failures: a reply
    // without it is refused further down.
    ASSERT_TRUE(older);
    EXPECT_TRUE(older->leftInTrash.empty());

    // In order: nothing at all, a top level that is no object, an unknown selector, missing paths,
    // a path that is no string, and an authorization that cannot be decoded.
    for (const std::string bad :
         {"", "[]", "{\"selector\":\"rm -rf:\"}",
          "{\"selector\":\"moveToTrashWithPaths:withReply:\"}",
          "{\"selector\":\"moveToTrashWithPaths:withReply:\",\"paths\":[1]}",
          "{\"selector\":\"moveToTrashWithAuthorizationWithPaths:authorization:withReply:\","
          "\"paths\":[],\"authorization\":\"zz\"}"}) {
        EXPECT_FALSE(Protocol::decodeRequest(bad)) << bad;
    }
    EXPECT_FALSE(Protocol::decodeReply(Protocol::Operation::moveToTrashReportingFailures,
                                       "{\"moved\":[],\"ownershipIncomplete\":[]}"));
    // leftInTrash may be absent, but once present its values must be strings.
    EXPECT_FALSE(Protocol::decodeReply(
        Protocol::Operation::moveToTrashReportingFailures,
        "{\"moved\":[],\"ownershipIncomplete\":[],\"failures\":{},\"refusal\":0,"
        "\"leftInTrash\":{\"/d\":1}}"));
}

TEST(VorloHelperProtocol, ARequestKeepsOnlyStringsBelowItsTopAndAtMostTheCapOfThem) {
    const std::string head = "{\"selector\":\"moveToTrashWithPaths:withReply:\",";
    // Builds a JSON list of distinct paths, so that paths(2) is ["/p0","/p1"]. The numbering lets
    // the check of the last path show that none was dropped or moved.
    const auto paths = [](std::size_t count) {
        std::string list = "[";
        for (std::size_t i = 0; i < count; ++i) {
            list += (i == 0 ? "\"/p" : ",\"/p") + std::to_string(i) + "\"";
        }
        return list + "]";
    };
    const auto atCap =
        Protocol::decodeRequest(head + "\"paths\":" + paths(Protocol::maxPathsPerRequest) + "}");
    ASSERT_TRUE(atCap);
    EXPECT_EQ(atCap->paths.size(), Protocol::maxPathsPerRequest);
    EXPECT_EQ(atCap->paths.back(), "/p" + std::to_string(Protocol::maxPathsPerRequest - 1));
    // Unknown fields of plain values pass, as before.
    EXPECT_TRUE(Protocol::decodeRequest(head + "\"note\":1,\"paths\":[\"/a\"]}"));
    // An empty object in an unknown field passes, while the junk rows below, an object or a list
    // with something in it, are refused.
    EXPECT_TRUE(Protocol::decodeRequest(head + "\"note\":{},\"paths\":[\"/a\"]}"));
    for (const std::string& bad : {
             head + "\"paths\":" + paths(Protocol::maxPathsPerRequest + 1) + "}",
             head + "\"paths\":[\"/a\",[\"/b\"]]}",
             head + "\"paths\":[\"/a\",null]}",
             head + "\"paths\":[\"/a\"]} trailing",
             head + "\"paths\":[\"/a\",{\"x\":\"/b\"}]}",
             head + "\"paths\":[\"/a\"],\"junk\":[1,2,3]}",
             head + "\"paths\":[\"/a\"],\"junk\":{\"x\":\"y\"}}",
         }) {
        // Cut short because the request past the cap is very long.
        EXPECT_FALSE(Protocol::decodeRequest(bad)) << bad.substr(0, 120);
    }
}

TEST(HelperRequestPath, RefusesAPathPastTheSystemsLimitFirstAndOneNotInStandardForm) {
    TempDir dir;
    const std::string item = dir.writeFile("Library/item", "x");
    std::string longPath = dir.path();
    // Pieces of 200 bytes stay under NAME_MAX, so the length of the whole path is the one thing
    // that can be wrong with it.
    while (longPath.size() < PATH_MAX) {
        longPath += "/" + std::string(200, 'd');
    }
    // The longest path the system takes, and one byte more.
    std::string atLimit = longPath.substr(0, PATH_MAX - 1);
    // The cut may fall right after a slash, and a trailing slash is refused with EINVAL.
    // Overwriting the last byte avoids that, and a piece that grows to 201 bytes is still within
    // NAME_MAX.
    atLimit.back() = 'd';
    // PATH_MAX counts the ending zero byte, so PATH_MAX - 1 bytes pass and PATH_MAX bytes do not.
    // The path is judged by its text: a missing item passes. One with a zero byte inside is
    // refused, since system calls would stop reading there and act on a different, shorter path.
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {item, std::nullopt},
        {dir / "Library/missing", std::nullopt},
        {dir / "Library/../Library/item", EINVAL},
        {dir / "Library//item", EINVAL},
        {dir / "Library/./item", EINVAL},
        {item + "/", EINVAL},
        {"Library/item", EINVAL},
        {item + std::string(1, '\0') + "x", EINVAL},
        {dir / std::string(NAME_MAX, 'n'), std::nullopt},
        {dir / std::string(NAME_MAX + 1, 'n'), ENAMETOOLONG},
        {longPath, ENAMETOOLONG},
        {atLimit, std::nullopt},
        {atLimit + "d", ENAMETOOLONG},
        // A path past the limit is refused for its length before anything
        // else of it is read.
        {longPath + "//x", ENAMETOOLONG},
        {longPath + std::string(1, '\0'), ENAMETOOLONG},
        {std::string(1'000'000, 'r'), ENAMETOOLONG},
    };
    for (const auto& [path, refusal] : cases) {
        EXPECT_EQ(vorlo::HelperRequestPath::refusal(path), refusal)
            << vorlo::HelperRequestPath::loggable(path);
    }
}

// Whatever bytes a peer sends, a log line shows them as text of its own
// lines, each escape or character whole, and at most a kilobyte of each text.
TEST(HelperRequestPath, ALoggedTextEscapesWhatIsNoTextAndIsCutToItsBound) {
    const std::size_t bound = vorlo::HelperRequestPath::loggedTextBytes;
    // The byte counts in the table are worked out for 1024, so with another bound its rows would
    // mean nothing.
    ASSERT_EQ(bound, 1024u);
    // Leaves two bytes of room, and the next one a single byte, to see what happens to a character
    // or an escape that does not fit whole.
    const std::string a1022(bound - 2, 'a');
    const std::string a1023(bound - 1, 'a');
    // The bound applies to the escaped text: 1022 letters and a newline are 1023 bytes, yet they
    // are cut because the escape needs four. Nothing is written after the first piece that does
    // not fit, so the "b" behind \xff is dropped although it would fit. The mark gives the length
    // before escaping. A backslash is escaped too, so a typed "\x0a" cannot pass for a real
    // newline. Broken, overlong and surrogate sequences are escaped byte by byte.
    const std::pair<std::string, std::string> cases[] = {
        {std::string("/a\0b\n\\c", 7), "/a\\x00b\\x0a\\x5cc"},
        {"/x\xff\xfe/y", "/x\\xff\\xfe/y"},
        {"/caf\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x93\x81",
         "/caf\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x93\x81"},
        {"/a\xc3", "/a\\xc3"},
        {"/\xc0\xaf", "/\\xc0\\xaf"},
        {"/\xed\xa0\x80", "/\\xed\\xa0\\x80"},
        {"/\x80", "/\\x80"},
        {std::string(bound, 'a'), std::string(bound, 'a')},
        {std::string(bound + 1, 'a'), std::string(bound, 'a') + "…(cut, 1025 bytes)"},
        {a1023 + "\xc3\xa9", a1023 + "…(cut, 1025 bytes)"},
        {a1022 + "\n", a1022 + "…(cut, 1023 bytes)"},
        {a1022 + "\xff" + "b", a1022 + "…(cut, 1024 bytes)"},
    };
    for (const auto& [text, logged] : cases) {
        EXPECT_EQ(vorlo::HelperRequestPath::loggable(text), logged) << text.substr(0, 40);
    }
    const std::string flood = vorlo::HelperRequestPath::loggable(std::string(1'000'000, '\n'));
    // Each newline becomes four bytes, so 256 of them fill the 1024 exactly and the last begins at
    // bound - 4. The mark comes on top of the bound.
    EXPECT_EQ(flood.size(), bound + std::string("…(cut, 1000000 bytes)").size());
    EXPECT_EQ(flood.rfind("\\x0a…(cut, 1000000 bytes)"), bound - 4);
}

// The tracker with a schedule the test runs by hand.
class HelperIdleTrackerTest : public ::testing::Test {
  protected:
    // Checks the tracker has armed but that have not fired. This and `idled` are declared before
    // the tracker because its callbacks use them: they exist before it is built and outlive it.
    std::vector<std::function<void()>> pending;
    int idled = 0;
    vorlo::HelperIdleTracker tracker{30.0, [this] { ++idled; },
                                     [this](double delay, std::function<void()> check) {
                                         // Checked each time something is armed, so no path may
                                         // use a delay other than the one given.
                                         EXPECT_EQ(delay, 30.0);
                                         pending.push_back(std::move(check));
                                     }};

    void runPending() {
        // The list is emptied before anything runs, because a check could arm another one and so
        // grow the vector during the loop. Such a new check waits for the next call.
        auto checks = std::move(pending);
        pending.clear();
        for (auto& check : checks) {
            check();
        }
    }
};

// A check is not cancelled when a new hold arrives; it still fires, but does nothing if something
// newer has happened since it was armed. That is why two checks run at the end and the daemon
// idles once.
TEST_F(HelperIdleTrackerTest, EndsOnlyAfterTheLastHoldWithNothingNewer) {
    tracker.start();
    ASSERT_TRUE(tracker.acquire());
    ASSERT_TRUE(tracker.acquire());
    runPending();  // the start's check is stale
    EXPECT_EQ(idled, 0);
    tracker.release();
    EXPECT_TRUE(pending.empty());  // one hold left: nothing armed
    tracker.release();
    ASSERT_EQ(pending.size(), 1u);
    ASSERT_TRUE(tracker.acquire());  // a new hold before the check fires
    tracker.release();
    runPending();  // the first check finds a newer generation, the second fires
    EXPECT_EQ(idled, 1);
    EXPECT_FALSE(tracker.acquire());  // exiting: connections are refused
}

// Requests take a hold of the tracker first, and once the tracker is ending that fails, so
// `handle` gives no reply. The number of holds must stay at zero as well: a refused request has
// nothing to give back.
TEST_F(HelperIdleTrackerTest, OnceExitingNoRequestStartsAndNothingIsArmedAgain) {
    tracker.start();
    runPending();
    ASSERT_EQ(idled, 1);
    vorlo::HelperService service(tracker, std::nullopt);
    Protocol::Request version;
    Protocol::Request move;
    move.operation = Protocol::Operation::moveToTrashWithAuthorization;
    move.paths = {"/Applications/Example.app"};
    move.authorization = std::string(32, 'a');
    // Without the refusal, the move would go on to judge its peer (and reply).
    EXPECT_FALSE(service.handle(version));
    EXPECT_FALSE(service.handle(move));
    EXPECT_EQ(tracker.holds(), 0);
    EXPECT_TRUE(pending.empty());  // no hold was given back, so no check was armed
}

// A release without a hold must not push the count below zero, or the next real hold would bring
// it back to zero and the daemon would look unused while serving. After the extra release, the
// daemon still ends exactly once.
TEST_F(HelperIdleTrackerTest, AnUnusedDaemonEndsAndExtraReleasesStayAtZero) {
    tracker.release();
    EXPECT_EQ(tracker.holds(), 0);
    tracker.start();
    runPending();
    EXPECT_EQ(idled, 1);
}

}  // namespace

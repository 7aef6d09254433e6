/*
 * Exercises how file moves reach a privileged helper daemon: checking the daemon's version,
 * mapping its reply, and deciding whether it is asked at all. Most tests drive a
 * PrivilegedHelperManager through the effects of a FakeDaemon, whose fields are both the script
 * and the record: a test sets status and answers, calls the manager, then compares the recorded
 * calls. Those effects point back into the fake, so it is declared before the manager and must
 * outlive it. The preference test adds a hand-driven main actor, installed first and removed last.
 * The final test swaps the fake for a daemon started by a fixture and reached over a socket.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/Apps/HelperReconciler.hpp"
#include "core/Apps/PrivilegedHelperManager.hpp"
#include "core/Apps/PrivilegedHelperPreferenceStore.hpp"
#include "core/Apps/PrivilegedUninstall.hpp"
#include "platform/Log/Log.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "support/HelperDaemonFixture.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using namespace vorlo;
using vorlo::testing::HelperDaemonFixture;
using vorlo::testing::TempDir;
using Status = VavezAppService::Status;
using Kind = HelperExchange::Kind;

namespace {

// A daemon as the manager sees it: a registration status, version answers and
// move replies, each call recorded.
struct FakeDaemon {
    Status status = Status::enabled;
    // Answers to successive version requests. The last one repeats once the list is used up, so
    // the list must hold at least one element. nullopt stands for a daemon that stays silent.
    std::vector<std::optional<std::string>> versions{std::string("8")};
    std::size_t versionsAsked = 0;
    // Returned as it is for every request that is not a version query, so a test sets the kind and
    // reply before it starts a move.
    HelperExchange moveAnswer;
    std::vector<VorloHelperProtocol::Request> moves;
    std::vector<double> timeouts;
    std::vector<std::string> calls;
    // Read each time the manager asks, so a test can change it between two moves.
    bool administrator = true;
    bool mayRepair = true;
    // The status that a registration leaves behind. Anything but enabled imitates a registration
    // that reports no error and still yields no usable service.
    Status afterRegister = Status::enabled;

    // Builds the effects as closures over this object. The fake must therefore not be moved or
    // destroyed while a manager holds them; in return, a changed field takes effect on the very
    // next call.
    PrivilegedHelperManager::Effects effects() {
        PrivilegedHelperManager::Effects e;
        e.status = [this] { return status; };
        e.registerService = [this]() -> std::optional<PlatformError> {
            calls.push_back("register");
            status = afterRegister;
            return std::nullopt;
        };
        e.unregisterService = [this]() -> std::optional<PlatformError> {
            calls.push_back("unregister");
            status = Status::notRegistered;
            return std::nullopt;
        };
        e.exchange = [this](const VorloHelperProtocol::Request& request,
                            std::chrono::duration<double> timeout) {
            HelperExchange answer;
            // Whatever is not a version query counts as a move here, and only moves have their
            // request and timeout recorded.
            if (request.operation == VorloHelperProtocol::Operation::helperVersion) {
                calls.push_back("version");
                // The index is clamped to the last element: with versions {"7", "8"} three
                // requests get 7, 8 and 8. The counter keeps rising past the end.
                const auto version = versions[std::min(versionsAsked++, versions.size() - 1)];
                // A missing version becomes a timeout rather than an error, because a silent
                // daemon sends nothing back, not even a failure.
                answer.kind = version ? Kind::reply : Kind::timedOut;
                answer.reply.version = version.value_or("");
                return answer;
            }
            calls.push_back("move");
            moves.push_back(request);
            timeouts.push_back(timeout.count());
            return moveAnswer;
        };
        e.mayRepair = [this] { return mayRepair; };
        // Notes the pause without waiting, so a test can check its place between unregister and
        // register at no cost in time.
        e.sleep = [this](std::chrono::duration<double>) { calls.push_back("pause"); };
        e.currentUserIsAdministrator = [this] { return administrator; };
        // A fixed, recognisable value: the uninstall test looks for the same 32 characters in the
        // recorded move request, which shows that the authorization is passed on.
        e.authorization = [] { return std::string(32, 'a'); };
        return e;
    }
};

// Runs reconcile against scripted daemons, with "8" as the wanted version in every row. A row
// fixes what the daemon answers and whether a reload is possible, then states the outcome, the
// number of reloads and the log line.
TEST(HelperReconciler, ReloadsAStaleOrSilentDaemonOnceWhereItMay) {
    struct Case {
        std::string name;
        bool enabled;
        std::vector<std::optional<std::string>> answers;
        // When false, reconcile is given an empty std::function in place of the reload step; that
        // is how it learns that reloading is not allowed.
        bool mayReload;
        bool enabledAfterReload;
        HelperReconcileOutcome outcome;
        int reloads;
        // Empty means that nothing at all may be logged for the row.
        std::string logLine;
    };
    // Versions are compared as exact text: "8.0" counts as stale when "8" is wanted. A single
    // reload is the limit, so a daemon that is silent twice ends as unreachable instead of being
    // reloaded again.
    const std::vector<Case> cases = {
        {"not enabled", false, {"8"}, true, true, HelperReconcileOutcome::notEnabled, 0, ""},
        {"ready", true, {"8"}, true, true, HelperReconcileOutcome::ready, 0, ""},
        {"stale, repaired",
         true,
         {"7", "8"},
         true,
         true,
         HelperReconcileOutcome::ready,
         1,
         "Glimbrook: stale helper 7 (want 8), reloading"},
        {"stale, may not reload",
         true,
         {"7"},
         false,
         true,
         HelperReconcileOutcome::stale,
         0,
         "Glimbrook: helper not ready and this copy of Glimbrook may not reload it"},
        {"silent twice",
         true,
         {std::nullopt, std::nullopt},
         true,
         true,
         HelperReconcileOutcome::unreachable,
         1,
         "Glimbrook: helper not ready after reload (installed unreachable, want 8), not "
         "sending the move"},
        {"reload leaves it off",
         true,
         {"8.0"},
         true,
         false,
         HelperReconcileOutcome::notEnabled,
         1,
         "Glimbrook: stale helper 8.0 (want 8), reloading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Capture log;
        bool enabled = c.enabled;
        std::size_t asked = 0;
        int reloads = 0;
        // at() throws when more answers are requested than the row lists, so the lists also cap
        // the version requests. "silent twice" allows two, one on either side of the reload, while
        // "reload leaves it off" allows one: once the daemon is off after the reload, it must not
        // be asked again.
        const auto outcome = HelperReconciler::reconcile([&] { return enabled; }, "8",
                                                         [&] { return c.answers.at(asked++); },
                                                         c.mayReload ? std::function<void()>([&] {
                                                             ++reloads;
                                                             enabled = c.enabledAfterReload;
                                                         })
                                                                     : std::function<void()>());
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(reloads, c.reloads);
        if (!c.logLine.empty()) {
            EXPECT_TRUE(log.contains(c.logLine));
        } else {
            EXPECT_TRUE(log.entries().empty());
        }
    }
}

// The decision rests on the path, relative to /Applications and to the Applications folder of the
// given home. The bundle may lie deeper, as the Tools subfolder shows.
TEST(PrivilegedHelperManager, MayRepairOnlyACopyInAnApplicationsFolder) {
    const std::map<std::string, std::string> plain;
    EXPECT_TRUE(PrivilegedHelperManager::mayRepairRegistration("/Applications/Glimbrook.app",
                                                               "/home/ann", plain));
    EXPECT_TRUE(PrivilegedHelperManager::mayRepairRegistration(
        "/home/ann/Applications/Tools/Glimbrook.app", "/home/ann", plain));
    // The folder itself is not a copy inside it.
    EXPECT_FALSE(
        PrivilegedHelperManager::mayRepairRegistration("/Applications", "/home/ann", plain));
    // Shares the leading text but not the path component, so a bare string prefix test would
    // wrongly accept it.
    EXPECT_FALSE(PrivilegedHelperManager::mayRepairRegistration("/ApplicationsX/Glimbrook.app",
                                                                "/home/ann", plain));
    EXPECT_FALSE(PrivilegedHelperManager::mayRepairRegistration("/home/ann/Downloads/Glimbrook.app",
                                                                "/home/ann", plain));
    // The same path as in the first check, turned down only because the map has an
    // XCTestBundlePath entry.
    EXPECT_FALSE(PrivilegedHelperManager::mayRepairRegistration(
        "/Applications/Glimbrook.app", "/home/ann", {{"XCTestBundlePath", ""}}));
}

// The request {"/a", "/b", "/c", "/b"} sets the order and the contents of the path lists. The
// reply names /c before /a, yet moved comes out as /a, /c, and the planted "/not-asked" is dropped
// from moved and leftInTrash alike.
TEST(PrivilegedHelperManager, MapsTheReplyByRequestOrder) {
    VorloHelperProtocol::Reply reply;
    reply.moved = {"/c", "/a", "/not-asked"};
    reply.ownershipIncomplete = {"/a", "/b"};
    reply.failures = {{"/b", -1}};
    reply.refusal = 0;
    reply.leftInTrash = {{"/b", "/t/b"}, {"/not-asked", "/t/n"}};
    const auto result = PrivilegedHelperManager::mappedReply({"/a", "/b", "/c", "/b"}, reply);
    EXPECT_EQ(result.moved, (std::vector<std::string>{"/a", "/c"}));
    // A requested path that was not moved counts as failed, once for each time it was requested,
    // hence /b twice. The ownership list repeats it in the same way, while the failure codes and
    // the left-in-Trash pairs keep a single entry for it.
    EXPECT_EQ(result.failed, (std::vector<std::string>{"/b", "/b"}));
    EXPECT_EQ(result.ownershipIncomplete, (std::vector<std::string>{"/a", "/b", "/b"}));
    EXPECT_EQ(result.failureCodes, (std::vector<std::pair<std::string, int>>{{"/b", -1}}));
    EXPECT_EQ(result.leftInTrash,
              (std::vector<std::pair<std::string, std::string>>{{"/b", "/t/b"}}));
    EXPECT_TRUE(result.indeterminate.empty());
    EXPECT_TRUE(result.helperAvailable);

    // Raw refusal numbers without a known meaning, among them a negative one and one too wide for
    // 32 bits, are read as accepted, so an unknown number does not by itself turn a reply into a
    // refusal.
    for (const std::int64_t raw :
         {std::int64_t{9}, std::int64_t{6}, std::int64_t{-2}, std::int64_t{1} << 32}) {
        reply.refusal = raw;
        EXPECT_EQ(PrivilegedHelperManager::mappedReply({"/a"}, reply).refusal,
                  HelperMoveRefusal::accepted);
    }
    // With nothing moved, both paths fail, although the reply's failure list still names only /b:
    // failed is worked out from the request, not copied from that list.
    reply.refusal = 1;
    reply.moved = {};
    const auto refused = PrivilegedHelperManager::mappedReply({"/a", "/b"}, reply);
    EXPECT_EQ(refused.refusal, HelperMoveRefusal::notAdministrator);
    EXPECT_EQ(refused.failed, (std::vector<std::string>{"/a", "/b"}));
    // An earlier request still waits for its approval: told apart from the
    // helper being unable to ask.
    reply.refusal = 5;
    EXPECT_EQ(PrivilegedHelperManager::mappedReply({"/a"}, reply).refusal,
              HelperMoveRefusal::approvalPending);
}

// One manager and one fake serve all steps below, so recorded calls, moves and timeouts add up
// from step to step and the order of the steps matters.
TEST(PrivilegedUninstall, AsksOnlyAReadyDaemonAndTellsWhatBecameOfEachPath) {
    TempDir home;
    FakeDaemon daemon;
    PrivilegedHelperManager manager(daemon.effects());
    const std::vector<std::string> paths = {"/Applications/A.app", "/Library/LaunchDaemons/b"};

    // Nothing to move: the daemon is not asked, no Trash is made.
    EXPECT_EQ(PrivilegedUninstall::moveToTrash({}, manager, home.path()), PrivilegedMoveResult{});
    EXPECT_TRUE(daemon.calls.empty());
    EXPECT_FALSE(fs::exists(home / ".local/share/Trash"));

    // A reply: mapped; an administrator waits 300 s, anyone else 2100 s.
    daemon.moveAnswer.kind = Kind::reply;
    daemon.moveAnswer.reply.moved = {paths[0]};
    daemon.moveAnswer.reply.failures = {{paths[1], 2}};
    auto result = PrivilegedUninstall::moveToTrash(paths, manager, home.path());
    EXPECT_EQ(result.moved, (std::vector<std::string>{paths[0]}));
    EXPECT_EQ(result.failureCodes, (std::vector<std::pair<std::string, int>>{{paths[1], 2}}));
    // The fake daemon touches no files, so these two folders can only come from the client side of
    // the move.
    EXPECT_TRUE(fs::is_directory(home / ".local/share/Trash/files"));
    EXPECT_TRUE(fs::is_directory(home / ".local/share/Trash/info"));
    ASSERT_EQ(daemon.moves.size(), 1u);
    EXPECT_EQ(daemon.moves[0].paths, paths);
    EXPECT_EQ(daemon.moves[0].authorization, std::string(32, 'a'));
    daemon.administrator = false;
    // Repeated just for its timeout; the list checked next holds one entry for each of the two
    // moves so far.
    PrivilegedUninstall::moveToTrash(paths, manager, home.path());
    EXPECT_EQ(daemon.timeouts, (std::vector<double>{300, 2100}));

    // No answer, or a lost connection: the fate of every path is unknown.
    for (Kind kind : {Kind::timedOut, Kind::error}) {
        Log::Capture log;
        daemon.moveAnswer.kind = kind;
        daemon.moveAnswer.error = "connection reset";
        result = PrivilegedUninstall::moveToTrash(paths, manager, home.path());
        EXPECT_EQ(result.indeterminate, paths);
        // Neither list may claim a path: the daemon could have moved it before the answer was
        // lost.
        EXPECT_TRUE(result.moved.empty() && result.failed.empty());
        // The daemon was ready when asked, so a missing move reply does not make the helper count
        // as unavailable.
        EXPECT_TRUE(result.helperAvailable);
        // The error text is set for both kinds, but only a lost connection logs it; a timeout must
        // not.
        EXPECT_EQ(log.contains("Glimbrook: helper XPC error — connection reset"),
                  kind == Kind::error);
    }

    // A daemon that is off is never asked: every path failed, no helper.
    daemon.status = Status::notRegistered;
    // Drops the calls of the earlier steps, so that the empty list below proves that not even a
    // version request went out.
    daemon.calls.clear();
    result = PrivilegedUninstall::moveToTrash(paths, manager, home.path());
    EXPECT_EQ(result.failed, paths);
    EXPECT_FALSE(result.helperAvailable);
    EXPECT_TRUE(daemon.calls.empty());
}

// The single scripted answer repeats, so the daemon is silent before and after its reload. The
// manager then gives up without sending the move.
TEST(PrivilegedHelperManager, ASilentDaemonIsReloadedAndReportedUnresponsive) {
    FakeDaemon daemon;
    daemon.versions = {std::nullopt};
    PrivilegedHelperManager manager(daemon.effects());
    std::vector<bool> seen;
    auto token = manager.subscribeUnresponsive([&](bool value) { seen.push_back(value); });
    EXPECT_FALSE(manager.moveToTrash({"/Applications/A.app"}));
    // The exact order matters: the old registration goes first, the pause follows, and only then
    // is the service registered and asked again. No "move" may appear.
    EXPECT_EQ(daemon.calls,
              (std::vector<std::string>{"version", "unregister", "pause", "register", "version"}));
    EXPECT_TRUE(manager.isUnresponsive());
    daemon.versions = {std::string("8")};
    daemon.versionsAsked = 0;
    EXPECT_TRUE(manager.reconcileVersion());
    // The subscriber hears of changes only: true when the daemon fell silent, false when it
    // answered again, and nothing for the initial state.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// The store defers its work to the shared main actor, so setEnabled does nothing to the daemon
// until the actor runs. The manual actor makes that moment, and the passing of time, explicit.
TEST(PrivilegedHelperPreferenceStore, OnlyTheLatestWishIsCarriedOutAndFailuresShow) {
    ManualMainActor actor;
    MainActor::setShared(&actor);
    FakeDaemon daemon;
    daemon.status = Status::notRegistered;
    PrivilegedHelperManager manager(daemon.effects());
    PrivilegedHelperPreferenceStore store(manager);
    int changes = 0;
    auto token = store.subscribe([&] { ++changes; });

    // Both wishes are made before the actor runs. The first is overtaken, so no "register" shows
    // up among the calls.
    store.setEnabled(true);
    store.setEnabled(false);
    actor.runUntilIdle();
    EXPECT_EQ(daemon.calls, (std::vector<std::string>{"unregister"}));
    EXPECT_FALSE(store.isEnabled());

    // A registration that leaves the service not found.
    daemon.afterRegister = Status::notFound;
    Log::Capture log;
    store.setEnabled(true);
    actor.runUntilIdle();
    // The fake's registration returns no error, so the failure is concluded from the status found
    // afterwards.
    EXPECT_TRUE(store.lastRegistrationFailed());
    EXPECT_TRUE(log.contains("Glimbrook: helper registration failed — status 3"));
    EXPECT_EQ(store.status(), Status::notFound);

    // Awaiting approval: polled until the user allows it.
    daemon.afterRegister = Status::requiresApproval;
    store.setEnabled(true);
    actor.runUntilIdle();
    EXPECT_TRUE(store.needsApproval());
    // Waiting for approval is not a failure, and it also clears the flag left by the attempt
    // before.
    EXPECT_FALSE(store.lastRegistrationFailed());
    actor.advance(std::chrono::seconds(2));
    daemon.status = Status::enabled;
    // Approval arrives between two polls; half a second must be enough for the next poll to notice
    // it. Polling then ends, which is why no timer may remain.
    actor.advance(std::chrono::milliseconds(500));
    EXPECT_TRUE(store.isEnabled());
    EXPECT_EQ(actor.pendingTimers(), 0u);
    EXPECT_GT(changes, 0);
    // The actor is a local variable, so the global pointer must be cleared before it goes out of
    // scope.
    MainActor::setShared(nullptr);
}

// The client against the real daemon, as a user who may not move the item.
TEST(PrivilegedUninstall, MovesThroughTheRealDaemon) {
    // Checked before the fixture is built, so that a machine unable to run the daemon skips the
    // test instead of failing in the setup.
    if (auto reason = HelperDaemonFixture::skipReason()) {
        std::printf("skipped: %s\n", reason->c_str());
        GTEST_SKIP() << *reason;
    }
    HelperDaemonFixture fx;
    fx.fakeApproval("exit 0");
    const std::string app = fx.makeAppBundle(fx.root() + "/Applications/Example.app");
    fx.startDaemon();
    const auto user = fx.user();
    // The client code runs under the fixture user's ids, and runAs hands back a string, so the
    // result travels as JSON text.
    const std::string answer = HelperDaemonFixture::runAs(user.uid, user.gid, [&] {
        auto effects = PrivilegedHelperManager::liveEffects();
        // The fixture started the daemon itself, so the registration status is fixed at enabled
        // and the exchange is pointed at the fixture's socket. The other effects stay the live
        // ones.
        effects.status = [] { return Status::enabled; };
        effects.exchange = [&](const VorloHelperProtocol::Request& request,
                               std::chrono::duration<double> timeout) {
            return HelperExchange::send(request, timeout, fx.socketPath(),
                                        GLIMBROOK_BUNDLE_DIR
                                        "/Contents/MacOS/local.glimbrook.vavez.orvell.helper");
        };
        PrivilegedHelperManager manager(effects);
        const auto result = PrivilegedUninstall::moveToTrash({app}, manager, user.home);
        return nlohmann::json{{"moved", result.moved},
                              {"failed", result.failed},
                              {"indeterminate", result.indeterminate},
                              {"available", result.helperAvailable}}
            .dump();
    });
    // With exceptions turned off, unreadable text gives a discarded value, which the object check
    // rejects while printing the raw answer and the daemon's log.
    const auto result = nlohmann::json::parse(answer, nullptr, false);
    ASSERT_TRUE(result.is_object()) << answer << fx.daemonLog();
    EXPECT_EQ(result["moved"], nlohmann::json::array({app})) << fx.daemonLog();
    // Looks for a file deep inside the bundle, to show that its contents arrived and not just a
    // folder of that name.
    EXPECT_TRUE(fs::exists(fx.trashFiles() + "/Example.app/Contents/Info.plist"));
    EXPECT_FALSE(fs::exists(app));
}

}  // namespace

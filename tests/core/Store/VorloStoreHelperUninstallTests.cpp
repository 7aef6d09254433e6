/*
 * Uninstalls one app through the real helper daemon and follows it into another user's Trash. The
 * deleter first tries the move as that user and turns to the privileged mover when it is refused.
 * Both steps run under the user's ids through runAs, which hands back only a string, so results
 * travel as an error number or as JSON. SetUp has to redirect the system root and the deleter's
 * effects before the test builds the bundle, starts the daemon and makes the store.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "core/Apps/PrivilegedHelperManager.hpp"
#include "core/Apps/PrivilegedUninstall.hpp"
#include "core/Store/UninstallRunFixture.hpp"
#include "support/HelperDaemonFixture.hpp"

namespace vorlo::testing {

namespace {

const char* helperExecutable() {
    return GLIMBROOK_BUNDLE_DIR "/Contents/MacOS/local.glimbrook.vavez.orvell.helper";
}

}  // namespace

// An app bundle that root owns, in a system Applications folder the user may
// not write, removed by a run of the store as that user: the user's own move
// is refused, and the real helper daemon moves it into the user's Trash.
class HelperUninstallTest : public UninstallRunFixture {
  protected:
    void SetUp() override {
        UninstallRunFixture::SetUp();
        // Skipping in SetUp leaves before the daemon is created, and gtest then does not run the
        // test body. The body can therefore use the daemon without a null check.
        if (auto reason = HelperDaemonFixture::skipReason()) {
            GTEST_SKIP() << *reason;
        }
        daemon = std::make_unique<HelperDaemonFixture>();
        daemon->fakeApproval("exit 0");
        // Makes the Applications folder under the daemon's root count as the system's, so the test
        // never works on the real one.
        Locations::setSystemRoot(daemon->root());

        const auto user = daemon->user();
        // Starts from the live effects and replaces only what depends on the user: home, disk
        // access and the two ways of moving files.
        auto effects = Composition::liveDeleterEffects();
        effects.home = user.home;
        effects.fullDiskAccessGranted = [] { return true; };
        // The user's own move, made as that user.
        effects.trash = [user](const std::string& path) -> std::optional<PlatformError> {
            const auto answer = HelperDaemonFixture::runAs(user.uid, user.gid, [&] {
                ::setenv("HOME", user.home.c_str(), 1);
                ::setenv("XDG_DATA_HOME", (user.home + "/.local/share").c_str(), 1);
                const auto outcome = Trash::live().moveToTrash(path);
                return std::to_string(outcome ? 0 : outcome.error().error.code);
            });
            // An empty answer means that the step under the other user gave no result. atoi would
            // read it as 0, which stands for success, so it is turned into EIO.
            const int code = answer.empty() ? EIO : std::atoi(answer.c_str());
            return code == 0 ? std::nullopt : std::optional(PlatformError::posix(code));
        };
        // The helper's client, asking as that user.
        effects.privilegedMover = [this, user](const std::vector<std::string>& paths) {
            // Recorded before the call is handed to runAs, because only the returned string comes
            // back from there.
            privilegedRequests.push_back(paths);
            const auto socket = daemon->socketPath();
            const auto answer = HelperDaemonFixture::runAs(user.uid, user.gid, [&] {
                auto live = PrivilegedHelperManager::liveEffects();
                // Presents the helper as enabled without asking the system, so that the manager
                // goes on to the exchange, which is sent to the test daemon's socket.
                live.status = [] { return VavezAppService::Status::enabled; };
                live.exchange = [&](const VorloHelperProtocol::Request& request,
                                    std::chrono::duration<double> timeout) {
                    return HelperExchange::send(request, timeout, socket, helperExecutable());
                };
                PrivilegedHelperManager manager(live);
                const auto result = PrivilegedUninstall::moveToTrash(paths, manager, user.home);
                return nlohmann::json{{"moved", result.moved},
                                      {"failed", result.failed},
                                      {"indeterminate", result.indeterminate},
                                      {"available", result.helperAvailable}}
                    .dump();
            });
            // With exceptions turned off, an unreadable or empty answer gives a value that is not
            // an object. It is then reported as a helper that is not installed, for all the paths
            // asked.
            const auto json = nlohmann::json::parse(answer, nullptr, false);
            if (!json.is_object()) {
                return PrivilegedMover::helperNotInstalled(paths);
            }
            PrivilegedMoveResult result;
            result.moved = json["moved"].get<std::vector<std::string>>();
            result.failed = json["failed"].get<std::vector<std::string>>();
            result.indeterminate = json["indeterminate"].get<std::vector<std::string>>();
            result.helperAvailable = json["available"].get<bool>();
            return result;
        };
        // The deleter is built last, once all its effects are in place.
        deleter = std::make_shared<const FileDeleter>(effects);
        helperOn = true;
    }

    std::unique_ptr<HelperDaemonFixture> daemon;
};

// The daemon has to be running before the plan, as the privileged mover connects to it during the
// run.
TEST_F(HelperUninstallTest, ARootOwnedBundleGoesToTheUsersTrashThroughTheHelperDaemon) {
    const auto bundle = daemon->makeAppBundle(daemon->root() + "/Applications/Locked.app");
    daemon->startDaemon();
    InstalledApp app;
    app.name = "Locked";
    app.bundleURL = bundle;
    app.bundleID = "com.example.locked";
    auto& s = makeStore();
    s.setInstalledApps({app});

    runPlan(planOf({UninstallAppPlan(app, {bundleItem(app)})}));

    // Exactly one request shows that the user's own move failed and that the helper was asked
    // once. The daemon's log is printed if this does not hold.
    ASSERT_EQ(privilegedRequests.size(), 1u) << daemon->daemonLog();
    EXPECT_EQ(privilegedRequests[0], std::vector<std::string>{bundle});
    EXPECT_FALSE(exists(bundle)) << daemon->daemonLog();
    // Checks a file inside the bundle, which shows that the contents arrived and not just a folder
    // of that name.
    EXPECT_TRUE(exists(daemon->trashFiles() + "/Locked.app/Contents/Info.plist"));
    EXPECT_TRUE(s.installedApps().empty());
    // The move succeeded through the helper, so nothing may be left waiting for another attempt,
    // and the session must list no failed items.
    EXPECT_TRUE(s.uninstall().pendingLockedUninstalls.empty());
    ASSERT_TRUE(s.manualDeletionSession());
    EXPECT_TRUE(s.manualDeletionSession()->failedItems().empty());
    ASSERT_EQ(historyOnDisk().size(), 1u);
    EXPECT_EQ(notedRemovals, std::vector<std::string>{bundle});
}

}  // namespace vorlo::testing

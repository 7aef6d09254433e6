#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/Helper/VorloHelperProtocol.hpp"
#include "support/HelperDaemonFixture.hpp"

namespace fs = std::filesystem;
using nlohmann::json;
using vorlo::testing::HelperDaemonFixture;
namespace Protocol = vorlo::VorloHelperProtocol;

namespace {

#define SKIP_UNLESS_ROOT()                                 \
    if (auto reason = HelperDaemonFixture::skipReason()) { \
        std::printf("skipped: %s\n", reason->c_str());     \
        GTEST_SKIP() << *reason;                           \
    }

const std::string approvalToken(32, '\x5a');

std::string moveRequest(const std::vector<std::string>& paths,
                        std::optional<std::string> authorization = approvalToken) {
    Protocol::Request request;
    request.operation = Protocol::Operation::moveToTrashWithAuthorization;
    request.paths = paths;
    request.authorization = std::move(authorization);
    return Protocol::encode(request);
}

std::optional<Protocol::Reply> moveReply(const HelperDaemonFixture::Answer& answer) {
    if (!answer.reply) {
        return std::nullopt;
    }
    return Protocol::decodeReply(Protocol::Operation::moveToTrashWithAuthorization, *answer.reply);
}

uid_t ownerOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_uid;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

TEST(HelperDaemon, MovesARootOwnedAppIntoTheUsersTrashWithItsRecordAndOwnership) {
    SKIP_UNLESS_ROOT();
    HelperDaemonFixture fx;
    fx.fakeApproval("exit 0");
    const std::string app = fx.makeAppBundle(fx.root() + "/Applications/Example.app");
    const std::string leftover = fx.root() + "/Library/LaunchDaemons/com.example.plist";
    std::ofstream(leftover) << "plist";
    // One name is taken in the Trash already.
    fs::create_directories(fx.trashFiles() + "/Example.app");
    fx.startDaemon();

    const auto user = fx.user();
    const auto answer = fx.requestAs(user.uid, user.gid, moveRequest({app, leftover}));
    const auto reply = moveReply(answer);
    ASSERT_TRUE(reply) << fx.daemonLog();
    EXPECT_EQ(reply->refusal, 0);
    EXPECT_EQ(reply->moved, (std::vector<std::string>{app, leftover}));
    EXPECT_TRUE(reply->ownershipIncomplete.empty());
    EXPECT_TRUE(reply->failures.empty());

    const std::string trashed = fx.trashFiles() + "/Example 1.app";
    EXPECT_FALSE(exists(app));
    ASSERT_TRUE(exists(trashed + "/Contents/Info.plist"));
    EXPECT_EQ(ownerOf(trashed), user.uid);
    EXPECT_EQ(ownerOf(trashed + "/Contents/MacOS/Example"), user.uid);
    EXPECT_EQ(ownerOf(fx.trashFiles() + "/com.example.plist"), user.uid);

    const std::string record = fx.trashInfo() + "/Example 1.app.trashinfo";
    std::ifstream in(record);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("[Trash Info]\nPath=", 0), 0u) << text;
    EXPECT_NE(text.find("/Applications/Example.app\nDeletionDate="), std::string::npos) << text;
    EXPECT_EQ(ownerOf(record), user.uid);

    // Polkit was asked about the very process that connected.
    const std::string asked = fx.recordedApproval();
    EXPECT_NE(asked.find("--action-id local.glimbrook.vavez.orvell.helper.remove-admin-locked-app"
                         " --process "),
              std::string::npos)
        << asked;
    EXPECT_NE(asked.find("," + std::to_string(user.uid) + " --allow-user-interaction"),
              std::string::npos)
        << asked;
}

TEST(HelperDaemon, AnswersItsVersion) {
    SKIP_UNLESS_ROOT();
    HelperDaemonFixture fx;
    fx.startDaemon();
    Protocol::Request request;
    const auto answer = fx.requestAs(fx.user().uid, fx.user().gid, Protocol::encode(request));
    ASSERT_TRUE(answer.reply);
    const auto reply = Protocol::decodeReply(Protocol::Operation::helperVersion, *answer.reply);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->version, "8");
}

// Every way a request is refused, each on a fresh fixture: what the peer gets
// back, and that the item stays where it was.
TEST(HelperDaemon, RefusesWhatItMustNotMove) {
    SKIP_UNLESS_ROOT();
    struct Case {
        std::string name;
        // Prepares the fixture; returns the path to request.
        std::function<std::string(HelperDaemonFixture&)> prepare;
        // Who asks (default: the fixture user).
        std::function<HelperDaemonFixture::User(const HelperDaemonFixture&)> peer;
        std::optional<std::string> appExecutable;
        std::optional<std::string> authorization = approvalToken;
        // The expected reply: no reply at all, or this refusal and failure code.
        bool answered = true;
        int refusal = 0;
        std::optional<int> failure;
    };
    const auto app = [](HelperDaemonFixture& fx) {
        return fx.makeAppBundle(fx.root() + "/Applications/Example.app");
    };
    const auto asUser = [](const HelperDaemonFixture& fx) { return fx.user(); };
    const std::vector<Case> cases = {
        {"a peer running another program", app, asUser, "/bin/true", approvalToken, false},
        {"a peer of another user", app,
         [](const HelperDaemonFixture& fx) { return HelperDaemonFixture::nobody(fx.root()); },
         std::nullopt, approvalToken, true, 2},
        {"a peer running as root", app,
         [](const HelperDaemonFixture&) {
             return HelperDaemonFixture::User{0, 0, "root", "/"};
         },
         std::nullopt, approvalToken, true, 3},
        {"a path outside the location rules",
         [](HelperDaemonFixture& fx) {
             fs::create_directories(fx.root() + "/Users/Shared");
             std::ofstream(fx.root() + "/Users/Shared/notes.txt") << "x";
             return fx.root() + "/Users/Shared/notes.txt";
         },
         asUser, std::nullopt, approvalToken, true, 0, -1},
        {"a Trash that is a link",
         [app](HelperDaemonFixture& fx) {
             const std::string trash = fx.user().home + "/.local/share/Trash";
             fs::rename(trash, fx.user().home + "/.local/share/RealTrash");
             fs::create_directory_symlink(fx.user().home + "/.local/share/RealTrash", trash);
             return app(fx);
         },
         asUser, std::nullopt, approvalToken, true, 2},
        {"a Trash owned by another user",
         [app](HelperDaemonFixture& fx) {
             ::chown((fx.user().home + "/.local/share/Trash").c_str(), 65534, 65534);
             return app(fx);
         },
         asUser, std::nullopt, approvalToken, true, 2},
        {"a symbolic link on the way",
         [](HelperDaemonFixture& fx) {
             fx.makeAppBundle(fx.root() + "/Elsewhere/Example.app");
             fs::create_directory_symlink(fx.root() + "/Elsewhere",
                                          fx.root() + "/Applications/Linked");
             return fx.root() + "/Applications/Linked/Example.app";
         },
         asUser, std::nullopt, approvalToken, true, 0, -1},
        {"a FIFO",
         [](HelperDaemonFixture& fx) {
             const std::string fifo = fx.root() + "/Library/Application Support/pipe";
             ::mkfifo(fifo.c_str(), 0644);
             return fifo;
         },
         asUser, std::nullopt, approvalToken, true, 0, 79},
        {"a hard-linked file",
         [](HelperDaemonFixture& fx) {
             const std::string file = fx.root() + "/Library/LaunchDaemons/com.example.plist";
             std::ofstream(file) << "plist";
             fs::create_hard_link(file, fx.root() + "/Library/second-name.plist");
             return file;
         },
         asUser, std::nullopt, approvalToken, true, 0, EMLINK},
        {"a user who is no administrator, without an authorization", app, asUser, std::nullopt,
         std::nullopt, true, 1},
        {"an approval refused", app, asUser, std::nullopt, approvalToken, true, 1},
        {"an authorization of the wrong size", app, asUser, std::nullopt, std::string(31, 'x'),
         true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HelperDaemonFixture fx;
        fx.fakeApproval(c.name == "an approval refused" ? "exit 1" : "exit 0");
        const std::string path = c.prepare(fx);
        fx.startDaemon(c.appExecutable);
        const auto peer = c.peer(fx);
        const auto answer = fx.requestAs(peer.uid, peer.gid, moveRequest({path}, c.authorization));
        EXPECT_TRUE(answer.connected) << answer.failure;
        EXPECT_TRUE(exists(path));
        EXPECT_TRUE(fs::is_empty(fx.trashFiles()));
        EXPECT_TRUE(fs::is_empty(fx.trashInfo()));
        if (!c.answered) {
            EXPECT_FALSE(answer.reply) << *answer.reply;
            continue;
        }
        const auto reply = moveReply(answer);
        ASSERT_TRUE(reply) << fx.daemonLog();
        EXPECT_EQ(reply->refusal, c.refusal) << fx.daemonLog();
        EXPECT_TRUE(reply->moved.empty());
        if (c.failure) {
            EXPECT_EQ(reply->failures, (std::map<std::string, std::int64_t>{{path, *c.failure}}));
        } else {
            EXPECT_TRUE(reply->failures.empty());
        }
    }
}

TEST(HelperDaemon, NeverMovesTheTargetOfAPathSwappedForALinkAfterTheRequest) {
    SKIP_UNLESS_ROOT();
    HelperDaemonFixture fx;
    const std::string app = fx.makeAppBundle(fx.root() + "/Applications/Example.app");
    const std::string secret = fx.makeAppBundle(fx.root() + "/Secret/Example.app");
    // While the administrator is asked, the bundle is swapped for a link to
    // another one.
    fx.fakeApproval("mv '" + app + "' '" + fx.root() + "/moved-away.app' && ln -s '" + secret +
                    "' '" + app + "'\nexit 0");
    fx.startDaemon();
    const auto answer = fx.requestAs(fx.user().uid, fx.user().gid, moveRequest({app}));
    const auto reply = moveReply(answer);
    ASSERT_TRUE(reply) << fx.daemonLog();
    EXPECT_TRUE(reply->moved.empty());
    EXPECT_EQ(reply->failures.count(app), 1u);
    EXPECT_TRUE(fs::is_symlink(app));
    EXPECT_TRUE(exists(secret + "/Contents/Info.plist"));
    EXPECT_EQ(ownerOf(secret), 0u);
    EXPECT_TRUE(fs::is_empty(fx.trashFiles()));
}

TEST(HelperDaemon, EndsItselfWhenIdle) {
    SKIP_UNLESS_ROOT();
    HelperDaemonFixture fx;
    fx.startDaemon(std::nullopt, 0.5);
    const auto status = fx.waitForDaemonExit(10);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    EXPECT_NE(fx.daemonLog().find("VorloHelper: idle, exiting until the next request"),
              std::string::npos);
}

}  // namespace

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "core/Helper/HelperConnectionAdmission.hpp"
#include "core/Helper/HelperRequestPath.hpp"
#include "core/Helper/HelperService.hpp"
#include "core/Helper/VorloHelperProtocol.hpp"
#include "platform/Sanitizers/Sanitizers.hpp"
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

uid_t ownerUidOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_uid;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// `count` paths (as many as a request may carry) of about 410 bytes each, in
// `folder`.
std::vector<std::string> longPaths(const std::string& folder,
                                   std::size_t count = Protocol::maxPathsPerRequest) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; paths.size() < count; ++i) {
        std::string name = std::to_string(i) + ".app";
        name.insert(0, 410 - folder.size() - 1 - name.size(), 'n');
        paths.push_back(folder + "/" + name);
    }
    return paths;
}

// Sends all of `text` on `fd`, as far as the other end takes it.
void sendAll(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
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
    EXPECT_EQ(ownerUidOf(trashed), user.uid);
    EXPECT_EQ(ownerUidOf(trashed + "/Contents/MacOS/Example"), user.uid);
    EXPECT_EQ(ownerUidOf(fx.trashFiles() + "/com.example.plist"), user.uid);

    const std::string record = fx.trashInfo() + "/Example 1.app.trashinfo";
    std::ifstream in(record);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("[Trash Info]\nPath=", 0), 0u) << text;
    EXPECT_NE(text.find("/Applications/Example.app\nDeletionDate="), std::string::npos) << text;
    EXPECT_EQ(ownerUidOf(record), user.uid);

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
    EXPECT_EQ(ownerUidOf(secret), 0u);
    EXPECT_TRUE(fs::is_empty(fx.trashFiles()));
}

// A root-owned program the daemon is told is the installed app.
std::string installTrustedCopy(const HelperDaemonFixture& fx, const std::string& program) {
    const std::string trusted = fx.root() + "/trusted-app";
    fs::copy_file(program, trusted);
    ::chmod(trusted.c_str(), 0755);
    return trusted;
}

TEST(HelperDaemon, AProgramThatExecsTheAppAfterWritingItsRequestMovesNothingWithoutApproval) {
    SKIP_UNLESS_ROOT();
    HelperDaemonFixture fx;
    fx.fakeApproval("exit 1");
    // Even a member of "admin" is asked: the group is no approval.
    fx.makeUserAnAdministratorForTheDaemon();
    const std::string app = fx.makeAppBundle(fx.root() + "/Applications/Example.app");
    const std::string trusted = installTrustedCopy(fx, "/bin/sleep");
    fx.startDaemon(trusted);
    const std::string line = moveRequest({app}) + "\n";
    const sockaddr_un address = fx.socketAddress();
    for (int attempt = 0; attempt < 50; ++attempt) {
        const pid_t child = HelperDaemonFixture::startAs(fx.user().uid, fx.user().gid, [&] {
            const int fd = HelperDaemonFixture::connectTo(address);
            if (fd >= 0 && ::write(fd, line.data(), line.size()) > 0) {
                ::execl(trusted.c_str(), "trusted-app", "0.1", static_cast<char*>(nullptr));
            }
        });
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    // Give the last request time to be answered.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(exists(app + "/Contents/Info.plist")) << fx.daemonLog();
    EXPECT_TRUE(fs::is_empty(fx.trashFiles()));
    EXPECT_EQ(ownerUidOf(app), 0u);
}

TEST(HelperDaemon, APeerThatIsNoLongerTheAppWhenItAsksIsRefused) {
    SKIP_UNLESS_ROOT();
    HelperDaemonFixture fx;
    fx.fakeApproval("exit 0");
    const std::string app = fx.makeAppBundle(fx.root() + "/Applications/Example.app");
    fx.startDaemon();
    const std::string line = moveRequest({app});
    const sockaddr_un address = fx.socketAddress();
    // Connects as the app, is accepted, then becomes a shell that sends the
    // request on the same connection.
    const pid_t child = HelperDaemonFixture::startAs(fx.user().uid, fx.user().gid, [&] {
        const int fd = HelperDaemonFixture::connectTo(address);
        if (fd < 0 || ::dup2(fd, 3) != 3) {
            return;
        }
        const timespec accepted{0, 300'000'000};
        ::nanosleep(&accepted, nullptr);
        ::execl("/bin/sh", "sh", "-c", "printf '%s\\n' \"$0\" >&3; sleep 1", line.c_str(),
                static_cast<char*>(nullptr));
    });
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(exists(app + "/Contents/Info.plist"));
    EXPECT_TRUE(fs::is_empty(fx.trashFiles()));
    EXPECT_NE(fx.daemonLog().find("the peer changed since it connected"), std::string::npos)
        << fx.daemonLog();
}

TEST(HelperDaemon, RefusesMalformedUnreachableAndUnmovablePathsBeforeAskingAnyone) {
    SKIP_UNLESS_ROOT();
    HelperDaemonFixture fx;
    fx.fakeApproval("exit 0");
    const std::string app = fx.makeAppBundle(fx.root() + "/Applications/Example.app");
    const std::string applications = fx.root() + "/Applications";
    std::map<std::string, std::int64_t> expected = {
        {applications + "/../Applications/Example.app", EINVAL},
        {applications + "//Example.app", EINVAL},
        {applications + "/./Example.app", EINVAL},
        {app + "/", EINVAL},
        {app + std::string(1, '\0') + "/Contents", EINVAL},
        {"Applications/Example.app", EINVAL},
        {applications + "/" + std::string(NAME_MAX + 1, 'n') + ".app", ENAMETOOLONG},
    };
    // Names of a fair length, past PATH_MAX together.
    std::string longPath = applications;
    while (longPath.size() < PATH_MAX) {
        longPath += "/" + std::string(200, 'd');
    }
    expected[longPath + "/Example.app"] = ENAMETOOLONG;
    // Items in allowed places that no approval could let move: a file with a
    // second name, a FIFO, an app that is no folder.
    const std::string linked = fx.root() + "/Library/LaunchDaemons/com.example.plist";
    std::ofstream(linked) << "plist";
    fs::create_hard_link(linked, fx.root() + "/Library/second-name.plist");
    expected[linked] = EMLINK;
    const std::string fifo = fx.root() + "/Library/Application Support/pipe";
    ::mkfifo(fifo.c_str(), 0644);
    expected[fifo] = 79;
    const std::string appFile = applications + "/Single.app";
    std::ofstream(appFile) << "no bundle";
    expected[appFile] = 79;
    // An app outside the allowed places, on another volume than the Trash:
    // refused for its place, as a missing one is.
    std::string otherVolume;
    struct stat home {
    }, memory{};
    if (::stat(fx.trashFiles().c_str(), &home) == 0 && ::stat("/dev/shm", &memory) == 0 &&
        home.st_dev != memory.st_dev) {
        otherVolume = "/dev/shm/glimbrook-helper-" + std::to_string(::getpid()) + ".app";
        fx.makeAppBundle(otherVolume);
        expected[otherVolume] = -1;
    }
    // The path with a NUL first, among the few the log line names.
    const std::string withNUL = app + std::string(1, '\0') + "/Contents";
    std::vector<std::string> paths{withNUL};
    for (const auto& [path, code] : expected) {
        if (path != withNUL) {
            paths.push_back(path);
        }
    }
    fx.startDaemon();
    const auto reply = moveReply(fx.requestAs(fx.user().uid, fx.user().gid, moveRequest(paths)));
    if (!otherVolume.empty()) {
        fs::remove_all(otherVolume);
    }
    ASSERT_TRUE(reply) << fx.daemonLog();
    EXPECT_EQ(reply->refusal, 0);
    EXPECT_TRUE(reply->moved.empty());
    EXPECT_EQ(reply->failures, expected);
    // Nobody was asked, and the path with a NUL is logged whole.
    EXPECT_EQ(fx.recordedApproval(), "");
    EXPECT_NE(fx.daemonLog().find("/Example.app\\x00/Contents"), std::string::npos)
        << fx.daemonLog();
    EXPECT_TRUE(exists(app + "/Contents/Info.plist"));
}

// The lines of the daemon's log that hold `text`.
std::size_t logLinesWith(const std::string& log, const std::string& text) {
    std::istringstream lines(log);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line);) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

// A request of as many refused paths as a request may carry writes one line
// with the counts by reason and the first few paths, not one line a path, so
// a flood of them cannot crowd the approvals out of the log.
TEST(HelperDaemon, ARequestOfThousandsOfRefusedPathsWritesOneLogLine) {
    SKIP_UNLESS_ROOT();
    HelperDaemonFixture fx;
    fx.fakeApproval("exit 0");
    std::vector<std::string> paths{fx.root() + "/Applications//One.app",
                                   fx.root() + "/Applications/./Two.app"};
    for (std::size_t i = 0; paths.size() < Protocol::maxPathsPerRequest; ++i) {
        paths.push_back(fx.root() + "/Elsewhere/" + std::to_string(i) + ".app");
    }
    fx.startDaemon();
    for (int request = 0; request < 3; ++request) {
        const auto reply =
            moveReply(fx.requestAs(fx.user().uid, fx.user().gid, moveRequest(paths)));
        ASSERT_TRUE(reply) << fx.daemonLog();
        EXPECT_EQ(reply->failures.size(), paths.size());
    }
    EXPECT_EQ(fx.recordedApproval(), "");
    const std::string log = fx.daemonLog();
    EXPECT_EQ(logLinesWith(log, "Elsewhere/"), 3u) << log.substr(0, 2000);
    EXPECT_EQ(logLinesWith(log, "request of peer uid " + std::to_string(fx.user().uid) +
                                    ": 10000 of 10000 sources not moved (9998 outside allowed "
                                    "locations, 2 errno 22): " +
                                    paths[0] + ", " + paths[1] + ", " + paths[2] + ", …"),
              3u)
        << log.substr(0, 2000);
}

// The number in the line of `log` that holds `before` followed by a number
// and `after`, added up over every such line; how many lines held them.
std::pair<std::size_t, std::size_t> countedInLines(const std::string& log,
                                                   const std::string& before,
                                                   const std::string& after) {
    std::istringstream lines(log);
    std::size_t total = 0;
    std::size_t found = 0;
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find(before);
        if (at == std::string::npos) {
            continue;
        }
        std::size_t used = 0;
        const std::string rest = line.substr(at + before.size());
        const auto number = std::stoull(rest, &used);
        if (rest.compare(used, after.size(), after) == 0) {
            total += number;
            ++found;
        }
    }
    return {total, found};
}

// One user sending requests refused before any approval as fast as the daemon
// answers them fills no more than its share of the log, and one line says how
// many of its lines were left out; its approved request is logged all the
// same.
TEST(HelperDaemon, AFloodOfRefusedRequestsFillsOnlyItsShareOfTheLog) {
    SKIP_UNLESS_ROOT();
    HelperDaemonFixture fx;
    fx.fakeApproval("exit 0");
    const std::string app = fx.makeAppBundle(fx.root() + "/Applications/Example.app");
    fx.startDaemon(std::nullopt, 1);
    const std::string refused = moveRequest({fx.root() + "/Elsewhere/One.app"});
    constexpr std::size_t flood = 300;
    for (std::size_t i = 0; i < flood; ++i) {
        ASSERT_TRUE(moveReply(fx.requestAs(fx.user().uid, fx.user().gid, refused)))
            << fx.daemonLog().substr(0, 2000);
    }
    const auto approved = moveReply(fx.requestAs(fx.user().uid, fx.user().gid, moveRequest({app})));
    ASSERT_TRUE(approved) << fx.daemonLog().substr(0, 2000);
    EXPECT_EQ(approved->moved, std::vector<std::string>{app});
    ASSERT_TRUE(fx.waitForDaemonExit(20)) << "still running";

    const std::string log = fx.daemonLog();
    const std::string peer = "peer uid " + std::to_string(fx.user().uid);
    const std::size_t written = logLinesWith(log, "request of " + peer + ": 1 of 1 sources");
    const auto [leftOut, summaries] = countedInLines(log, peer + ": ", " line");
    EXPECT_EQ(written + leftOut, flood) << log.substr(0, 4000);
    EXPECT_GE(summaries, 1u) << log.substr(0, 4000);
    // Twenty lines in each while of ten seconds, however long the flood took.
    EXPECT_LE(written, 20 * (summaries + 1)) << log.substr(0, 4000);
    EXPECT_EQ(logLinesWith(log, "an administrator approved the request of " + peer), 1u) << log;
}

// The bytes of the lines of `log` that hold `text`, newlines counted.
std::size_t logBytesWith(const std::string& log, const std::string& text) {
    std::istringstream lines(log);
    std::size_t bytes = 0;
    for (std::string line; std::getline(lines, line);) {
        bytes += line.find(text) != std::string::npos ? line.size() + 1 : 0;
    }
    return bytes;
}

// A path of `bytes` bytes under `folder`, in names of a fair length.
std::string pathOfLength(const std::string& folder, std::size_t bytes, char fill) {
    std::string path = folder;
    while (path.size() < bytes) {
        path += "/" + std::string(std::min<std::size_t>(200, bytes - path.size() - 1), fill);
    }
    return path;
}

// A user flooding the daemon with refused moves of long paths under its own
// Caches fills a few kilobytes of root's log, not megabytes: a path past the
// system's limit is refused for its length alone and shown cut to a
// kilobyte, and lines of paths shown whole stop at the share's bytes long
// before its count of lines.
TEST(HelperDaemon, RefusedLongPathsFillOnlyTheBytesOfTheirUsersShareOfTheLog) {
    SKIP_UNLESS_ROOT();
    HelperDaemonFixture fx;
    fx.fakeApproval("exit 0");
    const std::string caches = fx.user().home + "/Library/Caches";
    struct Case {
        const char* what;
        std::size_t pathBytes;
        std::int64_t code;
    };
    const Case cases[] = {
        {"three paths of a megabyte", 1'000'000, ENAMETOOLONG},
        {"three paths shown whole", 1000, -1},
    };
    const std::size_t share = vorlo::HelperService::loggedBytesPerPeer;
    const std::string peer = "request of peer uid " + std::to_string(fx.user().uid) + ": ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> paths;
        for (const char fill : {'a', 'b', 'c'}) {
            paths.push_back(pathOfLength(caches, c.pathBytes, fill));
        }
        const std::string request = moveRequest(paths);
        // Idle long enough that a slow machine (or a sanitized build) asking
        // again is still answered, short enough for the test to see it end.
        fx.startDaemon(std::nullopt, 4);
        constexpr std::size_t flood = 30;
        const auto started = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < flood; ++i) {
            const auto reply = moveReply(fx.requestAs(fx.user().uid, fx.user().gid, request));
            ASSERT_TRUE(reply) << fx.daemonLog().substr(0, 2000);
            ASSERT_EQ(reply->failures.size(), 3u);
            EXPECT_EQ(reply->failures.begin()->second, c.code);
        }
        const auto windows = static_cast<std::size_t>((std::chrono::steady_clock::now() - started) /
                                                          vorlo::HelperService::loggedLinesWindow +
                                                      1);
        ASSERT_TRUE(fx.waitForDaemonExit(20)) << "still running";

        const std::string log = fx.daemonLog();
        const std::size_t written = logLinesWith(log, peer + "3 of 3 sources not moved");
        const auto [leftOut, summaries] =
            countedInLines(log, "peer uid " + std::to_string(fx.user().uid) + ": ", " line");
        EXPECT_EQ(written + leftOut, flood) << log.substr(0, 4000);
        EXPECT_GE(written, 1u) << log.substr(0, 4000);
        EXPECT_LE(logBytesWith(log, peer), share * windows) << log.substr(0, 4000);
        EXPECT_LE(log.size(), share * windows + 4096) << log.substr(0, 4000);
        if (c.pathBytes > vorlo::HelperRequestPath::loggedTextBytes) {
            const std::string cut = "…(cut, " + std::to_string(c.pathBytes) + " bytes)";
            EXPECT_EQ(logLinesWith(log, paths[0].substr(0, 1000)), written);
            EXPECT_EQ(logLinesWith(log, cut + ", " + paths[1].substr(0, 1000)), written);
        } else {
            EXPECT_EQ(logLinesWith(log, paths[0] + ", " + paths[1] + ", " + paths[2]), written);
        }
    }
}

TEST(HelperDaemon, AnswersThePlaceItRefusesAlikeWhetherOrNotSomethingLiesThere) {
    SKIP_UNLESS_ROOT();
    HelperDaemonFixture fx;
    fx.fakeApproval("exit 0");
    // A folder only root may enter, on a volume of its own, where an app
    // could be kept.
    const std::string vault = fx.root() + "/Applications/Vault";
    if (auto reason = fx.mountSeparateVolume(vault)) {
        std::printf("skipped: %s\n", reason->c_str());
        GTEST_SKIP() << *reason;
    }
    std::ofstream(vault + "/secret.txt") << "x";
    const std::string app = fx.makeAppBundle(vault + "/Example.app");
    ::chmod(vault.c_str(), 0700);
    const std::map<std::string, std::int64_t> expected = {
        {vault + "/secret.txt", -1},
        {vault + "/missing.txt", -1},
        // A place the rules allow is looked at; a rename could not take it.
        {app, EXDEV},
    };
    std::vector<std::string> paths;
    for (const auto& [path, code] : expected) {
        paths.push_back(path);
    }
    fx.startDaemon();
    const auto reply = moveReply(fx.requestAs(fx.user().uid, fx.user().gid, moveRequest(paths)));
    ASSERT_TRUE(reply) << fx.daemonLog();
    EXPECT_EQ(reply->refusal, 0);
    EXPECT_TRUE(reply->moved.empty());
    EXPECT_EQ(reply->failures, expected);
    EXPECT_EQ(fx.recordedApproval(), "");
    EXPECT_TRUE(exists(app + "/Contents/Info.plist"));
}

// A mount point answers the same whether it is refused before the approval
// (asked alone) or judged again after it (beside an item that may move).
TEST(HelperDaemon, AMountPointAnswersAsAnotherVolumeAloneAndBesideAMovableItem) {
    SKIP_UNLESS_ROOT();
    HelperDaemonFixture fx;
    fx.fakeApproval("exit 0");
    const std::string mounted = fx.root() + "/Applications/Mounted.app";
    if (auto reason = fx.mountSeparateVolume(mounted)) {
        std::printf("skipped: %s\n", reason->c_str());
        GTEST_SKIP() << *reason;
    }
    fx.makeAppBundle(mounted);
    const std::string app = fx.makeAppBundle(fx.root() + "/Applications/Example.app");
    fx.startDaemon();

    const auto alone =
        moveReply(fx.requestAs(fx.user().uid, fx.user().gid, moveRequest({mounted})));
    ASSERT_TRUE(alone) << fx.daemonLog();
    EXPECT_EQ(alone->failures, (std::map<std::string, std::int64_t>{{mounted, EXDEV}}));
    EXPECT_EQ(fx.recordedApproval(), "");

    const auto mixed =
        moveReply(fx.requestAs(fx.user().uid, fx.user().gid, moveRequest({mounted, app})));
    ASSERT_TRUE(mixed) << fx.daemonLog();
    EXPECT_NE(fx.recordedApproval(), "");
    EXPECT_EQ(mixed->refusal, 0);
    EXPECT_EQ(mixed->moved, std::vector<std::string>{app});
    EXPECT_EQ(mixed->failures, (std::map<std::string, std::int64_t>{{mounted, EXDEV}}));
    EXPECT_TRUE(exists(mounted + "/Contents/Info.plist"));
    EXPECT_TRUE(exists(fx.trashFiles() + "/Example.app/Contents/Info.plist"));
}

TEST(HelperDaemon, IdleConnectionsNeitherLockOthersOutNorKeepTheDaemonAlive) {
    SKIP_UNLESS_ROOT();
    HelperDaemonFixture fx;
    fx.startDaemon(std::nullopt, 1);
    // Another user, running the app, opens 32 connections and sends nothing.
    const auto holder = HelperDaemonFixture::nobody(fx.root());
    const sockaddr_un address = fx.socketAddress();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = HelperDaemonFixture::startAs(holder.uid, holder.gid, [&] {
        for (int i = 0; i < 32; ++i) {
            HelperDaemonFixture::connectTo(address);
        }
        [[maybe_unused]] auto written = ::write(ready[1], "R", 1);
        const timespec hold{30, 0};
        ::nanosleep(&hold, nullptr);
    });
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);

    Protocol::Request version;
    const auto answer = fx.requestAs(fx.user().uid, fx.user().gid, Protocol::encode(version));
    EXPECT_TRUE(answer.reply) << fx.daemonLog();
    const auto status = fx.waitForDaemonExit(10);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(status) << "still running with idle connections open";
    EXPECT_EQ(*status, 0);
}

// Eight users each holding as many silent connections as one user may fill
// the daemon's total; a ninth user, holding none, is still answered, every
// time: the oldest silent connection of a user holding the most gives way.
TEST(HelperDaemon, AUserWithNoConnectionIsServedWhenOthersHoldTheWholeTotal) {
    SKIP_UNLESS_ROOT();
    HelperDaemonFixture fx;
    fx.startDaemon();
    const sockaddr_un address = fx.socketAddress();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::vector<pid_t> holders;
    for (uid_t uid = 40000; uid < 40008; ++uid) {
        holders.push_back(HelperDaemonFixture::startAs(uid, uid, [&] {
            for (int i = 0; i < 4; ++i) {
                HelperDaemonFixture::connectTo(address);
            }
            [[maybe_unused]] auto written = ::write(ready[1], "R", 1);
            const timespec hold{30, 0};
            ::nanosleep(&hold, nullptr);
        }));
    }
    ::close(ready[1]);
    for (std::size_t i = 0; i < holders.size(); ++i) {
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    }
    ::close(ready[0]);

    Protocol::Request version;
    int answered = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        answered +=
            fx.requestAs(fx.user().uid, fx.user().gid, Protocol::encode(version)).reply.has_value()
                ? 1
                : 0;
    }
    for (const pid_t holder : holders) {
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
    }
    EXPECT_EQ(answered, 4) << fx.daemonLog();
}

// Eight users each holding as many connections as one user may, each asking
// for a reply of megabytes it never reads and asking again whenever one is
// hung up, fill the daemon's total; another user is still answered, holding
// none or one already: a reply left unread for a while gives way as a silent
// connection does.
TEST(HelperDaemon, UnreadRepliesGiveWayToAUserHoldingNoneOrOne) {
    SKIP_UNLESS_ROOT();
    HelperDaemonFixture fx;
    const auto holders = fx.addUsersForTheDaemon(8);
    fx.startDaemon();
    const sockaddr_un address = fx.socketAddress();
    // About 2.5 MB of paths refused by their place, each named in the reply.
    const std::string request =
        moveRequest(longPaths(fx.root() + "/Elsewhere", 6000), std::nullopt) + "\n";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::vector<pid_t> children;
    for (const auto& holder : holders) {
        children.push_back(HelperDaemonFixture::startAs(holder.uid, holder.gid, [&] {
            int fds[4];
            for (int& fd : fds) {
                fd = HelperDaemonFixture::connectTo(address);
                sendAll(fd, request);
            }
            // Ready once every reply has begun to arrive: a slow daemon (a
            // sanitized build, a busy machine) is still working on them
            // before that, and a connection at work is not left unread.
            for (const int fd : fds) {
                pollfd entry{fd, POLLIN, 0};
                ::poll(&entry, 1, 120'000);
            }
            [[maybe_unused]] auto written = ::write(ready[1], "R", 1);
            for (;;) {
                pollfd entries[4];
                for (int i = 0; i < 4; ++i) {
                    entries[i] = {fds[i], 0, 0};
                }
                ::poll(entries, 4, -1);
                for (int i = 0; i < 4; ++i) {
                    if ((entries[i].revents & (POLLHUP | POLLERR)) != 0) {
                        ::close(fds[i]);
                        fds[i] = HelperDaemonFixture::connectTo(address);
                        sendAll(fds[i], request);
                    }
                }
                const timespec pause{0, 10'000'000};
                ::nanosleep(&pause, nullptr);
            }
        }));
    }
    ::close(ready[1]);
    for (std::size_t i = 0; i < holders.size(); ++i) {
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    }
    ::close(ready[0]);
    // Long enough for every reply to be left unread past its while.
    std::this_thread::sleep_for(std::chrono::seconds(4));

    Protocol::Request version;
    const auto answered = [&] {
        int count = 0;
        for (int attempt = 0; attempt < 3; ++attempt) {
            count += fx.requestAs(fx.user().uid, fx.user().gid, Protocol::encode(version))
                             .reply.has_value()
                         ? 1
                         : 0;
        }
        return count;
    };
    const int holdingNone = answered();
    // The user now holds one connection of its own, silent.
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    children.push_back(HelperDaemonFixture::startAs(fx.user().uid, fx.user().gid, [&] {
        HelperDaemonFixture::connectTo(address);
        [[maybe_unused]] auto written = ::write(held[1], "H", 1);
        const timespec hold{30, 0};
        ::nanosleep(&hold, nullptr);
    }));
    ::close(held[1]);
    char byte = 0;
    ASSERT_EQ(::read(held[0], &byte, 1), 1);
    ::close(held[0]);
    const int holdingOne = answered();
    for (const pid_t child : children) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    EXPECT_EQ(holdingNone, 3) << fx.daemonLog().substr(0, 4000);
    EXPECT_EQ(holdingOne, 3) << fx.daemonLog().substr(0, 4000);
}

// Starts a user that holds `count` silent connections, connecting again
// whenever one is hung up; returns once they are open.
pid_t holdSilentConnections(uid_t uid, const sockaddr_un& address, int count) {
    int ready[2];
    if (::pipe(ready) != 0) {
        return -1;
    }
    const pid_t child = HelperDaemonFixture::startAs(uid, uid, [&] {
        int fds[4];
        for (int i = 0; i < count; ++i) {
            fds[i] = HelperDaemonFixture::connectTo(address);
        }
        [[maybe_unused]] auto written = ::write(ready[1], "R", 1);
        for (;;) {
            pollfd entries[4];
            for (int i = 0; i < count; ++i) {
                entries[i] = {fds[i], 0, 0};
            }
            ::poll(entries, static_cast<nfds_t>(count), -1);
            for (int i = 0; i < count; ++i) {
                if ((entries[i].revents & (POLLHUP | POLLERR)) != 0) {
                    ::close(fds[i]);
                    fds[i] = HelperDaemonFixture::connectTo(address);
                }
            }
            const timespec pause{0, 10'000'000};
            ::nanosleep(&pause, nullptr);
        }
    });
    ::close(ready[1]);
    char byte = 0;
    [[maybe_unused]] auto got = ::read(ready[0], &byte, 1);
    ::close(ready[0]);
    return child;
}

// A user whose replies report moves made, each far larger than the socket's
// buffer, pauses a few seconds and then reads them a little at a time, while
// the daemon is full and another user keeps asking: every reply arrives
// whole, and the other user is served all the same, in the place of a silent
// connection.
TEST(HelperDaemon, RepliesBeingReadOrReportingMovesNeverGiveWay) {
    SKIP_UNLESS_ROOT();
    HelperDaemonFixture fx;
    fx.fakeApproval("exit 0");
    // Each request moves one app and names about 630 KB of refused paths.
    std::vector<std::string> apps;
    std::vector<std::string> requests;
    for (int i = 0; i < 4; ++i) {
        apps.push_back(
            fx.makeAppBundle(fx.root() + "/Applications/Example" + std::to_string(i) + ".app"));
        std::vector<std::string> paths = longPaths(fx.root() + "/Elsewhere", 1500);
        paths.insert(paths.begin(), apps.back());
        requests.push_back(moveRequest(paths) + "\n");
    }
    fx.startDaemon();
    const sockaddr_un address = fx.socketAddress();
    int ready[2];
    int result[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(result), 0);
    const pid_t reader = HelperDaemonFixture::startAs(fx.user().uid, fx.user().gid, [&] {
        int fds[4];
        // One after the other, so no approval is asked while another waits.
        for (int i = 0; i < 4; ++i) {
            fds[i] = HelperDaemonFixture::connectTo(address);
            sendAll(fds[i], requests[static_cast<std::size_t>(i)]);
            pollfd entry{fds[i], POLLIN, 0};
            ::poll(&entry, 1, 120'000);
        }
        [[maybe_unused]] auto written = ::write(ready[1], "R", 1);
        const timespec paused{3, 0};
        ::nanosleep(&paused, nullptr);
        std::string lines[4];
        bool open[4] = {true, true, true, true};
        char buffer[8192];
        while (open[0] || open[1] || open[2] || open[3]) {
            for (int i = 0; i < 4; ++i) {
                if (open[i]) {
                    const ssize_t n = ::recv(fds[i], buffer, sizeof buffer, 0);
                    open[i] = n > 0;
                    lines[i].append(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
                }
            }
            const timespec step{0, 25'000'000};
            ::nanosleep(&step, nullptr);
        }
        char whole = '0';
        for (std::size_t i = 0; i < 4; ++i) {
            if (!lines[i].empty() && lines[i].back() == '\n') {
                lines[i].pop_back();
                const auto reply = Protocol::decodeReply(
                    Protocol::Operation::moveToTrashWithAuthorization, lines[i]);
                whole += reply && reply->moved == std::vector<std::string>{apps[i]} ? 1 : 0;
            }
        }
        written = ::write(result[1], &whole, 1);
    });
    ::close(ready[1]);
    ::close(result[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    // Seven more users fill the rest of the total with silent connections.
    std::vector<pid_t> children{reader};
    for (uid_t uid = 40000; uid < 40007; ++uid) {
        children.push_back(holdSilentConnections(uid, address, 4));
    }
    Protocol::Request version;
    int asked = 0;
    int answered = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    for (pollfd done{result[0], POLLIN, 0};
         ::poll(&done, 1, 0) == 0 && std::chrono::steady_clock::now() < until;) {
        ++asked;
        answered += fx.requestAs(40100, 40100, Protocol::encode(version)).reply ? 1 : 0;
    }
    char whole = 0;
    const bool finished = ::read(result[0], &whole, 1) == 1;
    ::close(result[0]);
    for (const pid_t child : children) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    ASSERT_TRUE(finished);
    EXPECT_EQ(whole, '4') << fx.daemonLog().substr(0, 4000);
    EXPECT_GT(asked, 0);
    EXPECT_EQ(answered, asked) << fx.daemonLog().substr(0, 4000);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(exists(fx.trashFiles() + "/Example" + std::to_string(i) + ".app"));
    }
}

// Lines of the file at `path`.
std::size_t lineCount(const std::string& path) {
    std::ifstream in(path);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);) {
        ++count;
    }
    return count;
}

// How many of `attempts` version requests of the fixture user were answered.
int versionsAnswered(const HelperDaemonFixture& fx, int attempts) {
    const std::string version = Protocol::encode(Protocol::Request{});
    int answered = 0;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        answered += fx.requestAs(fx.user().uid, fx.user().gid, version).reply ? 1 : 0;
    }
    return answered;
}

// Approvals left waiting: a fake polkit check that notes each question it is
// asked (its arguments, "--process PID,START,UID" among them) and answers no
// only once released, and users whose requests hold their connections open
// meanwhile. Releases the check and ends the users when it goes.
class WaitingApprovals {
  public:
    explicit WaitingApprovals(HelperDaemonFixture& fx)
        : fx_(fx), asked_(fx.root() + "/asked"), release_(fx.root() + "/release") {
        fx.fakeApproval("echo \"$@\" >> '" + asked_ + "'\nwhile [ ! -e '" + release_ +
                        "' ] && [ -d '" + fx.root() + "' ]; do sleep 0.1; done\nexit 1");
    }
    ~WaitingApprovals() {
        release();
        for (const pid_t user : users_) {
            ::kill(user, SIGKILL);
            ::waitpid(user, nullptr, 0);
        }
    }
    WaitingApprovals(const WaitingApprovals&) = delete;
    WaitingApprovals& operator=(const WaitingApprovals&) = delete;

    // Starts the daemon with `count` more users, each of which sends `line`
    // on `connections` connections of its own and keeps them open; the
    // users, once every line is sent (none when one could not be).
    std::vector<HelperDaemonFixture::User> startAndHold(std::size_t count, const std::string& line,
                                                        int connections) {
        const auto users = fx_.addUsersForTheDaemon(count);
        fx_.startDaemon();
        const sockaddr_un address = fx_.socketAddress();
        int ready[2];
        if (::pipe(ready) != 0) {
            return {};
        }
        for (const auto& user : users) {
            users_.push_back(HelperDaemonFixture::startAs(user.uid, user.gid, [&] {
                for (int i = 0; i < connections; ++i) {
                    sendAll(HelperDaemonFixture::connectTo(address), line);
                }
                [[maybe_unused]] auto written = ::write(ready[1], "R", 1);
                const timespec hold{60, 0};
                ::nanosleep(&hold, nullptr);
            }));
        }
        ::close(ready[1]);
        std::size_t sent = 0;
        for (char byte = 0; sent < users.size() && ::read(ready[0], &byte, 1) == 1;) {
            ++sent;
        }
        ::close(ready[0]);
        return sent == users.size() ? users : std::vector<HelperDaemonFixture::User>{};
    }

    // Waits (a minute at most) until `judged` says every request was judged.
    static void waitUntil(const std::function<bool()>& judged) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!judged() && std::chrono::steady_clock::now() < until) {
            const timespec step{0, 20'000'000};
            ::nanosleep(&step, nullptr);
        }
    }

    // How many questions the check was asked, and of which users.
    std::size_t asked() const { return lineCount(asked_); }
    std::vector<uid_t> askedUids() const {
        std::ifstream in(asked_);
        std::vector<uid_t> uids;
        for (std::string line; std::getline(in, line);) {
            const auto process = line.find("--process ");
            if (process == std::string::npos) {
                continue;
            }
            const auto comma = line.rfind(',', line.find(' ', process + 10));
            if (comma != std::string::npos) {
                uids.push_back(static_cast<uid_t>(std::stoul(line.substr(comma + 1))));
            }
        }
        return uids;
    }

    // Every waiting check answers no.
    void release() const { std::ofstream(release_) << ""; }

  private:
    HelperDaemonFixture& fx_;
    std::string asked_;
    std::string release_;
    std::vector<pid_t> users_;
};

// Eight users each send as many moves as one user may hold connections, and
// their agents leave every approval dialog open: only one request a user
// waits for its approval, the others are refused at once, and a ninth user
// is still answered, every time.
TEST(HelperDaemon, RequestsWaitingForApprovalLeaveRoomForAnotherUser) {
    SKIP_UNLESS_ROOT();
    HelperDaemonFixture fx;
    WaitingApprovals approvals(fx);
    const std::string app = fx.makeAppBundle(fx.root() + "/Applications/Example.app");
    const auto users = approvals.startAndHold(8, moveRequest({app}) + "\n", 4);
    ASSERT_FALSE(users.empty());
    // Every request has been judged: waiting for its approval, or refused.
    WaitingApprovals::waitUntil([&] {
        return approvals.asked() +
                   logLinesWith(fx.daemonLog(),
                                "its earlier request still waits for an approval") >=
               32;
    });

    const int answered = versionsAnswered(fx, 4);
    EXPECT_EQ(approvals.asked(), users.size()) << fx.daemonLog().substr(0, 4000);
    EXPECT_EQ(answered, 4) << fx.daemonLog().substr(0, 4000);
}

// As many users as the daemon has places each send one move, and their
// agents leave every approval dialog open: only half the places wait for an
// approval, the others' moves are refused at once, and a user with nothing
// waiting is still answered, every time. A second move of a user whose first
// still waits is told so, apart from the daemon being busy with others'.
TEST(HelperDaemon, AUserWithNothingWaitingIsAnsweredWhileEveryUserKeepsAnApprovalWaiting) {
    SKIP_UNLESS_ROOT();
    HelperDaemonFixture fx;
    WaitingApprovals approvals(fx);
    const std::string app = fx.makeAppBundle(fx.root() + "/Applications/Example.app");
    const auto users = approvals.startAndHold(32, moveRequest({app}) + "\n", 1);
    ASSERT_FALSE(users.empty());
    const std::string busy = "as many requests as may wait for an approval do";
    WaitingApprovals::waitUntil(
        [&] { return approvals.asked() + logLinesWith(fx.daemonLog(), busy) >= users.size(); });

    const int answered = versionsAnswered(fx, 15);
    const auto ownMove = moveReply(fx.requestAs(fx.user().uid, fx.user().gid, moveRequest({app})));
    const std::vector<uid_t> waitingUsers = approvals.askedUids();
    std::optional<Protocol::Reply> secondMove;
    if (!waitingUsers.empty()) {
        const uid_t waiter = waitingUsers.front();
        secondMove = moveReply(fx.requestAs(waiter, waiter, moveRequest({app})));
    }
    approvals.release();
    const std::string log = fx.daemonLog().substr(0, 4000);
    EXPECT_EQ(waitingUsers.size(), vorlo::HelperConnectionAdmission::daemonConnections / 2) << log;
    // Each user not waiting was turned away once, and so was the own move.
    EXPECT_EQ(logLinesWith(fx.daemonLog(), busy), users.size() - waitingUsers.size() + 1) << log;
    EXPECT_EQ(answered, 15) << log;
    ASSERT_TRUE(ownMove) << log;
    EXPECT_EQ(ownMove->refusal, static_cast<int>(vorlo::HelperMoveRefusal::approvalUnavailable));
    ASSERT_TRUE(secondMove) << log;
    EXPECT_EQ(secondMove->refusal, static_cast<int>(vorlo::HelperMoveRefusal::approvalPending));
    EXPECT_TRUE(exists(app + "/Contents/Info.plist"));
}

// A figure of a process's memory from its status ("VmHWM:", the high-water
// mark of its resident memory, or "VmRSS:", what is resident now), in bytes.
std::int64_t memoryBytes(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stoll(line.substr(field.size())) * 1024;
        }
    }
    return -1;
}

std::int64_t peakResidentBytes(pid_t pid) {
    return memoryBytes(pid, "VmHWM:");
}

TEST(HelperDaemon, ParallelRequestsOfNumbersStayWithinAFewMegabytesEach) {
    SKIP_UNLESS_ROOT();
    HelperDaemonFixture fx;
    fx.startDaemon();
    // Nearly four megabytes of numbers where paths belong.
    std::string line = "{\"selector\":\"moveToTrashWithPaths:withReply:\",\"paths\":[1";
    while (line.size() < Protocol::maxMessageBytes - 16) {
        line += ",1";
    }
    line += "]}\n";
    const sockaddr_un address = fx.socketAddress();
    std::vector<pid_t> senders;
    // 32 users at once, so no limit per user thins them out.
    for (uid_t uid = 40000; uid < 40032; ++uid) {
        senders.push_back(HelperDaemonFixture::startAs(uid, uid, [&] {
            const int fd = HelperDaemonFixture::connectTo(address);
            std::size_t sent = 0;
            while (fd >= 0 && sent < line.size()) {
                const ssize_t n = ::write(fd, line.data() + sent, line.size() - sent);
                if (n <= 0) {
                    break;
                }
                sent += static_cast<std::size_t>(n);
            }
            char reply = 0;
            [[maybe_unused]] auto got = ::read(fd, &reply, 1);
        }));
    }
    for (const pid_t sender : senders) {
        ::waitpid(sender, nullptr, 0);
    }
    const std::int64_t peak = peakResidentBytes(fx.daemonPid());
    std::printf("daemon peak resident memory: %lld MiB\n",
                static_cast<long long>(peak / (1024 * 1024)));
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 256ll * 1024 * 1024);
}

TEST(HelperDaemon, TheLargestValidRequestCostsAFewTimesItsSizeAndIsGivenBackAfterTheReply) {
    SKIP_UNLESS_ROOT();
    // Memory figures mean nothing under the sanitizers, which keep what is
    // freed for a while and pad every allocation.
    if (vorlo::builtWithShadowMemorySanitizer) {
        GTEST_SKIP() << "memory figures of a sanitized build say nothing";
    }
    HelperDaemonFixture fx;
    fx.fakeApproval("exit 0");
    fx.startDaemon();
    // Every path is allowed, approved, and then found missing: each is judged
    // twice, tried, and named in the reply.
    const auto paths = longPaths(fx.root() + "/Applications/" + std::string(200, 'f'));
    const std::string line = moveRequest(paths);
    ASSERT_LT(line.size(), Protocol::maxMessageBytes);
    const auto size = static_cast<std::int64_t>(line.size());
    const std::int64_t before = memoryBytes(fx.daemonPid(), "VmRSS:");
    const auto reply = moveReply(fx.requestAs(fx.user().uid, fx.user().gid, line));
    ASSERT_TRUE(reply) << fx.daemonLog().substr(0, 2000);
    EXPECT_EQ(reply->failures.size(), paths.size());
    const std::int64_t peak = memoryBytes(fx.daemonPid(), "VmHWM:");
    // The memory goes back once the reply is out, a moment after the peer
    // has it.
    std::int64_t after = memoryBytes(fx.daemonPid(), "VmRSS:");
    for (int i = 0; i < 100 && after - before >= size / 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        after = memoryBytes(fx.daemonPid(), "VmRSS:");
    }
    std::printf(
        "request %lld KiB; daemon resident %lld KiB before, %lld KiB at the peak, "
        "%lld KiB after the reply\n",
        static_cast<long long>(size / 1024), static_cast<long long>(before / 1024),
        static_cast<long long>(peak / 1024), static_cast<long long>(after / 1024));
    EXPECT_LT(peak - before, 5 * size);
    EXPECT_LT(after - before, size / 2);
}

TEST(HelperDaemon, APeerThatKeepsAskingCannotHoldTheDaemonPastItsIdleTime) {
    SKIP_UNLESS_ROOT();
    HelperDaemonFixture fx;
    constexpr double idleSeconds = 1;
    fx.startDaemon(std::nullopt, idleSeconds);
    const auto started = std::chrono::steady_clock::now();
    const std::string version = Protocol::encode(Protocol::Request{}) + "\n";
    // A request whose reply (every path refused) is more than a socket holds.
    const std::string refused =
        moveRequest(longPaths(fx.root() + "/Elsewhere/" + std::string(200, 'e'), 2500)) + "\n";
    const sockaddr_un address = fx.socketAddress();
    // The app of the fixture user asks for the version every 2 s, on one
    // connection it keeps and on a new one each time, and never reads the
    // reply to its long request.
    const pid_t peer = HelperDaemonFixture::startAs(fx.user().uid, fx.user().gid, [&] {
        const int unread = HelperDaemonFixture::connectTo(address);
        sendAll(unread, refused);
        const int kept = HelperDaemonFixture::connectTo(address);
        for (int i = 0; i < 8; ++i) {
            sendAll(kept, version);
            const int fresh = HelperDaemonFixture::connectTo(address);
            sendAll(fresh, version);
            ::close(fresh);
            const timespec pause{2, 0};
            ::nanosleep(&pause, nullptr);
        }
    });
    const auto status = fx.waitForDaemonExit(idleSeconds + 5);
    const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started);
    ASSERT_TRUE(status) << "still running after " << took.count() << " s\n" << fx.daemonLog();
    EXPECT_EQ(*status, 0) << fx.daemonLog();
    // Another user is answered by the next instance while the peer goes on.
    fx.startDaemon();
    const auto other = HelperDaemonFixture::nobody(fx.root());
    const auto answer = fx.requestAs(other.uid, other.gid, Protocol::encode(Protocol::Request{}));
    ::kill(peer, SIGKILL);
    ::waitpid(peer, nullptr, 0);
    EXPECT_TRUE(answer.reply) << answer.failure << fx.daemonLog();
}

TEST(HelperDaemon, AMoveSentAfterTheDaemonDecidedToExitIsRefused) {
    SKIP_UNLESS_ROOT();
    HelperDaemonFixture fx;
    fx.fakeApproval("exit 0");
    const std::string app = fx.makeAppBundle(fx.root() + "/Applications/Example.app");
    fx.startDaemon(std::nullopt, 1);
    const std::string line = moveRequest({app}) + "\n";
    const sockaddr_un address = fx.socketAddress();
    int go[2];
    int told[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(told), 0);
    // Connects at once, sends its move when told, and tells whether a reply
    // came.
    const pid_t peer = HelperDaemonFixture::startAs(fx.user().uid, fx.user().gid, [&] {
        const int fd = HelperDaemonFixture::connectTo(address);
        [[maybe_unused]] auto connected = ::write(told[1], fd >= 0 ? "C" : "F", 1);
        char byte = 0;
        [[maybe_unused]] auto got = ::read(go[0], &byte, 1);
        sendAll(fd, line);
        const bool replied = ::read(fd, &byte, 1) == 1;
        [[maybe_unused]] auto answered = ::write(told[1], replied ? "R" : "N", 1);
    });
    char byte = 0;
    ASSERT_EQ(::read(told[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'C');
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fx.daemonLog().find("idle, exiting") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(::write(go[1], "G", 1), 1);
    ASSERT_EQ(::read(told[0], &byte, 1), 1);
    ::waitpid(peer, nullptr, 0);
    for (const int fd : {go[0], go[1], told[0], told[1]}) {
        ::close(fd);
    }
    EXPECT_EQ(byte, 'N') << "the move was answered";
    EXPECT_TRUE(fx.waitForDaemonExit(10));
    EXPECT_TRUE(exists(app + "/Contents/Info.plist"));
    EXPECT_TRUE(fs::is_empty(fx.trashFiles()));
    EXPECT_EQ(fx.recordedApproval(), "");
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

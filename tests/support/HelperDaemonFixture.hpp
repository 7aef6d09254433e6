#pragma once

#include <pwd.h>
#include <sys/types.h>
#include <sys/un.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.hpp"

namespace vorlo::testing {

// A fixture system for the privileged helper daemon: a Mac-shaped tree under a
// temporary root that the daemon resolves its system folders under, a fixture
// user (an account of this machine) whose home and freedesktop Trash lie in
// that tree, and the real daemon executable listening on a socket there.
// Everything needs root: `skipReason` says why it cannot run otherwise.
class HelperDaemonFixture {
  public:
    HelperDaemonFixture();
    ~HelperDaemonFixture();
    HelperDaemonFixture(const HelperDaemonFixture&) = delete;
    HelperDaemonFixture& operator=(const HelperDaemonFixture&) = delete;

    // Why these tests cannot run here, or nothing.
    static std::optional<std::string> skipReason();

    struct User {
        uid_t uid = 0;
        gid_t gid = 0;
        std::string name;
        std::string home;  // inside the fixture root
    };
    // "daemon": the fixture user, with a Trash of its own.
    const User& user() const { return user_; }
    // "nobody": another user, without a Trash in the fixture.
    static User nobody(const std::string& root);

    const std::string& root() const { return dir_.path(); }
    std::string trashFiles() const { return user_.home + "/.local/share/Trash/files"; }
    std::string trashInfo() const { return user_.home + "/.local/share/Trash/info"; }
    std::string socketPath() const { return root() + "/helper.socket"; }

    // An app bundle owned by root ("Contents/Info.plist" inside).
    std::string makeAppBundle(const std::string& path) const;
    // Mounts a small memory volume at `path` (made when missing), unmounted
    // again with the fixture; why it could not, or nothing.
    std::optional<std::string> mountSeparateVolume(const std::string& path);
    // A fake polkit check at /usr/bin/pkcheck that runs `body` (a shell
    // script) and records its arguments in pkcheck.args.
    void fakeApproval(const std::string& body) const;
    std::string recordedApproval() const;

    // The daemon sees a group database that adds the group "admin" with the
    // fixture user as its member (in a mount namespace of its own: the
    // machine's database is never touched).
    void makeUserAnAdministratorForTheDaemon();

    // `count` more users that the daemon knows and this machine does not
    // (user ids free here, from 40000 on), each with a home and a Trash in
    // the tree, seen through a user database of the daemon's own mount
    // namespace as the group database above is.
    std::vector<User> addUsersForTheDaemon(std::size_t count);

    // Starts the daemon; `appExecutable` defaults to this test program.
    void startDaemon(const std::optional<std::string>& appExecutable = std::nullopt,
                     double idleSeconds = 20);
    pid_t daemonPid() const { return daemon_; }
    // Waits for the daemon to end by itself; its exit status, or nothing
    // when it was still running after `seconds`.
    std::optional<int> waitForDaemonExit(double seconds);

    // What a peer got back.
    struct Answer {
        bool connected = false;
        std::optional<std::string> reply;  // the reply line, when one came
        std::string failure;               // why no connection was made
    };
    // Sends one request line from a child process running as `uid`/`gid`
    // (this program's executable) and reads the reply.
    Answer requestAs(uid_t uid, gid_t gid, const std::string& requestLine) const;

    // The daemon's socket address, and a connection to it (retried while the
    // daemon starts; -1 with errno on failure). `connectTo` makes no
    // allocation: it may run in a forked child.
    sockaddr_un socketAddress() const;
    static int connectTo(const sockaddr_un& address);

    // Runs `work` in a child process (a fork of this program) as `uid`/`gid`
    // without waiting for it; the child's pid (the caller reaps it).
    static pid_t startAs(uid_t uid, gid_t gid, const std::function<void()>& work);

    // Runs `work` in a child process (a fork of this program) as `uid`/`gid`
    // and gives what it returned.
    static std::string runAs(uid_t uid, gid_t gid, const std::function<std::string()>& work);

    std::string daemonLog() const;

  private:
    TempDir dir_;
    User user_;
    pid_t daemon_ = -1;
    std::string logPath_;
    std::string groupFile_;
    std::string passwdFile_;
    std::vector<std::string> mounts_;
};

}  // namespace vorlo::testing

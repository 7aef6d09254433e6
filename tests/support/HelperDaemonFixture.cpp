/*
 * Runs the real helper daemon as root against a temporary tree and talks to it from forked
 * children that take on other user ids. A test asks `skipReason` first, then prepares users,
 * groups and bundles, and calls `startDaemon` last, because the daemon's arguments and its
 * substitute account files are fixed at that moment. Children send their results back through
 * pipes, which the parent reads up to a deadline before reaping them. The destructor ends the
 * daemon and then detaches the mounted volumes.
 */
#include "support/HelperDaemonFixture.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/HelperConnection/RootOwnedPath.hpp"

namespace fs = std::filesystem;

namespace vorlo::testing {

namespace {

constexpr const char* builtDaemon =
    GLIMBROOK_BUNDLE_DIR "/Contents/MacOS/local.glimbrook.vavez.orvell.helper";

// The folder that holds the copy of the daemon these tests run, when they run one.
std::string& daemonCopyFolder() {
    // Static because the exit handler below takes no captures and must still find the folder when
    // the program ends.
    static std::string folder;
    return folder;
}

// A copy of the built daemon in a new private folder of root's under `place`,
// or nothing where no such copy can be made.
std::optional<std::string> copyDaemonInto(const std::string& place) {
    std::string pattern = place + "/glimbrook-helper-tests.XXXXXX";
    // mkdtemp replaces the X's inside `pattern` itself, so from here on it holds the real folder
    // name.
    if (::mkdtemp(pattern.data()) == nullptr) {
        return std::nullopt;
    }
    const std::string copy = pattern + "/local.glimbrook.vavez.orvell.helper";
    std::error_code ec;
    fs::copy_file(builtDaemon, copy, ec);
    // The copy must pass the same ownership check as the built daemon. If it does not, the new
    // folder is removed and the caller tries the next place.
    if (ec || ::chmod(copy.c_str(), 0755) != 0 || RootOwnedPath::firstOpenEntry(copy)) {
        fs::remove_all(pattern, ec);
        return std::nullopt;
    }
    daemonCopyFolder() = pattern;
    // Registered only once a copy is kept, and run at normal exit. Forked children leave through
    // _exit, which skips it; otherwise the first child to finish would delete the copy while the
    // tests still need it.
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(daemonCopyFolder(), ignored);
    });
    return copy;
}

// The daemon starts only from folders that root alone can change. Where the
// build tree lies elsewhere (a checkout under /tmp, in someone's home), the
// tests run a copy of it kept in a private folder of root's for the run.
const char* daemonExecutable() {
    // Worked out once per process, so every daemon start and every check in `skipReason` uses the
    // same path.
    static const std::string path = [] {
        // Without root no copy is attempted, and a built daemon that already passes the check is
        // used where it is.
        if (::geteuid() != 0 || !RootOwnedPath::firstOpenEntry(builtDaemon)) {
            return std::string(builtDaemon);
        }
        for (const char* place : {"/run", "/root"}) {
            if (auto copy = copyDaemonInto(place)) {
                return *copy;
            }
        }
        // Falls back to the built path when neither place works, so that `skipReason` finds the
        // open entry and names it.
        return std::string(builtDaemon);
    }();
    return path.c_str();
}

std::string selfExecutable() {
    return fs::read_symlink("/proc/self/exe").string();
}

// Uses lchown so that a symbolic link changes owner itself and its target is left alone. The
// iterator does not descend through directory links either, so the change stays inside the tree.
void chownTree(const std::string& path, uid_t uid, gid_t gid) {
    ::lchown(path.c_str(), uid, gid);
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(path, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        ::lchown(it->path().c_str(), uid, gid);
    }
}

HelperDaemonFixture::User userNamed(const char* name, const std::string& root) {
    HelperDaemonFixture::User user;
    // An unknown name leaves the defaults, which are uid 0 and an empty home, so callers depend on
    // `skipReason` having checked that the accounts exist. The home is the account's own path
    // placed under the root: "/usr/sbin" becomes root + "/usr/sbin".
    if (passwd* entry = ::getpwnam(name)) {
        user.uid = entry->pw_uid;
        user.gid = entry->pw_gid;
        user.name = entry->pw_name;
        user.home = root + entry->pw_dir;
    }
    return user;
}

// Reads everything from `fd` until its end or the deadline.
std::string readAll(int fd, std::chrono::steady_clock::time_point deadline) {
    std::string out;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Less than a whole millisecond left counts as zero, and whatever has arrived by then is
        // returned.
        if (left.count() <= 0) {
            return out;
        }
        pollfd entry{fd, POLLIN, 0};
        // A time-out or an interrupted poll goes round again, and the deadline test above ends the
        // loop.
        if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            return out;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

std::optional<std::string> HelperDaemonFixture::skipReason() {
    // Must stay the first test, since the later ones resolve the daemon's path and may try to copy
    // it, which only root does.
    if (::geteuid() != 0) {
        return "the privileged helper runs as root; these tests need root to run it";
    }
    if (::getpwnam("daemon") == nullptr || ::getpwnam("nobody") == nullptr) {
        return "the accounts \"daemon\" and \"nobody\" are needed as fixture users";
    }
    if (::access(daemonExecutable(), X_OK) != 0) {
        return std::string("no helper executable at ") + daemonExecutable();
    }
    if (auto open = RootOwnedPath::firstOpenEntry(daemonExecutable())) {
        return "the helper runs only from folders that root alone can change, and " + *open +
               " is not one (and no private copy could be made under /run or /root)";
    }
    return std::nullopt;
}

HelperDaemonFixture::User HelperDaemonFixture::nobody(const std::string& root) {
    return userNamed("nobody", root);
}

HelperDaemonFixture::HelperDaemonFixture() {
    // Other users must reach the socket and their homes through the root.
    ::chmod(root().c_str(), 0755);
    // Has to precede the Trash folders, whose paths are built from `user_.home`.
    user_ = userNamed("daemon", root());
    fs::create_directories(trashFiles());
    fs::create_directories(trashInfo());
    // Climbs from the home up to, but not including, the root. With root "/tmp/a" and home
    // "/tmp/a/usr/sbin" it opens "/tmp/a/usr/sbin" and "/tmp/a/usr", then stops because "/tmp/a"
    // is no longer than the root.
    for (fs::path p = user_.home; p.string().size() > root().size(); p = p.parent_path()) {
        ::chmod(p.c_str(), 0755);
    }
    // Only the home and what lies in it go to the user; the folders above it stay root's.
    chownTree(user_.home, user_.uid, user_.gid);
    ::chmod(trashFiles().c_str(), 0700);
    ::chmod(trashInfo().c_str(), 0700);
    fs::create_directories(root() + "/Applications");
    fs::create_directories(root() + "/Library/Application Support");
    fs::create_directories(root() + "/Library/LaunchDaemons");
    logPath_ = root() + "/daemon.log";
}

HelperDaemonFixture::~HelperDaemonFixture() {
    // `waitForDaemonExit` sets `daemon_` to -1 once it has reaped the process, so a pid that is no
    // longer ours is not signalled here. The blocking wait makes sure the daemon is gone before
    // its tree is taken apart.
    if (daemon_ > 0) {
        ::kill(daemon_, SIGTERM);
        int status = 0;
        ::waitpid(daemon_, &status, 0);
    }
    // Runs before the members are destroyed, so the volumes are out of the tree before `dir_`
    // goes. A detaching unmount works even while something still uses the volume.
    for (const std::string& mount : mounts_) {
        ::umount2(mount.c_str(), MNT_DETACH);
    }
}

std::optional<std::string> HelperDaemonFixture::mountSeparateVolume(const std::string& path) {
    fs::create_directories(path);
    // A tmpfs is a file system of its own, so a rename into it from the rest of the tree fails
    // with EXDEV, as it would between two disks.
    if (::mount("glimbrook-test", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=1m,mode=0755") != 0) {
        return "no memory volume can be mounted here (" + std::string(std::strerror(errno)) + ")";
    }
    // Recorded only after the mount succeeded, so the destructor unmounts nothing else.
    mounts_.push_back(path);
    return std::nullopt;
}

std::string HelperDaemonFixture::makeAppBundle(const std::string& path) const {
    fs::create_directories(path + "/Contents/MacOS");
    std::ofstream(path + "/Contents/Info.plist") << "<plist><dict/></plist>\n";
    std::ofstream(path + "/Contents/MacOS/Example") << "binary\n";
    return path;
}

void HelperDaemonFixture::fakeApproval(const std::string& body) const {
    // The arguments are written before `body` runs, so they are kept even when it exits early.
    // Each run overwrites the file, which means `recordedApproval` shows the latest check, or an
    // empty string when there was none.
    dir_.writeScript("usr/bin/pkcheck",
                     "#!/bin/sh\necho \"$@\" > '" + root() + "/pkcheck.args'\n" + body + "\n");
}

std::string HelperDaemonFixture::recordedApproval() const {
    std::ifstream in(root() + "/pkcheck.args");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void HelperDaemonFixture::makeUserAnAdministratorForTheDaemon() {
    std::ifstream machine("/etc/group");
    std::stringstream groups;
    groups << machine.rdbuf();
    // Takes the first free group id from 64000 up. If 64000 is in use, the added line becomes
    // "admin:x:64001:daemon" for the user "daemon".
    gid_t admin = 64000;
    while (::getgrgid(admin) != nullptr) {
        ++admin;
    }
    // Setting this path is what makes `startDaemon` mount the file, so a daemon that is already
    // running does not see the change.
    groupFile_ = root() + "/group";
    std::ofstream(groupFile_) << groups.str() << "admin:x:" << admin << ":" << user_.name << "\n";
    ::chmod(groupFile_.c_str(), 0644);
}

std::vector<HelperDaemonFixture::User> HelperDaemonFixture::addUsersForTheDaemon(
    std::size_t count) {
    std::ifstream machine("/etc/passwd");
    std::stringstream users;
    users << machine.rdbuf();
    std::vector<User> added;
    for (uid_t uid = 40000; added.size() < count; ++uid) {
        // The number serves as both user and group id, so it must be free as both. If 40000 is
        // taken, the first user is guest40001.
        if (::getpwuid(uid) != nullptr || ::getgrgid(uid) != nullptr) {
            continue;
        }
        User user;
        user.uid = uid;
        user.gid = uid;
        user.name = "guest" + std::to_string(uid);
        user.home = root() + "/Users/" + user.name;
        // The database entry gives the home without the fixture root, while `User::home` includes
        // it, the same relation `userNamed` sets up for real accounts.
        users << user.name << ":x:" << uid << ":" << uid << "::/Users/" << user.name
              << ":/usr/sbin/nologin\n";
        const std::string trash = user.home + "/.local/share/Trash";
        fs::create_directories(trash + "/files");
        fs::create_directories(trash + "/info");
        ::chmod((root() + "/Users").c_str(), 0755);
        chownTree(user.home, uid, uid);
        ::chmod((trash + "/files").c_str(), 0700);
        ::chmod((trash + "/info").c_str(), 0700);
        added.push_back(user);
    }
    passwdFile_ = root() + "/passwd";
    std::ofstream(passwdFile_) << users.str();
    ::chmod(passwdFile_.c_str(), 0644);
    return added;
}

void HelperDaemonFixture::startDaemon(const std::optional<std::string>& appExecutable,
                                      double idleSeconds) {
    // The strings are prepared before the fork, so the child needs only their pointers for its
    // system calls.
    const std::string app = appExecutable.value_or(selfExecutable());
    const std::string idle = std::to_string(idleSeconds);
    const std::string socket = socketPath();
    const std::string systemRoot = root();
    const int log = ::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string groupFile = groupFile_;
    const std::string passwdFile = passwdFile_;
    daemon_ = ::fork();
    if (daemon_ == 0) {
        ::dup2(log, 2);
        // The child gets a mount namespace of its own, and making its mounts private keeps the
        // bind mounts below from spreading back to the machine. It is entered only when there is
        // an account file to replace. A failure here ends the child with 126, and a failed exec
        // with 127.
        if ((!groupFile.empty() || !passwdFile.empty()) &&
            (::unshare(CLONE_NEWNS) != 0 ||
             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)) {
            ::_exit(126);
        }
        if (!groupFile.empty() &&
            ::mount(groupFile.c_str(), "/etc/group", nullptr, MS_BIND, nullptr) != 0) {
            ::_exit(126);
        }
        if (!passwdFile.empty() &&
            ::mount(passwdFile.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0) {
            ::_exit(126);
        }
        ::execl(daemonExecutable(), daemonExecutable(), "--socket", socket.c_str(),
                "--app-executable", app.c_str(), "--system-root", systemRoot.c_str(),
                "--idle-seconds", idle.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(log);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    struct stat st {};
    // Waits up to ten seconds for the socket's name to appear and then returns either way. A
    // daemon that failed to start shows up later, through its log, its exit status or a failed
    // connection.
    while (::lstat(socket.c_str(), &st) != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::optional<int> HelperDaemonFixture::waitForDaemonExit(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // Reaps the child without blocking. An exit by signal is given as -1, which differs from
        // the empty result for a daemon that is still running.
        if (::waitpid(daemon_, &status, WNOHANG) == daemon_) {
            daemon_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

HelperDaemonFixture::Answer HelperDaemonFixture::requestAs(uid_t uid, gid_t gid,
                                                           const std::string& requestLine) const {
    const std::string line = requestLine + "\n";
    const sockaddr_un address = socketAddress();
    int result[2];
    if (::pipe(result) != 0) {
        return {};
    }
    // The child makes no allocation: only system calls between fork and exit.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(result[0]);
        // Groups go first and the user id last, because after setuid the process no longer has the
        // right to change the others. A request under the current user id skips the switch and
        // keeps its groups.
        if (uid != ::getuid() &&
            (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) {
            ::_exit(2);
        }
        const int fd = connectTo(address);
        if (fd < 0) {
            ::_exit(100 + errno);
        }
        // This marker goes out before the request, so the parent can tell a daemon that closed
        // without replying from a connection that was never made.
        [[maybe_unused]] auto sent = ::write(result[1], "C", 1);
        if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            ::_exit(4);
        }
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            if (::write(result[1], buffer, static_cast<std::size_t>(n)) != n) {
                break;
            }
            // The reply is one line, so the child stops at its newline and does not wait for the
            // daemon to close the connection.
            if (std::memchr(buffer, '\n', static_cast<std::size_t>(n)) != nullptr) {
                break;
            }
        }
        ::_exit(0);
    }
    ::close(result[1]);
    // The parent has closed its own write end by now; otherwise the pipe would not reach its end
    // when the child exits, and this would last the full 30 seconds.
    const std::string got =
        readAll(result[0], std::chrono::steady_clock::now() + std::chrono::seconds(30));
    ::close(result[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    Answer answer;
    answer.connected = !got.empty() && got.front() == 'C';
    if (!answer.connected) {
        // The asking process's exit code tells which step failed: 2 taking
        // the peer's identity, 3 connecting (with the error), 4 writing.
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        answer.failure = code >= 100 ? "connect: " + std::string(std::strerror(code - 100))
                                     : "the asking process ended with " + std::to_string(code);
    }
    if (answer.connected) {
        const auto newline = got.find('\n');
        if (newline != std::string::npos) {
            // Drops the marker and the newline: "Cok\n" has its newline at index 3, so two
            // characters from index 1 give "ok". Without a newline `reply` stays empty although
            // `connected` is true.
            answer.reply = got.substr(1, newline - 1);
        }
    }
    return answer;
}

sockaddr_un HelperDaemonFixture::socketAddress() const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the array holds, so the zeroed last byte remains as the
    // terminator.
    std::strncpy(address.sun_path, socketPath().c_str(), sizeof address.sun_path - 1);
    return address;
}

int HelperDaemonFixture::connectTo(const sockaddr_un& address) {
    // The socket's name appears at bind, a moment before the daemon listens:
    // a refused connection is tried again for a while.
    for (int attempt = 0;; ++attempt) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            return fd;
        }
        // Saved before close, which may change errno; callers build their failure text from it.
        const int error = errno;
        ::close(fd);
        // Other errors are final at once. With 500 pauses of 10 ms, the retries last about five
        // seconds.
        if ((error != ECONNREFUSED && error != EAGAIN) || attempt == 500) {
            errno = error;
            return -1;
        }
        const timespec pause{0, 10'000'000};
        ::nanosleep(&pause, nullptr);
    }
}

// The child exits with 2 when it cannot take the identity and with 0 after `work` returns, so the
// caller can tell these apart when it reaps the pid.
pid_t HelperDaemonFixture::startAs(uid_t uid, gid_t gid, const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
            ::_exit(2);
        }
        work();
        ::_exit(0);
    }
    return child;
}

std::string HelperDaemonFixture::runAs(uid_t uid, gid_t gid,
                                       const std::function<std::string()>& work) {
    int result[2];
    if (::pipe(result) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(result[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
            ::_exit(2);
        }
        const std::string answer = work();
        // Only the bytes of the answer travel back, so an empty result can also mean that the
        // pipe, the fork or the change of identity failed.
        [[maybe_unused]] auto written = ::write(result[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(result[1]);
    const std::string got =
        readAll(result[0], std::chrono::steady_clock::now() + std::chrono::seconds(60));
    ::close(result[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return got;
}

std::string HelperDaemonFixture::daemonLog() const {
    // Reads the file the daemon's standard error goes to. It is truncated at each start, so it
    // holds the output of the latest daemon only.
    std::ifstream in(logPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace vorlo::testing

/*
 * Runs watch agents as child processes in a fixture home and observes them from outside: open
 * descriptors under /proc, pongs on the bus, record files and a log the fake app appends to.
 * Agents and shell commands get the same variables from environment(), so they share one home,
 * data folder and bus. startAgent records a pid in agents_; stopAgent and waitForExit take it out
 * as they reap the child.
 */
#include "support/WatchAgentFixture.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/AppBundleFixture.hpp"

namespace vorlo::testing {

namespace {

// Each ' closes the quote, adds an escaped one and opens it again: it's becomes 'it'\''s'.
// Everything else, spaces and $ included, is literal to the shell.
std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

void copyExecutable(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(to, std::filesystem::perms::owner_all |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec);
}

}  // namespace

WatchAgentFixture::WatchAgentFixture() {
    dir_.makeDir("home/Applications");
    dir_.makeDir("home/.local/share");
    dir_.makeDir("home/.config");
    // Without a bus notifications_ stays empty, and waitUntilAnswering needs it.
    if (bus_.ready()) {
        notifications_ = DistributedNotifications::onBus(bus_.address());
    }
}

WatchAgentFixture::~WatchAgentFixture() {
    for (pid_t agent : agents_) {
        stopAgent(agent);
    }
    notifications_.reset();
}

std::string WatchAgentFixture::pendingFolder() const {
    return dataHome() + "/local.glimbrook.vavez.orvell.handoff/pending-removals";
}

std::string WatchAgentFixture::agentIn(const std::string& appBundle) {
    return appBundle + "/Contents/MacOS/local.glimbrook.vavez.orvell.watch";
}

// The programs are copied in, so each bundle's agent has its own path, which tells its pongs from
// another's. The script has the record folder and log paths written into it, and a missing folder
// counts as 0 records.
std::string WatchAgentFixture::makeAppBundle(const std::string& name) const {
    const std::string bundle = dir_.makeDir("apps/" + name);
    const std::string macOS = dir_.makeDir("apps/" + name + "/Contents/MacOS");
    writeAppBundle(dir_, "apps/" + name, "local.glimbrook.vavez.orvell.app");
    const std::string built = std::string(GLIMBROOK_BUNDLE_DIR) + "/Contents/MacOS/";
    copyExecutable(built + "local.glimbrook.vavez.orvell.watch", agentIn(bundle));
    copyExecutable(built + "local.glimbrook.vavez.orvell.plistreader",
                   macOS + "/local.glimbrook.vavez.orvell.plistreader");
    copyExecutable(GLIMBROOK_TEST_NOTIFY_TOOL, macOS + "/Glimbrook-notify");
    // The fake app logs each open with the number of records already
    // written, one line per open (appends of one short line never mix).
    dir_.writeScript("apps/" + name + "/Contents/MacOS/Glimbrook",
                     "n=$(ls " + shellQuoted(pendingFolder()) +
                         " 2>/dev/null | grep -c '\\.json$')\n"
                         "echo \"records=$n $*\" >> " +
                         shellQuoted(dir_ / "opened.log") + "\n");
    return bundle;
}

std::string WatchAgentFixture::writeApp(const std::string& name,
                                        const std::string& bundleID) const {
    return writeAppBundle(dir_, "home/Applications/" + name, bundleID);
}

// startAgent passes this as the whole environment, whereas run() adds it to the one the test
// inherited.
std::vector<std::string> WatchAgentFixture::environment() const {
    return {"HOME=" + home(),
            "XDG_DATA_HOME=" + dataHome(),
            "XDG_CONFIG_HOME=" + home() + "/.config",
            "DBUS_SESSION_BUS_ADDRESS=" + bus_.address(),
            "TMPDIR=" + dir_.path(),
            "PATH=/usr/local/bin:/usr/bin:/bin"};
}

pid_t WatchAgentFixture::startAgent(const std::string& appBundle) {
    const std::string program = agentIn(appBundle);
    std::vector<std::string> environment = this->environment();
    // Everything the child needs is made before the fork: it only execs.
    std::vector<char*> envp;
    // envp points into these strings, so the vector must not change before execve.
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    // If execve fails, _exit skips the test's exit handlers and buffered output, and waitForExit
    // then answers 127. A failed fork returns -1, which is not recorded.
    const pid_t child = ::fork();
    if (child == 0) {
        ::execve(program.c_str(), argv, envp.data());
        ::_exit(127);
    }
    if (child > 0) {
        agents_.push_back(child);
    }
    return child;
}

// Counts the agent's descriptors that lead to a .app path below the applications folder. The count
// must match exactly: with 2 expected, 3 held keeps it waiting.
bool WatchAgentFixture::waitUntilWatching(pid_t agent, std::size_t bundles) {
    const std::string prefix = applications() + "/";
    const bool held = eventually([&] {
        std::size_t count = 0;
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::directory_iterator("/proc/" + std::to_string(agent) + "/fd", ec)) {
            std::error_code linkError;
            const std::string target = std::filesystem::read_symlink(entry.path(), linkError);
            if (!linkError && target.starts_with(prefix) && target.ends_with(".app")) {
                ++count;
            }
        }
        return count == bundles;
    });
    // The stream opens in the same turn as the descriptors.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return held;
}

bool WatchAgentFixture::waitUntilAnswering(const std::string& appBundle) {
    const std::string expected = agentIn(appBundle);
    // The handler shares ownership of the flag, so a late pong still has something to write to.
    // Observing starts before the first ping, or its pong could be missed.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    auto observation =
        notifications_->observe("local.glimbrook.vavez.orvell.watch.pong",
                                [answered, expected](const DistributedNotification& pong) {
                                    if (pong.object == expected) {
                                        *answered = true;
                                    }
                                });
    if (!observation) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Pings repeat because one sent before the agent listens gets no answer: every 200 ms for 10
    // s, about 50 at most.
    while (!*answered && std::chrono::steady_clock::now() < deadline) {
        notifications_->post("local.glimbrook.vavez.orvell.watch.ping", std::nullopt);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return *answered;
}

void WatchAgentFixture::stopAgent(pid_t agent) {
    const auto found = std::find(agents_.begin(), agents_.end(), agent);
    // A pid that waitForExit reaped is no longer listed and is left alone, since its number may
    // belong to another process by now.
    if (found == agents_.end()) {
        return;
    }
    agents_.erase(found);
    ::kill(agent, SIGTERM);
    int status = 0;
    ::waitpid(agent, &status, 0);
}

// WNOHANG gives 0 while the agent runs, so polling goes on until the pid comes back. An exit with
// 3 answers 3, death by a signal -1. On a timeout the agent stays in agents_ for stopAgent.
std::optional<int> WatchAgentFixture::waitForExit(pid_t agent, std::chrono::milliseconds within) {
    int status = 0;
    const bool ended =
        eventually([&] { return ::waitpid(agent, &status, WNOHANG) == agent; }, within);
    if (!ended) {
        return std::nullopt;
    }
    std::erase(agents_, agent);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Two shells read the command, system's and the inner sh, so it is quoted once more here. The
// result is a wait status, not an exit code: exit 1 arrives as 256, so callers compare with 0.
int WatchAgentFixture::run(const std::string& command) const {
    std::string line = "env";
    for (const std::string& entry : environment()) {
        line += " " + shellQuoted(entry);
    }
    return std::system((line + " sh -c " + shellQuoted(command)).c_str());
}

bool WatchAgentFixture::moveToTrash(const std::vector<std::string>& paths) const {
    std::string command = "gio trash";
    for (const std::string& path : paths) {
        command += " " + shellQuoted(path);
    }
    return run(command) == 0;
}

bool WatchAgentFixture::postAs(const std::string& appBundle, const std::string& name,
                               const std::optional<std::string>& object) const {
    std::string command =
        shellQuoted(appBundle + "/Contents/MacOS/Glimbrook-notify") + " " + shellQuoted(name);
    // No object leaves the argument out, while an empty string is passed as ''.
    if (object) {
        command += " " + shellQuoted(*object);
    }
    return run(command) == 0;
}

std::vector<std::string> WatchAgentFixture::opens() const {
    std::vector<std::string> lines;
    std::ifstream log(dir_ / "opened.log");
    for (std::string line; std::getline(log, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> WatchAgentFixture::recordFiles() const {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(pendingFolder(), ec)) {
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified, so sorting gives tests a stable list. A folder not made yet
    // sets ec and gives an empty one.
    std::sort(files.begin(), files.end());
    return files;
}

void WatchAgentFixture::pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
}

}  // namespace vorlo::testing

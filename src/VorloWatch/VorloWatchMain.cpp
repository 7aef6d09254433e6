/*
 * Runs an agent that watches the folders where apps are installed and opens the main app when an
 * installed app leaves them. The watcher reports a departure to handle, which filters it, queues
 * an entry and launches the app that contains the agent. Notifications and mount changes arrive
 * through callbacks that post to the main thread, where the shared state lives. A repeating check
 * of the agent's own executable ends the process when a new copy has taken its place, and stops
 * the watching when the file is gone.
 */
#include "VorloWatch/VorloWatchMain.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/Helper/AppBundleReach.hpp"
#include "core/RemovedApps/RemovedAppHandoff.hpp"
#include "core/RemovedApps/RemovedAppWatchPolicy.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/DistributedNotifications/DistributedNotifications.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/MainActor/RunLoopMainActor.hpp"
#include "platform/Volumes/MountTable.hpp"

extern char** environ;

namespace vorlo::VorloWatchMain {

namespace {

constexpr rlim_t openFileTarget = 8192;
constexpr auto selfCheckPeriod = std::chrono::seconds(10);
constexpr auto appFolderRetryDelay = std::chrono::seconds(30);
// At one check every 10 seconds, 30 checks come to about five minutes. The count covers the life
// of the process and is not reset between replacements.
constexpr int replacedCheckLimit = 30;
constexpr const char* appExecutableName = "Glimbrook";

// The agent's state; touched on the main thread only.
std::optional<std::string> ownPath;
// The file number at start and the one seen by the latest check. Both are compared with the
// current number, which lets the policy tell a file that has just changed from one that has
// settled.
std::optional<std::uint64_t> launchedFileNumber;
std::optional<std::uint64_t> lastFileNumber;
int replacedChecks = 0;
std::shared_ptr<ApplicationsFolderWatcher> watcher;
std::vector<std::string> watchedRoots;
std::vector<std::unique_ptr<DistributedNotificationObservation>> observations;
std::unique_ptr<MountTable::Watch> mounts;
// The app processes the agent started, reaped once they end.
std::vector<pid_t> openedApps;

// Ends at once with status 0: no destructors or exit handlers run and no buffered output is
// flushed, so nothing may depend on cleanup here.
[[noreturn]] void endProcess() {
    std::_Exit(0);
}

// Works on the text alone: "/a/b" gives "/a", while "/a" and a name without a slash both give "/".
std::string parent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Collects the apps the agent started that have ended (a launch that handed
// its URL to the running app ends at once).
void reapOpenedApps() {
    std::erase_if(openedApps, [](pid_t pid) {
        int status = 0;
        // waitpid answers 0 only while the child still runs. The pid of an ended child and -1 for
        // one that can't be waited for both drop the entry, so no pid is asked about again after
        // it was reaped.
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
}

// An empty watcher is how the other functions know that nothing is being watched: pings go
// unanswered, and folder changes and late departures are ignored.
void stopWatcher() {
    if (watcher) {
        watcher->stop();
        watcher.reset();
    }
}

// Observes a notification; its handler runs on the main thread.
void observe(const char* name, std::function<void(const DistributedNotification&)> handler) {
    auto observation = DistributedNotifications::live().observe(
        name, [handler = std::move(handler)](const DistributedNotification& notification) {
            // The handler and the notification are captured by value because the posted task runs
            // after this callback has returned.
            MainActor::postIfInstalled([handler, notification] { handler(notification); });
        });
    if (observation) {
        observations.push_back(std::move(observation));
    }
}

}  // namespace

void raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return;
    }
    // Never lowers the limit and never asks for more than the hard one: soft 1024 with hard 4096
    // becomes 4096, with hard 1048576 it becomes 8192.
    const rlim_t target = std::min(limit.rlim_max, openFileTarget);
    if (limit.rlim_cur < target) {
        limit.rlim_cur = target;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

std::optional<std::string> executablePath() {
    char buffer[4096] = {};
    // readlink writes no terminator, so the text is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        return std::nullopt;
    }
    return resolved(std::string(buffer, static_cast<std::size_t>(length)));
}

std::string resolved(const std::string& path) {
    return RemovedAppWatchPolicy::resolvedPath(path);
}

void listenForOwner() {
    observe(RemovedAppHandoff::agentOwnerNotification, [](const DistributedNotification& posted) {
        ownerAnnounced(posted.object, posted.senderExecutable);
    });
    observe(RemovedAppHandoff::agentPingNotification,
            [](const DistributedNotification&) { answerPing(); });
}

// Ends this agent when another one is announced as the owner and the policy finds this one stale.
// An announcement lacking either path is ignored, as is every announcement while the agent's own
// path is unknown.
void ownerAnnounced(const std::optional<std::string>& ownerPath,
                    const std::optional<std::string>& senderExecutable) {
    if (!ownPath || !ownerPath || !senderExecutable) {
        return;
    }
    const std::string owner = resolved(*ownerPath);
    // Only an app announces its own agent: the sender runs from the folder
    // that holds the announced agent. Anyone else's word ends nothing.
    if (parent(resolved(*senderExecutable)) != parent(owner)) {
        return;
    }
    if (RemovedAppWatchPolicy::agentIsStale(*ownPath, owner, itemExists(owner))) {
        endProcess();
    }
}

// A pong means that the agent is watching, not merely running: one started from the trash, or one
// whose executable has gone, stays silent.
void answerPing() {
    if (watcher && ownPath) {
        DistributedNotifications::live().post(RemovedAppHandoff::agentPongNotification, *ownPath);
    }
}

void startWatching() {
    const std::vector<std::string> roots = RemovedAppWatchPolicy::installedAppRoots();
    // Kept so that appFoldersMayHaveChanged can tell whether the folders differ from those this
    // watcher was built for.
    watchedRoots = roots;
    stopWatcher();
    watcher = std::make_shared<ApplicationsFolderWatcher>(
        roots, true, RemovedAppWatchPolicy::FollowTiming::standard());
    watcher->onDeparture = [](const ApplicationsFolderWatcher::Departure& departure) {
        handle(departure);
    };
    watcher->start();
}

void listenForAppFolderChanges() {
    mounts = std::make_unique<MountTable::Watch>(
        [] { MainActor::postIfInstalled([] { appFoldersMayHaveChanged(); }); });
    observe(RemovedAppHandoff::appFoldersChangedNotification,
            [](const DistributedNotification&) { appFoldersMayHaveChanged(); });
}

void appFoldersMayHaveChanged() {
    if (!watcher) {
        return;
    }
    if (RemovedAppWatchPolicy::installedAppRoots() == watchedRoots) {
        return;
    }
    // Replacing the watcher now would drop the departure it is still following, so the whole
    // question is asked again 30 seconds later. Several changes may each leave a retry pending;
    // after the first restart the others find the roots equal and do nothing.
    if (watcher->isFollowing()) {
        MainActor::shared().postAfter(appFolderRetryDelay, [] { appFoldersMayHaveChanged(); });
        return;
    }
    startWatching();
}

void handle(const ApplicationsFolderWatcher::Departure& departure) {
    if (!watcher) {
        return;
    }
    const InstalledApp& app = departure.app;
    const bool otherCopy = RemovedAppWatchPolicy::otherCopyExists(app);
    const std::string id = app.id();
    const auto now = std::chrono::system_clock::now();
    const bool ignored = RemovedAppHandoff::isIgnored(id, now);
    if (!RemovedAppWatchPolicy::shouldOfferReview(
            app, departure.bundleStillExists, departure.installedBundleIDs, otherCopy, ignored)) {
        return;
    }
    const std::optional<std::string> appBundle = containingApp();
    if (!appBundle) {
        return;
    }
    // Queued before the app is opened, so the entry is already there when the app handles the URL.
    RemovedAppHandoff::enqueue({id, *app.bundleID, app.name, departure.fileNumber, now});
    openVorlo(*appBundle);
}

std::optional<std::string> containingApp() {
    if (!ownPath) {
        return std::nullopt;
    }
    // Climbs three levels: /opt/Glimbrook.app/Contents/MacOS/agent leads to /opt/Glimbrook.app.
    // The extension and existence checks reject an agent that runs outside a bundle.
    const std::string bundle = parent(parent(parent(*ownPath)));
    if (PathText::pathExtension(bundle) != "app" || !targetExists(bundle)) {
        return std::nullopt;
    }
    return bundle;
}

std::string appExecutable(const std::string& appBundle) {
    return appBundle + "/Contents/MacOS/" + appExecutableName;
}

void openVorlo(const std::string& appBundle) {
    // The app hands its arguments to the instance that runs already, which
    // gets the URL at once; otherwise this launch becomes the app, started
    // windowless for the review by the argument pair.
    const std::string program = appExecutable(appBundle);
    std::vector<std::string> arguments = {program, "-removedApps.launchedForReview", "YES",
                                          RemovedAppHandoff::launchURL};
    // These pointers refer to the strings in arguments, which must stay unchanged until
    // posix_spawn returns. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; ++fd) {
        // Gives the app its own empty input and discarded output instead of the agent's streams.
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                         0);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session: the app lives on when the agent ends.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    // Only a started process has a pid to reap. A failed launch isn't retried here, and the entry
    // queued by handle stays queued.
    if (::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ) == 0) {
        openedApps.push_back(pid);
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    reapOpenedApps();
}

void watchOwnExecutable() {
    if (!ownPath) {
        return;
    }
    launchedFileNumber = RemovedAppWatchPolicy::fileNumber(*ownPath);
    lastFileNumber = launchedFileNumber;
    // A local struct gives the posted lambda a function it can name to schedule itself again. The
    // next check is posted after the current one finishes, so checks never overlap.
    struct Repeat {
        static void schedule() {
            MainActor::shared().postAfter(selfCheckPeriod, [] {
                checkExecutable();
                schedule();
            });
        }
    };
    Repeat::schedule();
}

void checkExecutable() {
    reapOpenedApps();
    if (!ownPath) {
        return;
    }
    const std::optional<std::uint64_t> current = RemovedAppWatchPolicy::fileNumber(*ownPath);
    switch (RemovedAppWatchPolicy::agentHome(launchedFileNumber, lastFileNumber, current)) {
        case RemovedAppWatchPolicy::AgentHome::unchanged:
            // Checks begin only after startWatching, so a missing watcher means that an earlier
            // check found the file gone and stopped it. The file is back, and this process ends
            // rather than resume.
            if (!watcher) {
                endProcess();
            }
            break;
        case RemovedAppWatchPolicy::AgentHome::changed:
            break;
        case RemovedAppWatchPolicy::AgentHome::replaced:
            ++replacedChecks;
            // A departure being followed is finished first, even past the limit. The count has
            // already grown, so the first check after that may end the process.
            if (watcher && watcher->isFollowing()) {
                break;
            }
            if (newCopyIsComplete() || replacedChecks >= replacedCheckLimit) {
                endProcess();
            }
            break;
        case RemovedAppWatchPolicy::AgentHome::gone:
            stopWatcher();
            break;
    }
    // Updated after the verdict, which needs the previous check's number.
    lastFileNumber = current;
}

bool newCopyIsComplete() {
    // Linux has no code signatures: a new copy is complete when its bundle
    // declares an identifier and its agent and app executables are in place.
    const std::optional<std::string> bundle = containingApp();
    if (!bundle || !AppBundleReach::bundleIDIn(AppBundleReach::readInfoPlist(*bundle))) {
        return false;
    }
    for (const std::string& program :
         {RemovedAppHandoff::agentExecutable(*bundle), appExecutable(*bundle)}) {
        // A directory can also pass the X_OK test, hence the check for a regular file. stat
        // follows links, so a link to an executable file counts.
        struct stat info {};
        if (::stat(program.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            ::access(program.c_str(), X_OK) != 0) {
            return false;
        }
    }
    return true;
}

int main() {
    RunLoopMainActor loop;
    MainActor::setShared(&loop);
    raiseOpenFileLimit();
    // Read once, before the file can be replaced: on Linux the link of a deleted executable no
    // longer gives its plain path. It must also precede listenForOwner, whose handlers use it.
    ownPath = executablePath();
    listenForOwner();
    // From the trash the agent watches nothing but still listens, so an owner's announcement can
    // end it. With an unknown path it does watch, though without the self check, and handle stops
    // for want of a containing app.
    if (!ownPath || !RemovedAppWatchPolicy::isInTrash(*ownPath)) {
        startWatching();
        watchOwnExecutable();
        listenForAppFolderChanges();
    }
    loop.run();
    return 0;
}

}  // namespace vorlo::VorloWatchMain

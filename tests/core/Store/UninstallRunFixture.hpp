/*
 * Steers a store's uninstall run and reads back what it left on disk. SetUp fills `deleter` and
 * `uninstallEffects`, which makeStore hands to the store, so a test calls makeStore after SetUp
 * and finishes changing those two before it. The lambdas inside read `denied` and `throwInside` at
 * each move, so these may still change while the store lives. A test lays out apps, leftovers and
 * casks, wraps them with planOf, passes the plan to runPlan, and then checks the Trash, ledger,
 * history and brew log.
 */
#pragma once

// A store over a fixture home whose uninstalls reach the disk through the
// real deleter (into the sandbox's freedesktop Trash), the real process
// table and, for casks, a fake "brew" under a fixture Homebrew prefix.

#include <signal.h>
#include <spawn.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <thread>

#include "core/Composition/Composition.hpp"
#include "core/Store/StoreFixture.hpp"
#include "core/Store/UninstallPlanning.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/Trash/Trash.hpp"
#include "support/InstalledAppFixture.hpp"

// POSIX leaves this declaration to the program; launch passes it on so a child gets the test's
// environment.
extern char** environ;

namespace vorlo::testing {

class UninstallRunFixture : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        Locations::setSystemRoot(root / "system");
        auto effects = Composition::liveDeleterEffects();
        effects.home = home;
        effects.fullDiskAccessGranted = [] { return true; };
        // Records the request, then answers as if no helper were installed, so a test sees which
        // paths were asked for without anything being moved with privileges.
        effects.privilegedMover = [this](const std::vector<std::string>& paths) {
            privilegedRequests.push_back(paths);
            return PrivilegedMover::helperNotInstalled(paths);
        };
        // The checks run in order: an exception for `throwInside` and anything below it, an EACCES
        // result for a path listed in `denied`, then the real move. `denied` compares whole
        // strings, so listing a folder does not refuse a file inside it.
        effects.trash = [this](const std::string& path) -> std::optional<PlatformError> {
            if (throwInside && PathContainment::isSameOrInside(path, *throwInside)) {
                throw std::runtime_error("the move broke down");
            }
            if (denied.count(path) != 0) {
                return PlatformError::posix(EACCES);
            }
            TrashOutcome outcome = Trash::live().moveToTrash(path);
            return outcome ? std::nullopt : std::optional<PlatformError>(outcome.error().error);
        };
        deleter = std::make_shared<const FileDeleter>(effects);

        UninstallEffects uninstall;
        // Takes only the scanner; the recorders that fixtureAppScan also replaces are not carried
        // over.
        uninstall.scanner = fixtureAppScan(home).scanner;
        // This and the next two answers are fixed and empty, so they bring in nothing from the
        // machine running the tests.
        uninstall.protectedApps = [] { return std::vector<InstalledApp>{}; };
        uninstall.rememberedDriveApps = [] { return std::vector<InstalledApp>{}; };
        uninstall.appGroupClaims = [](const std::vector<InstalledApp>&, bool) {
            return AppGroupClaims{};
        };
        uninstall.quitPollInterval = std::chrono::milliseconds(20);
        uninstall.homebrewPrefixes = {brewPrefix};
        uninstall.noteRemovalByVorlo = [this](const std::vector<std::string>& bundles) {
            notedRemovals.insert(notedRemovals.end(), bundles.begin(), bundles.end());
        };
        uninstallEffects = uninstall;
    }
    // SIGKILL is needed because a launchStubborn child ignores SIGTERM, and it lets the blocking
    // waitpid return. The pids in `children` are not yet reaped, so none can have been reused by
    // another process.
    void TearDown() override {
        for (pid_t child : children) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        StoreFixture::TearDown();
    }

    // An installed app below the home folder's Applications.
    InstalledApp installApp(const std::string& name, const std::string& bundleID,
                            std::int64_t payload = 8192) {
        const auto relative = "home/Applications/" + name + ".app";
        writeInstalledApp(root, relative, bundleID);
        root.writeFile(relative + "/Contents/Resources/payload", payload);
        InstalledApp app;
        app.name = name;
        app.bundleURL = root / relative;
        app.bundleID = bundleID;
        // Counts the payload alone, whatever else writeInstalledApp puts in the bundle.
        app.bundleSizeBytes = payload;
        return app;
    }
    // A leftover folder below ~/Library.
    UninstallItem leftover(const std::string& relative, UninstallCategory category,
                           std::int64_t size = 4096) {
        root.writeFile("home/Library/" + relative + "/data", size);
        UninstallItem item;
        // Names the folder, not the file in it: "Caches/Foo" writes home/Library/Caches/Foo/data
        // and yields the path of Foo.
        item.path = at("Library/" + relative);
        item.category = category;
        item.sizeBytes = size;
        item.isSelected = true;
        return item;
    }
    static UninstallItem bundleItem(const InstalledApp& app) {
        UninstallItem item;
        item.path = app.bundleURL;
        item.category = UninstallCategory::bundle;
        item.sizeBytes = app.bundleSizeBytes;
        item.isSelected = true;
        return item;
    }
    static UninstallPlan planOf(std::vector<UninstallAppPlan> apps) {
        std::vector<std::string> ids;
        for (const auto& app : apps) {
            // The ids are collected before `apps` is moved into the plan.
            ids.push_back(app.id());
        }
        return UninstallPlan{joinedSortedIDs(std::move(ids)), std::move(apps), {}, {}};
    }

    // Starts the app's executable, replaced by a copy of `program`, as a
    // process of this user; the run finds it through the process table.
    pid_t launch(const InstalledApp& app, const std::string& program,
                 std::vector<std::string> arguments) {
        // The stem drops only the last extension: "My Tool.app" gives Contents/MacOS/My Tool.
        const auto name = std::filesystem::path(app.bundleURL).stem().string();
        const auto executable = app.bundleURL + "/Contents/MacOS/" + name;
        // A copy makes the process's executable path lie inside the bundle; starting `program`
        // itself would show a path outside it.
        std::filesystem::copy_file(program, executable,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(executable, std::filesystem::perms::owner_all);
        arguments.insert(arguments.begin(), executable);
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            // These pointers reach into the strings of `arguments`, so the insertion above has to
            // come first and the vector must stay unchanged until the spawn.
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (::posix_spawn(&pid, executable.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            throw std::runtime_error("could not start " + executable);
        }
        children.push_back(pid);
        return pid;
    }
    // An app that ignores quit requests; returns once it ignores them.
    pid_t launchStubborn(const InstalledApp& app) {
        const auto marker = root / ("stubborn-" + app.name);
        const pid_t pid =
            launch(app, "/bin/sh",
                   {"-c", "trap '' TERM; : > '" + marker + "'; while :; do sleep 1; done"});
        // The shell creates the marker after setting its trap, so once the file exists a SIGTERM
        // can no longer end it. The wait gives up after 400 rounds of 5 ms, about two seconds, and
        // the pid is returned either way.
        for (int i = 0; i < 400 && !std::filesystem::exists(marker); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return pid;
    }
    // Whether the child ended (reaping it); waits up to a second.
    bool ended(pid_t pid) {
        // 200 rounds of 5 ms make the second. A pid that was already reaped never matches, so
        // asking again about an ended child waits the full time and returns false.
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                std::erase(children, pid);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // A Homebrew prefix whose "brew" logs its arguments and runs `body`
    // ($1 = verb, $3 = token); the cask links the app's bundle.
    void installCask(const InstalledApp& app, const std::string& token, const std::string& body) {
        // The arguments are logged before `body` runs, so a run that fails is still recorded. The
        // script's exit status is that of the last command in `body`, or whatever an `exit` there
        // gives.
        const auto brew =
            root.writeFile("brew/bin/brew", "#!/bin/sh\necho \"$@\" >> '" +
                                                (root / "brew/runs.log") + "'\n" + body + "\n");
        std::filesystem::permissions(brew, std::filesystem::perms::owner_all);
        root.makeDir("brew/Caskroom/" + token + "/1.0");
        const auto name = std::filesystem::path(app.bundleURL).filename().string();
        // For Foo.app and token "foo" the link is brew/Caskroom/foo/1.0/Foo.app, which ties the
        // token to the bundle.
        std::filesystem::create_symlink(app.bundleURL,
                                        root / ("brew/Caskroom/" + token + "/1.0/" + name));
    }
    // One entry per run of the fake brew, in order, with the arguments joined by spaces; empty
    // when it never ran, since the log then does not exist.
    std::vector<std::string> brewRuns() const {
        std::vector<std::string> runs;
        std::ifstream in(root / "brew/runs.log");
        for (std::string line; std::getline(in, line);) {
            runs.push_back(line);
        }
        return runs;
    }

    // Confirms the plan and waits for the run's end.
    void runPlan(UninstallPlan plan) {
        // Needs makeStore first, as both the store and its task scope come from there. settle
        // gives up after 30 seconds, which the assertion reports; a failed assertion leaves only
        // this helper, not the calling test.
        auto handle = start(store->confirmUninstallPlan(std::move(plan)));
        settle([&] { return handle.isFinished(); });
        ASSERT_TRUE(handle.isFinished());
    }

    // The original paths of the trashed items, not their places in the Trash. The error code turns
    // a Trash folder that does not exist yet into an empty set.
    std::set<std::string> trashed() const {
        std::set<std::string> paths;
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::directory_iterator(root / "data/Trash/info", ec)) {
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                if (line.rfind("Path=", 0) == 0) {
                    // The info file escapes its path as a URL does.
                    auto path = line.substr(5);
                    // Only spaces are restored: "/x/My%20App.app" becomes "/x/My App.app", while
                    // any other escaped character stays escaped in the result.
                    for (auto at = path.find("%20"); at != std::string::npos;
                         at = path.find("%20")) {
                        path.replace(at, 3, " ");
                    }
                    paths.insert(path);
                }
            }
        }
        return paths;
    }
    std::vector<CleanupLedgerSession> ledgerSessions() const {
        std::vector<CleanupLedgerSession> sessions;
        std::error_code ec;
        // Directory order is unspecified, so sessions from different files may come in any order.
        for (const auto& entry : std::filesystem::directory_iterator(root / "data/ledger", ec)) {
            if (entry.path().extension() == ".jsonl") {
                auto year = CleanupLedgerStore::loadSessions(entry.path().string());
                sessions.insert(sessions.end(), year.begin(), year.end());
            }
        }
        return sessions;
    }
    std::vector<CleanupHistoryEntry> historyOnDisk() const {
        // A new store object reads the file, so the answer shows what was saved rather than what
        // `history` holds in memory.
        return CleanupHistoryStore(root / "data/cleanup_history.json").archive().entries;
    }
    // Follows symbolic links, so a cask link whose bundle has gone counts as absent even while the
    // link itself remains.
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }

    const std::string brewPrefix = root / "brew";
    std::set<std::string> denied;
    std::optional<std::string> throwInside;
    // One entry per call to the privileged mover, each with all the paths of that call.
    std::vector<std::vector<std::string>> privilegedRequests;
    // The bundles of all calls in one list, in order and with repeats kept.
    std::vector<std::string> notedRemovals;
    std::vector<pid_t> children;
};

}  // namespace vorlo::testing

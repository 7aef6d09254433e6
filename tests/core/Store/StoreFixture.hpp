#pragma once

// A store on the manual main actor over a fixture home, with scan sources the
// test feeds by hand (or the live ones over the fixture home).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/Composition/CoreServices.hpp"
#include "core/Deletion/FileDeleter.hpp"
#include "core/Developer/DevScanFixture.hpp"
#include "core/LastScan/LastScanStore.hpp"
#include "core/Records/CleanupHistoryStore.hpp"
#include "core/Records/CleanupLedgerStore.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/MainTask.hpp"
#include "platform/MainActor/ManualMainActor.hpp"

namespace vorlo::testing {

// Scan sources whose streams the test fills: every call opens a new inbox.
struct FakeScanSources {
    std::vector<MainEventInbox<CacheScanEvent>> general;
    std::vector<MainEventInbox<DeveloperScanEvent>> developer;
    std::vector<MainEventInbox<DeveloperScanEvent>> projects;
    std::vector<MainEventInbox<EverythingElseMeasureEvent>> everythingElse;
    // The large-file walks and the AI model passes, with what they were asked.
    std::vector<MainEventInbox<LargeFileScanEvent>> largeFiles;
    std::vector<std::pair<std::int64_t, int>> largeFileRequests;
    std::vector<MainEventInbox<LargeFile>> knownModelStores;
    std::vector<MainEventInbox<LargeFile>> looseWeights;
    bool fullDiskAccess = true;
    // The answers of the command-line tool scans, one per scan in order;
    // each scan waits until the test sets its answer.
    std::vector<MainFuture<CommandLineToolScanResult>> commandLineToolScans;
    // The answer of every repository request; a path without an entry is
    // left out of the answer.
    std::map<std::string, GitWorktreeStatus> gitAnswers;
    std::vector<std::vector<std::string>> gitRequests;
    // Virtual delay before each repository answer.
    std::chrono::milliseconds gitDelay{0};

    ScanSources make() {
        ScanSources sources;
        sources.fullDiskAccess = [this] { return fullDiskAccess; };
        sources.general = [this](ScanAccess) {
            ScanEventStream<CacheScanEvent> stream;
            general.push_back(stream.inbox);
            return stream;
        };
        sources.developer = [this](ScanAccess) {
            ScanEventStream<DeveloperScanEvent> stream;
            developer.push_back(stream.inbox);
            return stream;
        };
        sources.projects = [this](ScanAccess) {
            ScanEventStream<DeveloperScanEvent> stream;
            projects.push_back(stream.inbox);
            return stream;
        };
        sources.everythingElse = [this](ScanAccess) {
            ScanEventStream<EverythingElseMeasureEvent> stream;
            everythingElse.push_back(stream.inbox);
            return stream;
        };
        sources.largeFiles = [this](std::int64_t minBytes, int staleDays) {
            ScanEventStream<LargeFileScanEvent> stream;
            largeFiles.push_back(stream.inbox);
            largeFileRequests.emplace_back(minBytes, staleDays);
            return stream;
        };
        sources.aiModels = [this](std::int64_t, int, ScanAccess, AIModelScanner::Pass pass) {
            ScanEventStream<LargeFile> stream;
            (pass == AIModelScanner::Pass::knownStores ? knownModelStores : looseWeights)
                .push_back(stream.inbox);
            return stream;
        };
        sources.gitStatuses = [this](std::vector<std::string> paths) {
            return answerGit(std::move(paths));
        };
        sources.commandLineTools = [this] { return answerCommandLineTools(); };
        return sources;
    }

    MainTask<CommandLineToolScanResult> answerCommandLineTools() {
        MainFuture<CommandLineToolScanResult> answer;
        commandLineToolScans.push_back(answer);
        co_return co_await answer;
    }

    MainTask<GitStatusMap> answerGit(std::vector<std::string> paths) {
        gitRequests.push_back(paths);
        auto delay = gitDelay;
        if (delay.count() > 0) {
            // Like the live request, the wait is not cut short by cancellation.
            MainFuture<bool> answered;
            MainActor::shared().postAfter(delay, [answered] { answered.set(true); });
            co_await answered;
        }
        GitStatusMap answer;
        for (const auto& path : paths) {
            auto found = gitAnswers.find(path);
            if (found != gitAnswers.end()) {
                answer.emplace(path, found->second);
            }
        }
        co_return answer;
    }
};

// A scan's apps as never opened.
inline AppUninstallScanner::Effects::LastOpened neverOpened() {
    return
        [](const std::string&) { return std::optional<std::chrono::system_clock::time_point>(); };
}

// How the installed apps of a fixture home are found: the real scanner over
// `home` asking no outside program (no app runs, none was opened), and
// nothing remembered of drives or leftover owners.
inline UninstallEffects fixtureAppScan(const std::string& home) {
    AppUninstallScanner::Effects scanning;
    scanning.runningBundleIDs = [] { return std::set<std::string>{}; };
    scanning.logicalSize = [](const std::string&) { return std::optional<std::int64_t>(); };
    scanning.lastOpened = neverOpened;
    UninstallEffects effects;
    effects.scanner = std::make_shared<AppUninstallScanner>(home, std::vector<std::string>{},
                                                            scanning, AppDotFolderCatalog{{}});
    effects.recordDriveApps = [](const std::vector<std::string>&, const std::string&) {};
    effects.recordLeftoverOwner = [](const std::string&, const std::string&,
                                     const std::vector<std::string>&, const std::string&) {};
    return effects;
}

class StoreFixture : public DevScanFixture {
  protected:
    void SetUp() override {
        DevScanFixture::SetUp();
        // A window test program installs its own actor for all its tests:
        // it is put back afterwards.
        previousActor = MainActor::isOnMainThread() ? &MainActor::shared() : nullptr;
        MainActor::setShared(&actor);
    }
    void TearDown() override {
        scope.reset();
        store.reset();
        actor.runUntilIdle();
        MainActor::setShared(previousActor);
        DevScanFixture::TearDown();
    }

    VorloStore& makeStore(bool liveSources = false) {
        VorloStore::Dependencies deps;
        if (!liveSources) {
            deps.scanSources = fake.make();
        }
        deps.initialFullDiskAccess = [this] { return fake.fullDiskAccess; };
        deps.monotonicNow = [this] {
            return VavezClock::Instant{std::chrono::duration<double>(actor.now()).count()};
        };
        deps.now = [this] { return wallClock; };
        // Live services, with this test's records, unless the test gives its
        // own.
        auto given = services ? *services : Composition::CoreServices::live();
        given.history = history;
        given.ledger = ledger;
        deps.services = std::make_shared<const Composition::CoreServices>(std::move(given));
        deps.history = history;
        deps.ledger = ledger;
        if (deleter) {
            deps.fileDeleter = deleter;
        }
        deps.lastScanStore = lastScanStore;
        deps.mainActorSliceBudget = mainActorSliceBudget;
        deps.uninstallEffects = uninstallEffects;
        deps.leftoverEffects = leftoverEffects;
        if (deps.leftoverEffects && deps.leftoverEffects->home.empty()) {
            deps.leftoverEffects->home = home;
        }
        deps.commandLineToolEffects = commandLineToolEffects;
        deps.helperIsEnabled = [this] { return helperOn; };
        deps.enableHelper = [this] { ++helperRequests; };
        deps.scheduledCleanupNotifier = [this](VorloStore::ScheduledCleanupNotice notice,
                                               std::int64_t bytes, std::int64_t count) {
            notices.emplace_back(notice, bytes, count);
        };
        deps.openWithSystem = [this](const std::string& target) { opened.push_back(target); };
        deps.watchDriveMounts = watchDriveMounts;
        store = std::make_unique<VorloStore>(*defaults, std::move(deps));
        scope = std::make_unique<TaskScope>();
        return *store;
    }

    static LeftoverEffects noLeftovers() {
        LeftoverEffects effects;
        effects.orphanStream = [] {
            ScanEventStream<UninstallItem> stream;
            stream.inbox.finish();
            return stream;
        };
        return effects;
    }

    // Runs the main actor (moving its clock along) until `done` holds. Bounded
    // by real time: work off the main actor takes longer on a slow or
    // instrumented build.
    void settle(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            actor.runUntilIdle();
            actor.advance(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        actor.runUntilIdle();
    }

    // Starts `task` as a root task; `done` turns true when it ends.
    TaskHandle start(MainTask<void> task) {
        auto handle = scope->spawn(std::move(task));
        actor.runUntilIdle();
        return handle;
    }

    // Runs a whole Large Files scan that finds `walked` (the walk closed by
    // `summary` when there is one; no known model stores, no loose weights);
    // returns once the scan and its duplicate check have ended.
    void scanLargeFiles(const std::vector<LargeFile>& walked,
                        std::optional<LargeFileScanSummary> summary = LargeFileScanSummary{}) {
        auto task = start(store->scanLargeFiles());
        fake.knownModelStores.back().finish();
        actor.runUntilIdle();
        for (const auto& file : walked) {
            fake.largeFiles.back().push(LargeFileScanEvent{file});
        }
        if (summary) {
            fake.largeFiles.back().push(LargeFileScanEvent{*summary});
        }
        fake.largeFiles.back().finish();
        fake.looseWeights.back().finish();
        settle([&] { return task.isFinished() && !store->largeFileDuplicates().isChecking; });
        ASSERT_TRUE(task.isFinished()) << "the large-file scan did not end";
    }

    void advance(std::chrono::milliseconds by) { actor.advance(by); }

    // A cache row as the cache scan sends it: one folder, size 0.
    CacheItem cacheRow(const std::string& relative, SafetyLevel level = SafetyLevel::safe,
                       std::optional<std::string> key = std::nullopt) const {
        SafetyInfo safety;
        safety.level = level;
        safety.headline = relative;
        return CacheItem(key, CacheLocation{home + "/" + relative, 0, {}, relative}, relative,
                         false, safety, ReinstallSafetyStatus::notApplicable,
                         GitWorktreeStatus::unknown);
    }

    std::string at(const std::string& relative) const { return home + "/" + relative; }

    ManualMainActor actor;
    MainActor* previousActor = nullptr;
    // What the store handed to the desktop to open.
    std::vector<std::string> opened;
    FakeScanSources fake;
    // How app removal reaches the disk (absent: the live effects).
    std::optional<UninstallEffects> uninstallEffects;
    // The leftover scans and re-checks (by default a home without leftovers
    // of removed apps), and the command-line tool removal's outside tools
    // (absent: the live ones).
    std::optional<LeftoverEffects> leftoverEffects = noLeftovers();
    std::optional<CommandLineToolEffects> commandLineToolEffects;
    // The records of this test's data folder, and the deleter (absent: the live one).
    std::shared_ptr<CleanupHistoryStore> history =
        std::make_shared<CleanupHistoryStore>(root / "data/cleanup_history.json");
    std::shared_ptr<CleanupLedgerStore> ledger = std::make_shared<CleanupLedgerStore>(
        root / "data/ledger", home,
        CleanupLedgerStore::fixedOffsetCalendar(std::chrono::seconds(0)));
    std::shared_ptr<const FileDeleter> deleter;
    // The core services the store is handed (absent: live ones).
    std::optional<Composition::CoreServices> services;
    // The previous scan's file store (absent: none, as in a hosted run).
    std::shared_ptr<LastScanStore> lastScanStore;
    // How long work done in slices (the delayed last-scan write, the
    // safe-cleanup tally) runs before it yields (absent: the store's own
    // budget).
    std::optional<std::chrono::nanoseconds> mainActorSliceBudget;
    // How the store watches the mount table (absent: the kernel's table).
    std::function<std::shared_ptr<void>(std::function<void()>)> watchDriveMounts;
    // The privileged helper's state and the requests to turn it on.
    bool helperOn = false;
    int helperRequests = 0;
    // The scheduled-cleaning notifications posted (notice, bytes, items).
    std::vector<std::tuple<VorloStore::ScheduledCleanupNotice, std::int64_t, std::int64_t>> notices;
    std::chrono::system_clock::time_point wallClock =
        std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    std::unique_ptr<VorloStore> store;
    std::unique_ptr<TaskScope> scope;
};

}  // namespace vorlo::testing

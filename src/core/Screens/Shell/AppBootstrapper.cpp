#include "core/Screens/Shell/AppBootstrapper.hpp"

#include <cstdio>
#include <future>
#include <stop_token>

#include "core/Records/CleanupHistoryStore.hpp"
#include "core/Records/CleanupJournal.hpp"
#include "core/Scheduling/ScheduledCleaningRegistrar.hpp"
#include "core/Scheduling/ScheduledNotificationPresentationDelegate.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/ProcessCaches.hpp"
#include "core/Utilities/TestHost.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {
namespace {

bool& hasBootstrapped() {
    static bool flag = false;
    return flag;
}

const ProcessCaches::Registration forgetBootstrapper("the start-up's once-only flag",
                                                     [] { hasBootstrapped() = false; });

ScheduledCleaningRegistrar::Store registrarStore(VorloStore& store) {
    ScheduledCleaningRegistrar::Store hooks;
    hooks.performScheduledClean = [&store](const ScheduledCleaningPreferenceStore& preferences) {
        return store.performScheduledClean(preferences);
    };
    hooks.isReviewingOrCleaning = [&store] { return store.isReviewingOrCleaning(); };
    return hooks;
}

}  // namespace

bool AppBootstrapper::runsAtLaunch(const std::map<std::string, std::string>& environment) {
    return !TestHost::isActive(environment);
}

bool AppBootstrapper::bootstrapOnce(Context& context) {
    if (hasBootstrapped()) {
        return false;
    }
    hasBootstrapped() = true;
    if (!runsAtLaunch(context.environment)) {
        return false;
    }
    ScheduledNotificationPresentationDelegate::shared().onCleanAction = context.onCleanAction;

    context.registrar.attach(registrarStore(context.store));
    if (ScheduledCleaningRegistrar::cleansOnActivation(context.environment)) {
        auto quitsWhenDone = context.quitsWhenDone;
        context.registrar.observeAppActivation(
            context.activation, [quitsWhenDone] { return quitsWhenDone && quitsWhenDone(); });
    }
    context.store.playScanFinishedSound = context.playScanFinishedSound;
    // A drive with an Applications folder coming or going refreshes the apps.
    context.store.startWatchingAppFolderDrives();
    WindowCloseQuitter::start(context.windowQuitter);

    // The import runs on the ledger's own queue; the main actor does not wait.
    std::shared_future<void> imported = context.ledger.reconcile(
        legacyRecord(context.history.archive().entries, context.store.totalMovedToTrashBytes(),
                     context.defaults, context.appVersion, context.now()));
    // A clean the app did not live to record is recorded from its journal,
    // off the main actor: a long journal neither holds the window back nor
    // keeps the app from ending. After the import, which took the history
    // as it was, so the clean is recorded once in each record.
    context.journalRecovery.run(
        [&history = context.history, &ledger = context.ledger, imported](std::stop_token stop) {
            imported.wait();
            for (const std::string& failure : CleanupJournal::recover(
                     CleanupJournal::folderBeside(history.filePath()), history, ledger, stop)) {
                std::fprintf(stderr, "AppBootstrapper: a journal of a clean was not recorded: %s\n",
                             failure.c_str());
            }
        });
    if (context.reconcileHelper) {
        context.reconcileHelper();
    }
    return true;
}

CleanupLedgerStore::LegacyRecord AppBootstrapper::legacyRecord(
    std::vector<CleanupHistoryEntry> history, std::int64_t lifetimeMovedBytes,
    const UserDefaults& defaults, std::string appVersion,
    std::chrono::system_clock::time_point now) {
    CleanupLedgerStore::LegacyRecord record;
    record.history = std::move(history);
    record.lifetimeMovedBytes = lifetimeMovedBytes;
    record.firstSeenAt = defaults.dateForKey("install.firstSeenAt");
    record.firstSeenVersion = defaults.stringForKey("install.firstSeenVersion");
    record.appVersion = std::move(appVersion);
    record.now = now;
    return record;
}

}  // namespace vorlo

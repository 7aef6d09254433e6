#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Records/CleanupHistoryEntry.hpp"
#include "core/Records/CleanupLedgerStore.hpp"
#include "core/Scheduling/WindowCloseQuitter.hpp"
#include "core/Utilities/BackgroundWork.hpp"

namespace vorlo {

class AppActivationCenter;
class CleanupHistoryStore;
class ScheduledCleaningRegistrar;
class UserDefaults;
class VorloStore;

// The app's one-time start-up wiring of its long-lived services to the
// store: the notification's clean action, scheduled cleaning (with its sweep
// on every activation), the scan-finished sound, the app-folder drive watch,
// the window-close quitter, the reconciliation of the cleanup ledger with
// the history and the recording of cleans left in journals. Once per
// process, and not at all in a hosted run.
class AppBootstrapper {
  public:
    struct Context {
        VorloStore& store;
        UserDefaults& defaults;
        std::map<std::string, std::string> environment;
        ScheduledCleaningRegistrar& registrar;
        AppActivationCenter& activation;
        CleanupHistoryStore& history;
        CleanupLedgerStore& ledger;
        std::string appVersion;
        std::function<std::chrono::system_clock::time_point()> now;
        // True while the app was started only for a job it quits after.
        std::function<bool()> quitsWhenDone;
        // What the scan notices' "Clean Safe Files" action does.
        std::function<void()> onCleanAction;
        WindowCloseQuitter::Host windowQuitter;
        std::function<void()> playScanFinishedSound;
        // Starts the check of the privileged helper's version (off the main
        // actor), after which its preference is read again.
        std::function<void()> reconcileHelper;
        // Where the journals of cleans the app did not live to record are
        // recorded; the owner going away stops it.
        BackgroundWork& journalRecovery;
    };

    // False in a hosted run.
    static bool runsAtLaunch(const std::map<std::string, std::string>& environment);
    // Runs the steps on the first call only; answers whether they ran now.
    static bool bootstrapOnce(Context& context);

    // What the older records held: the history, the lifetime bytes and the
    // first-seen version and date ("install.firstSeenVersion",
    // "install.firstSeenAt"; none when absent or not a string or date).
    static CleanupLedgerStore::LegacyRecord legacyRecord(std::vector<CleanupHistoryEntry> history,
                                                         std::int64_t lifetimeMovedBytes,
                                                         const UserDefaults& defaults,
                                                         std::string appVersion,
                                                         std::chrono::system_clock::time_point now);
};

}  // namespace vorlo

#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Scheduling/LastScheduledCleanOutcome.hpp"
#include "core/Scheduling/ScheduledCleaningSummary.hpp"
#include "core/Utilities/MainTask.hpp"
#include "platform/Subscription/ObserverList.hpp"

namespace vorlo {

class AppActivationCenter;
class ScheduledCleaningPreferenceStore;
class UserDefaults;

// Keeps scheduled cleaning on time. The app never cleans while it is not
// running: the registrar keeps one pending reminder ("Scheduled cleanup due")
// for the next due date, and runs the store's scheduled safe clean when the
// app is active and the due date has passed. It remembers the last successful
// run ("ScheduledCleaningRegistrar.lastGraceSweep"), the last failed attempt
// ("ScheduledCleaningRegistrar.lastFailedAttempt", retried no sooner than an
// hour later) and the last outcome ("ScheduledCleaningRegistrar.lastOutcome").
// Main actor only.
class ScheduledCleaningRegistrar {
  public:
    using Date = std::chrono::system_clock::time_point;

    static constexpr const char* lastOutcomeKey = "ScheduledCleaningRegistrar.lastOutcome";
    static constexpr const char* lastGraceSweepKey = "ScheduledCleaningRegistrar.lastGraceSweep";
    static constexpr const char* lastFailedAttemptKey =
        "ScheduledCleaningRegistrar.lastFailedAttempt";
    static constexpr const char* reminderIdentifier =
        "local.glimbrook.vavez.orvell.app.scheduled-clean";
    static constexpr double retryDelaySeconds = 3600;
    static constexpr double minimumReminderDelaySeconds = 60;
    // The argument pair ("<this> YES") that starts the app to post the reminder.
    static constexpr const char* reminderLaunchArgument = "-postScheduledCleanReminder";

    // The pending reminder: its texts and when it fires.
    struct ReminderRequest {
        std::string identifier;
        std::string title;
        std::string body;
        // Seconds from now; never below a minute.
        double fireAfterSeconds = 0;
        Date fireDate;
    };
    // The reminder's title and body, in the current language.
    static ReminderRequest reminderContent();

    // How the reminder reaches the desktop, and the clock.
    struct Effects {
        // Asks for permission to notify; the answer is not consulted.
        std::function<bool()> requestAuthorization;
        std::function<void(const std::string& identifier)> removePending;
        // Nothing on success, the error's description otherwise.
        std::function<std::optional<std::string>(const ReminderRequest&)> add;
        std::function<Date()> now;
        // The one line written when adding fails.
        std::function<void(const std::string&)> printLine;
    };
    // The live reminder: a systemd user timer that starts the app to post the
    // notification (the desktop's notification service cannot deliver later).
    static Effects liveEffects();

    // The attached store's side: its scheduled clean and its busy test.
    struct Store {
        std::function<MainTask<ScheduledCleaningSummary>(const ScheduledCleaningPreferenceStore&)>
            performScheduledClean;
        std::function<bool()> isReviewingOrCleaning;
    };

    // The three replacements a caller (a test) may give.
    struct Overrides {
        std::function<MainTask<ScheduledCleaningSummary>()> performClean;
        std::function<MainTask<void>()> rearm;
        std::function<bool()> isReviewingOrCleaning;
    };

    ScheduledCleaningRegistrar(ScheduledCleaningPreferenceStore& prefs, UserDefaults& userDefaults,
                               Overrides overrides = {}, Effects effects = liveEffects());
    ~ScheduledCleaningRegistrar();
    ScheduledCleaningRegistrar(const ScheduledCleaningRegistrar&) = delete;
    ScheduledCleaningRegistrar& operator=(const ScheduledCleaningRegistrar&) = delete;

    // The app's one registrar over the shared preferences and the standard
    // defaults, made on first use.
    static ScheduledCleaningRegistrar& shared();

    // Keeps the store's side until `detachStore`, arms the reminder from the
    // preferences (in a task) and starts following preference changes.
    void attach(Store store);
    void detachStore();
    void observePrefsChanges();
    // Sweeps on every activation once onboarding is done, unless the app
    // will quit by itself when its current job ends.
    void observeAppActivation(AppActivationCenter& center, std::function<bool()> quitsOnItsOwn);
    // False in a hosted run and in a design-time preview.
    static bool cleansOnActivation(const std::map<std::string, std::string>& environment);

    MainTask<void> applyScheduleFromPrefs();
    Date scheduleAnchor(Date referenceDate);
    Date dueDate(Date referenceDate);
    Date nextCleanDate(Date referenceDate);
    // Runs the scheduled clean when `referenceDate` is at or past the due
    // date; a request while one runs waits for it and starts no second clean.
    MainTask<void> runGracefulActivationSweepIfPastDue(Date referenceDate);

    const std::optional<LastScheduledCleanOutcome>& lastOutcome() const { return lastOutcome_; }
    // Runs after `lastOutcome` changes, until the token is dropped.
    Subscription subscribe(std::function<void()> callback);

    // A run that failed as a whole, or that removed nothing while something
    // could not be removed, is a failed attempt: retried, never recorded.
    static bool isFailedAttempt(const ScheduledCleaningSummary& summary);

  private:
    MainTask<void> sweepAfterActivation();
    MainTask<ScheduledCleaningSummary> performClean();
    MainTask<void> performRearm();
    MainTask<void> finishSchedule(ScheduledCleaningSummary summary, Date at);
    void recordOutcome(const ScheduledCleaningSummary& summary, Date at);
    void finishSweep(const ScheduledCleaningSummary& summary);
    bool isReviewingOrCleaning() const;
    std::optional<Date> currentLastGraceSweepDate() const;
    std::optional<Date> lastFailedAttemptDate() const;
    void prefsDidChange();

    ScheduledCleaningPreferenceStore& prefs_;
    UserDefaults& ud_;
    Overrides overrides_;
    Effects effects_;
    std::optional<LastScheduledCleanOutcome> lastOutcome_;
    std::optional<Store> store_;
    Subscription prefsObserver_;
    Subscription activationObserver_;
    std::function<bool()> quitsOnItsOwn_ = [] { return false; };
    bool isSweepRunning_ = false;
    std::vector<MainFuture<ScheduledCleaningSummary>> sweepWaiters_;
    bool wasEnabled_ = false;
    ObserverList<> outcomeChanged_;
    // Tasks the observers start; they end with the registrar.
    TaskScope tasks_;
};

}  // namespace vorlo

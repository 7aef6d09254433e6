/*
 * Works out when the next scheduled clean is due, arms a reminder timer for it, and cleans when
 * the app becomes active after that time. Preference changes re-arm the reminder; activations
 * check the due date and may start a sweep. The due date is computed anew from dates in the
 * defaults, so it survives a restart. A sweep passes through performClean, finishSchedule and
 * finishSweep in that order, with isSweepRunning_ set throughout. Overrides can replace the clean
 * and the re-arm, while Effects supply the clock and the timer calls.
 */
#include "core/Scheduling/ScheduledCleaningRegistrar.hpp"

#include <algorithm>
#include <cstdio>

#include "core/Scheduling/AppActivationCenter.hpp"
#include "core/Scheduling/ScheduledCleaningPreferenceStore.hpp"
#include "core/Scheduling/ScheduledCleanupNotifier.hpp"
#include "core/Utilities/FirstRunGate.hpp"
#include "core/Utilities/ProcessCaches.hpp"
#include "core/Utilities/TestHost.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {
namespace {

using Seconds = std::chrono::duration<double>;

std::unique_ptr<ScheduledCleaningRegistrar>& sharedRegistrar() {
    static std::unique_ptr<ScheduledCleaningRegistrar> instance;
    return instance;
}

// Drops the instance; the next shared() builds another from the stored values.
const ProcessCaches::Registration forgetRegistrar("the scheduled-cleaning registrar",
                                                  [] { sharedRegistrar().reset(); });

ScheduledCleaningRegistrar::Date later(ScheduledCleaningRegistrar::Date date, double seconds) {
    return date + std::chrono::duration_cast<std::chrono::system_clock::duration>(Seconds(seconds));
}

}  // namespace

// Text and identifier only: applyScheduleFromPrefs adds the fire time. The identifier must stay
// the same between runs, as it is what removes the earlier timer.
ScheduledCleaningRegistrar::ReminderRequest ScheduledCleaningRegistrar::reminderContent() {
    ReminderRequest request;
    request.identifier = reminderIdentifier;
    request.title = Bundle::localizedString("Scheduled cleanup due");
    request.body = Bundle::localizedString(
        "Open Glimbrook when you’re ready — safe items clear automatically soon after launch.");
    return request;
}

ScheduledCleaningRegistrar::Effects ScheduledCleaningRegistrar::liveEffects() {
    Effects effects;
    effects.requestAuthorization = [] {
        return ScheduledCleanupNotifier::requestAuthorizationIfNeeded();
    };
    effects.removePending = [](const std::string& identifier) {
        ServiceRegistry::shared().unregisterTimer(identifier);
    };
    effects.add = [](const ReminderRequest& request) -> std::optional<std::string> {
        if (auto error = ServiceRegistry::shared().registerTimer(
                request.identifier, request.fireDate, {reminderLaunchArgument, "YES"})) {
            return error->localizedDescription;
        }
        return std::nullopt;
    };
    effects.now = [] { return std::chrono::system_clock::now(); };
    effects.printLine = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    return effects;
}

// The preference store cannot be copied, so prefs_ refers to the caller's object, which must
// outlive the registrar. Taking wasEnabled_ from it means that a schedule already on at launch
// does not count as newly turned on.
ScheduledCleaningRegistrar::ScheduledCleaningRegistrar(ScheduledCleaningPreferenceStore& prefs,
                                                       UserDefaults& userDefaults,
                                                       Overrides overrides, Effects effects)
    : prefs_(prefs),
      ud_(userDefaults),
      overrides_(std::move(overrides)),
      effects_(std::move(effects)),
      wasEnabled_(prefs.isEnabled()) {
    if (auto data = ud_.dataForKey(lastOutcomeKey)) {
        // An unreadable record leaves no last outcome.
        lastOutcome_ = LastScheduledCleanOutcome::decoded(std::string(data->begin(), data->end()));
    }
}

ScheduledCleaningRegistrar::~ScheduledCleaningRegistrar() = default;

ScheduledCleaningRegistrar& ScheduledCleaningRegistrar::shared() {
    auto& instance = sharedRegistrar();
    if (!instance) {
        instance = std::make_unique<ScheduledCleaningRegistrar>(
            ScheduledCleaningPreferenceStore::shared(), UserDefaults::standard());
    }
    return *instance;
}

bool ScheduledCleaningRegistrar::cleansOnActivation(
    const std::map<std::string, std::string>& environment) {
    if (TestHost::isActive(environment)) {
        return false;
    }
    auto preview = environment.find("XCODE_RUNNING_FOR_PREVIEWS");
    // Only the exact value "1" blocks cleaning; a missing variable or other text allows it.
    return preview == environment.end() || preview->second != "1";
}

// Decides in finishSchedule whether the attempt is retried later or the schedule moves on.
bool ScheduledCleaningRegistrar::isFailedAttempt(const ScheduledCleaningSummary& summary) {
    return summary.failed || summary.removedNothingButFailed();
}

void ScheduledCleaningRegistrar::attach(Store store) {
    store_ = std::move(store);
    // Re-arms at each attach, so the timer follows the current preferences even if none changes
    // afterwards.
    tasks_.spawn(applyScheduleFromPrefs());
    observePrefsChanges();
}

void ScheduledCleaningRegistrar::detachStore() {
    store_.reset();
}

void ScheduledCleaningRegistrar::observePrefsChanges() {
    // A second attach keeps the first subscription; two would re-arm twice for each change.
    if (prefsObserver_) {
        return;
    }
    prefsObserver_ = prefs_.observePrefsChanged([this] { prefsDidChange(); });
}

// Notices also arrive when nothing changed, so only the step from off to on may restart the
// schedule. Otherwise a new frequency or a repeated "on" would push the next clean back.
void ScheduledCleaningRegistrar::prefsDidChange() {
    // Turning scheduling on starts the schedule now: the first clean comes
    // due one interval later.
    if (prefs_.isEnabled() && !wasEnabled_) {
        prefs_.restartSchedule(effects_.now());
    }
    wasEnabled_ = prefs_.isEnabled();
    tasks_.spawn(performRearm());
}

void ScheduledCleaningRegistrar::observeAppActivation(AppActivationCenter& center,
                                                      std::function<bool()> quitsOnItsOwn) {
    // Later calls are ignored along with their quitsOnItsOwn.
    if (activationObserver_) {
        return;
    }
    quitsOnItsOwn_ = std::move(quitsOnItsOwn);
    activationObserver_ = center.observe([this] { tasks_.spawn(sweepAfterActivation()); });
}

MainTask<void> ScheduledCleaningRegistrar::sweepAfterActivation() {
    // Checked at every activation, so a sweep can begin in the same run in which onboarding is
    // completed.
    if (FirstRunGate::hasCompletedOnboarding(ud_) && !quitsOnItsOwn_()) {
        co_await runGracefulActivationSweepIfPastDue(effects_.now());
    }
}

MainTask<void> ScheduledCleaningRegistrar::applyScheduleFromPrefs() {
    // Done before the enabled check, so that turning the schedule off also clears its reminder.
    effects_.removePending(reminderIdentifier);
    if (!prefs_.isEnabled()) {
        co_return;
    }
    effects_.requestAuthorization();
    const Date now = effects_.now();
    ReminderRequest request = reminderContent();
    const Date fire = nextCleanDate(now);
    // An overdue clean gives a difference of 0, which is raised to the minimum delay; the fire
    // date is then derived from the raised value so that the two agree.
    request.fireAfterSeconds = std::max(Seconds(fire - now).count(), minimumReminderDelaySeconds);
    request.fireDate = later(now, request.fireAfterSeconds);
    if (auto error = effects_.add(request)) {
        effects_.printLine("ScheduledCleaningRegistrar: repeating notification schedule failed — " +
                           *error);
    }
}

// The date the interval counts from: the later of the schedule's start and the last completed
// sweep. Started on day 0 and swept on day 31, a monthly schedule counts from day 31 and comes due
// on day 61. This is not a pure query, as it may store a new start date.
ScheduledCleaningRegistrar::Date ScheduledCleaningRegistrar::scheduleAnchor(Date referenceDate) {
    auto enabledAt = prefs_.enabledAt();
    if (enabledAt && *enabledAt > referenceDate) {
        // The clock was set back.
        prefs_.restartSchedule(referenceDate);
        enabledAt = referenceDate;
    }
    const auto graceSweep = currentLastGraceSweepDate();
    if (enabledAt && graceSweep) {
        return std::max(*enabledAt, *graceSweep);
    }
    if (enabledAt) {
        return *enabledAt;
    }
    if (graceSweep) {
        return *graceSweep;
    }
    // A schedule that never started: it starts now, so it comes due one
    // interval later instead of drifting ahead with every look.
    if (prefs_.isEnabled()) {
        prefs_.restartSchedule(referenceDate);
    }
    return referenceDate;
}

ScheduledCleaningRegistrar::Date ScheduledCleaningRegistrar::dueDate(Date referenceDate) {
    const Date base = later(scheduleAnchor(referenceDate), prefs_.effectiveRepeatIntervalSeconds());
    // A failed attempt can only postpone: the result is the later of the regular date and the
    // failure plus the retry delay.
    const auto failed = lastFailedAttemptDate();
    if (!failed) {
        return base;
    }
    const Date retry = later(*failed, retryDelaySeconds);
    return retry >= base ? retry : base;
}

// Never earlier than the reference date, so an overdue clean counts as due at that moment.
ScheduledCleaningRegistrar::Date ScheduledCleaningRegistrar::nextCleanDate(Date referenceDate) {
    const Date due = dueDate(referenceDate);
    return due < referenceDate ? referenceDate : due;
}

MainTask<void> ScheduledCleaningRegistrar::runGracefulActivationSweepIfPastDue(Date referenceDate) {
    // A caller that arrives during a sweep waits for its end instead of starting another.
    if (isSweepRunning_) {
        MainFuture<ScheduledCleaningSummary> waiter;
        sweepWaiters_.push_back(waiter);
        co_await waiter;
        co_return;
    }
    if (!prefs_.isEnabled()) {
        co_return;
    }
    if (!overrides_.performClean && !store_) {
        co_return;
    }
    // Being due exactly at the reference date is enough to go on.
    if (referenceDate < dueDate(referenceDate)) {
        co_return;
    }
    // Nothing is recorded here, so the clean stays due and a later activation tries again.
    if (isReviewingOrCleaning()) {
        co_return;
    }
    // Set before the first suspension below; a second activation could otherwise pass the checks
    // while the clean is awaited.
    isSweepRunning_ = true;
    const ScheduledCleaningSummary summary = co_await performClean();
    // Awaited before the waiters are released, so they resume with the dates stored and, after a
    // successful clean, the reminder re-armed.
    co_await finishSchedule(summary, referenceDate);
    finishSweep(summary);
}

// An override decides alone, even when a store is attached.
bool ScheduledCleaningRegistrar::isReviewingOrCleaning() const {
    if (overrides_.isReviewingOrCleaning) {
        return overrides_.isReviewingOrCleaning();
    }
    return store_ && store_->isReviewingOrCleaning && store_->isReviewingOrCleaning();
}

MainTask<ScheduledCleaningSummary> ScheduledCleaningRegistrar::performClean() {
    if (overrides_.performClean) {
        co_return co_await overrides_.performClean();
    }
    if (!store_ || !store_->performScheduledClean) {
        co_return ScheduledCleaningSummary{};
    }
    co_return co_await store_->performScheduledClean(prefs_);
}

// Shared by preference changes and finished sweeps, so an override replaces the re-arm for both.
MainTask<void> ScheduledCleaningRegistrar::performRearm() {
    if (overrides_.rearm) {
        co_await overrides_.rearm();
        co_return;
    }
    co_await applyScheduleFromPrefs();
}

MainTask<void> ScheduledCleaningRegistrar::finishSchedule(ScheduledCleaningSummary summary,
                                                          Date at) {
    // No clean of its own took place, so the stored dates stay and the schedule remains due.
    if (summary.skippedForAnotherClean) {
        co_return;
    }
    if (isFailedAttempt(summary)) {
        // Only the failure date moves. The last sweep date stays, so the clean remains owed and
        // dueDate adds the retry delay.
        ud_.setDate(lastFailedAttemptKey, at);
        co_return;
    }
    // Success ends the retry delay, which could otherwise still hold back the next due date.
    ud_.removeObject(lastFailedAttemptKey);
    // This is the sweep's reference date, taken before the clean, so a long clean does not shift
    // the next interval. It must be stored before the re-arm, which reads it through
    // scheduleAnchor.
    ud_.setDate(lastGraceSweepKey, at);
    recordOutcome(summary, at);
    co_await performRearm();
}

// Memory and defaults are both updated before the notice, so observers find the new outcome in
// either place.
void ScheduledCleaningRegistrar::recordOutcome(const ScheduledCleaningSummary& summary, Date at) {
    lastOutcome_ = LastScheduledCleanOutcome{at, summary.bytesMovedToTrash, summary.deletedCount,
                                             summary.recordingFailure};
    const std::string json = lastOutcome_->encoded();
    ud_.setData(lastOutcomeKey, std::vector<std::uint8_t>(json.begin(), json.end()));
    outcomeChanged_.notify();
}

void ScheduledCleaningRegistrar::finishSweep(const ScheduledCleaningSummary& summary) {
    // The flag is cleared and the list emptied before anyone is released. A waiter that resumes at
    // once can then start a new sweep, and callers queuing for that one do not alter the list
    // being walked.
    isSweepRunning_ = false;
    auto waiters = std::exchange(sweepWaiters_, {});
    for (const auto& waiter : waiters) {
        waiter.set(summary);
    }
}

std::optional<ScheduledCleaningRegistrar::Date>
ScheduledCleaningRegistrar::currentLastGraceSweepDate() const {
    return ud_.dateForKey(lastGraceSweepKey);
}

std::optional<ScheduledCleaningRegistrar::Date> ScheduledCleaningRegistrar::lastFailedAttemptDate()
    const {
    return ud_.dateForKey(lastFailedAttemptKey);
}

Subscription ScheduledCleaningRegistrar::subscribe(std::function<void()> callback) {
    return outcomeChanged_.subscribe(std::move(callback));
}

}  // namespace vorlo

#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/Scheduling/ScheduledCleaningPreferences.hpp"
#include "platform/Subscription/ObserverList.hpp"

namespace vorlo {

class UserDefaults;

// The user's choice of cleaning safe items on a schedule, and how often. The
// values are read from the defaults once, at construction; every assignment
// writes its key at once and announces the change ("prefs changed") to the
// observers, also when the value did not change, so the registrar re-arms its
// reminder. Keys: "scheduledClean.enabled" (Bool), "scheduledClean.frequency"
// ("weekly", "monthly", "quarterly", "custom"), "scheduledClean.customInterval.amount"
// (1...365), "scheduledClean.customInterval.unit" ("day", "week", "month") and
// "scheduledClean.enabledAt" (the date the schedule counts from). Main actor only.
class ScheduledCleaningPreferenceStore {
  public:
    using Date = std::chrono::system_clock::time_point;

    static constexpr const char* enabledKey = "scheduledClean.enabled";
    static constexpr const char* frequencyKey = "scheduledClean.frequency";
    static constexpr const char* customAmountKey = "scheduledClean.customInterval.amount";
    static constexpr const char* customUnitKey = "scheduledClean.customInterval.unit";
    static constexpr const char* enabledAtKey = "scheduledClean.enabledAt";

    explicit ScheduledCleaningPreferenceStore(UserDefaults& userDefaults);
    ScheduledCleaningPreferenceStore(const ScheduledCleaningPreferenceStore&) = delete;
    ScheduledCleaningPreferenceStore& operator=(const ScheduledCleaningPreferenceStore&) = delete;

    // The app's one instance, over the standard defaults, made on first use.
    static ScheduledCleaningPreferenceStore& shared();

    bool isEnabled() const { return isEnabled_; }
    ScheduledCleaningFrequency frequency() const { return frequency_; }
    std::int64_t customIntervalAmount() const { return customIntervalAmount_; }
    CustomCleaningIntervalUnit customIntervalUnit() const { return customIntervalUnit_; }

    void setEnabled(bool enabled);
    void setFrequency(ScheduledCleaningFrequency frequency);
    // Kept within 1...365: a value outside is published, then corrected (two
    // change notices).
    void setCustomIntervalAmount(std::int64_t amount);
    void setCustomIntervalUnit(CustomCleaningIntervalUnit unit);

    // The stored start date; read on every access (nothing when the key holds
    // no date).
    std::optional<Date> enabledAt() const;
    // Stores a new start date, silently.
    void restartSchedule(Date at);
    // The time between two scheduled cleans.
    double effectiveRepeatIntervalSeconds() const;

    // `handler` runs after every assignment (the "prefs changed" notice),
    // until the returned token is dropped.
    Subscription observePrefsChanged(std::function<void()> handler);

    static std::int64_t clampedAmount(std::int64_t amount);

  private:
    UserDefaults& ud_;
    bool isEnabled_ = false;
    ScheduledCleaningFrequency frequency_ = ScheduledCleaningFrequency::monthly;
    std::int64_t customIntervalAmount_ = 2;
    CustomCleaningIntervalUnit customIntervalUnit_ = CustomCleaningIntervalUnit::week;
    ObserverList<> prefsChanged_;
};

}  // namespace vorlo

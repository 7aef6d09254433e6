/*
 * Keeps the scheduling choices in memory and mirrors each assignment to the defaults. The setters
 * change the field and its key first and notify last, so an observer that reads back sees the new
 * state. The start date is the exception: it has no field here and changes without a notice. The
 * shared instance is made on demand and can be dropped through the process-cache hook, after which
 * references to it must no longer be used.
 */
#include "core/Scheduling/ScheduledCleaningPreferenceStore.hpp"

#include <nlohmann/json.hpp>

#include "core/Utilities/ProcessCaches.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {
namespace {

std::unique_ptr<ScheduledCleaningPreferenceStore>& sharedPreferenceStore() {
    static std::unique_ptr<ScheduledCleaningPreferenceStore> instance;
    return instance;
}

const ProcessCaches::Registration forgetScheduledPreferences("the scheduled-cleaning preferences",
                                                             [] {
                                                                 sharedPreferenceStore().reset();
                                                             });

}  // namespace

ScheduledCleaningPreferenceStore::ScheduledCleaningPreferenceStore(UserDefaults& userDefaults)
    : ud_(userDefaults) {
    // Registered before the reads below, which rely on these values when the user has stored none.
    ud_.registerDefaults({{enabledKey, false},
                          {frequencyKey, "monthly"},
                          {customAmountKey, 2},
                          {customUnitKey, "week"}});
    isEnabled_ = ud_.boolForKey(enabledKey);
    // A name that matches no frequency falls back to monthly; the stored text is left as it is.
    frequency_ = scheduledCleaningFrequencyFromRawValue(ud_.stringForKey(frequencyKey).value_or(""))
                     .value_or(ScheduledCleaningFrequency::monthly);
    // A stored 500 is used as 365, but the key keeps 500 until the next assignment.
    customIntervalAmount_ = clampedAmount(ud_.integerForKey(customAmountKey));
    customIntervalUnit_ =
        customCleaningIntervalUnitFromRawValue(ud_.stringForKey(customUnitKey).value_or(""))
            .value_or(CustomCleaningIntervalUnit::week);
}

ScheduledCleaningPreferenceStore& ScheduledCleaningPreferenceStore::shared() {
    auto& instance = sharedPreferenceStore();
    if (!instance) {
        instance = std::make_unique<ScheduledCleaningPreferenceStore>(UserDefaults::standard());
    }
    return *instance;
}

// Everything below 2 gives 1, so zero and negative amounts cannot make an interval of no length.
std::int64_t ScheduledCleaningPreferenceStore::clampedAmount(std::int64_t amount) {
    if (amount < 2) {
        return 1;
    }
    return amount > 365 ? 365 : amount;
}

void ScheduledCleaningPreferenceStore::setEnabled(bool enabled) {
    isEnabled_ = enabled;
    ud_.setBool(enabledKey, enabled);
    prefsChanged_.notify();
}

void ScheduledCleaningPreferenceStore::setFrequency(ScheduledCleaningFrequency frequency) {
    frequency_ = frequency;
    ud_.setString(frequencyKey, std::string(rawValue(frequency)));
    prefsChanged_.notify();
}

void ScheduledCleaningPreferenceStore::setCustomIntervalAmount(std::int64_t amount) {
    customIntervalAmount_ = amount;
    const std::int64_t clamped = clampedAmount(amount);
    if (clamped != customIntervalAmount_) {
        // For 400, the inner call stores 365 and notifies, then the outer one stores 365 again and
        // notifies, so both notices find the corrected amount. The recursion ends there because a
        // clamped value clamps to itself.
        setCustomIntervalAmount(clamped);
    }
    ud_.setInteger(customAmountKey, customIntervalAmount_);
    prefsChanged_.notify();
}

void ScheduledCleaningPreferenceStore::setCustomIntervalUnit(CustomCleaningIntervalUnit unit) {
    customIntervalUnit_ = unit;
    ud_.setString(customUnitKey, std::string(rawValue(unit)));
    prefsChanged_.notify();
}

std::optional<ScheduledCleaningPreferenceStore::Date> ScheduledCleaningPreferenceStore::enabledAt()
    const {
    return ud_.dateForKey(enabledAtKey);
}

void ScheduledCleaningPreferenceStore::restartSchedule(Date at) {
    // Without a notice, because the registrar calls this from inside its own preference observer
    // and would otherwise be run again.
    ud_.setDate(enabledAtKey, at);
}

// A custom choice of 2 weeks gives 2 × 604800 = 1209600 seconds.
double ScheduledCleaningPreferenceStore::effectiveRepeatIntervalSeconds() const {
    if (auto fixed = repeatIntervalSeconds(frequency_)) {
        return *fixed;
    }
    return static_cast<double>(customIntervalAmount_) * seconds(customIntervalUnit_);
}

Subscription ScheduledCleaningPreferenceStore::observePrefsChanged(std::function<void()> handler) {
    return prefsChanged_.subscribe(std::move(handler));
}

}  // namespace vorlo

/*
 * Checks how the cleaning preferences load from, and are written to, a defaults file in a
 * temporary folder. Loading replaces unknown or out-of-range values with usable ones, while
 * setters write through to the defaults and notify observers. Tests build a second store over the
 * same defaults to see what was really saved. The start date stands apart: it is read from the
 * defaults at each call and changes without a notice.
 */
#include <gtest/gtest.h>

#include "core/Scheduling/ScheduledCleaningPreferenceStore.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using PreferenceStore = ScheduledCleaningPreferenceStore;

class PreferenceStoreTest : public ::testing::Test {
  protected:
    testing::TempDir dir;
    // Declared after dir because its path comes from it; members are destroyed in reverse, so the
    // folder outlives the defaults.
    UserDefaults defaults{dir / "defaults.json"};
};

TEST_F(PreferenceStoreTest, AFreshDomainIsOffMonthlyAndTwoWeeksWithoutWritingAnything) {
    PreferenceStore store(defaults);
    EXPECT_FALSE(store.isEnabled());
    EXPECT_EQ(store.frequency(), ScheduledCleaningFrequency::monthly);
    EXPECT_EQ(store.customIntervalAmount(), 2);
    EXPECT_EQ(store.customIntervalUnit(), CustomCleaningIntervalUnit::week);
    // Thirty days of 86400 seconds. The custom amount of two weeks has no effect until the
    // frequency is custom.
    EXPECT_EQ(store.effectiveRepeatIntervalSeconds(), 2592000);
    // Reading the fallback values must not store them.
    EXPECT_TRUE(defaults.storedKeys().empty());
    store.setFrequency(ScheduledCleaningFrequency::custom);
    EXPECT_EQ(store.effectiveRepeatIntervalSeconds(), 2 * 604800);
}

TEST_F(PreferenceStoreTest, UnknownValuesLoadAsTheDefaultsAndStayStoredAsTheyWere) {
    defaults.setString(PreferenceStore::frequencyKey, "daily");
    defaults.setString(PreferenceStore::customUnitKey, "year");
    PreferenceStore store(defaults);
    EXPECT_EQ(store.frequency(), ScheduledCleaningFrequency::monthly);
    EXPECT_EQ(store.customIntervalUnit(), CustomCleaningIntervalUnit::week);
    EXPECT_EQ(defaults.stringForKey(PreferenceStore::frequencyKey), "daily");
    EXPECT_EQ(defaults.stringForKey(PreferenceStore::customUnitKey), "year");
    // Raw values are matched with their case, so the capital letter makes this one unknown.
    EXPECT_EQ(scheduledCleaningFrequencyFromRawValue("Weekly"), std::nullopt);
    EXPECT_EQ(rawValue(CustomCleaningIntervalUnit::month), "month");
}

TEST_F(PreferenceStoreTest, StoredAmountsLoadWithinOneToThreeHundredSixtyFive) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {{0, 1}, {-5, 1},    {1, 1},
                                                           {2, 2}, {365, 365}, {1000, 365}};
    for (const auto& [stored, loaded] : cases) {
        defaults.setInteger(PreferenceStore::customAmountKey, stored);
        // A new store for each case, so the amount comes from the value just written. 0 and -5 are
        // raised to 1, and 1000 is lowered to 365.
        EXPECT_EQ(PreferenceStore(defaults).customIntervalAmount(), loaded) << stored;
    }
}

TEST_F(PreferenceStoreTest, EveryAssignmentWritesAndAnnouncesAndAnAmountTooLargeIsCorrected) {
    PreferenceStore store(defaults);
    int notices = 0;
    auto token = store.observePrefsChanged([&] { ++notices; });

    store.setCustomIntervalAmount(400);
    EXPECT_EQ(store.customIntervalAmount(), 365);
    EXPECT_EQ(defaults.integerForKey(PreferenceStore::customAmountKey), 365);
    // One notice for the assignment of 400 and another for its correction to 365.
    EXPECT_EQ(notices, 2);

    store.setFrequency(ScheduledCleaningFrequency::monthly);
    store.setFrequency(ScheduledCleaningFrequency::monthly);
    EXPECT_EQ(defaults.stringForKey(PreferenceStore::frequencyKey), "monthly");
    // Setting the same frequency twice still announces twice, taking the count from 2 to 4.
    EXPECT_EQ(notices, 4);
    store.setEnabled(true);
    store.setCustomIntervalUnit(CustomCleaningIntervalUnit::day);
    EXPECT_TRUE(defaults.boolForKey(PreferenceStore::enabledKey));
    EXPECT_EQ(defaults.stringForKey(PreferenceStore::customUnitKey), "day");
    EXPECT_EQ(notices, 6);

    // A new store reads back what was written; a dropped token hears nothing.
    PreferenceStore again(defaults);
    EXPECT_TRUE(again.isEnabled());
    EXPECT_EQ(again.customIntervalAmount(), 365);
    token.reset();
    store.setEnabled(false);
    // The observer was dropped before this change, so the count stays at 6.
    EXPECT_EQ(notices, 6);
}

TEST_F(PreferenceStoreTest, TheStartDateIsReadEachTimeOnlyAsADateAndRestartedSilently) {
    PreferenceStore store(defaults);
    EXPECT_FALSE(store.enabledAt());
    defaults.setString(PreferenceStore::enabledAtKey, "2026-01-01");
    EXPECT_FALSE(store.enabledAt());
    // Neither a text that looks like a date nor a number is accepted. The store was built before
    // both writes, so each answer comes from the defaults as they are now.
    defaults.setInteger(PreferenceStore::enabledAtKey, 12);
    EXPECT_FALSE(store.enabledAt());

    int notices = 0;
    auto token = store.observePrefsChanged([&] { ++notices; });
    const auto date = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    store.restartSchedule(date);
    EXPECT_EQ(store.enabledAt(), date);
    // Restarting saves the date without telling observers, unlike the setters above.
    EXPECT_EQ(notices, 0);
}

}  // namespace
}  // namespace vorlo

/*
 * Maps stored filter numbers to size and age thresholds and gives each threshold its translated
 * texts. An enum's value is the number itself, so a cast converts one way and a search through
 * allCases() the other. current() reads UserDefaults through that search, so a number with no case
 * falls back to 100 MB or any time. registerDefaults() tries to carry an older size over before it
 * registers those same fallbacks.
 */
#include "core/LargeFiles/LargeFileFilters.hpp"

#include "platform/Bundle/Bundle.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

namespace LargeFileSizeThresholds {

// A size missing from this list is rejected by fromRawValue(), and so by current() and
// registerDefaults(), even if the enum has it.
const std::vector<LargeFileSizeThreshold>& allCases() {
    static const std::vector<LargeFileSizeThreshold> all = {
        LargeFileSizeThreshold::mb5,   LargeFileSizeThreshold::mb50,  LargeFileSizeThreshold::mb100,
        LargeFileSizeThreshold::mb250, LargeFileSizeThreshold::mb500, LargeFileSizeThreshold::gb1};
    return all;
}

std::optional<LargeFileSizeThreshold> fromRawValue(std::int64_t megabytes) {
    for (auto threshold : allCases()) {
        if (static_cast<std::int64_t>(threshold) == megabytes) {
            return threshold;
        }
    }
    return std::nullopt;
}

// The raw value is widened to 64 bits before it is multiplied by 1024 × 1024: mb5 gives 5,242,880
// bytes, and gb1, with raw value 1024, gives 1,073,741,824.
std::int64_t bytes(LargeFileSizeThreshold threshold) {
    return static_cast<std::int64_t>(threshold) * 1'048'576;
}

std::string label(LargeFileSizeThreshold threshold) {
    // The general form below would read "1024 MB" for this case.
    if (threshold == LargeFileSizeThreshold::gb1) {
        return Bundle::localizedString("1 GB");
    }
    // The number is part of the text looked up, so each size is a string of its own to translate.
    return Bundle::localizedString(std::to_string(static_cast<int>(threshold)) + " MB");
}

std::string menuButtonLabel(LargeFileSizeThreshold threshold) {
    return Bundle::localizedString("Larger than ") + label(threshold);
}

LargeFileSizeThreshold current(const UserDefaults& defaults) {
    return fromRawValue(defaults.integerForKey(LargeFileFilterDefaults::kSizeKey))
        .value_or(LargeFileSizeThreshold::mb100);
}

}  // namespace LargeFileSizeThresholds

namespace LargeFileAgeThresholds {

const std::vector<LargeFileAgeThreshold>& allCases() {
    static const std::vector<LargeFileAgeThreshold> all = {
        LargeFileAgeThreshold::anyTime, LargeFileAgeThreshold::oneMonth,
        LargeFileAgeThreshold::months3, LargeFileAgeThreshold::months6,
        LargeFileAgeThreshold::year1};
    return all;
}

std::optional<LargeFileAgeThreshold> fromRawValue(std::int64_t days) {
    for (auto threshold : allCases()) {
        if (static_cast<std::int64_t>(threshold) == days) {
            return threshold;
        }
    }
    return std::nullopt;
}

int days(LargeFileAgeThreshold threshold) {
    return static_cast<int>(threshold);
}

std::string label(LargeFileAgeThreshold threshold) {
    switch (threshold) {
        case LargeFileAgeThreshold::anyTime:
            return Bundle::localizedString("Any time");
        case LargeFileAgeThreshold::oneMonth:
            return Bundle::localizedString("Over 1 month ago");
        case LargeFileAgeThreshold::months3:
            return Bundle::localizedString("Over 3 months ago");
        case LargeFileAgeThreshold::months6:
            return Bundle::localizedString("Over 6 months ago");
        case LargeFileAgeThreshold::year1:
            return Bundle::localizedString("Over 1 year ago");
    }
    return {};
}

// The prefix and the label are looked up separately and then joined, so the prefix comes first in
// every language.
std::string menuButtonLabel(LargeFileAgeThreshold threshold) {
    return Bundle::localizedString("Last used: ") + label(threshold);
}

std::optional<std::string> rowSpan(LargeFileAgeThreshold threshold) {
    switch (threshold) {
        case LargeFileAgeThreshold::anyTime:
            return std::nullopt;
        case LargeFileAgeThreshold::oneMonth:
            return Bundle::localizedString("a month");
        case LargeFileAgeThreshold::months3:
            return Bundle::localizedString("3 months");
        case LargeFileAgeThreshold::months6:
            return Bundle::localizedString("6 months");
        case LargeFileAgeThreshold::year1:
            return Bundle::localizedString("a year");
    }
    return std::nullopt;
}

LargeFileAgeThreshold current(const UserDefaults& defaults) {
    return fromRawValue(defaults.integerForKey(LargeFileFilterDefaults::kLastUsedKey))
        .value_or(LargeFileAgeThreshold::anyTime);
}

}  // namespace LargeFileAgeThresholds

namespace LargeFileFilterDefaults {

void registerDefaults(UserDefaults& defaults) {
    // The older size is taken only while the new key has no value, so a size already stored is not
    // overwritten. This test must come before the registration below, which supplies a value for
    // the same key.
    if (!defaults.object(kSizeKey) && defaults.object(kLegacySizeKey)) {
        const std::int64_t legacy = defaults.integerForKey(kLegacySizeKey);
        // An older 250 is copied; an older 200 matches no threshold and is dropped in favour of
        // the registered 100.
        if (LargeFileSizeThresholds::fromRawValue(legacy)) {
            defaults.setInteger(kSizeKey, legacy);
        }
    }
    defaults.registerDefaults({{kSizeKey, 100}, {kLastUsedKey, 0}});
}

void removeLegacyCategory(UserDefaults& defaults) {
    defaults.removeObject(kLegacyCategoryKey);
}

}  // namespace LargeFileFilterDefaults

}  // namespace vorlo

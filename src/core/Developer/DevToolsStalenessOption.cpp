/*
 * Turns a stored number of days into a staleness threshold, falling back to 180 when no option
 * matches.
 */
#include "core/Developer/DevToolsStalenessOption.hpp"

#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

std::optional<DevToolsStalenessOption> devToolsStalenessOptionFromRawValue(std::int64_t days) {
    for (auto option : allDevToolsStalenessOptions) {
        if (rawValue(option) == days) {
            return option;
        }
    }
    return std::nullopt;
}

int devToolsStalenessThresholdDays(const UserDefaults& userDefaults) {
    constexpr int fallback = 180;
    // Tested separately because 0 is a valid option: a stored 0 must give 0, while a missing value
    // must give 180.
    if (!userDefaults.object(kDevToolsStalenessThresholdKey)) {
        return fallback;
    }
    const auto option = devToolsStalenessOptionFromRawValue(
        userDefaults.integerForKey(kDevToolsStalenessThresholdKey));
    return option ? rawValue(*option) : fallback;
}

}  // namespace vorlo

#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace vorlo {

class UserDefaults;

// How many days without activity make a project or a leftover stale. The raw
// value is the number of days; 0 turns the threshold off.
enum class DevToolsStalenessOption : int {
    days30 = 30,
    days90 = 90,
    days180 = 180,
    days365 = 365,
    days730 = 730,
    days0 = 0,
};

// The user-defaults key holding the raw value (days, not the case's position).
inline constexpr const char* kDevToolsStalenessThresholdKey = "devTools.stalenessThreshold";

// Every option, in declaration order.
inline constexpr std::array<DevToolsStalenessOption, 6> allDevToolsStalenessOptions = {
    DevToolsStalenessOption::days30,  DevToolsStalenessOption::days90,
    DevToolsStalenessOption::days180, DevToolsStalenessOption::days365,
    DevToolsStalenessOption::days730, DevToolsStalenessOption::days0};

inline int rawValue(DevToolsStalenessOption option) {
    return static_cast<int>(option);
}
// The option with exactly that many days; nothing for any other number.
std::optional<DevToolsStalenessOption> devToolsStalenessOptionFromRawValue(std::int64_t days);

// The threshold in days as the user defaults hold it, read afresh on every
// call: 180 when nothing is stored or the stored number is no option's raw
// value; a stored value that is not a number reads as 0.
int devToolsStalenessThresholdDays(const UserDefaults& userDefaults);

}  // namespace vorlo

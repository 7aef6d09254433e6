#include "core/Utilities/TimeTagline.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/Bundle/Bundle.hpp"

namespace vorlo::TimeTagline {

std::string timeText(double seconds) {
    if (!(seconds >= 1)) {
        // Also a duration that is not a number: it reads as the shortest text.
        char number[32];
        std::snprintf(number, sizeof number, "%.1f", std::fmax(seconds, 0.1));
        // The translation keeps the number's place as "%.1f"; the number is put
        // in as text so a translation can never act as a format of its own.
        std::string text = Bundle::localizedString("%.1f seconds");
        if (auto at = text.find("%.1f"); at != std::string::npos) {
            text.replace(at, 4, number);
        }
        return text;
    }
    // Rounded half away from zero; kept within range for absurd durations.
    double rounded = std::round(seconds);
    std::int64_t n =
        rounded >= 9.0e18 ? INT64_C(9000000000000000000) : static_cast<std::int64_t>(rounded);
    if (n > 59) {
        return Bundle::localizedFormat("%lldm %llds",
                                       {std::to_string(n / 60), std::to_string(n % 60)});
    }
    if (n == 1) {
        return Bundle::localizedString("1 second");
    }
    return Bundle::localizedFormat("%lld seconds", {std::to_string(n)});
}

}  // namespace vorlo::TimeTagline

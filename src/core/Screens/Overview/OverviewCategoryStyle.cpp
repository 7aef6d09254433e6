/*
 * Gives each category its fixed name, symbol and colours, tells which ones are marked for review,
 * and formats a share as a percentage. The functions hold no state and can be called in any order;
 * tileColor() falls back on color().
 */
#include "core/Screens/Overview/OverviewCategoryStyle.hpp"

#include <cstdio>

#include "platform/Bundle/Bundle.hpp"

namespace vorlo::OverviewCategoryStyle {

std::string name(OverviewCategory category) {
    switch (category) {
        case OverviewCategory::appCaches:
            return Bundle::localizedString("App Caches");
        case OverviewCategory::devTools:
            return Bundle::localizedString("Developer Tools");
        case OverviewCategory::largeFiles:
            return Bundle::localizedString("Large Files");
        case OverviewCategory::apps:
            return Bundle::localizedString("Installed apps");
        case OverviewCategory::leftovers:
            // Leftovers take the return below the switch, so the function has a result on every
            // path; symbol() is built the same way.
            break;
    }
    return Bundle::localizedString("Leftovers from deleted apps");
}

std::string symbol(OverviewCategory category) {
    switch (category) {
        case OverviewCategory::appCaches:
            return "internaldrive.fill";
        case OverviewCategory::devTools:
            return "hammer.fill";
        case OverviewCategory::largeFiles:
            return "doc.fill";
        case OverviewCategory::apps:
            return "square.grid.2x2.fill";
        case OverviewCategory::leftovers:
            break;
    }
    return "shippingbox.fill";
}

std::string tileColor(OverviewCategory category) {
    switch (category) {
        case OverviewCategory::appCaches:
            return "appCachesTile";
        case OverviewCategory::devTools:
            return "devToolsTile";
        case OverviewCategory::leftovers:
            return "leftoversTile";
        // These two have no tile colour of their own and use the category's general one.
        case OverviewCategory::largeFiles:
        case OverviewCategory::apps:
            break;
    }
    return color(category);
}

std::string color(OverviewCategory category) {
    // The colour's name is the category's raw value, so changing that value changes the name
    // returned here.
    return std::string(rawValue(category));
}

bool isReview(OverviewCategory category) {
    return category == OverviewCategory::largeFiles || category == OverviewCategory::apps ||
           category == OverviewCategory::leftovers;
}

std::string shareText(double share) {
    // Written as a negation so that NaN, which fails every comparison, also ends as "0%", together
    // with zero and negative shares.
    if (!(share > 0)) {
        return "0%";
    }
    // Shares are fractions of 1. A share of 0.0004 would print as "0.0%", as if there were
    // nothing; 0.001 is the first to be printed, as "0.1%".
    if (share < 0.001) {
        return "<0.1%";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", share * 100);
    return text;
}

}  // namespace vorlo::OverviewCategoryStyle

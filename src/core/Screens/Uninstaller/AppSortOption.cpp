/*
 * Defines the app orders: their raw names, menu texts, comparison rules and the sort itself. Names
 * are compared through keys from makeSortKey, so sorted(), appNameSortsBefore() and both forms of
 * usedMoreRecently() share one name rule. The name and recently-used sorts order a list of
 * prebuilt keys and then move the apps into place, while the size sorts compare the apps directly.
 * No state is kept between calls, and activityLabel() takes the current time from its caller.
 */
#include "core/Screens/Uninstaller/AppSortOption.hpp"

#include <algorithm>

#include "core/Screens/Lists/SortOption.hpp"
#include "core/Utilities/RelativeDateText.hpp"
#include "core/Utilities/TextFolding.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

std::string_view rawValue(AppSortOption option) {
    switch (option) {
        case AppSortOption::largest:
            return "largest";
        case AppSortOption::smallest:
            return "smallest";
        case AppSortOption::nameAZ:
            return "nameAZ";
        case AppSortOption::recentlyUsed:
            break;
    }
    return "recentlyUsed";
}

std::optional<AppSortOption> appSortOptionFromRawValue(std::string_view raw) {
    // Parsing compares against rawValue(), so the spelling lives in one place. The match is exact:
    // "nameAZ" is found, "nameaz" gives nothing. An option left out of allAppSortOptions could be
    // written but not read back.
    for (AppSortOption option : allAppSortOptions) {
        if (rawValue(option) == raw) {
            return option;
        }
    }
    return std::nullopt;
}

std::string displayName(AppSortOption option) {
    switch (option) {
        case AppSortOption::largest:
            return Bundle::localizedString("Size (largest first)");
        case AppSortOption::smallest:
            return Bundle::localizedString("Size (smallest first)");
        case AppSortOption::nameAZ:
            return Bundle::localizedString("Name (A to Z)");
        case AppSortOption::recentlyUsed:
            break;
    }
    return Bundle::localizedString("Recently used");
}

std::string shortDisplayName(AppSortOption option) {
    switch (option) {
        case AppSortOption::largest:
            return Bundle::localizedString("Largest");
        case AppSortOption::smallest:
            return Bundle::localizedString("Smallest");
        case AppSortOption::nameAZ:
            return Bundle::localizedString("Name");
        case AppSortOption::recentlyUsed:
            break;
    }
    return Bundle::localizedString("Used");
}

bool needsFullMeasurement(AppSortOption option) {
    return option == AppSortOption::largest || option == AppSortOption::smallest;
}

bool appNameSortsBefore(std::string_view a, std::string_view b) {
    // Both keys get the same size (0) and the same empty date, so only the names can tell them
    // apart.
    return sortsBefore(makeSortKey(SortOption::nameAZ, 0, {}, a),
                       makeSortKey(SortOption::nameAZ, 0, {}, b), SortOption::nameAZ);
}

std::optional<std::string> activityLabel(AppSortOption option, const InstalledApp& app,
                                         std::chrono::system_clock::time_point now) {
    if (option != AppSortOption::recentlyUsed) {
        return std::nullopt;
    }
    if (!app.lastOpened) {
        return Bundle::localizedString("Not opened");
    }
    std::string relative = relativeDateText(*app.lastOpened, now);
    if (!relative.empty()) {
        // The first character lower-cased, the rest as it is.
        std::size_t length = 1;
        // Steps over UTF-8 continuation bytes (10xxxxxx) so that a multi-byte first letter is not
        // cut in half. For "É", bytes C3 89, 0x89 & 0xC0 is 0x80, so length becomes 2; for "T" it
        // stays 1.
        while (length < relative.size() && (relative[length] & 0xC0) == 0x80) {
            ++length;
        }
        relative = TextFolding::lowercased(relative.substr(0, length)) + relative.substr(length);
    }
    return Bundle::localizedFormat("Opened %@", {relative});
}

namespace {

// What an app is ordered by under the name and recently-used sorts: its name
// folded once (not once per comparison) and its last use.
struct AppOrderKey {
    SortKey name;
    std::optional<std::chrono::system_clock::time_point> lastOpened;
};

bool usedMoreRecently(const AppOrderKey& a, const AppOrderKey& b) {
    // Equal dates fall through to the name, as two missing dates do. Returning true for a tie
    // would break the strict ordering that the sort algorithms require.
    if (a.lastOpened && b.lastOpened && *a.lastOpened != *b.lastOpened) {
        return *a.lastOpened > *b.lastOpened;
    }
    // Here exactly one app has a date, and it goes first whichever side it is on.
    if (a.lastOpened.has_value() != b.lastOpened.has_value()) {
        return a.lastOpened.has_value();
    }
    return sortsBefore(a.name, b.name, SortOption::nameAZ);
}

// `apps` stably ordered by `before` over each app's key, computed once per
// app; each app moves once.
template <class Before>
std::vector<InstalledApp> sortedByKey(std::vector<InstalledApp> apps, Before before) {
    std::vector<std::pair<AppOrderKey, std::size_t>> keys;
    keys.reserve(apps.size());
    for (std::size_t index = 0; index < apps.size(); ++index) {
        // The index remembers where the app sits in `apps`, because the keys are reordered while
        // `apps` stays put until the sort is done.
        keys.push_back(
            {{makeSortKey(SortOption::nameAZ, 0, {}, apps[index].name), apps[index].lastOpened},
             index});
    }
    // Stability keeps apps with equivalent keys in the order they came in, so a refresh with the
    // same input doesn't shuffle them.
    std::ranges::stable_sort(
        keys, [&](const auto& a, const auto& b) { return before(a.first, b.first); });
    std::vector<InstalledApp> result;
    result.reserve(apps.size());
    for (const auto& key : keys) {
        // Moving is fine only because each index occurs once in `keys` and the comparisons are
        // over; a repeated index would read a moved-from app.
        result.push_back(std::move(apps[key.second]));
    }
    return result;
}

}  // namespace

bool usedMoreRecently(const std::optional<std::chrono::system_clock::time_point>& a,
                      const std::optional<std::chrono::system_clock::time_point>& b,
                      std::string_view aName, std::string_view bName) {
    return usedMoreRecently(AppOrderKey{makeSortKey(SortOption::nameAZ, 0, {}, aName), a},
                            AppOrderKey{makeSortKey(SortOption::nameAZ, 0, {}, bName), b});
}

std::vector<InstalledApp> sorted(AppSortOption option, std::vector<InstalledApp> apps) {
    switch (option) {
        case AppSortOption::largest:
            std::ranges::stable_sort(apps, [](const auto& a, const auto& b) {
                // Strict on purpose: with >=, two apps of the same size would each go before the
                // other, which is no valid ordering.
                return a.bundleSizeBytes > b.bundleSizeBytes;
            });
            break;
        case AppSortOption::smallest:
            std::ranges::stable_sort(apps, [](const auto& a, const auto& b) {
                return a.bundleSizeBytes < b.bundleSizeBytes;
            });
            break;
        case AppSortOption::nameAZ:
            // The keyed sorts return directly; the size sorts work in place and leave through the
            // return after the switch.
            return sortedByKey(std::move(apps), [](const AppOrderKey& a, const AppOrderKey& b) {
                return sortsBefore(a.name, b.name, SortOption::nameAZ);
            });
        case AppSortOption::recentlyUsed:
            return sortedByKey(std::move(apps), [](const AppOrderKey& a, const AppOrderKey& b) {
                return usedMoreRecently(a, b);
            });
    }
    return apps;
}

}  // namespace vorlo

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
    return sortsBefore(makeSortKey(SortOption::nameAZ, 0, {}, a),
                       makeSortKey(SortOption::nameAZ, 0, {}, b), SortOption::nameAZ);
}

bool usedMoreRecently(const std::optional<std::chrono::system_clock::time_point>& a,
                      const std::optional<std::chrono::system_clock::time_point>& b,
                      std::string_view aName, std::string_view bName) {
    if (a && b && *a != *b) {
        return *a > *b;
    }
    if (a.has_value() != b.has_value()) {
        return a.has_value();
    }
    return appNameSortsBefore(aName, bName);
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
        while (length < relative.size() && (relative[length] & 0xC0) == 0x80) {
            ++length;
        }
        relative = TextFolding::lowercased(relative.substr(0, length)) + relative.substr(length);
    }
    return Bundle::localizedFormat("Opened %@", {relative});
}

std::vector<InstalledApp> sorted(AppSortOption option, std::vector<InstalledApp> apps) {
    switch (option) {
        case AppSortOption::largest:
            std::ranges::stable_sort(apps, [](const auto& a, const auto& b) {
                return a.bundleSizeBytes > b.bundleSizeBytes;
            });
            break;
        case AppSortOption::smallest:
            std::ranges::stable_sort(apps, [](const auto& a, const auto& b) {
                return a.bundleSizeBytes < b.bundleSizeBytes;
            });
            break;
        case AppSortOption::nameAZ:
            std::ranges::stable_sort(apps, [](const auto& a, const auto& b) {
                return appNameSortsBefore(a.name, b.name);
            });
            break;
        case AppSortOption::recentlyUsed:
            std::ranges::stable_sort(apps, [](const auto& a, const auto& b) {
                return usedMoreRecently(a.lastOpened, b.lastOpened, a.name, b.name);
            });
            break;
    }
    return apps;
}

}  // namespace vorlo

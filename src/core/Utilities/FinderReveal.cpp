/*
 * Builds the context menu entries for a result row's locations and carries out their reveal and
 * copy actions. Both kinds of action end in one process-wide, replaceable pair of effects, which
 * is looked up when an action runs, so a replacement also reaches menus built earlier. Paths are
 * standardized just before they reach an effect, while menu actions hold them as they were given.
 */
#include "core/Utilities/FinderReveal.hpp"

#include <algorithm>

#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/FilePathDisplay.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileReveal/FileReveal.hpp"
#include "platform/MainActor/MainActor.hpp"

namespace vorlo::FinderReveal {
namespace {

std::string menuTitle(const ScanRowLocation& location) {
    std::string title = displayDirectoryPath(location.url);
    // A missing or zero size leaves the path alone as the title.
    if (location.sizeBytes && *location.sizeBytes >= 1) {
        title += " \u2014 " + formatBytes(*location.sizeBytes);
    }
    return title;
}

}  // namespace

Effects& effects() {
    static Effects live{[](const std::vector<std::string>& paths, std::function<void()> seen) {
                            FileReveal::Outcome outcome;
                            // The bool is ignored, so seen is posted whatever the outcome was.
                            // Without seen, outcome stays an empty function.
                            if (seen) {
                                outcome = [seen](bool) { MainActor::postIfInstalled(seen); };
                            }
                            FileReveal::show(paths, std::move(outcome));
                        },
                        [](const std::string&) {}};
    return live;
}

void show(const std::string& url) {
    effects().reveal({PathContainment::standardized(url)}, {});
}

void copyText(const std::string& text) {
    effects().copyText(text);
}

void copyPaths(const std::vector<std::string>& urls) {
    if (urls.empty()) {
        return;
    }
    std::string text;
    for (const auto& url : urls) {
        // The newline goes before each path once text has content, so "/a" and "/b" give "/a\n/b"
        // with no line break at the end.
        text += (text.empty() ? "" : "\n") + PathContainment::standardized(url);
    }
    copyText(text);
}

void showLargest(const std::vector<ScanRowLocation>& locations) {
    // For an empty list max_element would return end(), which must not be dereferenced.
    if (locations.empty()) {
        return;
    }
    // max_element keeps the first of equal elements when compared with <.
    const auto largest = std::max_element(
        locations.begin(), locations.end(), [](const ScanRowLocation& a, const ScanRowLocation& b) {
            return a.sizeBytes.value_or(0) < b.sizeBytes.value_or(0);
        });
    show(largest->url);
}

void copyLocationPaths(const std::vector<ScanRowLocation>& locations) {
    std::vector<std::string> urls;
    for (const auto& location : locations) {
        urls.push_back(location.url);
    }
    copyPaths(urls);
}

std::vector<ScanRowMenuEntry> menuEntries(std::vector<ScanRowLocation> locations) {
    // A missing size sorts as 0 and equal sizes keep their given order, so the first entry is the
    // location showLargest would pick. Sizes 5, none, 9 become 9, 5, none. The copy entry below
    // follows this order too, unlike copyLocationPaths.
    std::stable_sort(locations.begin(), locations.end(), [](const auto& a, const auto& b) {
        return a.sizeBytes.value_or(0) > b.sizeBytes.value_or(0);
    });
    if (locations.empty()) {
        return {};
    }
    std::vector<ScanRowMenuEntry> entries;
    const std::string showTitle = Bundle::localizedString("Show in Finder");
    if (locations.size() == 1) {
        entries.push_back({showTitle, [url = locations.front().url] { show(url); }, {}});
    } else {
        // The null action is what makes isSubmenu() answer true.
        ScanRowMenuEntry submenu{showTitle, nullptr, {}};
        for (const auto& location : locations) {
            // Each action captures its own copy of the url, because locations is gone once this
            // function returns.
            submenu.submenu.push_back(
                {menuTitle(location), [url = location.url] { show(url); }, {}});
        }
        entries.push_back(std::move(submenu));
    }
    std::vector<std::string> urls;
    for (const auto& location : locations) {
        urls.push_back(location.url);
    }
    entries.push_back({Bundle::localizedString(locations.size() == 1 ? "Copy Path" : "Copy Paths"),
                       [urls] { copyPaths(urls); },
                       {}});
    return entries;
}

}  // namespace vorlo::FinderReveal

/*
 * Lists the installed apps for the outside actions and filters such a list by typed text. A call
 * to apps() takes the mutex, returns a copy of the cached list while it is young, and otherwise
 * runs discovery, attaches icons, sorts, and stores the result with its time. The icon cache
 * outlives the list, so a rebuild renders just the icons it does not hold yet. The text filter
 * works on the list it is given and needs no lock.
 */
#include "core/EntryPoints/InstalledAppIndex.hpp"

#include <algorithm>

#include "core/Utilities/NumericTextOrder.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

namespace {

std::string trimmedSpacesAndTabs(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    // For " ab " the first kept index is 1 and the last is 2, so two characters remain.
    return text.substr(first, last - first + 1);
}

// `part` must already be lowercased: just `text` is folded here, so an ASCII capital in `part`
// would never match.
bool contains(const std::string& text, const std::string& part) {
    return PathText::asciiLowercased(text).find(part) != std::string::npos;
}

}  // namespace

InstalledAppIndex::InstalledAppIndex() : InstalledAppIndex(Effects{}) {}

InstalledAppIndex::InstalledAppIndex(Effects effects) : effects_(std::move(effects)) {
    if (!effects_.discover) {
        effects_.discover = [] {
            return AppUninstallScanner::discoverInstalledApps(StandardFolders::home());
        };
    }
}

// Called from apps() with the mutex held; the mutex is not recursive, so this must not lock it
// again.
std::optional<InstalledAppIndex::PNG> InstalledAppIndex::icon(const std::string& path) {
    if (auto found = iconsByPath_.find(path); found != iconsByPath_.end()) {
        return found->second;
    }
    if (!effects_.renderIcon) {
        return std::nullopt;
    }
    auto rendered = effects_.renderIcon(path, iconSide);
    // A failed rendering is tried again at the next rebuild.
    if (rendered) {
        iconsByPath_.emplace(path, *rendered);
    }
    return rendered;
}

std::vector<InstalledAppEntity> InstalledAppIndex::apps(Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    // A build dated after `now` counts as young too.
    if (cachedAt_ && now - *cachedAt_ < lifetime) {
        return cached_;
    }
    std::vector<InstalledAppEntity> list;
    for (const auto& app : effects_.discover()) {
        list.emplace_back(app, icon(PathContainment::standardized(app.bundleURL)));
    }
    // Stable, so apps whose names compare equal keep their discovery order.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return NumericTextOrder::compare(a.name, b.name, true) < 0;
    });
    cached_ = list;
    cachedAt_ = now;
    return list;
}

std::vector<InstalledAppEntity> InstalledAppIndex::matching(
    const std::string& query, const std::vector<InstalledAppEntity>& list) {
    const std::string needle = PathText::asciiLowercased(trimmedSpacesAndTabs(query));
    if (needle.empty()) {
        return list;
    }
    std::vector<InstalledAppEntity> found;
    for (const auto& entity : list) {
        if (contains(entity.name, needle) ||
            (entity.bundleID && contains(*entity.bundleID, needle))) {
            found.push_back(entity);
        }
    }
    return found;
}

}  // namespace vorlo

#include "core/Screens/Lists/ScanResultRowState.hpp"

#include <algorithm>

#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

ScanResultRowState::CheckboxSlot ScanResultRowState::checkboxSlot() const {
    if (isFromLastScan && showsBulkCheckbox) {
        return CheckboxSlot::lastScanMarker;
    }
    return showsRowCheckbox() ? CheckboxSlot::checkbox : CheckboxSlot::nothing;
}

std::vector<ScanResultRowState::Badge> ScanResultRowState::badges() const {
    std::vector<Badge> badges;
    if (isUserOverride) {
        badges.push_back({Bundle::localizedString("Manual category"), "accent",
                          static_cast<bool>(onResetToAutomatic)});
    }
    if (detailCaption) {
        badges.push_back({*detailCaption, "neutral", false});
    }
    if (reinstallSafety == ReinstallSafetyStatus::reinstallable) {
        badges.push_back({Bundle::localizedString("Can be rebuilt"), "safe", false});
    } else if (reinstallSafety == ReinstallSafetyStatus::missingLockfile) {
        badges.push_back({Bundle::localizedString("Check support files"), "warning", false});
    }
    if (showUncommittedRepoChanges) {
        badges.push_back({Bundle::localizedString("Local changes nearby"), "warning", false});
    }
    return badges;
}

std::string ScanResultRowState::safetyBadgeText() const {
    return displayName(safetyInfo.level);
}

std::string ScanResultRowState::safetyBadgeTone() const {
    switch (safetyInfo.level) {
        case SafetyLevel::safe:
            return "safe";
        case SafetyLevel::medium:
            return "warning";
        case SafetyLevel::unknown:
            return "neutral";
    }
    return "neutral";
}

void ScanResultRowState::click() const {
    if (canTapRowToToggleSelection() && onToggle) {
        onToggle();
    }
}

std::vector<ScanRowMenuEntry> ScanResultRowState::contextMenuEntries() const {
    std::vector<ScanRowMenuEntry> entries;
    if (onExcludeFromScans) {
        entries.push_back(
            {Bundle::localizedString("Exclude from scans"), onExcludeFromScans, {}, false});
    }
    auto finder = FinderReveal::menuEntries(revealLocations ? revealLocations()
                                                            : std::vector<ScanRowLocation>{});
    if (finder.empty()) {
        return entries;
    }
    if (!entries.empty()) {
        entries.push_back(ScanRowMenuEntry::separator());
    }
    entries.insert(entries.end(), std::make_move_iterator(finder.begin()),
                   std::make_move_iterator(finder.end()));
    return entries;
}

void ScanResultRowState::accessibilityShowInFinder() const {
    if (!revealLocations) {
        return;
    }
    const auto locations = revealLocations();
    if (locations.empty()) {
        return;
    }
    // max_element keeps the first of equal elements when compared with <.
    const auto largest = std::max_element(
        locations.begin(), locations.end(), [](const ScanRowLocation& a, const ScanRowLocation& b) {
            return a.sizeBytes.value_or(0) < b.sizeBytes.value_or(0);
        });
    FinderReveal::show(largest->url);
}

void ScanResultRowState::accessibilityCopyPath() const {
    if (!revealLocations) {
        return;
    }
    std::vector<std::string> urls;
    for (const auto& location : revealLocations()) {
        urls.push_back(location.url);
    }
    FinderReveal::copyPaths(urls);
}

std::string ScanResultRowState::lastScanHelp() {
    return Bundle::localizedString("From the last scan. Glimbrook is checking it again.");
}

}  // namespace vorlo

/*
 * Derives what a result row shows and offers from the fields its list filled in: checkbox slot,
 * badges, click and context menu. The closures double as switches, so an unset one removes its
 * menu entry, button or action instead of failing. Locations are fetched through revealLocations
 * when a menu or accessibility action needs them, not stored in the row.
 */
#include "core/Screens/Lists/ScanResultRowState.hpp"

#include <algorithm>

#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

ScanResultRowState::CheckboxSlot ScanResultRowState::checkboxSlot() const {
    // Must come first: showsRowCheckbox ignores isFromLastScan, so a restored row would otherwise
    // get a live checkbox. A row with showsBulkCheckbox off gets no marker either.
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
    // An unset reinstallSafety equals neither value, so such a row gets no badge here, like one
    // with another status.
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
    // Keeps a value outside the enumerators on the same neutral tone as unknown.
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
    // Returning before the separator is added keeps the menu from ending in one; the check below
    // likewise keeps it from starting with one.
    if (finder.empty()) {
        return entries;
    }
    if (!entries.empty()) {
        entries.push_back(ScanRowMenuEntry::separator());
    }
    // The Finder entries are moved out, as the local list is not used again.
    entries.insert(entries.end(), std::make_move_iterator(finder.begin()),
                   std::make_move_iterator(finder.end()));
    return entries;
}

void ScanResultRowState::accessibilityShowInFinder() const {
    if (revealLocations) {
        FinderReveal::showLargest(revealLocations());
    }
}

void ScanResultRowState::accessibilityCopyPath() const {
    if (revealLocations) {
        FinderReveal::copyLocationPaths(revealLocations());
    }
}

std::string ScanResultRowState::lastScanHelp() {
    return Bundle::localizedString("From the last scan. Glimbrook is checking it again.");
}

}  // namespace vorlo

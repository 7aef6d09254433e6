#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Safety/ReinstallSafetyStatus.hpp"
#include "core/Safety/SafetyInfo.hpp"
#include "core/Utilities/FinderReveal.hpp"

namespace vorlo {

// What a result row of the scan tabs shows and offers, from what its list
// passes in. The row keeps no state of its own; every change goes back
// through the closures.
struct ScanResultRowState {
    bool isSelected = false;
    std::function<void()> onToggle;
    std::string primaryLabel;
    std::string formattedSize;
    SafetyInfo safetyInfo;
    std::optional<std::string> detailCaption;
    std::optional<ReinstallSafetyStatus> reinstallSafety;
    bool showUncommittedRepoChanges = false;
    std::function<void()> onResetToAutomatic;
    std::function<void()> onExcludeFromScans;
    std::function<std::vector<ScanRowLocation>()> revealLocations;
    bool isUserOverride = false;
    bool allowsBulkSelection = true;
    bool showsBulkCheckbox = true;
    bool isMetadataPending = false;
    // The explanation gets one line, cut with an ellipsis, instead of two.
    bool usesCompactExplanation = false;
    bool isFromLastScan = false;

    // One badge under the explanation: its text and tone ("neutral",
    // "accent", "safe", "warning").
    struct Badge {
        std::string text;
        std::string tone;
        // The "Manual category" badge is a button when the row can be reset.
        bool resetsToAutomatic = false;
        friend bool operator==(const Badge&, const Badge&) = default;
    };

    enum class CheckboxSlot { nothing, checkbox, lastScanMarker };

    bool canSelectForBulk() const { return allowsBulkSelection && !isFromLastScan; }
    bool canTapRowToToggleSelection() const {
        return showsBulkCheckbox && allowsBulkSelection && !isFromLastScan;
    }
    bool showsRowCheckbox() const { return showsBulkCheckbox && allowsBulkSelection; }
    CheckboxSlot checkboxSlot() const;
    // 1.0, or 0.55 for a row that cannot be selected (restored rows included).
    double opacity() const { return canSelectForBulk() ? 1.0 : 0.55; }
    std::vector<Badge> badges() const;
    // "Safe to Clean", "Check First", "Not Sure" and the badge tone of the level.
    std::string safetyBadgeText() const;
    std::string safetyBadgeTone() const;
    bool hasContextMenu() const { return onExcludeFromScans || revealLocations; }

    // A click on the row: toggles when the row allows it; else nothing.
    void click() const;
    // Built at the moment of the right-click: "Exclude from scans", then a
    // separator, then the Finder entries of the locations.
    std::vector<ScanRowMenuEntry> contextMenuEntries() const;
    // The accessibility "Show in Finder": the largest location (a missing size
    // counts 0; the earlier one wins a tie). Nothing without locations.
    void accessibilityShowInFinder() const;
    // The accessibility "Copy Path": every location, in the given order.
    void accessibilityCopyPath() const;

    // The tooltip of a restored row and its clock marker.
    static std::string lastScanHelp();
};

}  // namespace vorlo

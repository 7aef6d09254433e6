#pragma once

#include <optional>
#include <string>

#include "core/Store/VorloStore.hpp"

namespace vorlo {

// What the main window shows while the app lacks Full Disk Access: the locked
// feature in place of a whole tab, the limited-scan notice at the foot of the
// sidebar and the "Look deeper" header button. Each of them opens the
// look-deeper sheet; once access is granted none of them is shown.
struct LockedFeatureView {
    enum class Feature { largeFiles, uninstaller };

    static std::string symbol(Feature feature);
    static std::string title(Feature feature);
    static std::string message(Feature feature);
    static constexpr const char* buttonTitle = "Look deeper";
    static constexpr const char* buttonSymbol = "lock.open";

    // The feature the selected tab stands for while access is missing.
    static std::optional<Feature> shown(const VorloStore& store);
};

struct LimitedScanNotice {
    static constexpr const char* title = "Limited scan";
    static constexpr const char* subtitle = "Let Glimbrook look deeper";
    static constexpr const char* accessibilityLabel = "Limited scan. Let Glimbrook look deeper.";
    // The label while the notice is pressed and held.
    static constexpr double pressedOpacity = 0.7;

    static bool isShown(const VorloStore& store) { return !store.hasFullDiskAccess(); }
};

struct LookDeeperHeaderButton {
    static constexpr const char* title = "Look deeper";
    static constexpr const char* symbol = "lock.open";
    static constexpr const char* help = "Some places are still locked. Let Glimbrook look deeper.";
};

// What every gate does when used: presents the look-deeper sheet (nothing
// changes when it is already presented).
void openLookDeeper(VorloStore& store);

}  // namespace vorlo

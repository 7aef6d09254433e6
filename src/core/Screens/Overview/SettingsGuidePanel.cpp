/*
 * Keeps the guide on show and the action for its Cancel as one pair, and notifies subscribers
 * after a change. Showing replaces both, hiding clears both, and cancelling goes through hiding
 * before the action runs. The texts and the placement are static and touch none of that state, so
 * they can be worked out before anything is shown.
 */
#include "core/Screens/Overview/SettingsGuidePanel.hpp"

#include <algorithm>

#include "core/AppleIntelligence/AppleIntelligenceDownloadBlock.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

constexpr double margin = 16;

}  // namespace

SettingsGuidePanel& SettingsGuidePanel::shared() {
    // Allocated once and never deleted, so the panel and its observer list still exist while other
    // statics are destroyed at exit.
    static auto* panel = new SettingsGuidePanel();
    return *panel;
}

void SettingsGuidePanel::show(Guide guide, std::function<void()> onCancel) {
    onCancel_ = std::move(onCancel);
    shown_ = guide;
    observers_.notify();
}

void SettingsGuidePanel::hide() {
    onCancel_ = nullptr;
    // Hiding a hidden panel notifies nobody, though a leftover action is still dropped above.
    if (shown_) {
        shown_.reset();
        observers_.notify();
    }
}

void SettingsGuidePanel::cancel() {
    // Taken out first because hide() clears onCancel_. Running it last lets the action call show()
    // again without hide() wiping the new guide.
    auto action = std::move(onCancel_);
    hide();
    if (action) {
        action();
    }
}

std::string SettingsGuidePanel::title(Guide guide) {
    return Bundle::localizedString(guide == Guide::installProfile ? "Install the Glimbrook profile"
                                                                  : "Remove the Glimbrook profile");
}

std::vector<std::string> SettingsGuidePanel::steps(Guide guide) {
    const std::string profile = AppleIntelligenceDownloadBlock::profileDisplayName;
    if (guide == Guide::installProfile) {
        return {Bundle::localizedFormat("In System Settings, double-click \"%@\" under Downloaded.",
                                        {profile}),
                Bundle::localizedString("Click Install\u2026, then Install again when macOS asks."),
                Bundle::localizedString("Enter your password if it asks for one.")};
    }
    return {Bundle::localizedFormat("In System Settings, select \"%@\".", {profile}),
            Bundle::localizedString("Click the minus button below the list, then Remove."),
            Bundle::localizedString("Enter your password if it asks for one.")};
}

std::string SettingsGuidePanel::footer() {
    return Bundle::localizedString("Glimbrook carries on by itself once that's done.");
}

std::optional<SettingsGuidePanel::Point> SettingsGuidePanel::place(
    double width, double height, const std::optional<Rect>& settings,
    const std::vector<Screen>& screens, const std::optional<Screen>& mainScreen) {
    std::optional<Screen> screen;
    // The first listed screen that overlaps the window wins, even if more of the window lies on
    // another; merely touching edges do not count as overlap.
    if (settings) {
        const auto found = std::find_if(screens.begin(), screens.end(), [&](const Screen& s) {
            return s.frame.intersects(*settings);
        });
        if (found != screens.end()) {
            screen = *found;
        }
    }
    if (!screen) {
        screen = mainScreen;
    }
    if (!screen) {
        return std::nullopt;
    }
    const Rect& visible = screen->visibleFrame;
    if (!settings) {
        return Point{visible.maxX() - width - margin, visible.maxY() - height - margin};
    }
    const Rect& s = *settings;
    // Top edges line up. With a visible frame from 0 to 1440 and a panel 300 wide, a window at x
    // 500, 700 wide, gives 1216 on the right, which would end at 1516, so the panel goes left to
    // 184. A window at 200, 1100 wide, leaves -116 on the left, so the panel goes below at x 200.
    Point origin{s.maxX() + margin, s.maxY() - height};
    if (origin.x + width > visible.maxX()) {
        origin.x = s.x - width - margin;
        if (origin.x < visible.x) {
            origin = {s.x, s.y - height - margin};
        }
    }
    // The lower bound is applied last, so a panel taller than the visible frame keeps its bottom
    // edge on screen and runs over the top.
    origin.y = std::max(visible.y, std::min(origin.y, visible.maxY() - height));
    return origin;
}

Subscription SettingsGuidePanel::subscribe(std::function<void()> observer) {
    return observers_.subscribe(std::move(observer));
}

}  // namespace vorlo

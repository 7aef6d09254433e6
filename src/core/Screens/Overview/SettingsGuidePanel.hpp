#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/AppleIntelligence/SettingsGuidePanelGuide.hpp"
#include "platform/Subscription/ObserverList.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

// The one floating panel with the steps the user takes in System Settings,
// and its Cancel. Lives on the main actor; the app draws it while `shown()`.
class SettingsGuidePanel {
  public:
    using Guide = SettingsGuidePanelGuide;

    struct Rect {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        double maxX() const { return x + width; }
        double maxY() const { return y + height; }
        bool intersects(const Rect& other) const {
            return x < other.maxX() && other.x < maxX() && y < other.maxY() && other.y < maxY();
        }
        friend bool operator==(const Rect&, const Rect&) = default;
    };
    struct Screen {
        Rect frame;
        Rect visibleFrame;
    };
    struct Point {
        double x = 0;
        double y = 0;
        friend bool operator==(const Point&, const Point&) = default;
    };

    static SettingsGuidePanel& shared();

    // Shows `guide`; `onCancel` runs if the user presses Cancel. An earlier
    // action is dropped without running.
    void show(Guide guide, std::function<void()> onCancel);
    // Hides the panel; the cancel action is dropped without running.
    void hide();
    // The view's Cancel: hides first, then runs the action once.
    void cancel();

    const std::optional<Guide>& shown() const { return shown_; }

    static std::string title(Guide guide);
    static std::vector<std::string> steps(Guide guide);
    static std::string footer();

    // Where the panel of `size` goes, in bottom-left-origin screen coordinates:
    // beside the System Settings window `settings` (right, else left, else
    // below and raised into the visible frame), or, without that window, the
    // top-right corner of the main screen's visible frame, 16 points in.
    // Nothing without a screen.
    static std::optional<Point> place(double width, double height,
                                      const std::optional<Rect>& settings,
                                      const std::vector<Screen>& screens,
                                      const std::optional<Screen>& mainScreen);

    // Calls `observer` after the panel was shown or hidden, while the
    // returned subscription lives.
    Subscription subscribe(std::function<void()> observer);

  private:
    std::optional<Guide> shown_;
    std::function<void()> onCancel_;
    ObserverList<> observers_;
};

}  // namespace vorlo

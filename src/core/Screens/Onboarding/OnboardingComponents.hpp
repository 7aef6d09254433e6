#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Store/DeletionCandidate.hpp"
#include "core/Utilities/OnboardingSizeComparison.hpp"
#include "platform/MainActor/MainActor.hpp"

// The small kit the first-run screens and the look-deeper flow share: the
// finding rows of the first scan, the progress bar's figures, the loading
// title's dots, the fades and the link to the Full Disk Access settings.
namespace vorlo {

// The icon of a finding row: the row it came from (an App Caches row, a
// developer tool, a project) or a plain system symbol.
struct OnboardingIconSource {
    enum class Kind { cacheItem, devTool, projectGroup, sfSymbol };
    Kind kind = Kind::sfSymbol;
    // The row's id, or the symbol's name for `sfSymbol`.
    std::string identity;

    static OnboardingIconSource symbol(std::string name) {
        return {Kind::sfSymbol, std::move(name)};
    }
    // The system symbol the row draws.
    std::string symbolName() const;

    friend bool operator==(const OnboardingIconSource&, const OnboardingIconSource&) = default;
};

// One row of the first scan's findings list.
struct OnboardingScanFinding {
    // The standardized path of the candidate it was made from.
    std::string id;
    std::string title;
    std::string formattedSize;
    OnboardingIconSource icon;

    OnboardingScanFinding(const DeletionCandidate& candidate, OnboardingIconSource icon);
    OnboardingScanFinding(std::string id, std::string title, std::string formattedSize,
                          OnboardingIconSource icon)
        : id(std::move(id)),
          title(std::move(title)),
          formattedSize(std::move(formattedSize)),
          icon(std::move(icon)) {}

    friend bool operator==(const OnboardingScanFinding&, const OnboardingScanFinding&) = default;
};

namespace OnboardingComponents {

// ---- Buttons ----

// What follows a primary button's title: "spinner" (a small progress
// indicator) or "clock" while loading (the latter under Reduce Motion), else
// the trailing symbol, or nothing.
std::string primaryButtonTrailing(bool isLoading, const std::string& systemImage,
                                  bool reduceMotion);

// ---- Progress bar ----

// The drawn fraction: 0 below 0 and for a value that is not a number, 1 above 1.
double progressBarFill(double progress);
// The spoken value: progress × 100 truncated toward zero, not clamped
// ("45 percent", "150 percent"); a value that is not finite reads "0 percent".
std::string progressSpokenValue(double progress);

// ---- Titles and rows ----

// The loading title's text: the base text and `dotCount` full stops (one
// under Reduce Motion).
std::string loadingTitleText(const std::string& baseText, int dotCount, bool reduceMotion);
std::string loadingTitleAccessibilityLabel(const std::string& baseText);
std::string categoryRowAccessibilityLabel(const std::string& title,
                                          const std::string& formattedSize);
// "That's room for " and the items' labels joined by " or ".
std::string sizeComparisonAccessibilityLabel(
    const std::vector<OnboardingSizeComparisonItem>& items);

// ---- Fades ----

constexpr double fadeInDuration = 0.45;
// A list row's fade begins index × 0.08 s after it is shown.
double fadeInDelaySeconds(int index);
// The exit fade: hidden while exiting, unless Reduce Motion keeps it visible.
double exitFadeOpacity(bool isExiting, bool reduceMotion);

struct GradientStop {
    double opacity;
    double location;
    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};
// Where the bottom band starts to fade, as a fraction of its height (0 … 0.95).
double fadeStartLocation(double height, double topClearance);
// The band's stops, top to bottom.
std::vector<GradientStop> bottomFadeStops(double height, double topClearance);

}  // namespace OnboardingComponents

// The loading title's dots: one, two, three, then one again, one step a
// second on the main actor's timers; one dot and no timer under Reduce Motion.
class OnboardingLoadingDots {
  public:
    static constexpr std::chrono::milliseconds dotCycleInterval{1000};

    explicit OnboardingLoadingDots(MainActor& actor) : actor_(actor) {}
    ~OnboardingLoadingDots() { disappear(); }
    OnboardingLoadingDots(const OnboardingLoadingDots&) = delete;
    OnboardingLoadingDots& operator=(const OnboardingLoadingDots&) = delete;

    int dotCount() const { return dotCount_; }
    bool isRunning() const { return static_cast<bool>(tick_); }
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // The title came on screen: restarts at one dot.
    void appear(bool reduceMotion);
    void disappear();

  private:
    void schedule();

    MainActor& actor_;
    int dotCount_ = 1;
    ScheduledWork tick_;
    std::function<void()> onChange_;
};

}  // namespace vorlo

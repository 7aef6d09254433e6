/*
 * Turns plain values into what the onboarding views draw or speak: symbol names, labels, fractions
 * and gradient stops. Nearly all of it is stateless; the loading dots alone keep state, with a
 * timer that re-arms itself on the main actor and reports each step through a callback.
 */
#include "core/Screens/Onboarding/OnboardingComponents.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/PathContainment.hpp"

namespace vorlo {

std::string OnboardingIconSource::symbolName() const {
    switch (kind) {
        case Kind::cacheItem:
            return "internaldrive";
        case Kind::devTool:
            return "hammer";
        case Kind::projectGroup:
            return "folder.fill";
        case Kind::sfSymbol:
            break;
    }
    // Reached for `sfSymbol`, whose identity is itself the symbol's name; the other kinds use a
    // fixed symbol.
    return identity;
}

OnboardingScanFinding::OnboardingScanFinding(const DeletionCandidate& candidate,
                                             OnboardingIconSource icon)
    : id(PathContainment::standardized(candidate.path)),
      title(candidate.title),
      formattedSize(formatBytes(candidate.sizeBytes)),
      icon(std::move(icon)) {}

namespace OnboardingComponents {

std::string primaryButtonTrailing(bool isLoading, const std::string& systemImage,
                                  bool reduceMotion) {
    if (isLoading) {
        return reduceMotion ? "clock" : "spinner";
    }
    return systemImage;
}

double progressBarFill(double progress) {
    if (!(progress > 0)) {  // below 0, and not a number
        return 0;
    }
    return std::min(progress, 1.0);
}

std::string progressSpokenValue(double progress) {
    const double scaled = std::trunc(progress * 100);
    // The bound keeps the cast below within the integer's range, so huge finite values read as
    // zero too. A progress of 0.456 gives 45.
    if (!std::isfinite(scaled) || std::abs(scaled) > 1e15) {
        return "0 percent";
    }
    return std::to_string(static_cast<std::int64_t>(scaled)) + " percent";
}

std::string loadingTitleText(const std::string& baseText, int dotCount, bool reduceMotion) {
    // A negative count is raised to 0 before the cast, which would otherwise turn it into an
    // enormous length.
    return baseText +
           std::string(reduceMotion ? 1 : static_cast<std::size_t>(std::max(dotCount, 0)), '.');
}

std::string loadingTitleAccessibilityLabel(const std::string& baseText) {
    return baseText + ".";
}

std::string categoryRowAccessibilityLabel(const std::string& title,
                                          const std::string& formattedSize) {
    return title + ", " + formattedSize;
}

std::string sizeComparisonAccessibilityLabel(
    const std::vector<OnboardingSizeComparisonItem>& items) {
    std::string label = "That's room for ";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            label += " or ";
        }
        label += items[i].displayLabel;
    }
    return label;
}

double fadeInDelaySeconds(int index) {
    return std::max(index, 0) * 0.08;
}

double exitFadeOpacity(bool isExiting, bool reduceMotion) {
    return isExiting && !reduceMotion ? 0.0 : 1.0;
}

double fadeStartLocation(double height, double topClearance) {
    // Heights of 1 or less are not divided by, which avoids a zero or tiny divisor; the clearance
    // then serves as the fraction itself.
    const double raw = height > 1 ? topClearance / height : topClearance;
    if (!(raw > 0)) {
        return 0;
    }
    // The cap leaves at least the last 5% of the band for the fade.
    return std::min(raw, 0.95);
}

std::vector<GradientStop> bottomFadeStops(double height, double topClearance) {
    const double start = fadeStartLocation(height, topClearance);
    // Maps 0 … 1 onto the part below the start, which keeps the stops in order. For height 200 and
    // clearance 50 the start is 0.25, and the middle stops fall at 0.5125, 0.7375 and 0.8875.
    auto location = [start](double x) { return x * (1 - start) + start; };
    return {{1, 0}, {1, start}, {0.8, location(0.35)}, {0.4, location(0.65)}, {0.1, location(0.85)},
            {0, 1}};
}

}  // namespace OnboardingComponents

void OnboardingLoadingDots::appear(bool reduceMotion) {
    tick_.cancel();
    // isRunning() reads this handle, so it is emptied as well as cancelled; under Reduce Motion no
    // new timer replaces it.
    tick_ = {};
    dotCount_ = 1;
    if (!reduceMotion) {
        schedule();
    }
    if (onChange_) {
        onChange_();
    }
}

void OnboardingLoadingDots::disappear() {
    tick_.cancel();
    tick_ = {};
}

void OnboardingLoadingDots::schedule() {
    tick_ = actor_.postAfter(dotCycleInterval, [this] {
        dotCount_ = dotCount_ < 3 ? dotCount_ + 1 : 1;
        // The next tick is armed before the callback runs, so a callback that calls disappear()
        // cancels it and the dots really stop.
        schedule();
        if (onChange_) {
            onChange_();
        }
    });
}

}  // namespace vorlo

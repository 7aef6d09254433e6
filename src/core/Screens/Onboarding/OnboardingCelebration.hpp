#pragma once

#include <cstdint>
#include <string>

namespace vorlo {

// The full-window "You're all set" screen after the first clean that follows
// the onboarding review: the amount moved to the Trash with a count-up, an
// everyday comparison and the reminder that the space returns only when the
// Trash is emptied.
struct OnboardingCelebration {
    static constexpr double countUpDuration = 0.85;

    explicit OnboardingCelebration(std::int64_t bytesMovedToTrash);

    std::int64_t bytesMovedToTrash;
    // Below one byte only the title shows; otherwise the amount and caption.
    bool showsAmount;
    std::string title;    // "You're all set"
    std::string caption;  // "moved to trash, not yet reclaimed"
    std::string amountAccessibilityLabel;
    std::string spaceContextLine;
    // "Empty your Trash to reclaim this space.", or empty.
    std::string trashReminder;
    // The amount counts up from zero once, Reduce Motion or not.
    bool countsUp;

    // The amount text for the animated value (truncated to whole bytes).
    static std::string amountText(double animatedBytes);
};

}  // namespace vorlo

/*
 * Prepares the celebration screen's texts and flags from one byte count, and formats each step of
 * its count-up.
 */
#include "core/Screens/Onboarding/OnboardingCelebration.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Screens/Shell/PlatformWords.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/SizeComparisonCatalog.hpp"

namespace vorlo {

OnboardingCelebration::OnboardingCelebration(std::int64_t bytes)
    : bytesMovedToTrash(bytes),
      showsAmount(bytes >= 1),
      title("You're all set"),
      caption("moved to trash, not yet reclaimed"),
      amountAccessibilityLabel(formatBytes(bytes) + " moved to trash, not yet reclaimed"),
      countsUp(bytes >= 1) {
    const auto item = SizeComparisonCatalog::item(bytes);
    // The catalogue may have no comparison for the amount; a general sentence then fills the line.
    spaceContextLine =
        item ? "That's room for " + item->displayLabel + "."
             : PlatformWords::onThisDesktop("Your Mac has a little more breathing room.");
    if (bytes >= 1) {
        trashReminder = "Empty your Trash to reclaim this space.";
    }
}

std::string OnboardingCelebration::amountText(double animatedBytes) {
    if (!std::isfinite(animatedBytes) || animatedBytes < 0) {
        return formatBytes(0);
    }
    // Capped before the cast, because converting a double beyond the integer's range is undefined,
    // and the full maximum would round up to 2^63, just outside it. Within range, 1023.9 becomes
    // 1023.
    const double capped =
        std::min(animatedBytes, static_cast<double>(std::numeric_limits<std::int64_t>::max() / 2));
    return formatBytes(static_cast<std::int64_t>(std::trunc(capped)));
}

}  // namespace vorlo

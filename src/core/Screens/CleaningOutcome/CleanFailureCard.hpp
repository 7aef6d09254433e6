#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Deletion/CleanFailureItem.hpp"
#include "core/Screens/Shell/AppBadge.hpp"

namespace vorlo {

// The card of the items a clean could not remove: one row per failure, with
// why and what can be done about it. It starts nothing itself; the outcome
// overlay acts on its buttons.
namespace CleanFailureCard {

// The tile and badge of a reason.
AppBadge::Tone tileTone(CleanFailureReason reason);
// "Protected", "Skipped" or "Kept" (localised); nothing for the other reasons.
std::optional<std::string> statusBadgeTitle(CleanFailureReason reason);

// The row's sentence: its reason's, except that an unknown failure whose error
// is known names it ("This one couldn't be removed: Not a directory."), so a
// cause that no retry can mend is not met with "Try again".
std::string rowExplanation(const CleanFailureItem& failure);

// What one row shows.
struct Row {
    CleanFailureItem failure;
    std::string explanation;
    std::string systemImage;
    AppBadge::Tone tone = AppBadge::Tone::neutral;
    bool showsFinder = false;
    bool showsOpenSettings = false;
    bool showsRetry = false;
    std::string retryTitle;
    // Shown when there is no retry button.
    std::optional<std::string> badgeTitle;
    bool isRetrying = false;
    bool retryChangedNothing = false;
    friend bool operator==(const Row&, const Row&) = default;
};

struct Card {
    bool showsHeader = false;
    std::string headerText;
    std::size_t retryableCount = 0;
    bool showsRetryAll = false;
    // Any retry runs: "Retry all" takes no clicks.
    bool retryAllEnabled = true;
    // Five rows or more scroll inside a fixed height.
    bool scrolls = false;
    std::vector<Row> rows;
};

// "1 item couldn't be cleaned", otherwise "<n> items couldn't be cleaned".
std::string headerText(std::size_t count);

Card make(const std::vector<CleanFailureItem>& failures, bool showsHeader,
          const std::set<UUID>& retryingIDs, const std::set<UUID>& retryFailedIDs);

// The card again after a change: a row of `previous` whose failure and retry
// marks are as they were is kept as it stands (a long card's retries change a
// few rows a turn); the others are built anew and their ids added to
// `rebuilt`, in the card's order.
Card update(Card previous, const std::vector<CleanFailureItem>& failures, bool showsHeader,
            const std::set<UUID>& retryingIDs, const std::set<UUID>& retryFailedIDs,
            std::vector<UUID>& rebuilt);

// The rows scroll from this many on, inside this height.
inline constexpr std::size_t scrollingRowCount = 5;
inline constexpr double scrollHeight = 212;

}  // namespace CleanFailureCard

}  // namespace vorlo

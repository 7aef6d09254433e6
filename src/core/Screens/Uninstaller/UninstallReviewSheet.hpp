#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Apps/Leftovers/UninstallPlan.hpp"

namespace vorlo {

// The review of an uninstall: the sheet's own copy of the plan, edited tick
// by tick, and the texts and buttons that follow from it. Nothing is removed
// here; confirming hands the whole copy back.
class UninstallReviewSheet {
  public:
    explicit UninstallReviewSheet(UninstallPlan plan) : plan_(std::move(plan)) {}

    const UninstallPlan& plan() const { return plan_; }
    // Ticks or unticks an item of one app; an item another app keeps stays.
    void setItemSelected(std::size_t appIndex, const std::string& itemID, bool selected);
    // The app's header check box.
    void toggleAllFromHeader(std::size_t appIndex);

    // "Uninstall <name>?" or "Uninstall <n> apps?".
    std::string title() const;
    // The app plans whose app came from a Homebrew cask and whose bundle stays ticked.
    static std::vector<const UninstallAppPlan*> homebrewCandidates(const UninstallPlan& plan);
    static std::string introText(const UninstallPlan& plan);
    // "Move All to Trash" beside the Homebrew removal; nothing otherwise.
    static std::optional<std::string> secondaryButtonTitle(const UninstallPlan& plan);
    // "Remove with Homebrew", else "Move <n> to Trash".
    static std::string primaryButtonTitle(const UninstallPlan& plan);
    // The plan with every app's removal through Homebrew set as given.
    static UninstallPlan plan(UninstallPlan plan, bool removingThroughHomebrew);
    // The warning of a suite the uninstall leaves in part.
    static std::string partialSuiteText(const PartialSuite& suite);
    // "Moving <size> to Trash".
    std::string sizeLine() const;

  private:
    UninstallPlan plan_;
};

// Names joined for a sentence: "A", "A and B", "A, B, and C".
std::string joinedForSentence(const std::vector<std::string>& names);

}  // namespace vorlo

/*
 * Edits the ticks in an uninstall plan and words the review around it. The texts and buttons turn
 * on homebrewCandidates(): with no candidate the sheet speaks of the Trash alone, otherwise it
 * offers removal through Homebrew beside it. Once a way is chosen, plan() stamps that choice on
 * the apps. The static methods read the plan passed to them, not the sheet's own copy.
 */
#include "core/Screens/Uninstaller/UninstallReviewSheet.hpp"

#include "core/Screens/Shell/RemovalSizeLine.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

void UninstallReviewSheet::setItemSelected(std::size_t appIndex, const std::string& itemID,
                                           bool selected) {
    // An index past the end is ignored, as in toggleAllFromHeader().
    if (appIndex >= plan_.apps.size()) {
        return;
    }
    for (auto& item : plan_.apps[appIndex].items) {
        // An item kept for another app is passed over in both directions, so its tick cannot be
        // changed here.
        if (item.id() == itemID && !item.isKeptForOtherApp()) {
            item.isSelected = selected;
        }
    }
}

void UninstallReviewSheet::toggleAllFromHeader(std::size_t appIndex) {
    if (appIndex < plan_.apps.size()) {
        plan_.apps[appIndex].toggleAllFromHeader();
    }
}

std::string UninstallReviewSheet::title() const {
    // An empty plan takes the plural branch too and would read "Uninstall 0 apps?".
    if (plan_.apps.size() == 1) {
        return Bundle::localizedFormat("Uninstall %@?", {plan_.apps.front().app.name});
    }
    return Bundle::localizedFormat("Uninstall %lld apps?", {std::to_string(plan_.apps.size())});
}

// The pointers lead into plan.apps, so they hold only while that plan lives and its apps vector is
// not changed. Don't pass a temporary and keep the result.
std::vector<const UninstallAppPlan*> UninstallReviewSheet::homebrewCandidates(
    const UninstallPlan& plan) {
    std::vector<const UninstallAppPlan*> candidates;
    for (const auto& app : plan.apps) {
        const auto bundle = app.bundleItem();
        // All three must hold: a cask is known, the plan has a bundle item, and that item is
        // ticked. Unticking the bundle therefore takes the app out of the Homebrew texts and
        // buttons.
        if (app.app.homebrewCask && bundle && bundle->isSelected) {
            candidates.push_back(&app);
        }
    }
    return candidates;
}

std::string UninstallReviewSheet::introText(const UninstallPlan& plan) {
    const auto candidates = homebrewCandidates(plan);
    if (candidates.empty()) {
        return Bundle::localizedString(
            "Glimbrook moves each app and the items you keep ticked to the Trash. Nothing is "
            "deleted permanently, so you can put anything back if you change your mind.");
    }
    std::vector<std::string> names;
    for (const auto* candidate : candidates) {
        names.push_back(candidate->app.name);
    }
    // Singular and plural are separate full sentences, so each can be translated as a whole; both
    // name the apps through joinedForSentence().
    if (candidates.size() == 1) {
        return Bundle::localizedFormat(
            "Homebrew installed %@. Remove with Homebrew runs the cask's own uninstall: it deletes "
            "the app permanently, may stop its background services and delete its helper tools "
            "and installer files permanently too, and Homebrew forgets it. Move All to Trash "
            "keeps the app recoverable, but Homebrew still lists it. Ticked leftovers that are "
            "still there afterwards move to the Trash.",
            {joinedForSentence(names)});
    }
    return Bundle::localizedFormat(
        "Homebrew installed %@. Remove with Homebrew runs each cask's own uninstall: it deletes "
        "those apps permanently, may stop their background services and delete their helper "
        "tools and installer files permanently too, and Homebrew forgets them. Move All to Trash "
        "keeps them recoverable, but Homebrew still lists them. Ticked leftovers that are still "
        "there afterwards move to the Trash.",
        {joinedForSentence(names)});
}

std::optional<std::string> UninstallReviewSheet::secondaryButtonTitle(const UninstallPlan& plan) {
    // The same test as in primaryButtonTitle(), so this second button appears exactly when the
    // first one offers Homebrew.
    if (homebrewCandidates(plan).empty()) {
        return std::nullopt;
    }
    return Bundle::localizedString("Move All to Trash");
}

std::string UninstallReviewSheet::primaryButtonTitle(const UninstallPlan& plan) {
    if (!homebrewCandidates(plan).empty()) {
        return Bundle::localizedString("Remove with Homebrew");
    }
    return Bundle::localizedFormat("Move %lld to Trash",
                                   {std::to_string(plan.totalSelectedItems())});
}

UninstallPlan UninstallReviewSheet::plan(UninstallPlan plan, bool removingThroughHomebrew) {
    for (auto& app : plan.apps) {
        // The flag is set on every app, candidate or not, and overwrites what was there; false
        // clears it for the Trash route.
        app.removesThroughHomebrew = removingThroughHomebrew;
    }
    return plan;
}

std::string UninstallReviewSheet::partialSuiteText(const PartialSuite& suite) {
    if (suite.kind == PartialSuite::Kind::uninstallerRemoved) {
        return Bundle::localizedFormat(
            "%@ is the uninstaller that came with %@. Open it first, so it can remove the parts "
            "it installed outside this folder.",
            {suite.uninstallerName, suite.groupName});
    }
    return Bundle::localizedFormat(
        "You picked %lld of %lld apps in %@. Removing only some of them can stop its own "
        "uninstaller from removing the rest.",
        {std::to_string(suite.pickedCount), std::to_string(suite.totalCount), suite.groupName});
}

std::string UninstallReviewSheet::sizeLine() const {
    return RemovalSizeLine::text(plan_.totalSelectedBytes(), std::nullopt);
}

// Lists of none, one and two names are handled first, since a comma is used only from three names
// on.
std::string joinedForSentence(const std::vector<std::string>& names) {
    if (names.size() <= 1) {
        return names.empty() ? std::string() : names.front();
    }
    if (names.size() == 2) {
        return Bundle::localizedFormat("%@ and %@", {names[0], names[1]});
    }
    std::string joined;
    // Stops before the last name. For A, B and C this builds "A, B, ".
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        joined += names[i] + ", ";
    }
    // No space stands before "and" because the joined part already ends in one: "A, B, " and "C"
    // give "A, B, and C".
    return Bundle::localizedFormat("%@and %@", {joined, names.back()});
}

}  // namespace vorlo

/*
 * Turns a list of failed items and the state of the helper into the finished texts of one card.
 * The items are split into apps and macOS install leftovers, and all leftovers together count as
 * one unit, so the wording follows the number of units and not of items. Two separate chains of
 * tests then pick the button title and the status line from the helper flags. Nothing is stored
 * here, and revealNote is left unset for the caller.
 */
#include "core/Screens/CleaningOutcome/NeedsAdministratorPanel.hpp"

#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

std::string tr(const char* text) {
    return Bundle::localizedString(text);
}

std::string format(const char* key, std::vector<std::string> arguments) {
    return Bundle::localizedFormat(key, arguments);
}

// A single name gets no line of its own. From four names on, two are spelled out and the rest
// counted: five names give the first two and "3 more".
std::optional<std::string> namesLineOf(const std::vector<std::string>& names) {
    switch (names.size()) {
        case 0:
        case 1:
            return std::nullopt;
        case 2:
            return format("%@ and %@", {names[0], names[1]});
        case 3:
            return format("%@, %@, and %@", {names[0], names[1], names[2]});
        default:
            return format("%@, %@, and %lld more",
                          {names[0], names[1], std::to_string(names.size() - 2)});
    }
}

}  // namespace

NeedsAdministratorPanel NeedsAdministratorPanel::make(const std::vector<CleanFailureItem>& items,
                                                      bool isHelperEnabled,
                                                      bool isHelperUnresponsive, bool needsApproval,
                                                      bool isWorking,
                                                      const std::string& registrationProblem) {
    // The pointers lead into `items`, so they hold only as long as the caller's list does, which
    // covers this call.
    std::vector<const CleanFailureItem*> apps;
    bool hasInstallLeftovers = false;
    for (const auto& item : items) {
        if (item.isMacOSInstallLeftover()) {
            hasInstallLeftovers = true;
        } else {
            apps.push_back(&item);
        }
    }
    std::vector<std::string> unitNames;
    for (const auto* app : apps) {
        unitNames.push_back(app->displayName);
    }
    // Added after the apps, so the leftovers come last in the names line, and with four or more
    // units they fall into the counted rest.
    if (hasInstallLeftovers) {
        unitNames.push_back(tr("Leftover macOS update files"));
    }
    const bool isSingle = unitNames.size() == 1;
    // True means that exactly one app and no leftovers are present, which is what makes
    // apps.front() valid further down.
    const bool isSingleApp = isSingle && !hasInstallLeftovers;

    NeedsAdministratorPanel panel;
    panel.title = tr("macOS needs your permission");
    panel.namesLine = namesLineOf(unitNames);
    // The empty case is tested first because the single-app branch reads apps.front().
    if (apps.empty()) {
        panel.explanation =
            tr("These files belong to macOS, so moving them to the Trash needs secure removal.");
    } else if (hasInstallLeftovers) {
        panel.explanation =
            tr("An administrator or macOS owns them, so macOS needs your "
               "permission before they can move to the Trash.");
    } else if (isSingle) {
        panel.explanation = format(
            "An administrator installed %@, so macOS needs your "
            "permission before it can move to the Trash.",
            {apps.front()->displayName});
    } else {
        panel.explanation =
            tr("An administrator installed them, so macOS needs your permission "
               "before they can move to the Trash.");
    }
    // Said before anything moved: what the removal will do, not what it did.
    panel.trustLine =
        isSingleApp ? tr("It will go to the Trash, not be deleted, so you can restore it anytime.")
                    : tr("They will go to the Trash, not be deleted, so you can restore them "
                         "anytime.");

    // A pending approval is tested before the enabled flag, so the button leads to System Settings
    // instead of offering the setup again.
    if (needsApproval) {
        panel.primaryTitle = tr("Open System Settings");
    } else if (!isHelperEnabled) {
        panel.primaryTitle = tr("Set up secure removal");
    } else if (isHelperUnresponsive) {
        panel.primaryTitle = tr("Try Again");
    } else if (isSingleApp) {
        panel.primaryTitle = format("Remove %@", {apps.front()->displayName});
    } else if (!apps.empty() && hasInstallLeftovers) {
        // Counts units: two apps and five leftover files give "Remove 3 items".
        panel.primaryTitle = format("Remove %lld items", {std::to_string(unitNames.size())});
    } else if (!apps.empty()) {
        panel.primaryTitle = format("Remove %lld apps", {std::to_string(apps.size())});
    } else {
        panel.primaryTitle = tr("Move to Trash");
    }

    if (isHelperEnabled && isHelperUnresponsive) {
        panel.statusLine = StatusLine{
            apps.empty() ? tr("Glimbrook's secure removal helper isn't responding. Try again "
                              "later.")
                         : tr("Glimbrook's secure removal helper isn't responding. Move the app "
                              "to the Trash in Finder instead."),
            false};
    } else if (isHelperEnabled) {
        panel.statusLine = StatusLine{tr("Secure removal is on"), true};
    } else if (needsApproval) {
        panel.statusLine =
            StatusLine{tr("In System Settings ▸ Login Items, switch Glimbrook on under "
                          "\"Background App Activity,\" then come back."),
                       false};
    } else if (!registrationProblem.empty()) {
        panel.statusLine = StatusLine{registrationProblem, false};
    }
    panel.showsRevealInFinder = isSingleApp;
    panel.isWorking = isWorking;
    return panel;
}

}  // namespace vorlo

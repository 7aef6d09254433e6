/*
 * Turns a removal plan into the texts, cards and buttons of its review sheet. The plan's phase
 * drives the title, the footer and whether the sheet is busy, while the state of each item, looked
 * up by id, drives its status and failure line. Nothing is cached: each call reads the plan
 * through a reference, so the plan must outlive the sheet. Tools that go to the Trash and tools a
 * manager deletes are kept apart in the intro, the cards and the size line.
 */
#include "core/Screens/Uninstaller/CommandLineToolReviewSheet.hpp"

#include <algorithm>

#include "core/Screens/Shell/RemovalSizeLine.hpp"
#include "core/Utilities/FilePathDisplay.hpp"
#include "core/Utilities/LocalizedList.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {
namespace {

using Phase = CommandLineToolRemovalPlan::Phase;
using State = CommandLineToolRemovalPlan::ItemState::Case;

// Caps the names settingsLine() lists; the rest are given as a number.
constexpr std::size_t shownSettingsFiles = 8;

}  // namespace

bool CommandLineToolReviewSheet::isBusy() const {
    return plan_.phase == Phase::checking || plan_.phase == Phase::working;
}

std::string CommandLineToolReviewSheet::title() const {
    // The finished phase is tested first, so a result title replaces the question even when the
    // plan has a single item.
    if (plan_.phase == Phase::finished) {
        return plan_.failedCount() == 0
                   ? Bundle::localizedString("Command-line tools removed")
                   : Bundle::localizedString("Some tools weren\u2019t removed");
    }
    if (plan_.itemCount() == 1) {
        // The single item may be in either list. Taking front() of `managed` relies on itemCount()
        // being 1 with `tools` empty, which leaves the item there.
        const std::string& name =
            plan_.tools.empty() ? plan_.managed.front().name : plan_.tools.front().name();
        return Bundle::localizedFormat("Remove %@?", {name});
    }
    return Bundle::localizedFormat("Remove %lld command-line tools?",
                                   {std::to_string(plan_.itemCount())});
}

std::string CommandLineToolReviewSheet::intro() const {
    std::vector<std::string> paragraphs;
    if (!plan_.tools.empty()) {
        paragraphs.push_back(Bundle::localizedString(
            "Each tool\u2019s folder and the commands that start it move to the Trash, so you can "
            "put them back until you empty it. Settings, keys and history inside the folder go "
            "with it. Glimbrook first checks that nothing is using these files."));
    }
    if (!plan_.managed.empty()) {
        paragraphs.push_back(Bundle::localizedString(
            "Tools a package manager installed are removed by that manager, with its own checks. "
            "It deletes them permanently. They aren\u2019t moved to the Trash."));
    }
    std::string text;
    for (const auto& paragraph : paragraphs) {
        // The separator is added only once there is text, so a plan with one kind of tool gets no
        // leading space and an empty plan gives an empty string.
        text += (text.empty() ? "" : " ") + paragraph;
    }
    return text;
}

CommandLineToolReviewSheet::Status CommandLineToolReviewSheet::status(
    const std::string& itemID) const {
    switch (plan_.state(itemID).kind) {
        case State::waiting:
            // A default Status has kind none, so a waiting item shows nothing after its name.
            return {};
        case State::running:
            return {Status::Kind::progress, {}, {}, {}};
        case State::movedToTrash:
            return {Status::Kind::label, Bundle::localizedString("Moved to Trash"),
                    "checkmark.circle.fill", "safe"};
        case State::removedByManager:
            return {Status::Kind::label, Bundle::localizedString("Removed"),
                    "checkmark.circle.fill", "safe"};
        case State::managerMissing:
            return {Status::Kind::label, Bundle::localizedString("Not run"),
                    "exclamationmark.circle.fill", "check"};
        case State::failed:
            // Failure leaves the switch for the return below, so a value is returned on that path
            // too.
            break;
    }
    return {Status::Kind::label, Bundle::localizedString("Not removed"),
            "exclamationmark.triangle.fill", "danger"};
}

std::optional<std::string> CommandLineToolReviewSheet::failure(const std::string& itemID) const {
    const auto state = plan_.state(itemID);
    // Only a failed item yields a reason; a missing manager is reported by managedCard() in its
    // own line.
    if (state.kind != State::failed) {
        return std::nullopt;
    }
    return state.reason;
}

CommandLineToolReviewSheet::ToolCard CommandLineToolReviewSheet::toolCard(
    const StandaloneCommandLineTool& tool) const {
    ToolCard card;
    // Paths are shortened for display only; the plan keeps the originals.
    for (const auto& path : tool.install.removalPaths()) {
        card.removalPaths.push_back(displayDirectoryPath(path));
    }
    // settingsLine() words even an empty list as a sentence, so the line is left unset when there
    // are no settings files.
    if (!tool.settingsFiles.empty()) {
        card.settingsLine = settingsLine(tool.settingsFiles);
    }
    for (const auto& job : tool.install.launchAgents) {
        card.backgroundJobLines.push_back(
            Bundle::localizedFormat("Glimbrook stops the background job %@ first.", {job.label}));
    }
    // With nothing kept the line stays unset, which avoids a "Stays:" with no paths after it.
    if (!tool.install.kept.empty()) {
        std::vector<std::string> kept;
        for (const auto& path : tool.install.kept) {
            kept.push_back(displayDirectoryPath(path));
        }
        card.keptLine = Bundle::localizedFormat("Stays: %@", {LocalizedList::joined(kept)});
    }
    card.failure = failure(tool.id());
    return card;
}

CommandLineToolReviewSheet::ManagedCard CommandLineToolReviewSheet::managedCard(
    const PackageManagerTool& tool) const {
    ManagedCard card;
    card.command = tool.command();
    card.context = tool.context;
    // The copy button and the explanation below hang on the same canRun() test, so they appear
    // together or not at all.
    card.showsCopyCommand = !tool.canRun();
    if (!tool.canRun()) {
        card.managerMissingLine = Bundle::localizedFormat(
            "Glimbrook couldn\u2019t find %@ on this Mac. Copy the command and run it in Terminal.",
            {std::string(displayName(tool.manager))});
    }
    card.failure = failure(tool.id());
    return card;
}

// Each phase sets only what differs from the Footer defaults, where there is no cancel button and
// neither key acts.
CommandLineToolReviewSheet::Footer CommandLineToolReviewSheet::footer() const {
    Footer footer;
    switch (plan_.phase) {
        case Phase::review:
        // Review and checking share one layout. While checking, both buttons are disabled and both
        // keys are off, so the same removal can't be confirmed twice or cancelled midway from
        // here.
        case Phase::checking: {
            const bool checking = plan_.phase == Phase::checking;
            footer.text = sizeLine(plan_);
            footer.textIsFigure = true;
            footer.cancel =
                Button{Bundle::localizedString("Cancel"), "secondary", !checking, false};
            // Checking wins over an earlier refusal, so a retry shows "Checking..." rather than
            // "Try Again". A plan of 3 items with neither shows "Remove 3".
            const std::string confirm =
                checking ? Bundle::localizedString("Checking...")
                : plan_.refusal
                    ? Bundle::localizedString("Try Again")
                    : Bundle::localizedFormat("Remove %lld", {std::to_string(plan_.itemCount())});
            footer.action = Button{confirm, "destructive", !checking, checking};
            footer.returnActs = !checking;
            footer.escapeCancels = !checking;
            break;
        }
        case Phase::working:
            footer.text = Bundle::localizedString("Removing\u2026");
            // "Done" is present but disabled while the removal runs, and Return stays off to
            // match.
            footer.action = Button{Bundle::localizedString("Done"), "primary", false, false};
            break;
        case Phase::finished: {
            const auto failed = plan_.failedCount();
            footer.text =
                failed == 0 ? Bundle::localizedString("All removed")
                            : Bundle::localizedFormat("%lld not removed", {std::to_string(failed)});
            // Escape stays off here because there is no cancel button for it to press; Return
            // closes through "Done".
            footer.action = Button{Bundle::localizedString("Done"), "primary", true, false};
            footer.returnActs = true;
            break;
        }
    }
    return footer;
}

std::string CommandLineToolReviewSheet::sizeLine(const CommandLineToolRemovalPlan& plan) {
    // An unset total means the group has no tools, which differs from tools that add up to 0
    // bytes. value_or(0) turns the total into a number at the first tool: sizes 5 and 7 give 5,
    // then 12.
    std::optional<std::int64_t> toTrash;
    std::optional<std::int64_t> permanently;
    for (const auto& tool : plan.tools) {
        toTrash = toTrash.value_or(0) + tool.sizeBytes;
    }
    for (const auto& tool : plan.managed) {
        permanently = permanently.value_or(0) + tool.sizeBytes;
    }
    return RemovalSizeLine::text(toTrash, permanently);
}

std::string CommandLineToolReviewSheet::settingsLine(const std::vector<std::string>& names) {
    // With 10 names, 8 are listed and the line ends in "2 more"; with 8 or fewer all are listed
    // and the count is dropped. The minimum also keeps the range below from running past the end.
    const std::size_t shown = std::min(names.size(), shownSettingsFiles);
    const std::vector<std::string> kept(names.begin(),
                                        names.begin() + static_cast<std::ptrdiff_t>(shown));
    const std::string list = LocalizedList::joined(kept);
    if (shown < names.size()) {
        return Bundle::localizedFormat("Your settings go too: %@ and %lld more",
                                       {list, std::to_string(names.size() - shown)});
    }
    return Bundle::localizedFormat("Your settings go too: %@", {list});
}

}  // namespace vorlo

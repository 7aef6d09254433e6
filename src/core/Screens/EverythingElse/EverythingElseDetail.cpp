/*
 * Fills the detail panel in one pass: first the title, size and bucket texts shared by every
 * click, then the note and actions that depend on what was clicked. A click on a group carries no
 * item and returns early, while a row is told apart as folder, smaller, locked or other, in that
 * order. Later steps read fields set earlier, so the order of assignments matters.
 */
#include "core/Screens/EverythingElse/EverythingElseDetail.hpp"

#include "core/Screens/EverythingElse/EverythingElseStyle.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/FilePathDisplay.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

// A folder goes by its own name and a smaller row by its count; any other row falls back to its
// group's name, which later leaves it without a badge.
std::string titleOf(EverythingElseGroup group, const std::optional<EverythingElseItem>& item) {
    if (item) {
        if (const auto* folder = item->folder()) {
            return folder->displayName();
        }
        if (const auto* smaller = item->smaller()) {
            return EverythingElseStyle::smallerTitle(smaller->count);
        }
        return EverythingElseStyle::name(item->group);
    }
    return EverythingElseStyle::name(group);
}

}  // namespace

EverythingElseDetail EverythingElseDetail::make(
    const EverythingElseBreakdown& breakdown, EverythingElseGroup group,
    const std::optional<EverythingElseItem>& item,
    const std::optional<EverythingElseFolderHint>& hint) {
    EverythingElseDetail detail;
    detail.title = titleOf(group, item);
    detail.bytes = item ? item->bytes : breakdown.bytes(group);
    detail.sizeText = formatStorageBytes(detail.bytes);
    // The qualifier is needed because the member named bucket hides the function of that name in
    // this scope.
    detail.bucket = vorlo::bucket(group);
    detail.bucketName = EverythingElseStyle::name(detail.bucket);
    detail.bucketExplanation = EverythingElseStyle::explanation(detail.bucket);
    detail.bucketColor = EverythingElseStyle::color(detail.bucket);
    // Compares against the title set above, so a row already titled with the group's name does not
    // show it twice.
    if (item && detail.title != EverythingElseStyle::name(group)) {
        detail.badge = EverythingElseStyle::name(group);
        detail.badgeTooltip = EverythingElseStyle::detail(group);
    }
    // A group click ends here with actions still none, so even the trash group offers its button
    // only through a row.
    if (!item) {
        detail.note = EverythingElseStyle::detail(group);
        return detail;
    }
    if (const auto* folder = item->folder()) {
        detail.note = displayDirectoryPath(folder->path);
        detail.actions = Actions::folder;
        detail.folderPath = folder->path;
        detail.whyNotCleanable = EverythingElseStyle::whyNotCleanable(folder->group);
        if (hint) {
            // Puts the steps on top and the path below them, so the path has to be in the note
            // already.
            detail.note = hint->steps + "\n" + detail.note;
            detail.hintAction = hint->action;
            if (hint->action) {
                detail.hintActionTitle = EverythingElseStyle::actionTitle(*hint->action);
            }
        }
    } else if (const auto* smaller = item->smaller()) {
        // A count of zero means the row stands for loose files, not folders.
        if (smaller->count == 0) {
            detail.note = Bundle::localizedString(
                "Files that sit directly in these folders rather than in a folder of "
                "their own.");
        } else if (!smaller->biggest.empty()) {
            detail.note = Bundle::localizedString(
                "Each is too small to show on the map by itself. These are the "
                "biggest.");
        } else {
            detail.note =
                Bundle::localizedString("Each is too small to show on the map by itself.");
        }
        detail.actions = Actions::smallerList;
        for (const auto& folder : smaller->biggest) {
            if (detail.smallerRows.size() == smallerRowsShown) {
                break;
            }
            detail.smallerRows.push_back({folder.path, folder.displayName(),
                                          formatStorageBytes(folder.bytes),
                                          displayDirectoryPath(folder.path)});
        }
        // Counts the rows really listed, not the limit: with 9 folders and 4 known biggest ones, 4
        // rows show and the line says 5 more. With no rows listed the line stays empty, as there
        // is nothing to add to.
        const auto shown = static_cast<std::int64_t>(detail.smallerRows.size());
        if (!detail.smallerRows.empty() && smaller->count > shown) {
            detail.moreLine =
                Bundle::localizedFormat("and %lld more", {std::to_string(smaller->count - shown)});
        }
    } else if (item->isLocked()) {
        detail.note = Bundle::localizedString("Needs Full Disk Access");
    } else {
        detail.note = EverythingElseStyle::detail(group);
        if (group == EverythingElseGroup::trash) {
            detail.actions = Actions::openTrash;
        }
    }
    return detail;
}

}  // namespace vorlo

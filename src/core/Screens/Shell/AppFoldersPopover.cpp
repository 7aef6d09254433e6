/*
 * Words the folder link and the popover's rows from a summary, and passes a chosen folder on to be
 * added. The text functions keep no state; only the adding reaches the store, through a callback.
 */
#include "core/Screens/Shell/AppFoldersPopover.hpp"

#include <filesystem>

#include "core/Apps/AppFolderAdding.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/FilePathDisplay.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo::AppFoldersPopover {

std::string linkText(const AppFolderSummary& summary) {
    if (summary.folders.size() == 1) {
        return Bundle::localizedString("from 1 folder");
    }
    // Zero folders take the plural form too: "from 0 folders".
    return Bundle::localizedFormat("from %lld folders", {std::to_string(summary.folders.size())});
}

std::string countText(const AppFolderSummary::Folder& folder) {
    // Tested before the count, so an unavailable folder never reads as an empty one.
    if (!folder.isAvailable) {
        return Bundle::localizedString("Not connected");
    }
    if (folder.appCount == 1) {
        return Bundle::localizedString("1 app");
    }
    if (folder.appCount == 0) {
        return Bundle::localizedString("No apps");
    }
    return Bundle::localizedFormat("%lld apps", {std::to_string(folder.appCount)});
}

std::string symbol(const AppFolderSummary::Folder& folder) {
    return folder.kind == AppFolderSummary::Kind::drive ? "externaldrive" : "folder";
}

std::optional<std::string> pathLine(const AppFolderSummary::Folder& folder) {
    if (folder.kind == AppFolderSummary::Kind::builtIn) {
        return std::nullopt;
    }
    return displayDirectoryPath(folder.path);
}

std::string chooserTitle() {
    return Bundle::localizedString(
        "Choose a folder that holds apps. Glimbrook lists every app inside it in the App "
        "Uninstaller.");
}

std::string chooserPrompt() {
    return Bundle::localizedString("Add");
}

std::string chooserStartFolder() {
    // Drives are mounted here on Linux; the root when neither exists.
    for (const char* folder : {"/media", "/mnt"}) {
        // With an error code the check answers false for a missing or unreadable folder and does
        // not throw, so the loop moves on to the next candidate.
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) {
            return folder;
        }
    }
    return "/";
}

// The folder is taken by value because a coroutine keeps its own copy across suspensions; the
// background work and the store are references and must outlive the task.
MainTask<std::optional<std::string>> add(std::string folder, BackgroundWork& background,
                                         VorloStore& store) {
    co_return co_await AppFolderAdding::add(std::move(folder), background,
                                            [&store] { store.appFoldersChanged(); });
}

}  // namespace vorlo::AppFoldersPopover

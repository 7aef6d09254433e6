#pragma once

#include <optional>
#include <string>

#include "core/Apps/AppFolderSummary.hpp"
#include "core/Utilities/MainTask.hpp"

namespace vorlo {

class BackgroundWork;
class VorloStore;

// The page header's link to the folders the apps come from, and its popover:
// the folders with their app counts, "Add folder…" and the outcome line.
namespace AppFoldersPopover {

// "from 1 folder", "from <n> folders".
std::string linkText(const AppFolderSummary& summary);
// "Not connected", "1 app", "No apps", "<n> apps".
std::string countText(const AppFolderSummary::Folder& folder);
// "externaldrive" for a drive, "folder" for the rest.
std::string symbol(const AppFolderSummary::Folder& folder);
// The path (home as "~") under a drive's or an added folder's name; nothing
// for the built-in folders.
std::optional<std::string> pathLine(const AppFolderSummary::Folder& folder);
// The folder chooser's texts and first folder.
std::string chooserTitle();
std::string chooserPrompt();
std::string chooserStartFolder();

// Adds the chosen folder; the store rescans for apps in it. The sentence to
// show for a refused folder or a failed save, nothing after a success.
MainTask<std::optional<std::string>> add(std::string folder, BackgroundWork& background,
                                         VorloStore& store);

}  // namespace AppFoldersPopover

}  // namespace vorlo

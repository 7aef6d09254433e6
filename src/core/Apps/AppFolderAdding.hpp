#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/Apps/AppFolders.hpp"
#include "core/Utilities/MainTask.hpp"

namespace vorlo {
class BackgroundWork;
}

// Adding a folder the user chose to the app folders, and the one sentence
// the screen shows for the outcome (nothing when the folder was added).
namespace vorlo::AppFolderAdding {

// "Glimbrook couldn’t save the folder list. Try again."
std::string saveFailedMessage();
// "Glimbrook can’t add that folder"
std::string refusalTitle();

// The sentence for an add's outcome: the refusal's, the save failure's, or
// nothing when the folder was added.
std::optional<std::string> message(const AppFolders::AddResult& result);

// Adds the folder off the main actor (for the current user's home folder, at
// the current time); once added, calls `appFoldersChanged` (the store's) on
// the main actor. Answers the sentence to show, or nothing.
MainTask<std::optional<std::string>> add(std::string folder, BackgroundWork& background,
                                         std::function<void()> appFoldersChanged);

}  // namespace vorlo::AppFolderAdding

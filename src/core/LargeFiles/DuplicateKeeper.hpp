#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/LargeFiles/LargeFile.hpp"

// Which copy of a duplicate set to keep by default: one in an ordinary folder
// before one in Downloads or on the Desktop, and both before one in a cache or
// temporary folder; then a plain name before a copy-style name ("Film copy 2",
// "Film (3)", in the file manager's languages); then the shallower path; then
// the smaller id.
namespace vorlo::DuplicateKeeper {

// The copy-name patterns of the file manager: "{name}" stands for the copied
// file's name, "{n}" for a number. 66 entries.
const std::vector<std::string>& finderCopyNames();
// The path fragments of caches and temporary folders.
const std::vector<std::string>& disposableFolders();

// The id of the copy to keep; nothing only for an empty list. Among equal
// keys the first in the list wins.
std::optional<std::string> suggestedKeeperID(const std::vector<LargeFile>& copies);

// 2 for a cache or temporary folder, 1 for Downloads or Desktop, else 0.
int locationRank(std::string_view path);
// 1 when the bare name (no last extension) is a copy-style name, else 0.
int copyNameRank(std::string_view bareName);

}  // namespace vorlo::DuplicateKeeper

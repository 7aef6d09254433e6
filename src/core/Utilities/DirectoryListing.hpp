#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorlo {

// The names in a folder (hidden ones included, "." and ".." never), sorted by
// plain string comparison so every walk over them is repeatable. Nothing when
// the folder cannot be listed (missing, not a folder, no permission, or an
// error part-way). A DirectoryListingMemo open on the thread may answer instead.
std::optional<std::vector<std::string>> directoryEntryNames(const std::string& folder);

}  // namespace vorlo

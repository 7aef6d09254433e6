#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

// The path with a leading home folder written as "~" ("/Users/ann/Library" ->
// "~/Library" for the home "/Users/ann"; the home itself -> "~"). A sibling
// such as "/Users/anna" and every path for an empty home come back unchanged.
std::string abbreviatingHome(std::string_view path, std::string_view home);

// The path of an item as rows show it: standardised, with the user's home
// written as "~". A file or a folder alike.
std::string displayDirectoryPath(std::string_view path);

// The label of the folder that holds an item: "Home folder" and "Library"
// (localised) for those two, the rest of a path under ~/Library joined with
// " › " ("Caches › com.example"), any other folder as displayDirectoryPath
// shows it.
std::string shortLocationLabel(std::string_view path);

// The name of the app with this bundle identifier, as the workspace finds it:
// its bundle's name without the ".app" extension; nothing when no app has the
// identifier. Callable from any thread.
std::optional<std::string> appDisplayName(const std::string& bundleID);

}  // namespace vorlo

#pragma once

#include <optional>
#include <string>

// The user's standard folders. Every lookup reads the environment afresh, so a
// test that points HOME (or XDG_DATA_HOME, TMPDIR) at a fixture folder is seen
// by all code that runs after it.
namespace vorlo::StandardFolders {

// The current user's home folder: $HOME when it is an absolute path, else the
// user's entry in the password database, else "/". No trailing slash.
std::string home();

// The base folder for the user's application data (what macOS calls the
// Application Support folder): $XDG_DATA_HOME when absolute, else
// home()/.local/share. Nothing when no home folder can be found.
std::optional<std::string> applicationSupport();

// The base folder for the user's cached data: $XDG_CACHE_HOME when absolute,
// else home()/.cache. No trailing slash.
std::string cache();

// The user's temporary folder: $TMPDIR when absolute, else "/tmp". No trailing
// slash.
std::string temporary();

}  // namespace vorlo::StandardFolders

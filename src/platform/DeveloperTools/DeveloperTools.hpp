#pragma once

// The developer tools' own programs. On macOS "/usr/bin/git" is a stub that
// runs git only while a developer directory (Xcode or its command-line tools)
// is selected, so callers ask for one before they run git. On Linux the
// system's git is the developer directory's git: it runs wherever it is
// installed.
namespace vorlo::DeveloperTools {

// Whether the developer directory's git can run: the program the locations
// table names for "/usr/bin/git" is an executable file.
bool gitIsAvailable();

}  // namespace vorlo::DeveloperTools

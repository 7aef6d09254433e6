#pragma once

#include <string>
#include <string_view>

namespace vorlo {

// The words a text uses for the services and keys of the desktop it runs on.
// The texts are written for the Mac ("Finder", "System Settings", "your Mac",
// the ⌘ ⌥ ⇧ glyphs); on this desktop they read with its own words (the file
// manager, Settings, this computer, Ctrl, Alt, Shift). The rest of a text
// stands as written.
namespace PlatformWords {

std::string onThisDesktop(std::string_view text);

}  // namespace PlatformWords

}  // namespace vorlo

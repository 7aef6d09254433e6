#pragma once

#include <string>

// What a control says when the desktop did not take what it handed over (no
// file manager showed the folder, no opener opened it): an inline line by the
// control, so the click does not end in silence.
namespace vorlo::DesktopHandOff {

// "Nothing on this desktop opened the folder. It is at ~/.config/autostart."
std::string folderNotShownNote(const std::string& folder);

}  // namespace vorlo::DesktopHandOff

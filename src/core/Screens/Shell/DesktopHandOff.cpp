/*
 * Words the message for a folder the desktop did not open, giving its display path so the user can
 * find it by hand.
 */
#include "core/Screens/Shell/DesktopHandOff.hpp"

#include "core/Utilities/FilePathDisplay.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo::DesktopHandOff {

std::string folderNotShownNote(const std::string& folder) {
    return Bundle::localizedFormat("Nothing on this desktop opened the folder. It is at %@.",
                                   {displayDirectoryPath(folder)});
}

}  // namespace vorlo::DesktopHandOff

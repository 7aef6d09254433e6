/*
 * Checks the rewording of texts written for a Mac into the words of this desktop. The input is a
 * finished sentence or label and the output the same text with service names, key symbols and
 * gestures exchanged, so the cases are plain pairs of before and after.
 */
#include <gtest/gtest.h>

#include "core/Screens/Shell/PlatformWords.hpp"

using namespace vorlo;

TEST(PlatformWords, MacServicesAndKeysReadWithThisDesktopsWords) {
    // Longer phrases have to win over the shorter ones inside them: "Open System Settings" becomes
    // "Open Startup Applications", while "System Settings" elsewhere becomes "Settings". Key
    // symbols are put in a new order as well as renamed: Option, Command, 1 turns into Ctrl+Alt+1,
    // with Ctrl in front. The rows with equal sides matter just as much, because they stop a
    // replacement from reaching too far, as with "Finders" or the "Finder" in "Duplicate File
    // Finder".
    const std::pair<const char*, const char*> cases[] = {
        {"Show in Finder", "Show in File Manager"},
        {"Drag it to the Trash in Finder, then retry.",
         "Drag it to the Trash in the file manager, then retry."},
        {"Open System Settings", "Open Startup Applications"},
        {"Allow it in System Settings.", "Allow it in Settings."},
        {"Restart your Mac, then clean again.", "Restart this computer, then clean again."},
        {"Space on your Mac", "Space on this computer"},
        {"Show all items (\u2325\u23181)", "Show all items (Ctrl+Alt+1)"},
        {"Scan (\u21E7\u2318R)", "Scan (Ctrl+Shift+R)"},
        {"Find (\u2318F)", "Find (Ctrl+F)"},
        {"Finder right-click item", "File manager right-click item"},
        {"Still in Finder\u2019s menu", "Still in the file manager\u2019s menu"},
        // macOS acting is the system here, capitalised where a sentence starts.
        {"macOS could not list keyboard listeners.",
         "The system could not list keyboard listeners."},
        {"No active keyboard event taps reported by macOS.",
         "No active keyboard event taps reported by the system."},
        {"Scan for malware. macOS permissions and engine limits may restrict coverage.",
         "Scan for malware. System permissions and engine limits may restrict coverage."},
        {"Manage login items and extensions in macOS.",
         "Manage Startup Applications and extensions in the system."},
        {"Manage login items, background apps, and extensions in macOS.",
         "Manage the apps that start at login in Startup Applications."},
        {"Finder could not open it.", "The file manager could not open it."},
        {"Hide the Dock icon", "Hide the taskbar entry"},
        {"Show Glimbrook in the menu bar", "Show Glimbrook in the system tray"},
        {"Needs the menu-bar icon.", "Needs the tray icon."},
        {"Startup Disk", "System Disk"},
        {"The rest go to Trash. Tap a copy to keep it instead.",
         "The rest go to Trash. Click a copy to keep it instead."},
        {"Quick Look Holiday.mov", "Preview Holiday.mov"},
        // The Mac's own items and the app's own tools keep their names.
        {"Duplicate File Finder", "Duplicate File Finder"},
        {"Leftover macOS update files", "Leftover macOS update files"},
        {"macOS Install Data", "macOS Install Data"},
        {"Install macOS Sonoma", "Install macOS Sonoma"},
        {"Files a finished macOS installation left behind.",
         "Files a finished macOS installation left behind."},
        {"A downloaded installer for a macOS version.",
         "A downloaded installer for a macOS version."},
        // Nothing else changes: other words, other symbols, an empty text.
        {"Macintosh HD \u2022 Finders keepers", "Macintosh HD \u2022 Finders keepers"},
        {"2 GB moved to the Trash", "2 GB moved to the Trash"},
        {"", ""},
    };
    // The Mac text is printed on failure, since it is the only thing that tells one row from
    // another.
    for (const auto& [mac, here] : cases) {
        EXPECT_EQ(PlatformWords::onThisDesktop(mac), here) << mac;
    }
}

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

// One place a result row stands for: a file or folder and, when the row
// carries one, its size.
struct ScanRowLocation {
    std::string url;
    std::optional<std::int64_t> sizeBytes;
    friend bool operator==(const ScanRowLocation&, const ScanRowLocation&) = default;
};

// An entry of a row's context menu: an action (a title and what it does), a
// submenu of further entries, or a separator line.
struct ScanRowMenuEntry {
    std::string title;
    std::function<void()> action;           // set for an action
    std::vector<ScanRowMenuEntry> submenu;  // filled for a submenu
    bool isSeparator = false;
    bool isSubmenu() const { return !action && !isSeparator; }
    static ScanRowMenuEntry separator() { return {{}, nullptr, {}, true}; }
};

// Revealing items in the file manager and copying their paths.
namespace FinderReveal {

// The effects behind the menu entries; tests and the app replace them. Live:
// the desktop's file manager; the pasteboard the app installs (nothing before).
struct Effects {
    // Shows the paths selected; `seen` (when given) runs on the main actor
    // once the user has seen how that went: when the file manager took them,
    // or once the user has read and closed what says where they are.
    std::function<void(const std::vector<std::string>& paths, std::function<void()> seen)> reveal;
    std::function<void(const std::string& text)> copyText;
};
Effects& effects();

// Shows the item (its standardised path) selected in the file manager.
void show(const std::string& url);
// Replaces the pasteboard's contents with the text.
void copyText(const std::string& text);
// The standardised paths, in order, one a line; nothing for no paths.
void copyPaths(const std::vector<std::string>& urls);

// A screen reader's "Show in Finder": the largest of the locations (a
// missing size counts 0; the earlier one wins a tie); nothing without any.
void showLargest(const std::vector<ScanRowLocation>& locations);
// A screen reader's "Copy Path": every location's path, in the given order.
void copyLocationPaths(const std::vector<ScanRowLocation>& locations);

// "Show in Finder" (one action, or a submenu with one action per location,
// largest first) and "Copy Path" or "Copy Paths". No locations, no entries.
std::vector<ScanRowMenuEntry> menuEntries(std::vector<ScanRowLocation> locations);

}  // namespace FinderReveal
}  // namespace vorlo

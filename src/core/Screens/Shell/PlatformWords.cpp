#include "core/Screens/Shell/PlatformWords.hpp"

#include <array>
#include <cctype>
#include <utility>

namespace vorlo::PlatformWords {

namespace {

// Longer phrases first: each is replaced before a shorter one inside it. The
// Mac's own items the app models (its installers, update and restore files)
// keep their names; macOS as the system that acts reads as the system here.
constexpr std::array<std::pair<std::string_view, std::string_view>, 41> kPhrases = {{
    {"Finder right-click item", "File manager right-click item"},
    // The app's own tool, not the Mac's file manager.
    {"Duplicate File Finder", "Duplicate File Finder"},
    {"Show in Finder", "Show in File Manager"},
    {"Reveal in Finder", "Reveal in File Manager"},
    // Every such button opens the login items, which are the autostart
    // folder here: the file manager shows it, not Settings.
    {"Open System Settings", "Open Startup Applications"},
    {"System Settings", "Settings"},
    {"in Finder", "in the file manager"},
    {"Finder", "the file manager"},
    {"Restart your Mac", "Restart this computer"},
    {"on your Mac", "on this computer"},
    {"on this Mac", "on this computer"},
    {"your Mac", "this computer"},
    {"this Mac", "this computer"},
    {"Your Mac", "This computer"},
    {"the Dock icon", "the taskbar entry"},
    {"Dock icon", "taskbar entry"},
    {"the Dock", "the taskbar"},
    {"in the menu bar", "in the system tray"},
    {"menu bar icon", "tray icon"},
    {"menu-bar icon", "tray icon"},
    // The disk the system starts from, and a click where the Mac says tap.
    {"Startup Disk", "System Disk"},
    {"Tap a copy", "Click a copy"},
    // The Mac's preview panel is the app's own preview window here.
    {"Quick Look", "Preview"},
    // What starts at login is the desktop's autostart list; the Mac's pane
    // also holds background apps and extensions, which this one does not.
    {"login items, background apps, and extensions in macOS",
     "the apps that start at login in Startup Applications"},
    {"Login Items", "Startup Applications"},
    {"login items", "Startup Applications"},
    {"macOS Install Data", "macOS Install Data"},
    {"macOS installers", "macOS installers"},
    {"macOS installation", "macOS installation"},
    {"macOS version", "macOS version"},
    {"macOS Software Update", "macOS Software Update"},
    {"macOS Installer", "macOS Installer"},
    {"macOS install", "macOS install"},
    {"macOS updates", "macOS updates"},
    {"macOS update", "macOS update"},
    {"macOS restore", "macOS restore"},
    {"Install macOS", "Install macOS"},
    {"macOS permissions", "System permissions"},
    {"part of macOS", "part of the system"},
    {"in macOS", "in the system"},
    {"macOS", "the system"},
}};

// The modifier glyphs, in the order this desktop writes them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kModifiers = {{
    {"\u2318", "Ctrl"},   // ⌘
    {"\u2325", "Alt"},    // ⌥
    {"\u21E7", "Shift"},  // ⇧
}};

bool startsWith(std::string_view text, std::size_t at, std::string_view part) {
    return text.substr(at, part.size()) == part;
}

bool isWordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// `phrase` stands at `at` as whole words ("Finder", not "Finders").
bool phraseAt(std::string_view text, std::size_t at, std::string_view phrase) {
    if (!startsWith(text, at, phrase)) {
        return false;
    }
    const std::size_t end = at + phrase.size();
    return (at == 0 || !isWordCharacter(text[at - 1])) &&
           (end == text.size() || !isWordCharacter(text[end]));
}

// A run of modifier glyphs ("⌥⌘") at `at`: its length and the words of
// its modifiers ("Ctrl+Alt+"); length 0 when none starts there.
std::pair<std::size_t, std::string> modifierRun(std::string_view text, std::size_t at) {
    std::array<bool, kModifiers.size()> held{};
    std::size_t end = at;
    for (bool found = true; found;) {
        found = false;
        for (std::size_t m = 0; m < kModifiers.size(); ++m) {
            if (startsWith(text, end, kModifiers[m].first)) {
                held[m] = true;
                end += kModifiers[m].first.size();
                found = true;
            }
        }
    }
    std::string words;
    for (std::size_t m = 0; m < kModifiers.size(); ++m) {
        if (held[m]) {
            words.append(kModifiers[m].second).append("+");
        }
    }
    return {end - at, words};
}

// A sentence starts at `at`: the text's start, or after its full stop.
bool sentenceStartsAt(std::string_view text, std::size_t at) {
    std::size_t before = at;
    while (before > 0 && text[before - 1] == ' ') {
        --before;
    }
    if (before == 0) {
        return true;
    }
    const char mark = text[before - 1];
    return before < at && (mark == '.' || mark == '!' || mark == '?');
}

// The desktop's words for a phrase, capitalised where a sentence starts; a
// phrase kept as it is stays as written.
std::string wordsFor(std::string_view text, std::size_t at, std::string_view mac,
                     std::string_view here) {
    std::string words(here);
    if (here != mac && !words.empty() && sentenceStartsAt(text, at)) {
        words[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words[0])));
    }
    return words;
}

}  // namespace

std::string onThisDesktop(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t i = 0;
    while (i < text.size()) {
        if (auto [length, words] = modifierRun(text, i); length > 0) {
            out += words;
            i += length;
            continue;
        }
        bool replaced = false;
        for (const auto& [mac, here] : kPhrases) {
            if (phraseAt(text, i, mac)) {
                out += wordsFor(text, i, mac, here);
                i += mac.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace vorlo::PlatformWords

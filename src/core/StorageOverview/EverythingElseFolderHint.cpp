/*
 * Picks advice text and an optional action for a folder path. The hint function tries exact
 * lookups in the caller's maps first, then Steam's folder layout, then a table of paths relative
 * to the home folder, and last the folder's group; the first rule that applies wins. Nothing is
 * opened or launched here: an Action is plain data for the caller to act on.
 */
#include "core/StorageOverview/EverythingElseFolderHint.hpp"

#include <array>
#include <cctype>
#include <string_view>

#include "core/StorageOverview/OverviewSizedItem.hpp"

#include "core/Utilities/PathText.hpp"
namespace vorlo {

namespace {

using Hint = EverythingElseFolderHint;
using Action = EverythingElseFolderHint::Action;

// A text shorter than the prefix is compared whole and so fails, without any range error.
bool beginsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A row of the table of well-known folders under the home folder: the
// relative path equal to `path` (or beginning with it when `prefix`).
struct HomeRow {
    std::string_view path;
    bool prefix;
    std::string_view alternative;  // a second equal path, or empty
    std::string_view steps;
    // Called when the row matches, to build a fresh Action; it takes no arguments, so each row's
    // identifier and title have to be fixed at compile time.
    std::optional<Action> (*action)();
};

// Turns two constant strings into a function that fits HomeRow::action. The arguments must be
// named arrays with static storage, like those below, because a string literal cannot be a
// template argument.
template <const char* BundleID, const char* Title>
std::optional<Action> openApp() {
    return Action::openApp(BundleID, Title);
}

constexpr char toolbox[] = "com.jetbrains.toolbox", openToolbox[] = "Open Toolbox";
constexpr char itch[] = "io.itch.app", openItch[] = "Open itch";
constexpr char steam[] = "com.valvesoftware.steam", openSteam[] = "Open Steam";
constexpr char mail[] = "com.apple.mail", openMail[] = "Open Mail";
constexpr char messages[] = "com.apple.MobileSMS", openMessages[] = "Open Messages";
constexpr char photos[] = "com.apple.Photos", openPhotos[] = "Open Photos";
constexpr char tv[] = "com.apple.TV", openTV[] = "Open TV";
constexpr char music[] = "com.apple.Music", openMusic[] = "Open Music";
constexpr char imovie[] = "com.apple.iMovieApp", openIMovie[] = "Open iMovie";
constexpr char garageband[] = "com.apple.garageband10", openGarageBand[] = "Open GarageBand";
constexpr char docker[] = "com.docker.docker", openDocker[] = "Open Docker";

std::optional<Action> largeFiles() {
    return Action::of(Action::Kind::showInLargeFiles);
}
std::optional<Action> devTools() {
    return Action::of(Action::Kind::showInDevTools);
}

// Rows are tried from the top, so a row that overlaps a wider one has to stand before it. The
// array size must equal the number of rows: a larger size would add an empty row with a null
// action pointer. The views point to string literals and stay valid for the whole run.
const std::array<HomeRow, 13>& homeRows() {
    static const std::array<HomeRow, 13> rows = {{
        {"Library/Application Support/JetBrains/Toolbox",
         true,
         {},
         "Toolbox keeps every version of each IDE it installed. Remove old versions in Toolbox "
         "under Settings.",
         openApp<toolbox, openToolbox>},
        {"Library/Application Support/itch",
         true,
         {},
         "itch installs games here. Uninstall one from its page in the itch app.",
         openApp<itch, openItch>},
        {"Library/Application Support/Steam",
         true,
         {},
         "Steam's own data. The games are under Other Apps, where each can be uninstalled in "
         "Steam.",
         openApp<steam, openSteam>},
        {"Library/Mail",
         false,
         {},
         "Mail keeps a copy of every message and attachment here. Mail > Settings > Accounts "
         "lets you download only recent attachments, and Mailbox > Erase Junk Mail and Erase "
         "Deleted Items free space.",
         openApp<mail, openMail>},
        {"Library/Messages",
         false,
         {},
         "Messages keeps the photos and videos from your conversations here. Messages > "
         "Settings > General > Keep messages sets how long they stay.",
         openApp<messages, openMessages>},
        {"Pictures/Photos Library",
         true,
         {},
         "Your Photos library. With iCloud Photos on, Photos > Settings > iCloud > Optimize Mac "
         "Storage keeps full-size originals in iCloud and smaller copies here.",
         openApp<photos, openPhotos>},
        {"Movies/TV",
         false,
         {},
         "Films and shows downloaded in the TV app. Remove downloads from the Library in TV.",
         openApp<tv, openTV>},
        {"Music/Music",
         false,
         {},
         "Your Music library and downloads. Remove downloads from the Library in Music.",
         openApp<music, openMusic>},
        {"Movies/iMovie",
         true,
         {},
         "iMovie keeps its libraries and rendered projects here. Delete old projects and events "
         "in iMovie.",
         openApp<imovie, openIMovie>},
        {"Music/GarageBand",
         false,
         {},
         "GarageBand projects and the sounds it downloaded. Remove sound packs in GarageBand "
         "under Sound Library.",
         openApp<garageband, openGarageBand>},
        {".docker", false, "Library/Containers/com.docker.docker",
         "Docker Desktop keeps its disk image here. It only shrinks from inside Docker: remove "
         "unused images and containers, or lower the disk image size under Settings > "
         "Resources.",
         openApp<docker, openDocker>},
        {".ollama", false, ".lmstudio",
         "The models in here are listed one by one on the Large Files tab, where each can be "
         "removed.",
         largeFiles},
        {"Library/Developer/",
         true,
         {},
         "Xcode's caches, simulators and archives are on the Developer Tools tab.",
         devTools},
    }};
    return rows;
}

// The prefix test is plain text and does not stop at a slash, which lets "Pictures/Photos Library"
// match "Pictures/Photos Library.photoslibrary". A row that should match just what lies inside a
// folder ends in a slash, as "Library/Developer/" does. The alternative is used by exact rows
// alone.
bool matches(const HomeRow& row, std::string_view relative) {
    if (row.prefix) {
        return beginsWith(relative, row.path);
    }
    return relative == row.path || (!row.alternative.empty() && relative == row.alternative);
}

// Looks up a path below the home folder. With home "/Users/a", the path "/Users/a/.lmstudio"
// becomes ".lmstudio" and matches the second path of the ".ollama" row. The home folder itself
// gives no hint, since it lacks the final slash.
std::optional<Hint> homeHint(const std::string& path, const std::string& home) {
    std::string prefix = OverviewSizedItem::normalized(home);
    // Without the closing slash, home "/Users/a" would also take in "/Users/ab".
    if (!PathText::endsWith(prefix, "/")) {
        prefix += '/';
    }
    if (!beginsWith(path, prefix)) {
        return std::nullopt;
    }
    const std::string_view relative = std::string_view(path).substr(prefix.size());
    for (const auto& row : homeRows()) {
        if (matches(row, relative)) {
            return Hint{std::string(row.steps), row.action()};
        }
    }
    return std::nullopt;
}

bool isSchemeCharacter(char c, bool first) {
    // The character functions are undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    const auto u = static_cast<unsigned char>(c);
    return std::isalpha(u) || (!first && (std::isdigit(u) || c == '+' || c == '-' || c == '.'));
}

bool isURLCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Non-ASCII bytes are refused before isalnum, whose answer for them depends on the locale.
    if (u >= 0x80) {
        return false;
    }
    return std::isalnum(u) ||
           std::string_view("-._~:/?#[]@!$&'()*+,;=").find(c) != std::string_view::npos;
}

}  // namespace

Action Action::openApp(std::string bundleID, std::string title) {
    Action action;
    action.kind = Kind::openApp;
    action.bundleID = std::move(bundleID);
    action.title = std::move(title);
    return action;
}

Action Action::openURL(std::string url, std::string title) {
    Action action;
    action.kind = Kind::openURL;
    action.url = std::move(url);
    action.title = std::move(title);
    return action;
}

// Meant for the kinds that carry no text: bundleID, url and title stay empty, so the two open
// kinds need their own factories.
Action Action::of(Kind kind) {
    Action action;
    action.kind = kind;
    return action;
}

bool Hint::isValidURL(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == 0 || colon == std::string::npos) {
        return false;
    }
    for (std::size_t i = 0; i < colon; ++i) {
        if (!isSchemeCharacter(text[i], i == 0)) {
            return false;
        }
    }
    for (std::size_t i = colon + 1; i < text.size(); ++i) {
        if (text[i] == '%') {
            // Both digits must exist: in "a:%4" the percent sign is at index 2 and the size is 4,
            // so the text is refused before reading past its end.
            if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                return false;
            }
            i += 2;
        } else if (!isURLCharacter(text[i])) {
            return false;
        }
    }
    return true;
}

std::optional<Hint> Hint::hint(const std::string& path, EverythingElseGroup group,
                               const std::string& home,
                               const std::map<std::string, SteamGame>& steamGames,
                               const std::map<std::string, std::string>& commandLineTools) {
    // The exact lookups come first because their advice names the tool or game; a game's folder
    // can also satisfy the broader steamapps test below.
    if (auto tool = commandLineTools.find(path); tool != commandLineTools.end()) {
        return Hint{tool->second +
                        " is a command-line tool. The uninstaller lists it under Command-Line "
                        "Tools with its commands, and can move them all to the Trash.",
                    Action::of(Action::Kind::showInCommandLineTools)};
    }
    if (auto game = steamGames.find(path); game != steamGames.end()) {
        Hint result{game->second.name +
                        " is installed by Steam. Steam asks first, then deletes the game's files "
                        "permanently, not to the Trash. Only saves synced to Steam Cloud are kept.",
                    std::nullopt};
        const std::string url = "steam://uninstall/" + game->second.appID;
        // An appID with a character no URL may hold, such as a space, still gives the advice but
        // no action.
        if (isValidURL(url)) {
            result.action = Action::openURL(url, "Uninstall in Steam");
        }
        return result;
    }
    // This has to run before homeHint, where the "Library/Application Support/Steam" prefix would
    // also match a games folder in there. The slash in the second test keeps "/steamapps/common2"
    // out.
    if (PathText::endsWith(path, "/steamapps/common") ||
        path.find("/steamapps/common/") != std::string::npos) {
        return Hint{
            "Steam keeps its installed games here. Uninstall a game from its page in your "
            "Steam library.",
            Action::openApp(steam, openSteam)};
    }
    if (auto found = homeHint(path, home)) {
        return found;
    }
    // The group matters in this last rule alone; the earlier ones go by path for folders of any
    // group.
    if (group == EverythingElseGroup::otherUsers) {
        if (path == "/Users/Shared") {
            return Hint{
                "Files every user on this Mac can see. Anything here is yours to tidy in "
                "Finder.",
                std::nullopt};
        }
        return Hint{
            "Another user's home folder. Only that user, or an administrator in System "
            "Settings > Users & Groups, can remove it.",
            std::nullopt};
    }
    return std::nullopt;
}

}  // namespace vorlo

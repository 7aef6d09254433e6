/*
 * Checks which advice and which button a folder gets in the storage overview. A lookup helper
 * supplies a fixed home, two Steam games and two command-line tools, so a path and its group are
 * all a case needs. The table runs paths through the rules, including near misses that must get no
 * hint. A second test covers a home path with a trailing slash and the URL check.
 */
#include <gtest/gtest.h>

#include "core/StorageOverview/EverythingElseFolderHint.hpp"

namespace vorlo {
namespace {

using Hint = EverythingElseFolderHint;
using Action = EverythingElseFolderHint::Action;
using Group = EverythingElseGroup;

const std::string home = "/Users/me";
const std::string common = "/Users/me/Library/Application Support/Steam/steamapps/common";

std::optional<Hint> hintFor(const std::string& path, Group group = Group::appData) {
    // Games are keyed by their install folder. Odd has a space in its app id, so its uninstall
    // link is no valid URL and the hint comes without a button.
    const std::map<std::string, SteamGame> games = {
        {common + "/Portal", {"400", "Portal", common + "/Portal"}},
        {common + "/Odd", {"4 00", "Odd", common + "/Odd"}},
    };
    // The first tool lies inside the Steam folder, so the tool rule and the Steam rule both fit
    // that path.
    const std::map<std::string, std::string> tools = {
        {"/Users/me/Library/Application Support/Steam/tools", "steamcmd"},
        {"/Users/me/.rustup", "rustup"},
    };
    return Hint::hint(path, group, home, games, tools);
}

TEST(EverythingElseFolderHint, RulesInOrder) {
    struct Case {
        std::string path;
        Group group;
        std::optional<std::string> stepsStart;  // none: no hint
        // Empty either when there is no hint or when the hint is advice alone.
        std::optional<Action> action;
    };
    const auto steamApp = Action::openApp("com.valvesoftware.steam", "Open Steam");
    const std::string steamLibrary = "Steam keeps its installed games here.";
    // Order matters where rules overlap. A game's own folder gets an uninstall link, while a
    // folder inside it and the common folder itself fall back to the library advice. Near misses
    // mark the limits: Mail/V10 shows that the Mail rule needs the exact folder, ollama without
    // its dot and developer in lower case match nothing, and Shared gives a hint in the other
    // users group but not in documents.
    const std::vector<Case> cases = {
        // A command-line tool wins over the Steam row it lies under.
        {"/Users/me/Library/Application Support/Steam/tools", Group::appData,
         "steamcmd is a command-line tool.", Action::of(Action::Kind::showInCommandLineTools)},
        {common + "/Portal", Group::otherApps, "Portal is installed by Steam.",
         Action::openURL("steam://uninstall/400", "Uninstall in Steam")},
        // An app id that makes no URL: the same advice, no button.
        {common + "/Odd", Group::otherApps, "Odd is installed by Steam.", std::nullopt},
        {common + "/Portal/Data", Group::otherApps, steamLibrary, steamApp},
        {common, Group::otherApps, steamLibrary, steamApp},
        {"/Volumes/Games/SteamLibrary/steamapps/common", Group::otherApps, steamLibrary, steamApp},
        {"/Users/me/Library/Application Support/JetBrains/Toolbox/apps", Group::developer,
         "Toolbox keeps", Action::openApp("com.jetbrains.toolbox", "Open Toolbox")},
        {"/Users/me/Library/Application Support/itch", Group::otherApps, "itch installs",
         Action::openApp("io.itch.app", "Open itch")},
        // The prefix test compares characters, not path components.
        {"/Users/me/Library/Application Support/SteamVR", Group::appData, "Steam's own data.",
         steamApp},
        {"/Users/me/Library/Mail", Group::mailAndMessages, "Mail keeps",
         Action::openApp("com.apple.mail", "Open Mail")},
        {"/Users/me/Library/Mail/V10", Group::mailAndMessages, std::nullopt, std::nullopt},
        {"/Users/me/Library/Messages", Group::mailAndMessages, "Messages keeps",
         Action::openApp("com.apple.MobileSMS", "Open Messages")},
        {"/Users/me/Pictures/Photos Library.photoslibrary", Group::mediaLibraries,
         "Your Photos library.", Action::openApp("com.apple.Photos", "Open Photos")},
        {"/Users/me/Movies/TV", Group::mediaLibraries, "Films and shows",
         Action::openApp("com.apple.TV", "Open TV")},
        {"/Users/me/Music/Music", Group::mediaLibraries, "Your Music library",
         Action::openApp("com.apple.Music", "Open Music")},
        {"/Users/me/Movies/iMovie Library.imovielibrary", Group::mediaLibraries, "iMovie keeps",
         Action::openApp("com.apple.iMovieApp", "Open iMovie")},
        {"/Users/me/Music/GarageBand", Group::mediaLibraries, "GarageBand projects",
         Action::openApp("com.apple.garageband10", "Open GarageBand")},
        {"/Users/me/.docker", Group::developer, "Docker Desktop keeps",
         Action::openApp("com.docker.docker", "Open Docker")},
        {"/Users/me/Library/Containers/com.docker.docker", Group::appData, "Docker Desktop keeps",
         Action::openApp("com.docker.docker", "Open Docker")},
        {"/Users/me/.ollama", Group::developer, "The models in here",
         Action::of(Action::Kind::showInLargeFiles)},
        {"/Users/me/.lmstudio", Group::developer, "The models in here",
         Action::of(Action::Kind::showInLargeFiles)},
        {"/Users/me/ollama", Group::documents, std::nullopt, std::nullopt},
        {"/Users/me/Library/Developer/Xcode", Group::developer, "Xcode's caches",
         Action::of(Action::Kind::showInDevTools)},
        {"/Users/me/Library/developer/Xcode", Group::developer, std::nullopt, std::nullopt},
        // The home folder itself skips the table.
        {"/Users/me", Group::documents, std::nullopt, std::nullopt},
        {"/Users/Shared", Group::otherUsers, "Files every user on this Mac can see.", std::nullopt},
        {"/Users/kim", Group::otherUsers, "Another user's home folder.", std::nullopt},
        {"/Users/Shared", Group::documents, std::nullopt, std::nullopt},
        // A command-line tool's folder not in the map's exact text.
        {"/Users/me/.rustup/", Group::developer, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto hint = hintFor(c.path, c.group);
        // Stops the test on a mismatch, because the lines below read both optionals.
        ASSERT_EQ(hint.has_value(), c.stepsStart.has_value()) << c.path;
        if (!hint) {
            continue;
        }
        // rfind with position 0 can match just at the start, so this is a prefix test; a case
        // gives the opening words, not the full advice.
        EXPECT_EQ(hint->steps.rfind(*c.stepsStart, 0), 0u) << c.path << ": " << hint->steps;
        EXPECT_EQ(hint->action, c.action) << c.path;
    }
}

TEST(EverythingElseFolderHint, HomeWithTrailingSlashAndURLValidity) {
    // The slash at the end of home must not get in the way of matching Library/Mail below it.
    const auto hint =
        Hint::hint("/Users/me/Library/Mail", Group::mailAndMessages, "/Users/me/", {}, {});
    ASSERT_TRUE(hint.has_value());
    EXPECT_EQ(hint->action, Action::openApp("com.apple.mail", "Open Mail"));

    for (const char* valid : {"steam://uninstall/400", "https://x.test/a%20b?q=1#f"}) {
        EXPECT_TRUE(Hint::isValidURL(valid)) << valid;
    }
    // In order: a space, no scheme, an empty scheme, a scheme that starts with a digit, a cut-off
    // percent escape and a letter outside ASCII.
    for (const char* invalid : {"steam://uninstall/4 00", "no-scheme", ":x", "1a://x",
                                "steam://uninstall/%2", "steam://uninstall/é"}) {
        EXPECT_FALSE(Hint::isValidURL(invalid)) << invalid;
    }
}

}  // namespace
}  // namespace vorlo

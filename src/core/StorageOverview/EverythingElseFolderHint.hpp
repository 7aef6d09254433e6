#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/StorageOverview/EverythingElseGroup.hpp"
#include "core/StorageOverview/SteamGame.hpp"

namespace vorlo {

// One short piece of advice on how the app or tool that owns a measured
// folder frees its space, with at most one action to offer. A hint never
// removes anything itself.
struct EverythingElseFolderHint {
    struct Action {
        enum class Kind {
            openApp,
            openURL,
            showInLargeFiles,
            showInDevTools,
            showInCommandLineTools
        };
        Kind kind = Kind::showInLargeFiles;
        std::string bundleID;  // openApp
        std::string url;       // openURL
        std::string title;     // openApp, openURL: the button's caption

        static Action openApp(std::string bundleID, std::string title);
        static Action openURL(std::string url, std::string title);
        static Action of(Kind kind);
        friend bool operator==(const Action&, const Action&) = default;
    };

    std::string steps;
    std::optional<Action> action;

    // The hint for a folder at `path` (normalized, no trailing slash) of
    // `group`, or nothing when no rule applies. The maps are looked up with
    // the path text unchanged: the Steam games by install path, the paired
    // command-line tools by folder path.
    static std::optional<EverythingElseFolderHint> hint(
        const std::string& path, EverythingElseGroup group, const std::string& home,
        const std::map<std::string, SteamGame>& steamGames,
        const std::map<std::string, std::string>& commandLineTools);

    // Whether `text` reads as one URL: a scheme, then only characters a URL
    // may hold (a "%" only before two hexadecimal digits).
    static bool isValidURL(const std::string& text);

    friend bool operator==(const EverythingElseFolderHint&,
                           const EverythingElseFolderHint&) = default;
};

}  // namespace vorlo

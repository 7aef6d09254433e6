#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

// One game installed through Steam, read from its "appmanifest_<id>.acf".
struct SteamGame {
    std::string appID;
    std::string name;
    // The game's folder under the library's "common" folder, normalized.
    std::string installPath;

    // Nothing without "appid", "name" and "installdir", or when the id or the
    // folder is empty.
    static std::optional<SteamGame> parse(std::string_view manifest,
                                          const std::string& commonFolder);

    friend bool operator==(const SteamGame&, const SteamGame&) = default;
};

}  // namespace vorlo

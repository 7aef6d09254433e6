/*
 * Reads a game from its manifest by picking three keys out of the two-token lines that
 * `SteamLibraryFolders::lineTokens` returns. Nesting is not tracked, so a key counts at whatever
 * depth it stands, and the last value wins when it repeats.
 */
#include "core/StorageOverview/SteamGame.hpp"

#include "core/StorageOverview/OverviewSizedItem.hpp"
#include "core/StorageOverview/SteamLibraryFolders.hpp"

namespace vorlo {

std::optional<SteamGame> SteamGame::parse(std::string_view manifest,
                                          const std::string& commonFolder) {
    std::optional<std::string> appID;
    std::optional<std::string> name;
    std::optional<std::string> installDir;
    for (const auto& tokens : SteamLibraryFolders::lineTokens(manifest)) {
        if (tokens.size() != 2) {
            continue;
        }
        if (tokens[0] == "appid") {
            appID = tokens[1];
        } else if (tokens[0] == "name") {
            name = tokens[1];
        } else if (tokens[0] == "installdir") {
            installDir = tokens[1];
        }
    }
    // An empty name is accepted. An empty "installdir" would make the common folder itself the
    // game's path.
    if (!appID || !name || !installDir || appID->empty() || installDir->empty()) {
        return std::nullopt;
    }
    const std::string folder =
        commonFolder.empty() || commonFolder.back() != '/' ? commonFolder + "/" : commonFolder;
    return SteamGame{*appID, *name, OverviewSizedItem::normalized(folder + *installDir)};
}

}  // namespace vorlo

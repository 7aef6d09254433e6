/*
 * Splits Steam's text into tokens line by line and picks the library paths out of them.
 * `lineTokens` knows neither nesting nor escapes: a brace alone on its line becomes a single
 * token, and backslashes stay as written. `libraryRoots` therefore filters by token count and key,
 * and undoes doubled backslashes itself.
 */
#include "core/StorageOverview/SteamLibraryFolders.hpp"

#include <algorithm>

namespace vorlo {

namespace SteamLibraryFolders {

std::string vdfURL(const std::string& home) {
    return home + "/Library/Application Support/Steam/steamapps/libraryfolders.vdf";
}

std::vector<std::vector<std::string>> lineTokens(std::string_view text) {
    std::vector<std::vector<std::string>> lines;
    std::size_t start = 0;
    // The last line ends at the text's size, so the next start lies past it and the loop ends. An
    // empty text runs once and adds no line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) {
            continue;
        }
        std::vector<std::string> tokens;
        std::size_t from = 0;
        // Pieces alternate outside and inside quotes; a quoted value is kept
        // even when empty ("name" "" is a name that is empty), text between
        // quoted strings only when it is more than blanks.
        for (bool inside = false; from <= line.size(); inside = !inside) {
            std::size_t quote = line.find('"', from);
            if (quote == std::string_view::npos) {
                quote = line.size();
            }
            std::string_view piece = line.substr(from, quote - from);
            // False when no quote was left in the line. `from` then moves past the end and the
            // loop stops; the unclosed piece is kept only if it holds more than blanks.
            const bool closed = quote < line.size();
            from = quote + 1;
            if ((inside && closed) ||
                (!piece.empty() && piece.find_first_not_of(" \t") != std::string_view::npos)) {
                tokens.emplace_back(piece);
            }
        }
        // A line of blanks adds an empty token list, so callers must check the size before they
        // index.
        lines.push_back(std::move(tokens));
    }
    return lines;
}

std::vector<std::string> libraryRoots(std::string_view vdf) {
    std::vector<std::string> roots;
    for (const auto& tokens : lineTokens(vdf)) {
        if (tokens.size() != 2 || tokens[0] != "path") {
            continue;
        }
        std::string value;
        const std::string& raw = tokens[1];
        for (std::size_t i = 0; i < raw.size(); ++i) {
            value.push_back(raw[i]);
            // Of two backslashes in a row the first is kept and the second skipped, so four become
            // two; a single one stays.
            if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '\\') {
                ++i;
            }
        }
        if (value.empty() || value.front() != '/') {
            continue;
        }
        if (std::find(roots.begin(), roots.end(), value) == roots.end()) {
            roots.push_back(std::move(value));
        }
    }
    return roots;
}

}  // namespace SteamLibraryFolders

}  // namespace vorlo

/*
 * Cuts and tests text at "/" and "." without normalising it, so "." and ".." come back as ordinary
 * pieces. Results are owned copies and stay valid after the argument is gone. The two case
 * functions share one helper that differs only in the letter ranges passed.
 */
#include "core/Utilities/PathText.hpp"

namespace vorlo::PathText {

namespace {

// The text with the 26 ASCII letters from `from` turned into those from `to`;
// every other byte (UTF-8 included) stays as it is.
std::string withAsciiCase(std::string_view text, char from, char to) {
    std::string changed(text);
    for (char& c : changed) {
        // `from + 25` is the last letter of the range; for 'C' going to lower case, the offset 2
        // added to 'a' gives 'c'.
        if (c >= from && c <= from + 25) {
            c = static_cast<char>(c - from + to);
        }
    }
    return changed;
}

}  // namespace

bool beginsWith(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix);
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.ends_with(suffix);
}

bool holdsNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

std::string asciiLowercased(std::string_view text) {
    return withAsciiCase(text, 'A', 'a');
}

std::string asciiUppercased(std::string_view text) {
    return withAsciiCase(text, 'a', 'A');
}

std::string lastComponent(std::string_view path) {
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string lastComponentIgnoringTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    return lastComponent(path);
}

std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // For "a/" start reaches 2, the text's size; that last piece is empty and dropped, then start
    // becomes 3 and the loop ends.
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (end > start) {
            pieces.emplace_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

// Expects a bare name: in "/a.b/c" the last "." belongs to the folder, and the result would be
// "b/c".
std::string pathExtension(std::string_view name) {
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {};
    }
    return std::string(name.substr(dot + 1));
}

std::string deletingExtension(std::string_view name) {
    // Same test as in pathExtension; keep the two alike, so that a name is shortened only where an
    // extension is looked for.
    auto dot = name.rfind('.');
    return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

std::vector<std::string> componentsKeepingEmpty(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        auto slash = text.find('/', start);
        // The rest after the last slash is added even when empty, so there is one piece more than
        // there are slashes, and an empty text gives one empty piece.
        if (slash == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, slash - start));
        start = slash + 1;
    }
}

}  // namespace vorlo::PathText

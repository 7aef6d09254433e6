/*
 * Decides whether one path lies within another by comparing text, after bringing paths to a
 * standard form and, where needed, resolving links through the file system. The standard form
 * feeds both the resolving and the link test, and staysInside joins these with the prefix tests.
 * The prefix tests normalise nothing themselves, so both of their arguments must already be in the
 * same form.
 */
#include "core/Utilities/PathContainment.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/FileSystem/RealPath.hpp"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace vorlo::PathContainment {

namespace {

// The parts are views into `path`, so the text behind it must outlive them.
std::vector<std::string_view> splitParts(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (end > start) {
            parts.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

}  // namespace

// The standard form: absolute, no empty, "." or ".." part, no trailing slash.
// Most paths asked about are in it already.
bool isStandardized(std::string_view path) {
    if (path.empty() || path.front() != '/') {
        return false;
    }
    if (path.size() == 1) {
        return true;
    }
    std::size_t start = 1;
    // The `<=` gives a final slash its own round: for "/a/" start reaches 3, the part is empty and
    // the path is refused.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string standardized(std::string_view path) {
    if (isStandardized(path)) {
        return std::string(path);
    }
    std::string absolute;
    if (path.empty() || path.front() != '/') {
        std::error_code ec;
        std::string current = std::filesystem::current_path(ec).string();
        // If the current folder cannot be read, the path is taken from "/". A doubled slash made
        // here does no harm, as splitParts drops empty parts.
        absolute = (ec ? std::string("/") : current) + "/" + std::string(path);
    } else {
        absolute = std::string(path);
    }
    std::vector<std::string_view> kept;
    for (std::string_view part : splitParts(absolute)) {
        if (part == ".") {
            continue;
        }
        if (part == "..") {
            // A ".." at the top is dropped, so "/../a" gives "/a". Elsewhere it removes the part
            // before it by text alone, even if that part is a link.
            if (!kept.empty()) {
                kept.pop_back();
            }
            continue;
        }
        kept.push_back(part);
    }
    if (kept.empty()) {
        return "/";
    }
    std::string result;
    for (std::string_view part : kept) {
        result += '/';
        result += part;
    }
    return result;
}

std::string resolved(std::string_view path) {
    std::string standard = standardized(path);
    return realPath(standard).value_or(standard);
}

bool isInside(std::string_view path, std::string_view root) {
    // `root` with one slash after it (unless it ends in one) must start the
    // path and be followed by more; compared in place, as callers test many
    // paths against many roots.
    if (!root.empty() && root.back() == '/') {
        return path.size() > root.size() && path.starts_with(root);
    }
    // The size test comes first so that the index is in range and something follows the slash.
    // With root "/a", "/a/" fails on size (3 > 3) and "/abc" on the slash, since its byte 2 is
    // "b".
    return path.size() > root.size() + 1 && path.starts_with(root) && path[root.size()] == '/';
}

bool isSameOrInside(std::string_view path, std::string_view root) {
    return path == root || isInside(path, root);
}

bool containsSymlinkComponent(std::string_view path, std::string_view home) {
    std::string standard = standardized(path);
    // Besides answering for outside paths, this makes the substr below valid: from here on
    // `standard` starts with `home`.
    if (!isSameOrInside(standard, home)) {
        return true;
    }
    std::string_view below = std::string_view(standard).substr(home.size());
    std::string current(home);
    // Tests every level from the top down: with home "/h", "/h/a/b" checks "/h/a" and then
    // "/h/a/b".
    for (std::string_view part : splitParts(below)) {
        if (current.empty() || current.back() != '/') {
            current += '/';
        }
        current += part;
        if (itemIsLink(current)) {
            return true;
        }
    }
    return false;
}

bool staysInside(std::string_view root, std::string_view path, std::string_view home,
                 bool includingRoot) {
    std::string rootPath = standardized(root);
    if (containsSymlinkComponent(rootPath, home)) {
        return false;
    }
    std::string resolvedRoot = resolved(rootPath);
    // Compared with `root` as passed, not with rootPath, so a root written with a trailing slash
    // or a ".." is refused, and so is one reached through a link above the home folder.
    if (resolvedRoot != root) {
        return false;
    }
    std::string resolvedPath = resolved(path);
    return includingRoot ? isSameOrInside(resolvedPath, resolvedRoot)
                         : isInside(resolvedPath, resolvedRoot);
}

}  // namespace vorlo::PathContainment

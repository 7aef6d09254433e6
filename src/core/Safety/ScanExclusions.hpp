#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

namespace vorlo {

// A snapshot of the excluded paths that one scan takes once and tests quickly.
// Immutable, so it needs no lock.
struct ScanExclusions {
    // The canonical (link-resolved) excluded paths.
    std::set<std::string> keys;

    // String hashing that also takes slices, for lookups without copies.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept {
            return std::hash<std::string_view>{}(text);
        }
    };

    // The exclusions seen from one scan root.
    struct Scoped {
        // The root is an excluded path or lies below one: skip the whole walk.
        bool excludesRoot = false;
        // Excluded paths strictly below the root, relative to it (no leading "/").
        std::unordered_set<std::string, TextHash, std::equal_to<>> relativePaths;

        bool isEmpty() const { return relativePaths.empty(); }
        // Whether the path relative to the root is exactly an excluded one.
        bool contains(std::string_view relativePath) const {
            return relativePaths.find(relativePath) != relativePaths.end();
        }
    };

    // The exclusions stored now.
    static ScanExclusions current();

    // Whether the path is excluded or lies inside an excluded path. The path is
    // compared as given, without resolving links.
    bool covers(const std::string& path) const;
    // The exclusions seen from a root whose links are already resolved.
    Scoped scoped(const std::string& resolvedRootPath) const;
    // The exclusions seen from a root, resolving its links first.
    Scoped scopedTo(const std::string& rootPath) const;
};

}  // namespace vorlo

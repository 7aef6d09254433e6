/*
 * Tells whether a path leads into a protected folder, following links itself so that it can stop
 * before it touches one. The walk in resolvingLinks asks a caller's test about each location
 * before it reads a link there, and the readablePath functions supply a test against the protected
 * roots. Those roots are built under the home folder both as given and with its links resolved.
 * The contains function is the purely textual counterpart: it follows no link in the path it is
 * given.
 */
#include "core/Safety/ProtectedLocations.hpp"

#include <unistd.h>

#include <cctype>
#include <functional>

#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"

namespace vorlo::ProtectedLocations {

namespace {

using PathText::asciiLowercased;

// More links than this on one resolution end it: a loop or a hostile chain.
constexpr int kMaximumLinks = 8;

// Drops empty parts and "." but keeps "..", whose meaning depends on links before it.
// "/a//./b/../c" gives "a", "b", "..", "c".
std::vector<std::string> pathComponents(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
    return parts;
}

// Removes ".." by text alone: "/a/link/../b" becomes "a", "b" wherever the link leads. A ".." at
// the root is dropped.
std::vector<std::string> lexicalComponents(std::string_view path) {
    std::vector<std::string> collected;
    for (auto& part : pathComponents(path)) {
        if (part == "..") {
            if (!collected.empty()) {
                collected.pop_back();
            }
        } else {
            collected.push_back(std::move(part));
        }
    }
    return collected;
}

std::string joinedAbsolute(const std::vector<std::string>& parts) {
    if (parts.empty()) {
        return "/";
    }
    std::string result;
    for (const auto& part : parts) {
        result += '/';
        result += part;
    }
    return result;
}

std::optional<std::string> linkDestination(const std::string& path) {
    std::string buffer(4096, '\0');
    while (true) {
        ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        // Any failure gives nothing, be it an ordinary file, a missing one or one that may not be
        // read; the caller then keeps the component as it stands.
        if (length < 0) {
            return std::nullopt;
        }
        // readlink cuts a long target short without an error, so a completely filled buffer may
        // hold only part of it. With 4096 bytes returned, the next try uses 8192.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Keeps the link-free part of the path in `resolvedParts` and the parts still to walk in
// `pending`. For "/a/l/x" where "l" is a link to "../b", the pending parts become "..", "b", "x";
// the ".." removes "a" and the result is "/b/x".
std::optional<std::string> resolvingLinks(std::string_view path,
                                          const std::function<bool(const std::string&)>& stopAt) {
    std::vector<std::string> pending = pathComponents(path);
    std::vector<std::string> resolvedParts;
    int linkCount = 0;
    std::size_t next = 0;
    while (next < pending.size()) {
        std::string part = pending[next++];
        if (part == "..") {
            if (!resolvedParts.empty()) {
                resolvedParts.pop_back();
            }
            continue;
        }
        resolvedParts.push_back(part);
        std::string candidate = joinedAbsolute(resolvedParts);
        resolvedParts.pop_back();
        // The test has to come before the link is read, or the walk would already touch the
        // location it should stay out of.
        if (stopAt(candidate)) {
            return std::nullopt;
        }
        if (auto destination = linkDestination(candidate)) {
            // The eighth link is still followed and a ninth ends the walk, which also stops links
            // that lead in a circle.
            if (linkCount == kMaximumLinks) {
                return std::nullopt;
            }
            ++linkCount;
            // An absolute target starts again at the root. A relative one continues from the
            // folder holding the link, which is what `resolvedParts` contains, as the link's own
            // name was taken off above.
            if (!destination->empty() && destination->front() == '/') {
                resolvedParts.clear();
            }
            std::vector<std::string> rest = pathComponents(*destination);
            rest.insert(rest.end(), pending.begin() + static_cast<std::ptrdiff_t>(next),
                        pending.end());
            pending = std::move(rest);
            next = 0;
        } else {
            resolvedParts.push_back(std::move(part));
        }
    }
    std::string finalPath = joinedAbsolute(resolvedParts);
    // The loop tests a location only when it adds a component, so a path that ends at "/" is
    // tested only here.
    if (stopAt(finalPath)) {
        return std::nullopt;
    }
    return finalPath;
}

std::vector<std::string> rootsUnder(const std::string& home) {
    std::vector<std::string> roots;
    roots.reserve(homeRelativeRoots().size());
    std::string prefix = home == "/" ? home : home + "/";
    for (const auto& entry : homeRelativeRoots()) {
        roots.push_back(prefix + entry);
    }
    return roots;
}

}  // namespace

const std::vector<std::string>& mediaCacheRoots() {
    static const std::vector<std::string> roots = {
        "Library/Caches/com.apple.Music",
        "Library/Caches/com.apple.iTunes",
        "Library/Caches/com.apple.TV",
        "Library/Caches/com.apple.podcasts",
        "Library/Caches/com.apple.watchlistd",
        "Library/Caches/com.apple.AMPLibraryAgent",
        "Library/Caches/com.apple.AMPArtworkAgent",
        "Library/Caches/com.apple.AMPDevicesAgent",
    };
    return roots;
}

const std::vector<std::string>& homeRelativeRoots() {
    static const std::vector<std::string> roots = [] {
        std::vector<std::string> list = {
            "Desktop",
            "Documents",
            "Downloads",
            "Library/Containers",
            "Library/Group Containers",
            "Library/Mobile Documents",
            "Library/CloudStorage",
            "Library/Safari",
            "Library/Mail",
            "Library/Messages",
        };
        list.insert(list.end(), mediaCacheRoots().begin(), mediaCacheRoots().end());
        return list;
    }();
    return roots;
}

std::vector<std::string> rootPaths(std::string_view home) {
    return rootsUnder(PathContainment::standardized(home));
}

std::vector<std::string> resolvedRootPaths(std::string_view home) {
    std::vector<std::string> plain = rootPaths(home);
    // The test never stops this walk, because the roots it would compare with depend on its
    // result. If the home folder cannot be resolved, the roots as given have to do.
    auto resolvedHome = resolvingLinks(home, [](const std::string&) { return false; });
    if (!resolvedHome) {
        return plain;
    }
    std::vector<std::string> linked = rootsUnder(*resolvedHome);
    if (linked == plain) {
        return plain;
    }
    // Both spellings are kept, since a walk can meet either. If "/home/u" is a link to "/data/u",
    // the list holds "/home/u/Desktop" as well as "/data/u/Desktop".
    plain.insert(plain.end(), linked.begin(), linked.end());
    return plain;
}

// True for a root itself and for what lies below it, without regard to ASCII case. The slash added
// to the root keeps "/u/Desktop2" from counting as part of "/u/Desktop".
bool isPath(std::string_view path, const std::vector<std::string>& roots) {
    std::string lowerPath = asciiLowercased(path);
    for (const auto& root : roots) {
        std::string lowerRoot = asciiLowercased(root);
        if (lowerPath == lowerRoot) {
            return true;
        }
        std::string prefix =
            !lowerRoot.empty() && lowerRoot.back() == '/' ? lowerRoot : lowerRoot + "/";
        if (lowerPath.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> readablePath(std::string_view path, std::string_view home) {
    std::vector<std::string> roots = resolvedRootPaths(home);
    return resolvingLinks(path,
                          [&](const std::string& candidate) { return isPath(candidate, roots); });
}

ReadablePath readablePath(std::string_view path, std::string_view home,
                          const std::vector<std::string>& otherRoots) {
    std::vector<std::string> roots = resolvedRootPaths(home);
    bool stoppedAtOther = false;
    auto result = resolvingLinks(path, [&](const std::string& candidate) {
        // The other roots are asked first, so a location covered by both lists is reported as
        // stopped at the other ones. No path and a false flag mean a protected root or too many
        // links.
        if (isPath(candidate, otherRoots)) {
            stoppedAtOther = true;
            return true;
        }
        return isPath(candidate, roots);
    });
    return ReadablePath{result, stoppedAtOther};
}

bool isReadable(std::string_view path, ScanAccess access, std::string_view home) {
    // With full access the path is not walked at all. Otherwise the answer says only that the walk
    // met no protected root and not too many links; the path need not exist.
    if (access == ScanAccess::full) {
        return true;
    }
    return readablePath(path, home).has_value();
}

bool contains(std::string_view path, std::string_view home) {
    // A relative path is taken as starting at the root, because the parts are joined into an
    // absolute path.
    return isPath(joinedAbsolute(lexicalComponents(path)), rootPaths(home));
}

}  // namespace vorlo::ProtectedLocations

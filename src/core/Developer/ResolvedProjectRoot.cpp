/*
 * Turns paths under one root into real paths by replacing the root's text with its real path,
 * which is looked up at most once, at construction. The checked way tests each part below the root
 * and then hands over to the walked way, which only joins strings. When the root has no real path,
 * or the path lies outside it, both fall back to full resolution.
 */
#include "core/Developer/ResolvedProjectRoot.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

#include "core/Utilities/PathContainment.hpp"
#include "platform/FileSystem/RealPath.hpp"

namespace vorlo {

ResolvedProjectRoot::ResolvedProjectRoot(const std::string& root)
    : ResolvedProjectRoot(root, std::nullopt) {}

// root_ is declared before real_, so it is already standardized when realPath reads it; swapping
// the two members would break this.
ResolvedProjectRoot::ResolvedProjectRoot(const std::string& root,
                                         const std::optional<std::string>& knownRealPath)
    : root_(PathContainment::standardized(root)),
      real_(knownRealPath ? knownRealPath : realPath(root_)) {}

std::optional<std::string> ResolvedProjectRoot::below(const std::string& path) const {
    if (path == root_) {
        return std::string();
    }
    if (!PathContainment::isInside(path, root_)) {
        return std::nullopt;
    }
    // Root "/a" and path "/a/b/c" give "b/c"; for root "/" only the single leading slash is cut.
    return path.substr(root_ == "/" ? 1 : root_.size() + 1);
}

std::string ResolvedProjectRoot::resolved(const std::string& path) const {
    const std::string standard = PathContainment::standardized(path);
    const auto rest = below(standard);
    if (!real_ || !rest) {
        return PathContainment::resolved(standard);
    }
    // Each part below the root must be there and be no link; otherwise the
    // full resolution decides (a link to follow, or a path that is missing).
    for (std::size_t slash = rest->find('/'); !rest->empty(); slash = rest->find('/', slash + 1)) {
        const std::string part =
            (root_ == "/" ? std::string() : root_) + "/" + rest->substr(0, slash);
        struct stat status {};
        // lstat reports on the link itself, where stat would follow it and hide it.
        if (::lstat(part.c_str(), &status) != 0 || S_ISLNK(status.st_mode)) {
            return PathContainment::resolved(standard);
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    return resolvedWalked(standard);
}

std::string ResolvedProjectRoot::resolvedWalked(const std::string& path) const {
    const auto rest = below(path);
    if (!real_ || !rest) {
        return PathContainment::resolved(path);
    }
    if (rest->empty()) {
        return *real_;
    }
    return (*real_ == "/" ? std::string() : *real_) + "/" + *rest;
}

}  // namespace vorlo

/*
 * Compares paths as text against one copy of the stored excluded paths. A caller testing single
 * paths uses covers, which may look at every key. A walk below one root converts the keys once
 * through scoped or scopedTo, then looks items up by hash.
 */
#include "core/Safety/ScanExclusions.hpp"

#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Utilities/PathContainment.hpp"

namespace vorlo {

ScanExclusions ScanExclusions::current() {
    return ScanExclusions{ExcludedPathsStore::allExcludedPaths()};
}

bool ScanExclusions::covers(const std::string& path) const {
    if (keys.count(path) > 0) {
        return true;
    }
    for (const auto& key : keys) {
        if (PathContainment::isInside(path, key)) {
            return true;
        }
    }
    return false;
}

ScanExclusions::Scoped ScanExclusions::scoped(const std::string& resolvedRootPath) const {
    Scoped result;
    std::string prefix = resolvedRootPath;
    if (prefix.empty() || prefix.back() != '/') {
        prefix += '/';
    }
    for (const auto& key : keys) {
        // The trailing slash makes matches end at a folder boundary: key "/a/b" excludes root
        // "/a/b/c" but not "/a/bc".
        std::string keyFolder = key + "/";
        if (key == resolvedRootPath || prefix.compare(0, keyFolder.size(), keyFolder) == 0) {
            result.excludesRoot = true;
        } else if (key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0) {
            // With root "/a", the key "/a/b/c" is kept as "b/c".
            result.relativePaths.insert(key.substr(prefix.size()));
        }
    }
    return result;
}

ScanExclusions::Scoped ScanExclusions::scopedTo(const std::string& rootPath) const {
    return scoped(PathContainment::resolved(rootPath));
}

}  // namespace vorlo

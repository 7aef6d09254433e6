#include "core/LastScan/LastScanPathCheck.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Safety/ProtectedLocations.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"

namespace vorlo {

namespace {

std::optional<std::string> realPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return std::nullopt;
    }
    std::string result(resolved);
    std::free(resolved);
    return result;
}

std::string joined(const std::string& folder, const std::string& leaf) {
    return folder == "/" ? "/" + leaf : folder + "/" + leaf;
}

// Each lowercased root by the folder holding it ("/" for a top-level one)
// and its last step; a root ending in "/" has an empty last step, which no
// item's name is.
std::unordered_map<std::string, std::vector<std::string>> leavesByFolder(
    const std::vector<std::string>& roots) {
    std::unordered_map<std::string, std::vector<std::string>> result;
    for (const std::string& root : roots) {
        const std::string lowered = PathText::asciiLowercased(root);
        const std::size_t last = lowered.rfind('/');
        if (last != std::string::npos) {
            result[last == 0 ? "/" : lowered.substr(0, last)].push_back(lowered.substr(last + 1));
        }
    }
    return result;
}

// The leaves of the roots held by `folder`, compared case-insensitively.
std::vector<std::string> leavesIn(
    const std::unordered_map<std::string, std::vector<std::string>>& leaves,
    const std::string& folder) {
    const auto found = leaves.find(PathText::asciiLowercased(folder));
    return found == leaves.end() ? std::vector<std::string>() : found->second;
}

char asciiLowercase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `name`, lowercased, is one of `lowercasedNames`.
bool isAnyOf(std::string_view name, const std::vector<std::string>& lowercasedNames) {
    return std::any_of(lowercasedNames.begin(), lowercasedNames.end(),
                       [name](const std::string& other) {
                           return other.size() == name.size() &&
                                  std::equal(name.begin(), name.end(), other.begin(),
                                             [](char a, char b) { return asciiLowercase(a) == b; });
                       });
}

}  // namespace

LastScanPathCheck::LastScanPathCheck(std::string home, std::set<std::string> excluded)
    : home_(std::move(home)),
      excluded_(std::move(excluded)),
      standardHome_(PathContainment::standardized(home_)),
      rootLeaves_(leavesByFolder(ProtectedLocations::rootPaths(home_))),
      resolvedRootLeaves_(leavesByFolder(ProtectedLocations::resolvedRootPaths(home_))) {
    if (!standardHome_.empty()) {
        realHome_ = realPath(standardHome_);
    }
}

// "/a/b/c" (trailing slashes dropped) as "/a/b" and "c"; nothing for a path
// with empty, "." or ".." steps, which only the full resolution reads right.
std::optional<LastScanPathCheck::SplitView> LastScanPathCheck::plainSplit(std::string_view path) {
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') {
        --end;
    }
    if (end < 2 || path.front() != '/') {
        return std::nullopt;
    }
    const std::string_view trimmed(path.data(), end);
    std::size_t start = 1;
    while (start <= trimmed.size()) {
        std::size_t slash = trimmed.find('/', start);
        if (slash == std::string_view::npos) {
            slash = trimmed.size();
        }
        const std::string_view part = trimmed.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") {
            return std::nullopt;
        }
        start = slash + 1;
    }
    const std::size_t last = trimmed.rfind('/');
    return SplitView{trimmed, last == 0 ? std::string_view("/") : trimmed.substr(0, last),
                     trimmed.substr(last + 1)};
}

const std::optional<LastScanPathCheck::Split>& LastScanPathCheck::splitOf(const std::string& path) {
    if (path != splitPath_ || splitPath_.empty()) {
        // Assigned into the kept strings: their buffers are reused.
        splitPath_ = path;
        const std::optional<SplitView> view = plainSplit(path);
        if (!view) {
            split_.reset();
        } else {
            if (!split_) {
                split_.emplace();
            }
            split_->path.assign(view->path);
            split_->parent.assign(view->parent);
            split_->leaf.assign(view->leaf);
        }
    }
    return split_;
}

const FolderListing* LastScanPathCheck::listing(const std::string& folder) {
    if (lastListing_ == nullptr || lastListing_->first != folder) {
        const auto [entry, added] = listings_.try_emplace(folder);
        lastListing_ = &*entry;
        if (added && shared_ != nullptr) {
            const auto found = shared_->find(folder);
            if (found != shared_->end()) {
                entry->second.items = &found->second;
            }
        }
    }
    Listing& entry = lastListing_->second;
    if (entry.items != nullptr || ++entry.looks < kLooksBeforeListing) {
        return entry.items;
    }
    entry.own = FolderListing::read(folder);
    entry.items = &entry.own;
    return entry.items;
}

bool LastScanPathCheck::linkStatus(const std::string& folder, const std::string& leaf,
                                   const std::string& path, bool& isLink) {
    if (path != statPath_ || statPath_.empty()) {
        statPath_ = path;
        // Listed as no link or as a link: that answers. Anything else (not
        // listed, or of a type the listing leaves open) is looked at itself.
        const FolderListing* items = listing(folder);
        const std::optional<unsigned char> type =
            items != nullptr ? items->type(leaf) : std::nullopt;
        if (type && *type != DT_UNKNOWN) {
            statFound_ = true;
            statIsLink_ = *type == DT_LNK;
        } else {
            struct stat info {};
            statFound_ = ::lstat(path.c_str(), &info) == 0;
            statIsLink_ = statFound_ && S_ISLNK(info.st_mode);
        }
    }
    isLink = statIsLink_;
    return statFound_;
}

LastScanPathCheck::Parent& LastScanPathCheck::parent(const std::string& path) {
    // Rows of one folder mostly come one after another.
    if (lastParent_ != nullptr && lastParent_->first == path) {
        return lastParent_->second;
    }
    auto found = parents_.find(path);
    if (found != parents_.end()) {
        lastParent_ = &*found;
        return found->second;
    }
    Parent entry;
    entry.isProtected = ProtectedLocations::contains(path, home_);
    entry.rootLeaves = leavesIn(rootLeaves_, path);
    entry.readable = ProtectedLocations::readablePath(path, home_);
    if (entry.readable) {
        entry.readableRootLeaves = leavesIn(resolvedRootLeaves_, *entry.readable);
    }
    lastParent_ = &*parents_.emplace(path, std::move(entry)).first;
    return lastParent_->second;
}

bool LastScanPathCheck::isProtected(const std::string& path) {
    const std::optional<Split>& split = splitOf(path);
    if (!split) {
        return ProtectedLocations::contains(path, home_);
    }
    // Below an unprotected folder only a root itself is protected.
    const Parent& folder = parent(split->parent);
    return folder.isProtected || isAnyOf(split->leaf, folder.rootLeaves);
}

bool LastScanPathCheck::isReadable(const std::string& path) {
    const std::optional<Split>& split = splitOf(path);
    if (!split) {
        return ProtectedLocations::isReadable(path, ScanAccess::limited, home_);
    }
    const Parent& folder = parent(split->parent);
    if (!folder.readable) {
        return false;
    }
    // Most folders resolve to themselves: the path is then its own candidate.
    const bool same = *folder.readable == split->parent;
    std::string elsewhere;
    if (!same) {
        elsewhere = joined(*folder.readable, split->leaf);
    }
    const std::string& candidate = same ? split->path : elsewhere;
    // The candidate is `split->leaf` in the resolved folder.
    if (isAnyOf(split->leaf, folder.readableRootLeaves)) {
        return false;
    }
    bool isLink = false;
    if (linkStatus(same ? split->parent : *folder.readable, split->leaf, candidate, isLink) &&
        isLink) {
        // The leaf itself leads on: resolve it in full.
        return ProtectedLocations::isReadable(path, ScanAccess::limited, home_);
    }
    return true;
}

bool LastScanPathCheck::isWritable(const std::string& path) {
    if (path.empty() || path.front() != '/') {
        return false;
    }
    return !isProtected(path) && isReadable(path);
}

std::string LastScanPathCheck::expectedRealPath(const std::string& standardPath) {
    if (!standardHome_.empty() && realHome_ &&
        PathContainment::isSameOrInside(standardPath, standardHome_)) {
        return *realHome_ + standardPath.substr(standardHome_.size());
    }
    return standardPath;
}

// Judged on the standard form: the place the row names, not what a trailing
// slash or a ".." step would lead through.
bool LastScanPathCheck::isGoneUncached(const std::string& path) {
    const std::string standard = PathContainment::standardized(path);
    struct stat info {};
    if (::lstat(standard.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) {
        return true;
    }
    const std::optional<std::string> resolved = realPath(standard);
    if (!resolved) {
        return true;
    }
    const std::string expected = expectedRealPath(standard);
    return *resolved != expected && *resolved != "/private" + expected;
}

const std::optional<std::string>& LastScanPathCheck::realFolder(const std::string& folder) {
    Parent& entry = parent(folder);
    if (!entry.real) {
        entry.real = realPath(folder);
    }
    return *entry.real;
}

bool LastScanPathCheck::movesLeaves(const std::string& folder) {
    Parent& entry = parent(folder);
    if (!entry.movesLeaves) {
        const std::optional<std::string>& real = realFolder(folder);
        const std::string expected = expectedRealPath(folder);
        entry.movesLeaves = !real || (*real != expected && *real != "/private" + expected);
    }
    return *entry.movesLeaves;
}

bool LastScanPathCheck::isGone(const std::string& path) {
    const std::optional<Split>& split = splitOf(path);
    // The home itself, and leaves of the root, are compared in full.
    const bool mayBeHome =
        split && split->parent.size() + 1 + split->leaf.size() == standardHome_.size();
    if (!split || split->parent == "/" ||
        (mayBeHome && joined(split->parent, split->leaf) == standardHome_)) {
        return isGoneUncached(path);
    }
    bool isLink = false;
    if (!linkStatus(split->parent, split->leaf, split->path, isLink) || isLink) {
        return true;
    }
    // The leaf is no link, so it resolves to itself inside its resolved
    // folder: whether it lies elsewhere is the folder's answer.
    return movesLeaves(split->parent);
}

LastScanPathCheck::Parent* LastScanPathCheck::resolvingFolder(const std::string& path) {
    const std::optional<Split>& split = splitOf(path);
    bool isLink = false;
    if (!split || !linkStatus(split->parent, split->leaf, split->path, isLink) || isLink) {
        return nullptr;
    }
    Parent& folder = parent(split->parent);
    return realFolder(split->parent) ? &folder : nullptr;
}

std::string LastScanPathCheck::resolved(const std::string& path) {
    if (const Parent* folder = resolvingFolder(path)) {
        return joined(**folder->real, split_->leaf);
    }
    return PathContainment::resolved(path);
}

// An item's key is the resolved folder joined with its name, whose only "/"
// are the folder's: whether it lies inside an exclusion is the same for every
// item, and it is an exclusion itself only when that exclusion ends, after
// the folder and its "/", in a name of the folder.
LastScanPathCheck::Parent::Exclusion LastScanPathCheck::exclusionIn(const std::string& realFolder,
                                                                    const std::string& leaf) const {
    Parent::Exclusion exclusion;
    const std::string key = joined(realFolder, leaf);
    exclusion.everyItem = std::any_of(
        excluded_.begin(), excluded_.end(),
        [&key](const std::string& excluded) { return PathContainment::isInside(key, excluded); });
    const std::string prefix = realFolder == "/" ? realFolder : realFolder + "/";
    for (const std::string& excluded : excluded_) {
        if (excluded.size() > prefix.size() && excluded.starts_with(prefix) &&
            excluded.find('/', prefix.size()) == std::string::npos) {
            exclusion.items.push_back(excluded.substr(prefix.size()));
        }
    }
    return exclusion;
}

bool LastScanPathCheck::isExcluded(const std::string& path) {
    if (excluded_.empty()) {
        return false;
    }
    Parent* folder = resolvingFolder(path);
    if (folder == nullptr) {
        return ExcludedPathsStore::isExcludedKey(PathContainment::resolved(path), excluded_);
    }
    const std::string& leaf = split_->leaf;
    if (!folder->exclusion) {
        folder->exclusion = exclusionIn(**folder->real, leaf);
    }
    return folder->exclusion->everyItem ||
           std::find(folder->exclusion->items.begin(), folder->exclusion->items.end(), leaf) !=
               folder->exclusion->items.end();
}

}  // namespace vorlo

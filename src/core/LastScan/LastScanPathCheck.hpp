#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/LastScan/FolderListing.hpp"

namespace vorlo {

// Answers, for the many row locations of one save or restore, whether each
// may be recorded or shown. The answers are those of ProtectedLocations and
// of a fresh look at the disk, but each parent folder's link resolution is
// done once and kept: a plain path then costs one lstat and a few lookups.
// Paths with "." or ".." steps take the full, uncached road. Meant for one
// pass over one snapshot, on one thread; links created during the pass may
// be seen late, as with any check made before a later use.
class LastScanPathCheck {
  public:
    // Folders read whole before a pass, shared read-only by the checks that
    // run beside one another in it.
    using Listings = std::unordered_map<std::string, FolderListing>;
    // A folder is read whole once this many of its items were looked at one
    // by one: a listing costs less than as many lookups, but not when only a
    // few of a large folder's items are asked about.
    static constexpr int kLooksBeforeListing = 64;

    // `excluded`: the user's exclusions as ExcludedPathsStore keeps them.
    explicit LastScanPathCheck(std::string home, std::set<std::string> excluded = {});

    // ProtectedLocations::contains(path, home).
    bool isProtected(const std::string& path);
    // ProtectedLocations::isReadable(path, limited, home).
    bool isReadable(const std::string& path);
    // An absolute path, not protected and readable without Full Disk Access.
    bool isWritable(const std::string& path);
    // The place is missing, now a link, or now resolves elsewhere than the
    // path says (below the home folder, the home's own resolution is allowed).
    bool isGone(const std::string& path);
    // PathContainment::resolved(path): the link-resolved path, or the
    // standardized one when it cannot be resolved.
    std::string resolved(const std::string& path);
    // ExcludedPathsStore::isExcludedKey(resolved(path), excluded).
    bool isExcluded(const std::string& path);

    // The folders in `listings` are not read again; they must outlive the
    // check and not change meanwhile.
    void shareListings(const Listings& listings) { shared_ = &listings; }

  private:
    struct Parent {
        bool isProtected = false;
        // The last steps, lowercased, of the protected roots that lie
        // directly in the folder (a leaf may be one of them).
        std::vector<std::string> rootLeaves;
        // Link-resolved without passing a protected place; nothing otherwise.
        std::optional<std::string> readable;
        // The same for the resolved protected roots lying directly in
        // `readable`.
        std::vector<std::string> readableRootLeaves;
        // Whether a leaf that is no link resolves elsewhere than its path
        // says; worked out on first use.
        std::optional<bool> movesLeaves;
        // realpath(3) of the folder, nothing when that fails; worked out on
        // first use.
        std::optional<std::optional<std::string>> real;
        // Which of the folder's items are excluded, for an item that is no
        // link; worked out on first use.
        struct Exclusion {
            bool everyItem = false;
            std::vector<std::string> items;
        };
        std::optional<Exclusion> exclusion;
    };
    // A plain path taken apart. Trailing slashes are dropped from `path`:
    // the item is judged as named, so "x/" names the link x, not what it
    // leads to.
    struct Split {
        std::string path;
        std::string parent;
        std::string leaf;
    };
    struct SplitView {
        std::string_view path;
        std::string_view parent;
        std::string_view leaf;
    };
    static std::optional<SplitView> plainSplit(std::string_view path);
    // The split of `path`, kept for the next question about the same path.
    const std::optional<Split>& splitOf(const std::string& path);
    // lstat(2) of `path`, the item `leaf` of `folder`, kept likewise; false
    // when it fails. A folder asked about often is read once instead.
    bool linkStatus(const std::string& folder, const std::string& leaf, const std::string& path,
                    bool& isLink);
    Parent& parent(const std::string& path);
    bool movesLeaves(const std::string& folder);
    const std::optional<std::string>& realFolder(const std::string& folder);
    // The folder of `path` when the path is a plain item of it that is no
    // link and the folder resolves: the item then resolves to itself inside
    // the resolved folder (the item is split_->leaf). Nothing otherwise.
    Parent* resolvingFolder(const std::string& path);
    Parent::Exclusion exclusionIn(const std::string& realFolder, const std::string& leaf) const;
    bool isGoneUncached(const std::string& path);
    std::string expectedRealPath(const std::string& standardPath);

    std::string home_;
    std::set<std::string> excluded_;
    std::string standardHome_;
    std::optional<std::string> realHome_;
    // The protected roots, lowercased, as the last steps of each folder
    // that holds some: a path is tested by its folder's few leaves, not by
    // lowercasing and looking up the whole path.
    using RootLeaves = std::unordered_map<std::string, std::vector<std::string>>;
    RootLeaves rootLeaves_;
    RootLeaves resolvedRootLeaves_;
    std::unordered_map<std::string, Parent> parents_;
    // Per folder: how often an item in it was looked at, and once that is
    // many, its listing (item name and type as the directory gives it).
    struct Listing {
        int looks = 0;
        // The listing read, shared or own; nothing before it is read.
        const FolderListing* items = nullptr;
        FolderListing own;
    };
    const FolderListing* listing(const std::string& folder);
    const Listings* shared_ = nullptr;
    std::unordered_map<std::string, Listing> listings_;
    // The entries asked for last (entries of these maps never move).
    std::pair<const std::string, Parent>* lastParent_ = nullptr;
    std::pair<const std::string, Listing>* lastListing_ = nullptr;
    std::string splitPath_;
    std::optional<Split> split_;
    std::string statPath_;
    bool statFound_ = false;
    bool statIsLink_ = false;
};

}  // namespace vorlo

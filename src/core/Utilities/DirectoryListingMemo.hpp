#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorlo {

// While one lives on a thread, directoryEntryNames answers a folder it holds
// from the listing made before (the names, sorted as directoryEntryNames sorts
// them) instead of reading the folder again. A walk that has just listed
// folders hands its listings to the work that reads the same folders next,
// on whatever thread that runs. The listings are only read, so one set may
// serve several threads at once. Memos nest: the outer one is back when an
// inner one ends.
class DirectoryListingMemo {
  public:
    // A folder's entry names, sorted as directoryEntryNames sorts them, and
    // which of them were no links when listed (such a name is there without
    // a link to follow). `plain` is parallel to `names`, or empty.
    struct Listing {
        std::vector<std::string> names;
        std::vector<bool> plain = {};
    };
    // Folder path, exactly as it will be asked for, to its listing. Listings
    // are shared, so one may serve several sets without copies.
    using Names = std::shared_ptr<const Listing>;
    using Listings = std::unordered_map<std::string, Names>;

    explicit DirectoryListingMemo(const Listings& listings);
    ~DirectoryListingMemo();
    DirectoryListingMemo(const DirectoryListingMemo&) = delete;
    DirectoryListingMemo& operator=(const DirectoryListingMemo&) = delete;

    // The listing of the folder held by the memo open on this thread; nothing
    // when no memo is open or it does not hold the folder.
    static const std::vector<std::string>* find(const std::string& folder);
    // Whether `relative` may be found in `folder`: true unless the memo holds
    // the folder's listing and that lacks the first part of `relative`, case
    // ignored (as a file system that ignores case would find it).
    static bool mayHold(const std::string& folder, std::string_view relative);
    // Whether the memo's listing of `folder` holds `name` exactly, and not as
    // a link: it is there, and looking for it would find it.
    static bool surelyHolds(const std::string& folder, std::string_view name);
    // Whether `relative` in `folder` leads to something (targetExists),
    // looked for only when the memo open on this thread cannot tell.
    static bool leadsToItem(const std::string& folder, const std::string& relative);

  private:
    const Listings& listings_;
    const DirectoryListingMemo* outer_;
};

}  // namespace vorlo

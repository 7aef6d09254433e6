#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

// The items of one folder as one reading of it gave them: each name with the
// type the folder records for it (a DT_* value of dirent.h). A folder may
// hold a hundred thousand items, so they are kept in two flat blocks, the
// names and an open table of where each one starts, instead of one
// allocation an item.
class FolderListing {
  public:
    // The folder read whole; empty when it cannot be read.
    static FolderListing read(const std::string& folder);

    // The recorded type of the item `name`; nothing when it is not listed.
    std::optional<unsigned char> type(std::string_view name) const;

  private:
    std::size_t slotOf(std::string_view name) const;

    // Per item: its name's length, its type, then the name.
    std::string entries_;
    // Each item's start in `entries_` plus one, at the slot its name hashes
    // to or the next free one after it; 0 marks a free slot.
    std::vector<std::size_t> slots_;
};

}  // namespace vorlo

#include "core/LastScan/FolderListing.hpp"

#include <dirent.h>

#include <cstring>
#include <functional>

namespace vorlo {

FolderListing FolderListing::read(const std::string& folder) {
    FolderListing listing;
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) {
        return listing;
    }
    // The names first; the table is sized once their number is known.
    std::size_t count = 0;
    while (const dirent* item = ::readdir(directory)) {
        const std::size_t length = std::strlen(item->d_name);
        // A name is at most 255 bytes on every file system here; a longer
        // one is left out and looked at by itself.
        if (length > 255) {
            continue;
        }
        listing.entries_.push_back(static_cast<char>(length));
        listing.entries_.push_back(static_cast<char>(item->d_type));
        listing.entries_.append(item->d_name, length);
        ++count;
    }
    ::closedir(directory);
    std::size_t size = 16;
    while (size < count * 2) {
        size *= 2;
    }
    listing.slots_.assign(size, 0);
    for (std::size_t at = 0; at < listing.entries_.size();) {
        const auto length = static_cast<unsigned char>(listing.entries_[at]);
        const std::string_view name(listing.entries_.data() + at + 2, length);
        std::size_t& slot = listing.slots_[listing.slotOf(name)];
        if (slot == 0) {
            slot = at + 1;
        }
        at += 2 + length;
    }
    return listing;
}

// The slot holding `name`, or the free slot where it would go.
std::size_t FolderListing::slotOf(std::string_view name) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>()(name) & mask;; slot = (slot + 1) & mask) {
        const std::size_t start = slots_[slot];
        if (start == 0) {
            return slot;
        }
        const auto length = static_cast<unsigned char>(entries_[start - 1]);
        if (length == name.size() &&
            std::memcmp(entries_.data() + start + 1, name.data(), length) == 0) {
            return slot;
        }
    }
}

std::optional<unsigned char> FolderListing::type(std::string_view name) const {
    if (slots_.empty()) {
        return std::nullopt;
    }
    const std::size_t start = slots_[slotOf(name)];
    if (start == 0) {
        return std::nullopt;
    }
    return static_cast<unsigned char>(entries_[start]);
}

}  // namespace vorlo

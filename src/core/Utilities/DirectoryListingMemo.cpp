#include "core/Utilities/DirectoryListingMemo.hpp"

#include <algorithm>

#include "core/Utilities/PathText.hpp"

namespace vorlo {

namespace {

thread_local const DirectoryListingMemo* currentMemo = nullptr;

}  // namespace

DirectoryListingMemo::DirectoryListingMemo(const Listings& listings)
    : listings_(listings), outer_(currentMemo) {
    currentMemo = this;
}

DirectoryListingMemo::~DirectoryListingMemo() {
    currentMemo = outer_;
}

const std::vector<std::string>* DirectoryListingMemo::find(const std::string& folder) {
    if (currentMemo == nullptr) {
        return nullptr;
    }
    const auto found = currentMemo->listings_.find(folder);
    return found == currentMemo->listings_.end() ? nullptr : found->second.get();
}

bool DirectoryListingMemo::mayHold(const std::string& folder, std::string_view relative) {
    const std::vector<std::string>* names = find(folder);
    if (names == nullptr) {
        return true;
    }
    const std::string first = PathText::asciiLowercased(relative.substr(0, relative.find('/')));
    // A listing holds no "." or "..".
    if (first == "." || first == "..") {
        return true;
    }
    return std::any_of(names->begin(), names->end(), [&](const std::string& name) {
        return name.size() == first.size() && PathText::asciiLowercased(name) == first;
    });
}

}  // namespace vorlo

#include "core/Utilities/DirectoryListingMemo.hpp"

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
    return found == currentMemo->listings_.end() ? nullptr : &found->second;
}

}  // namespace vorlo

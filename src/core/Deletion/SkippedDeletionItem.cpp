/*
 * Builds the record of an item a removal run left alone, filling in a display name when none is
 * given, and hashes it field by field for unordered containers.
 */
#include "core/Deletion/SkippedDeletionItem.hpp"

#include "core/Deletion/FailedDeletionItem.hpp"

namespace vorlo {

SkippedDeletionItem::SkippedDeletionItem(std::string path, std::optional<std::string> displayName,
                                         std::string reason, bool isUserVisible,
                                         DeletionRoute route)
    : path(std::move(path)), reason(std::move(reason)), isUserVisible(isUserVisible), route(route) {
    // The parameter hides the member and was moved from above, so the fallback must read
    // this->path. A given name is kept even when empty.
    this->displayName =
        displayName ? std::move(*displayName) : FailedDeletionItem::defaultDisplayName(this->path);
}

}  // namespace vorlo

std::size_t std::hash<vorlo::SkippedDeletionItem>::operator()(
    const vorlo::SkippedDeletionItem& item) const noexcept {
    std::size_t seed = 0;
    // Folds each value into the seed so far, so the order of fields counts.
    auto mix = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    for (auto byte : item.id.bytes) {
        mix(byte);
    }
    mix(std::hash<std::string>{}(item.path));
    mix(std::hash<std::string>{}(item.displayName));
    mix(std::hash<std::string>{}(item.reason));
    mix(item.isUserVisible ? 1 : 0);
    mix(std::hash<vorlo::DeletionRoute>{}(item.route));
    return seed;
}

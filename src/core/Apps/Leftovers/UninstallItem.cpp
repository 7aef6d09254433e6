/*
 * Supplies an item's identity, the rule for the header checkbox, the helpers that filter and add
 * up item lists, and the hash.
 */
#include "core/Apps/Leftovers/UninstallItem.hpp"

#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/PathContainment.hpp"

namespace vorlo {

std::string UninstallItem::id() const {
    return PathContainment::standardized(path);
}

std::string UninstallItem::formattedSize() const {
    return formatBytes(sizeBytes);
}

bool UninstallItem::isTickedByHeader() const {
    return !isKeptForOtherApp() && category != UninstallCategory::homeFolderData;
}

// Returns copies, so callers may change or move them without touching the source list.
std::vector<UninstallItem> selectedItems(const std::vector<UninstallItem>& items) {
    std::vector<UninstallItem> selected;
    for (const UninstallItem& item : items) {
        if (item.isSelected) {
            selected.push_back(item);
        }
    }
    return selected;
}

// Adds up every item given, selected or not; callers filter first. An empty list gives 0.
std::int64_t totalBytes(const std::vector<UninstallItem>& items) {
    std::int64_t total = 0;
    for (const UninstallItem& item : items) {
        total += item.sizeBytes;
    }
    return total;
}

}  // namespace vorlo

std::size_t std::hash<vorlo::UninstallItem>::operator()(
    const vorlo::UninstallItem& item) const noexcept {
    // Only some of the compared fields are hashed. That is enough: equal items agree on these, and
    // items that differ elsewhere merely collide.
    std::size_t seed = std::hash<std::string>{}(item.path);
    const auto mix = [&seed](std::size_t value) {
        // Mixing in the shifted seed makes the result depend on the order of the fields.
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    mix(std::hash<std::int64_t>{}(item.sizeBytes));
    mix(std::hash<vorlo::UninstallCategory>{}(item.category));
    mix(static_cast<std::size_t>(item.matchReason));
    mix(static_cast<std::size_t>(item.isSelected));
    return seed;
}

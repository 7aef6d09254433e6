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

std::vector<UninstallItem> selectedItems(const std::vector<UninstallItem>& items) {
    std::vector<UninstallItem> selected;
    for (const UninstallItem& item : items) {
        if (item.isSelected) {
            selected.push_back(item);
        }
    }
    return selected;
}

std::int64_t totalBytes(const std::vector<UninstallItem>& items) {
    std::int64_t total = 0;
    for (const UninstallItem& item : items) {
        total += item.sizeBytes;
    }
    return total;
}

}  // namespace vorlo

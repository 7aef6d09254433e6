/*
 * Maps each uninstall category to its stored name, display text, symbol and list position through
 * one constant table. Lookups by category index the table directly, while the way back from a
 * stored name searches it.
 */
#include "core/Apps/Leftovers/UninstallCategory.hpp"

#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

// The display name is the untranslated text, which serves as the key for localization.
struct CategoryRow {
    UninstallCategory category;
    std::string_view raw;
    const char* displayName;
    std::string_view symbol;
    int sortOrder;
};

// The rows must stand in the order of the enum, because a row is found by its position. The last
// column is independent of that order and holds each position from 0 to 11 once.
constexpr std::array<CategoryRow, 12> categoryRows = {{
    {UninstallCategory::bundle, "bundle", "Application", "app.dashed", 0},
    {UninstallCategory::applicationSupport, "applicationSupport", "Application Support", "folder",
     1},
    {UninstallCategory::caches, "caches", "Caches", "internaldrive", 5},
    {UninstallCategory::preferences, "preferences", "Preferences", "slider.horizontal.3", 8},
    {UninstallCategory::containers, "containers", "Containers", "shippingbox", 3},
    {UninstallCategory::groupContainers, "groupContainers", "Group Containers",
     "square.stack.3d.up", 4},
    {UninstallCategory::savedState, "savedState", "Saved State", "clock.arrow.circlepath", 6},
    {UninstallCategory::logs, "logs", "Logs", "doc.text", 7},
    {UninstallCategory::launchAgents, "launchAgents", "Launch Agents", "bolt.badge.clock", 9},
    {UninstallCategory::launchDaemons, "launchDaemons", "Launch Daemons", "bolt.horizontal", 10},
    {UninstallCategory::homeFolderData, "homeFolderData", "Home Folder Data", "house", 2},
    {UninstallCategory::other, "other", "Other", "doc", 11},
}};

// The enum value is the index: homeFolderData has the value 10 and so gets the eleventh row, whose
// list position is 2. A new category needs its row at the matching place.
const CategoryRow& categoryRow(UninstallCategory category) {
    return categoryRows[static_cast<std::size_t>(category)];
}

}  // namespace

std::string_view rawValue(UninstallCategory category) {
    return categoryRow(category).raw;
}

// The match is exact, including case; an unknown name gives nullopt, not the category other.
std::optional<UninstallCategory> uninstallCategoryFromRawValue(std::string_view raw) {
    for (const CategoryRow& candidate : categoryRows) {
        if (candidate.raw == raw) {
            return candidate.category;
        }
    }
    return std::nullopt;
}

std::string displayName(UninstallCategory category) {
    return Bundle::localizedString(categoryRow(category).displayName);
}

std::string_view symbolName(UninstallCategory category) {
    return categoryRow(category).symbol;
}

int sortOrder(UninstallCategory category) {
    return categoryRow(category).sortOrder;
}

}  // namespace vorlo

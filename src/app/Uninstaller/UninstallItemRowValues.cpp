/*
 * Turns one removable item into the string-keyed map a QML row reads, and into the entries of its
 * right-click menu. Tick, disabled and last-scan state come from the caller's options and not from
 * the item, so lists with different rules can share one row.
 */
#include "app/Uninstaller/UninstallItemRowValues.hpp"

#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

// Absent optional texts, such as the kept line or the note, become empty strings, so the map has
// the same keys for every item. The help text gets the same short-location and last-scan options
// as the location and the flag, which keeps them in step.
QVariantMap uninstallItemRowValues(const UninstallItem& item,
                                   const UninstallItemRowOptions& options) {
    // An item without a headline is named by its category.
    const std::string title =
        item.safetyInfo.headline.empty() ? displayName(item.category) : item.safetyInfo.headline;
    return {
        {QStringLiteral("id"), QString::fromStdString(item.id())},
        {QStringLiteral("title"), QString::fromStdString(Bundle::localizedString(title))},
        {QStringLiteral("location"),
         QString::fromStdString(UninstallItemRow::locationLine(item, options.showsShortLocation))},
        {QStringLiteral("kept"),
         QString::fromStdString(UninstallItemRow::keptLine(item).value_or(""))},
        {QStringLiteral("note"), QString::fromStdString(options.note.value_or(""))},
        {QStringLiteral("size"), QString::fromStdString(item.formattedSize())},
        {QStringLiteral("symbol"), QString::fromStdString(std::string(symbolName(item.category)))},
        {QStringLiteral("isSelected"), options.isSelected},
        {QStringLiteral("isDisabled"), options.isDisabled},
        {QStringLiteral("isFromLastScan"), options.isFromLastScan},
        {QStringLiteral("togglesOnRowTap"), options.togglesOnRowTap},
        {QStringLiteral("help"), QString::fromStdString(UninstallItemRow::help(
                                     item, options.showsShortLocation, options.isFromLastScan))},
        {QStringLiteral("path"), QString::fromStdString(item.path)}};
}

std::vector<ScanRowMenuEntry> uninstallItemMenuEntries(const UninstallItem& item) {
    return FinderReveal::menuEntries({ScanRowLocation{item.path, item.sizeBytes}});
}

}  // namespace vorlo

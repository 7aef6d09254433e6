/*
 * Builds the row map for an item in a review, taking tick and disabled state straight from the
 * item.
 */
#include "app/Uninstaller/UninstallItemValues.hpp"

#include "core/Screens/Uninstaller/UninstallItemRow.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo::UninstallItemValues {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// The keys are the same as those of uninstallItemRowValues, so a row can read either map, and a
// key added to one belongs in the other. Note and help stay empty, the row is not marked as coming
// from the last scan, and the false passed to locationLine turns the short location off. An empty
// headline falls back to the category's name before localization.
QVariantMap reviewRow(const UninstallItem& item, bool togglesOnRowTap) {
    return {{QStringLiteral("id"), q(item.id())},
            {QStringLiteral("title"), q(Bundle::localizedString(item.safetyInfo.headline.empty()
                                                                    ? displayName(item.category)
                                                                    : item.safetyInfo.headline))},
            {QStringLiteral("location"), q(UninstallItemRow::locationLine(item, false))},
            {QStringLiteral("kept"), q(UninstallItemRow::keptLine(item).value_or(""))},
            {QStringLiteral("note"), QString()},
            {QStringLiteral("size"), q(item.formattedSize())},
            {QStringLiteral("symbol"), q(std::string(symbolName(item.category)))},
            {QStringLiteral("isSelected"), item.isSelected},
            {QStringLiteral("isDisabled"), item.isKeptForOtherApp()},
            {QStringLiteral("isFromLastScan"), false},
            {QStringLiteral("togglesOnRowTap"), togglesOnRowTap},
            {QStringLiteral("help"), QString()},
            {QStringLiteral("path"), q(item.path)}};
}

}  // namespace vorlo::UninstallItemValues

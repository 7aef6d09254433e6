#include "app/Uninstaller/UninstallItemRowValues.hpp"

#include "platform/Bundle/Bundle.hpp"

namespace vorlo {
namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

QVariantMap uninstallItemRowValues(const UninstallItem& item,
                                   const UninstallItemRowOptions& options) {
    // An item without a headline is named by its category.
    const std::string title =
        item.safetyInfo.headline.empty() ? displayName(item.category) : item.safetyInfo.headline;
    return {{QStringLiteral("id"), q(item.id())},
            {QStringLiteral("title"), q(Bundle::localizedString(title))},
            {QStringLiteral("location"),
             q(UninstallItemRow::locationLine(item, options.showsShortLocation))},
            {QStringLiteral("kept"), q(UninstallItemRow::keptLine(item).value_or(""))},
            {QStringLiteral("note"), q(options.note.value_or(""))},
            {QStringLiteral("size"), q(item.formattedSize())},
            {QStringLiteral("symbol"), q(std::string(symbolName(item.category)))},
            {QStringLiteral("isSelected"), options.isSelected},
            {QStringLiteral("isDisabled"), options.isDisabled},
            {QStringLiteral("isFromLastScan"), options.isFromLastScan},
            {QStringLiteral("togglesOnRowTap"), options.togglesOnRowTap},
            {QStringLiteral("help"),
             q(UninstallItemRow::help(item, options.showsShortLocation, options.isFromLastScan))},
            {QStringLiteral("path"), q(item.path)}};
}

}  // namespace vorlo

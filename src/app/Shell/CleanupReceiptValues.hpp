#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>
#include <string>

#include "core/Screens/Shell/CleanupReceiptSheet.hpp"

namespace vorlo {

// A receipt's lines as the receipt sheet reads them (CleanupReceiptSheet.qml).
inline QVariantMap cleanupReceiptValues(const CleanupReceipt& receipt) {
    const auto sheet = CleanupReceiptSheet::make(receipt);
    const auto qs = [](const std::optional<std::string>& text) {
        return text ? QString::fromStdString(*text) : QString();
    };
    return {{QStringLiteral("title"), QString::fromStdString(sheet.title)},
            {QStringLiteral("movedBytesLine"), qs(sheet.movedBytesLine)},
            {QStringLiteral("movedCountLine"), qs(sheet.movedCountLine)},
            {QStringLiteral("removedDirectlyLine"), qs(sheet.removedDirectlyLine)},
            {QStringLiteral("failedLine"), qs(sheet.failedLine)},
            {QStringLiteral("skippedLine"), qs(sheet.skippedLine)},
            {QStringLiteral("unrecordedLine"), qs(sheet.unrecordedLine)}};
}

}  // namespace vorlo

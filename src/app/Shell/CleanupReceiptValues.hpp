#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <string>

#include "core/Screens/Shell/CleanupReceiptSheet.hpp"

namespace vorlo {

// A receipt's lines as the receipt sheet reads them (CleanupReceiptSheet.qml),
// and all of them in their order as `description`: what a screen reader says
// of the receipt as the focus enters it.
inline QVariantMap cleanupReceiptValues(const CleanupReceipt& receipt) {
    const auto sheet = CleanupReceiptSheet::make(receipt);
    QStringList lines;
    const auto qs = [&lines](const std::optional<std::string>& text) {
        if (!text || text->empty()) {
            return QString();
        }
        lines.append(QString::fromStdString(*text));
        return lines.last();
    };
    QVariantMap values{{QStringLiteral("title"), QString::fromStdString(sheet.title)},
                       {QStringLiteral("movedBytesLine"), qs(sheet.movedBytesLine)},
                       {QStringLiteral("movedCountLine"), qs(sheet.movedCountLine)},
                       {QStringLiteral("removedDirectlyLine"), qs(sheet.removedDirectlyLine)},
                       {QStringLiteral("failedLine"), qs(sheet.failedLine)},
                       {QStringLiteral("skippedLine"), qs(sheet.skippedLine)},
                       {QStringLiteral("unrecordedLine"), qs(sheet.unrecordedLine)}};
    values.insert(QStringLiteral("description"), lines.join(QStringLiteral(", ")));
    return values;
}

}  // namespace vorlo

#pragma once

#include <QVariantMap>

#include "core/Screens/Uninstaller/UninstallItemRow.hpp"

namespace vorlo {

// What an item row of a review sheet draws (`UninstallItemRow.qml`): the
// item's title, full location, why it is kept, size, symbol and tick.
namespace UninstallItemValues {

QVariantMap reviewRow(const UninstallItem& item, bool togglesOnRowTap);

}  // namespace UninstallItemValues

}  // namespace vorlo

#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/Lists/ChipValue.hpp"
#include "app/Lists/ScanRowListModel.hpp"
#include "app/Lists/SelectAllValue.hpp"
#include "core/Safety/SafeFirstSelectAll.hpp"
#include "core/Safety/SafetyFilter.hpp"
#include "core/Safety/SelectAllTriState.hpp"
#include "core/Screens/Lists/BrandRowIcon.hpp"
#include "core/Screens/Lists/ScanResultRowState.hpp"
#include "core/Screens/Lists/ScreenListSettings.hpp"
#include "core/Screens/Shell/ScanWaitStatus.hpp"

// The values the result lists of the scan tabs hand to QML, shared by their
// view models: chips, the select-all control, sort options, rows and menus.
namespace vorlo::ScanListValues {

QString text(const std::string& value);
QString text(std::string_view value);

// A row's brand icon as AdaptiveBrandIconImage takes it: {kind, value, greyscale}.
QVariantMap icon(const BrandRowIcon& icon);

// "none", "mixed", "all".
QString triStateName(SelectAllTriState state);

// The safety chip row, one chip per filter.
QList<ChipValue> chips(SafetyFilter selected, const std::map<SafetyFilter, int>& counts);

// [{raw, title, shortTitle}] of every sort option.
QVariantList sortOptions();

// The select-all control of a select-all model.
template <typename Key>
SelectAllValue selectAll(const SafeFirstSelectAll<Key>& model) {
    const auto link = model.checkFirstLink();
    return {text(model.title()), triStateName(model.state()), model.isEnabled(),
            link ? text(link->title) : QString()};
}

// A plain "Select All" control, with no Check First link.
SelectAllValue selectAll(SelectAllTriState state, bool enabled);

// A click on the select-all control: the screen's state applies the change.
template <typename Key, typename State>
void toggleSelectAll(const std::optional<SafeFirstSelectAll<Key>>& model, State& state) {
    if (model && model->isEnabled()) {
        state.applySelectAll(model->toggled());
    }
}

// A click on the control's Check First link.
template <typename Key, typename State>
void applyCheckFirstLink(const std::optional<SafeFirstSelectAll<Key>>& model, State& state) {
    if (auto link = model ? model->checkFirstLink() : std::nullopt) {
        state.applySelectAll(link->change);
    }
}

// Stores the filter or sort a chip or menu entry names (raw value); false
// for a text that names none.
bool selectFilter(ScreenListSettings& settings, const QString& raw);
bool selectSort(ScreenListSettings& settings, const QString& raw);

// {symbol, ringSymbol, title, detail, lastScanLine} of a waiting placeholder.
QVariantMap placeholder(const ScanStatusPlaceholder& placeholder);

// The row as a result list draws it.
ScanRowItem rowItem(const std::string& id, const ScanResultRowState& row);

// A click on the row's checkbox, and its "reset to automatic"; nothing for a
// row that is gone (null) or has no reset.
void toggleRow(const ScanResultRowState* row);
void resetRowToAutomatic(const ScanResultRowState* row);
// The row's "Exclude from scans"; nothing for a row that is gone or offers none.
void excludeRowFromScans(const ScanResultRowState* row);

// A row's context menu: built when it opens, run by the path of indices of
// the entry picked.
class RowMenu {
  public:
    // [{title, separator, submenu: [...]}]
    QVariantList open(std::vector<ScanRowMenuEntry> entries);
    void trigger(const QVariantList& path) const;

  private:
    std::vector<ScanRowMenuEntry> entries_;
};

}  // namespace vorlo::ScanListValues

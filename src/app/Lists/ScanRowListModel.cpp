#include "app/Lists/ScanRowListModel.hpp"

#include <QSet>
#include <algorithm>
#include <unordered_map>

namespace vorlo {

ScanRowListModel::ScanRowListModel(QObject* parent) : QAbstractListModel(parent) {}

int ScanRowListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ScanRowListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) {
        return {};
    }
    const ScanRowItem& row = *rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case IdRole:
            return row.id;
        case TitleRole:
            return row.title;
        case ExplanationRole:
            return row.explanation;
        case FormattedSizeRole:
            return row.formattedSize;
        case LevelTextRole:
            return row.levelText;
        case LevelToneRole:
            return row.levelTone;
        case BadgesRole:
            return row.badges;
        case IsSelectedRole:
            return row.isSelected;
        case IsFromLastScanRole:
            return row.isFromLastScan;
        case IsMetadataPendingRole:
            return row.isMetadataPending;
        case CanToggleRole:
            return row.canToggle;
        case HasMenuRole:
            return row.hasMenu;
        case CheckboxSlotRole:
            return row.checkboxSlot;
        case RowOpacityRole:
            return row.opacity;
        case SymbolRole:
            return row.symbol;
        case IconRole:
            return row.icon;
        case KindRole:
            return row.kind;
        case ExtraRole:
            return row.extra;
        default:
            return {};
    }
}

QHash<int, QByteArray> ScanRowListModel::roleNames() const {
    return {{IdRole, "rowId"},
            {TitleRole, "title"},
            {ExplanationRole, "explanation"},
            {FormattedSizeRole, "formattedSize"},
            {LevelTextRole, "levelText"},
            {LevelToneRole, "levelTone"},
            {BadgesRole, "badges"},
            {IsSelectedRole, "isSelected"},
            {IsFromLastScanRole, "isFromLastScan"},
            {IsMetadataPendingRole, "isMetadataPending"},
            {CanToggleRole, "canToggle"},
            {HasMenuRole, "hasMenu"},
            {CheckboxSlotRole, "checkboxSlot"},
            {RowOpacityRole, "rowOpacity"},
            {SymbolRole, "symbol"},
            {IconRole, "icon"},
            {KindRole, "rowKind"},
            {ExtraRole, "extra"}};
}

int ScanRowListModel::indexOf(const QString& id) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i]->id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void ScanRowListModel::apply(std::vector<RowPointer> next) {
    const int before = count();
    removeMissing(next);
    reorderKept(next);
    insertAndUpdate(next);
    if (count() != before) {
        emit countChanged();
    }
}

// Rows whose id is gone leave in runs, from the end so indices stay valid.
void ScanRowListModel::removeMissing(const std::vector<RowPointer>& next) {
    QSet<QString> wanted;
    wanted.reserve(static_cast<qsizetype>(next.size()));
    for (const auto& row : next) {
        wanted.insert(row->id);
    }
    int last = count() - 1;
    while (last >= 0) {
        if (wanted.contains(rows_[static_cast<std::size_t>(last)]->id)) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !wanted.contains(rows_[static_cast<std::size_t>(first - 1)]->id)) {
            --first;
        }
        beginRemoveRows({}, first, last);
        rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
        endRemoveRows();
        last = first - 1;
    }
}

// The rows that stay take the new order: one move per misplaced row, or one
// layout change when many rows move (a sort of thousands).
void ScanRowListModel::reorderKept(const std::vector<RowPointer>& next) {
    std::unordered_map<QString, std::size_t> rank;
    rank.reserve(next.size());
    for (std::size_t i = 0; i < next.size(); ++i) {
        rank.emplace(next[i]->id, i);
    }
    std::vector<std::size_t> order;  // new rank of each current row
    order.reserve(rows_.size());
    for (const auto& row : rows_) {
        order.push_back(rank.at(row->id));
    }
    if (std::is_sorted(order.begin(), order.end())) {
        return;
    }
    std::vector<std::size_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    int misplaced = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        misplaced += order[i] != sorted[i] ? 1 : 0;
    }
    if (misplaced > kMaxAnimatedMoves) {
        emit layoutAboutToBeChanged();
        const QModelIndexList persistent = persistentIndexList();
        std::vector<std::size_t> permutation(rows_.size());
        for (std::size_t i = 0; i < permutation.size(); ++i) {
            permutation[i] = i;
        }
        std::stable_sort(permutation.begin(), permutation.end(),
                         [&](std::size_t a, std::size_t b) { return order[a] < order[b]; });
        std::vector<int> newPosition(rows_.size());
        std::vector<RowPointer> reordered;
        reordered.reserve(rows_.size());
        for (std::size_t i = 0; i < permutation.size(); ++i) {
            newPosition[permutation[i]] = static_cast<int>(i);
            reordered.push_back(std::move(rows_[permutation[i]]));
        }
        rows_ = std::move(reordered);
        for (const QModelIndex& old : persistent) {
            changePersistentIndex(old, index(newPosition[static_cast<std::size_t>(old.row())]));
        }
        emit layoutChanged();
        return;
    }
    // Selection by rank: only the misplaced rows cost a search.
    for (std::size_t target = 0; target < rows_.size(); ++target) {
        if (order[target] == sorted[target]) {
            continue;
        }
        std::size_t from = target + 1;
        while (order[from] != sorted[target]) {
            ++from;
        }
        beginMoveRows({}, static_cast<int>(from), static_cast<int>(from), {},
                      static_cast<int>(target));
        auto row = std::move(rows_[from]);
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(from));
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(target), std::move(row));
        order.erase(order.begin() + static_cast<std::ptrdiff_t>(from));
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(target), sorted[target]);
        endMoveRows();
    }
}

// New rows arrive in runs at their places; rows whose content changed report it.
void ScanRowListModel::insertAndUpdate(std::vector<RowPointer>& next) {
    std::size_t i = 0;
    int changedFirst = -1;
    int changedLast = -1;
    auto flushChanged = [&] {
        if (changedFirst >= 0) {
            emit dataChanged(index(changedFirst), index(changedLast));
            changedFirst = changedLast = -1;
        }
    };
    while (i < next.size()) {
        if (i < rows_.size() && rows_[i]->id == next[i]->id) {
            if (rows_[i] != next[i] && !(*rows_[i] == *next[i])) {
                rows_[i] = std::move(next[i]);
                if (changedFirst < 0 || changedLast + 1 != static_cast<int>(i)) {
                    flushChanged();
                    changedFirst = static_cast<int>(i);
                }
                changedLast = static_cast<int>(i);
            }
            ++i;
            continue;
        }
        flushChanged();
        // A run of new rows: everything up to the next row already present.
        std::size_t end = i;
        const QString nextKept = i < rows_.size() ? rows_[i]->id : QString();
        while (end < next.size() && (nextKept.isNull() || next[end]->id != nextKept)) {
            ++end;
        }
        beginInsertRows({}, static_cast<int>(i), static_cast<int>(end - 1));
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(i),
                     std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(i)),
                     std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(end)));
        endInsertRows();
        i = end;
    }
    flushChanged();
}

}  // namespace vorlo

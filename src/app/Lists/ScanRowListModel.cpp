#include "app/Lists/ScanRowListModel.hpp"

#include <algorithm>
#include <optional>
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
    const ScanRowItem& row = at(static_cast<std::size_t>(index.row()));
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

class ScanRowListModel::Ranks {
  public:
    explicit Ranks(const std::vector<RowPointer>& next) : next_(next) {
        byRow_.reserve(next.size());
        for (std::size_t i = 0; i < next.size(); ++i) {
            byRow_.emplace(next[i].get(), i);
        }
    }

    // The place in the new list of a current row; none when its id is gone.
    std::optional<std::size_t> of(const RowPointer& row) const {
        if (auto found = byRow_.find(row.get()); found != byRow_.end()) {
            return found->second;
        }
        if (!byIDBuilt_) {
            byID_.reserve(next_.size());
            for (std::size_t i = 0; i < next_.size(); ++i) {
                byID_.emplace(next_[i]->id, i);
            }
            byIDBuilt_ = true;
        }
        if (auto found = byID_.find(row->id); found != byID_.end()) {
            return found->second;
        }
        return std::nullopt;
    }

  private:
    const std::vector<RowPointer>& next_;
    std::unordered_map<const ScanRowItem*, std::size_t> byRow_;
    mutable std::unordered_map<QString, std::size_t> byID_;
    mutable bool byIDBuilt_ = false;
};

const ScanRowItem& ScanRowListModel::at(std::size_t index) const {
    return index < done_.size() ? *done_[index] : *rows_[pending_ + index - done_.size()];
}

void ScanRowListModel::settle() {
    for (; pending_ < rows_.size(); ++pending_) {
        done_.push_back(std::move(rows_[pending_]));
    }
    rows_.swap(done_);
    done_.clear();
    pending_ = 0;
}

int ScanRowListModel::indexOf(const QString& id) const {
    for (std::size_t i = 0; i < size(); ++i) {
        if (at(i).id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void ScanRowListModel::apply(std::vector<RowPointer> next) {
    const int before = count();
    {
        const Ranks ranks(next);
        removeMissing(ranks);
        reorderKept(ranks);
    }
    insertAndUpdate(next);
    if (count() != before) {
        emit countChanged();
    }
}

// Rows whose id is gone leave in runs, front to back.
void ScanRowListModel::removeMissing(const Ranks& ranks) {
    done_.reserve(rows_.size());
    while (pending_ < rows_.size()) {
        if (ranks.of(rows_[pending_])) {
            done_.push_back(std::move(rows_[pending_]));
            ++pending_;
            continue;
        }
        std::size_t end = pending_ + 1;
        while (end < rows_.size() && !ranks.of(rows_[end])) {
            ++end;
        }
        const int first = static_cast<int>(done_.size());
        beginRemoveRows({}, first, first + static_cast<int>(end - pending_) - 1);
        pending_ = end;
        endRemoveRows();
    }
    settle();
}

// The rows that stay take the new order: one move per misplaced row, or one
// layout change when many rows move (a sort of thousands).
void ScanRowListModel::reorderKept(const Ranks& ranks) {
    std::vector<std::size_t> order;  // new rank of each current row
    order.reserve(rows_.size());
    for (const auto& row : rows_) {
        order.push_back(*ranks.of(row));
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

// New rows arrive in runs at their places, front to back; rows whose content
// changed report it.
void ScanRowListModel::insertAndUpdate(std::vector<RowPointer>& next) {
    done_.reserve(next.size());
    int changedFirst = -1;
    int changedLast = -1;
    auto flushChanged = [&] {
        if (changedFirst >= 0) {
            emit dataChanged(index(changedFirst), index(changedLast));
            changedFirst = changedLast = -1;
        }
    };
    std::size_t i = 0;
    while (i < next.size()) {
        if (pending_ < rows_.size() && rows_[pending_]->id == next[i]->id) {
            auto& current = rows_[pending_];
            const auto place = static_cast<int>(done_.size());
            if (current != next[i] && !(*current == *next[i])) {
                done_.push_back(std::move(next[i]));
                if (changedFirst < 0 || changedLast + 1 != place) {
                    flushChanged();
                    changedFirst = place;
                }
                changedLast = place;
            } else {
                done_.push_back(std::move(current));
            }
            ++pending_;
            ++i;
            continue;
        }
        flushChanged();
        // A run of new rows: everything up to the next row already present.
        std::size_t end = i;
        const QString nextKept = pending_ < rows_.size() ? rows_[pending_]->id : QString();
        while (end < next.size() && (nextKept.isNull() || next[end]->id != nextKept)) {
            ++end;
        }
        const auto first = static_cast<int>(done_.size());
        beginInsertRows({}, first, first + static_cast<int>(end - i) - 1);
        done_.insert(done_.end(),
                     std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(i)),
                     std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(end)));
        endInsertRows();
        i = end;
    }
    flushChanged();
    settle();
}

}  // namespace vorlo

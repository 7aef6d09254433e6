#include "app/Lists/ScanRowListModel.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>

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

namespace {

// Positions in a list by a hash of their row, in one flat array: a list of
// many thousands of rows builds, looks up and frees it without a node a row.
class PositionTable {
  public:
    template <class HashAt>
    PositionTable(std::size_t count, HashAt hashAt) {
        std::size_t capacity = 16;
        while (capacity < 2 * count) {
            capacity *= 2;
        }
        mask_ = capacity - 1;
        slots_.assign(capacity, Slot{});
        for (std::size_t position = 0; position < count; ++position) {
            const std::size_t hash = hashAt(position);
            std::size_t at = hash & mask_;
            while (slots_[at].position != kEmpty) {
                at = (at + 1) & mask_;
            }
            slots_[at] = {hash, position};
        }
    }

    // The position of the first entry of `hash` that `matches` accepts.
    template <class Matches>
    std::optional<std::size_t> find(std::size_t hash, Matches matches) const {
        for (std::size_t at = hash & mask_; slots_[at].position != kEmpty; at = (at + 1) & mask_) {
            if (slots_[at].hash == hash && matches(slots_[at].position)) {
                return slots_[at].position;
            }
        }
        return std::nullopt;
    }

  private:
    static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
    struct Slot {
        std::size_t hash = 0;
        std::size_t position = kEmpty;
    };
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

// Rows are aligned in memory, so their addresses are mixed before the low
// bits pick a slot.
std::size_t hashOf(const ScanRowItem* row) {
    auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(row));
    bits ^= bits >> 33;
    bits *= 0xff51afd7ed558ccdULL;
    bits ^= bits >> 33;
    return static_cast<std::size_t>(bits);
}

}  // namespace

class ScanRowListModel::Ranks {
  public:
    Ranks(const std::vector<RowPointer>& current, const std::vector<RowPointer>& next)
        : next_(next), byRow_(next.size(), [&](std::size_t at) { return hashOf(next[at].get()); }) {
        // Only rows built anew can stand for a current row of the same id; when
        // there are none, a current row missing by pointer is gone.
        const PositionTable currentRows(current.size(),
                                        [&](std::size_t at) { return hashOf(current[at].get()); });
        for (std::size_t at = 0; at < next.size(); ++at) {
            const ScanRowItem* item = next[at].get();
            if (!currentRows.find(hashOf(item),
                                  [&](std::size_t i) { return current[i].get() == item; })) {
                fresh_.push_back(at);
            }
        }
    }

    std::size_t size() const { return next_.size(); }

    // The place in the new list of a current row; none when its id is gone.
    std::optional<std::size_t> of(const RowPointer& row) const {
        const ScanRowItem* item = row.get();
        if (auto found = byRow_.find(hashOf(item),
                                     [&](std::size_t at) { return next_[at].get() == item; })) {
            return found;
        }
        if (fresh_.empty()) {
            return std::nullopt;
        }
        if (!byID_) {
            byID_.emplace(fresh_.size(),
                          [&](std::size_t at) { return qHash(next_[fresh_[at]]->id); });
        }
        auto found = byID_->find(qHash(item->id),
                                 [&](std::size_t at) { return next_[fresh_[at]]->id == item->id; });
        return found ? std::optional<std::size_t>(fresh_[*found]) : std::nullopt;
    }

  private:
    const std::vector<RowPointer>& next_;
    PositionTable byRow_;
    // The rows of `next` not in the current list, and (once a current row is
    // missed by pointer) their places by id.
    std::vector<std::size_t> fresh_;
    mutable std::optional<PositionTable> byID_;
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
    // A refresh that changed nothing shown costs one pass over the pointers.
    if (next == rows_) {
        return;
    }
    const int before = count();
    {
        const Ranks ranks(rows_, next);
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
    // The new ranks are distinct places in the new list, so one pass over
    // those places puts the kept rows in order (no comparison sort).
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> rowAtRank(ranks.size(), kNone);
    for (std::size_t i = 0; i < order.size(); ++i) {
        rowAtRank[order[i]] = i;
    }
    std::vector<std::size_t> permutation;  // the current row that goes to each place
    permutation.reserve(order.size());
    for (auto row : rowAtRank) {
        if (row != kNone) {
            permutation.push_back(row);
        }
    }
    int misplaced = 0;
    for (std::size_t i = 0; i < permutation.size(); ++i) {
        misplaced += permutation[i] != i ? 1 : 0;
    }
    if (misplaced > kMaxAnimatedMoves) {
        emit layoutAboutToBeChanged();
        const QModelIndexList persistent = persistentIndexList();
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
    std::vector<std::size_t> sorted;
    sorted.reserve(permutation.size());
    for (auto row : permutation) {
        sorted.push_back(order[row]);
    }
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
        if (pending_ < rows_.size() &&
            (rows_[pending_] == next[i] || rows_[pending_]->id == next[i]->id)) {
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

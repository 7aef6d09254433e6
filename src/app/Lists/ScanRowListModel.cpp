#include "app/Lists/ScanRowListModel.hpp"

#include <QHash>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

namespace vorlo {

ScanRowListModel::ScanRowListModel(QObject* parent) : QAbstractListModel(parent) {}

int ScanRowListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ScanRowListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) {
        return {};
    }
    if (role == IsSelectedRole && readTick_) {
        // The id is all the tick needs: the row is not made for it.
        return readTick_(at(static_cast<std::size_t>(index.row())).id);
    }
    const ScanRowItem& row = read(static_cast<std::size_t>(index.row()));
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
        case UsesCompactExplanationRole:
            return row.usesCompactExplanation;
        case CanToggleRole:
            return row.canToggle;
        case HasMenuRole:
            return row.hasMenu;
        case CanExcludeRole:
            return row.canExclude;
        case CanRevealRole:
            return row.canReveal;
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
            {UsesCompactExplanationRole, "usesCompactExplanation"},
            {CanToggleRole, "canToggle"},
            {HasMenuRole, "hasMenu"},
            {CanExcludeRole, "canExclude"},
            {CanRevealRole, "canReveal"},
            {CheckboxSlotRole, "checkboxSlot"},
            {RowOpacityRole, "rowOpacity"},
            {SymbolRole, "symbol"},
            {IconRole, "icon"},
            {KindRole, "rowKind"},
            {ExtraRole, "extra"}};
}

void ScanRowListModel::ticksChanged() {
    if (count() > 0) {
        emit dataChanged(index(0), index(count() - 1), {IsSelectedRole});
    }
}

namespace {

constexpr std::size_t kGone = static_cast<std::size_t>(-1);

// Open addressing over one flat array of a power of two slots, at most half
// full: a list of many thousands of rows builds, looks up and frees it without
// a node a row.
std::size_t slotCountFor(std::size_t count) {
    std::size_t capacity = 16;
    while (capacity < 2 * count) {
        capacity *= 2;
    }
    return capacity;
}

// A row's address and its place in a list.
struct Placed {
    std::uintptr_t address = 0;
    std::size_t place = 0;
};

std::vector<Placed> placedByAddress(const std::vector<ScanRowListModel::RowPointer>& rows) {
    std::vector<Placed> placed;
    placed.reserve(rows.size());
    for (std::size_t place = 0; place < rows.size(); ++place) {
        placed.push_back({reinterpret_cast<std::uintptr_t>(rows[place].get()), place});
    }
    return placed;
}

// Sorts by address, a digit of the bits in `varying` at a time (the bits in
// which any two addresses differ): a few passes over the list in memory order,
// where a hash table of many thousands of rows costs a cache miss a row.
void sortByAddress(std::vector<Placed>& placed, std::uintptr_t varying) {
    if (varying == 0) {
        return;
    }
    constexpr int kDigitBits = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;
    const int low = std::countr_zero(varying);
    const int high = std::bit_width(varying);
    std::vector<Placed> scratch(placed.size());
    std::vector<std::size_t> starts(kBuckets);
    for (int shift = low; shift < high; shift += kDigitBits) {
        std::fill(starts.begin(), starts.end(), 0);
        for (const Placed& row : placed) {
            ++starts[(row.address >> shift) & (kBuckets - 1)];
        }
        std::size_t start = 0;
        for (auto& bucket : starts) {
            start += std::exchange(bucket, start);
        }
        for (const Placed& row : placed) {
            scratch[starts[(row.address >> shift) & (kBuckets - 1)]++] = row;
        }
        placed.swap(scratch);
    }
}

// The places of some of a list's rows by the rows' ids.
class PlacesByID {
  public:
    PlacesByID(const std::vector<ScanRowListModel::RowPointer>& rows,
               const std::vector<std::size_t>& places)
        : rows_(rows), slots_(slotCountFor(places.size()), kGone), mask_(slots_.size() - 1) {
        for (const std::size_t place : places) {
            std::size_t at = qHash(rows[place]->id) & mask_;
            while (slots_[at] != kGone) {
                at = (at + 1) & mask_;
            }
            slots_[at] = place;
        }
    }

    std::size_t find(const QString& id) const {
        for (std::size_t at = qHash(id) & mask_; slots_[at] != kGone; at = (at + 1) & mask_) {
            if (rows_[slots_[at]]->id == id) {
                return slots_[at];
            }
        }
        return kGone;
    }

  private:
    const std::vector<ScanRowListModel::RowPointer>& rows_;
    std::vector<std::size_t> slots_;
    std::size_t mask_;
};

}  // namespace

std::vector<std::size_t> ScanRowListModel::placesIn(const std::vector<RowPointer>& next,
                                                    Match match) const {
    std::vector<std::size_t> places(rows_.size(), kGone);
    std::vector<bool> taken(next.size(), false);
    std::size_t found = 0;
    {
        std::vector<Placed> current = placedByAddress(rows_);
        std::vector<Placed> upcoming = placedByAddress(next);
        std::uintptr_t varying = 0;
        const std::uintptr_t some = current.empty() ? 0 : current.front().address;
        for (const auto* list : {&current, &upcoming}) {
            for (const Placed& row : *list) {
                varying |= row.address ^ some;
            }
        }
        sortByAddress(current, varying);
        sortByAddress(upcoming, varying);
        // Both lists in address order: a row in both meets itself.
        auto there = upcoming.begin();
        for (const Placed& row : current) {
            while (there != upcoming.end() && there->address < row.address) {
                ++there;
            }
            if (there != upcoming.end() && there->address == row.address) {
                places[row.place] = there->place;
                taken[there->place] = true;
                ++found;
            }
        }
    }
    // Only rows built anew can stand for a current row of the same id; when
    // every current row was found, or none is new, the rest are gone.
    if (match == Match::rowOnly || found == rows_.size() || found == next.size()) {
        return places;
    }
    std::vector<std::size_t> fresh;
    fresh.reserve(next.size() - found);
    for (std::size_t place = 0; place < next.size(); ++place) {
        if (!taken[place]) {
            fresh.push_back(place);
        }
    }
    const PlacesByID byID(next, fresh);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (places[i] == kGone) {
            places[i] = byID.find(rows_[i]->id);
        }
    }
    return places;
}

const ScanRowItem& ScanRowListModel::at(std::size_t index) const {
    return index < done_.size() ? *done_[index] : *rows_[pending_ + index - done_.size()];
}

const ScanRowItem& ScanRowListModel::read(std::size_t index) const {
    RowPointer& row = index < done_.size() ? done_[index] : rows_[pending_ + index - done_.size()];
    if (row->isIDOnly && make_) {
        if (RowPointer whole = make_(*row)) {
            row = std::move(whole);
        }
    }
    return *row;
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

void ScanRowListModel::apply(std::vector<RowPointer> next, Match match) {
    // A refresh that changed nothing shown costs one pass over the pointers.
    if (next == rows_) {
        return;
    }
    std::vector<std::size_t> places = placesIn(next, match);
    applyPlaces(next, places);
}

void ScanRowListModel::replace(std::vector<RowPointer> next) {
    const int before = count();
    beginResetModel();
    rows_ = std::move(next);
    endResetModel();
    if (count() != before) {
        emit countChanged();
    }
}

bool ScanRowListModel::applyChanges(const std::vector<std::size_t>& removed, Inserted inserted) {
    if (!fits(removed, inserted)) {
        return false;
    }
    if (removed.empty() && inserted.empty()) {
        return true;
    }
    // A row that leaves and comes back (of the same id) moves to where it
    // comes; the rows that stay keep their order between the rows that come.
    QHash<QString, std::size_t> coming;
    coming.reserve(static_cast<qsizetype>(inserted.size()));
    for (const auto& [place, row] : inserted) {
        coming.insert(row->id, place);
    }
    std::vector<RowPointer> next;
    next.reserve(rows_.size() - removed.size() + inserted.size());
    std::vector<std::size_t> places(rows_.size(), kGone);
    auto leaving = removed.begin();
    auto comes = inserted.begin();
    const auto takeComing = [&] {
        while (comes != inserted.end() && comes->first == next.size()) {
            next.push_back(std::move(comes++->second));
        }
    };
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (leaving != removed.end() && *leaving == i) {
            ++leaving;
            places[i] = coming.value(rows_[i]->id, kGone);
            continue;
        }
        takeComing();
        places[i] = next.size();
        next.push_back(rows_[i]);
    }
    takeComing();
    applyPlaces(next, places);
    return true;
}

bool ScanRowListModel::fits(const std::vector<std::size_t>& removed,
                            const Inserted& inserted) const {
    for (std::size_t i = 0; i < removed.size(); ++i) {
        if (removed[i] >= rows_.size() || (i > 0 && removed[i] <= removed[i - 1])) {
            return false;
        }
    }
    const std::size_t size = rows_.size() - removed.size() + inserted.size();
    for (std::size_t i = 0; i < inserted.size(); ++i) {
        if (inserted[i].first >= size || !inserted[i].second ||
            (i > 0 && inserted[i].first <= inserted[i - 1].first)) {
            return false;
        }
    }
    return true;
}

void ScanRowListModel::applyPlaces(std::vector<RowPointer>& next,
                                   std::vector<std::size_t>& places) {
    const int before = count();
    removeMissing(places);
    reorderKept(places, next.size());
    insertAndUpdate(next, places);
    if (count() != before) {
        emit countChanged();
    }
}

// Rows whose id is gone leave in runs, front to back; `places` keeps the
// places of the rows that stay.
void ScanRowListModel::removeMissing(std::vector<std::size_t>& places) {
    done_.reserve(rows_.size());
    std::size_t kept = 0;
    while (pending_ < rows_.size()) {
        if (places[pending_] != kGone) {
            places[kept++] = places[pending_];
            done_.push_back(std::move(rows_[pending_]));
            ++pending_;
            continue;
        }
        std::size_t end = pending_ + 1;
        while (end < rows_.size() && places[end] == kGone) {
            ++end;
        }
        const int first = static_cast<int>(done_.size());
        beginRemoveRows({}, first, first + static_cast<int>(end - pending_) - 1);
        pending_ = end;
        endRemoveRows();
    }
    places.resize(kept);
    settle();
}

// The rows that stay take the new order: one move per misplaced row, or one
// layout change when many rows move (a sort of thousands).
void ScanRowListModel::reorderKept(std::vector<std::size_t>& order, std::size_t nextSize) {
    if (std::is_sorted(order.begin(), order.end())) {
        return;
    }
    // The new places are distinct places in the new list, so one pass over
    // those places puts the kept rows in order (no comparison sort).
    std::vector<std::size_t> rowAtRank(nextSize, kGone);
    for (std::size_t i = 0; i < order.size(); ++i) {
        rowAtRank[order[i]] = i;
    }
    std::vector<std::size_t> permutation;  // the current row that goes to each place
    permutation.reserve(order.size());
    for (auto row : rowAtRank) {
        if (row != kGone) {
            permutation.push_back(row);
        }
    }
    int misplaced = 0;
    for (std::size_t i = 0; i < permutation.size(); ++i) {
        misplaced += permutation[i] != i ? 1 : 0;
    }
    std::vector<std::size_t> sorted;
    sorted.reserve(permutation.size());
    for (auto row : permutation) {
        sorted.push_back(order[row]);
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
        order = std::move(sorted);
        emit layoutChanged();
        return;
    }
    // Selection by place: only the misplaced rows cost a search.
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
// changed report it. `places` holds each current row's place in `next`, in
// order, so no row is compared by id.
void ScanRowListModel::insertAndUpdate(std::vector<RowPointer>& next,
                                       const std::vector<std::size_t>& places) {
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
        if (pending_ < rows_.size() && places[pending_] == i) {
            auto& current = rows_[pending_];
            const auto place = static_cast<int>(done_.size());
            // A row that holds its id only may stand for any content.
            if (current != next[i] &&
                (current->isIDOnly || next[i]->isIDOnly || !(*current == *next[i]))) {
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
        const std::size_t end = pending_ < rows_.size() ? places[pending_] : next.size();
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

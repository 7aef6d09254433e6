#include "core/Store/StagedCacheRows.hpp"

#include <algorithm>
#include <deque>
#include <functional>
#include <iterator>
#include <tuple>

#include "core/Caches/DefinitionCacheGrouper.hpp"
#include "core/Safety/DeletionGate.hpp"
#include "core/Safety/SafetyInfo.hpp"
#include "core/Store/CacheRowMerging.hpp"

namespace vorlo {
namespace {

// The bit standing for an id in a flush's filter of touched rows.
std::uint32_t touchBitOf(const std::string& id) {
    return static_cast<std::uint32_t>(std::hash<std::string>{}(id) % StagedCacheRows::kTouchBits);
}

// The grouping's order: larger first; at equal size rows without a key
// before merged rows; then the place of the row's first member.
struct SortKey {
    std::int64_t sizeBytes = 0;
    bool keyed = false;
    std::size_t index = 0;

    friend bool operator<(const SortKey& a, const SortKey& b) {
        return std::make_tuple(-a.sizeBytes, a.keyed, a.index) <
               std::make_tuple(-b.sizeBytes, b.keyed, b.index);
    }
};

SortKey sortKeyOf(const CacheItem& row, std::size_t index) {
    return {row.sizeBytes(), row.definitionKey().has_value(), index};
}

// The row trimmed by `trim`, telling whether its size changed; nothing when
// it keeps no location.
template <class Trim>
bool trimmed(std::optional<CacheItem>& row, bool& displaced, Trim trim) {
    if (!row) {
        return false;
    }
    const auto before = row->sizeBytes();
    row = trim(*row);
    if (row && row->sizeBytes() != before) {
        displaced = true;
    }
    return row.has_value();
}

// The row keeping the locations `keep` (standardized path, location) admits,
// each asked once and in order; a row that keeps them all is left as it is,
// not copied. Tells whether a row is left.
template <class Keep>
bool keptWhere(std::optional<CacheItem>& row, bool& displaced, Keep keep) {
    if (!row) {
        return false;
    }
    const auto& paths = row->standardizedPaths();
    const auto& locations = row->locations();
    std::vector<bool> keeps(locations.size());
    std::size_t count = 0;
    for (std::size_t index = 0; index < locations.size(); ++index) {
        keeps[index] = keep(paths[index], locations[index]);
        count += keeps[index] ? 1 : 0;
    }
    if (count == locations.size()) {
        return true;
    }
    std::vector<CacheLocation> rest;
    rest.reserve(count);
    for (std::size_t index = 0; index < locations.size(); ++index) {
        if (keeps[index]) {
            rest.push_back(locations[index]);
        }
    }
    return trimmed(row, displaced, [&](const CacheItem& r) -> std::optional<CacheItem> {
        if (rest.empty()) {
            return std::nullopt;
        }
        return r.withLocations(std::move(rest));
    });
}

bool holdsClaimed(const CacheItem& row, const std::unordered_set<std::string>& claimed) {
    const auto& paths = row.standardizedPaths();
    return std::any_of(paths.begin(), paths.end(),
                       [&](const std::string& path) { return claimed.count(path) != 0; });
}

// The row without its claimed locations: the same row when it has none,
// nothing when it keeps none.
CacheRowList::Handle unclaimed(CacheRowList::Handle row,
                               const std::unordered_set<std::string>& claimed) {
    if (claimed.empty() || !holdsClaimed(*row, claimed)) {
        return row;
    }
    const auto& paths = row->standardizedPaths();
    std::vector<CacheLocation> kept;
    for (std::size_t index = 0; index < paths.size(); ++index) {
        if (claimed.count(paths[index]) == 0) {
            kept.push_back(row->locations()[index]);
        }
    }
    if (kept.empty()) {
        return nullptr;
    }
    return std::make_shared<const CacheItem>(row->withLocations(std::move(kept)));
}

// Grows `list` to room for `coming` more, doubling as a push would; tells
// whether it had to.
template <class List>
bool grownFor(List& list, std::size_t coming) {
    if (list.capacity() - list.size() >= coming) {
        return false;
    }
    list.reserve(std::max(2 * list.capacity(), list.size() + coming));
    return true;
}

}  // namespace

struct StagedCacheRows::Redone {
    CacheItem row;
    SortKey key;
    bool displaced = false;
};

// Rewrites the staged rows, their bookkeeping and the shown rows from a place
// on, in one pass over the same lists: the untouched rows there, skipping the
// emptied slots, merged with the redone rows put in between. Where more rows
// come than go, the writing runs ahead of the reading, and a row read early
// because its slot is written over waits in a queue; so no second copy of
// the lists is made, and a long list costs no fresh memory a flush.
struct StagedCacheRows::Merge {
    // Where a list is rewritten from, and how many slots after that are
    // emptied.
    struct Start {
        std::size_t at = 0;
        std::size_t emptied = 0;
    };

    Merge(Handles& rows, std::vector<Meta>& meta, Handles& shown, Start rowsFrom, Start shownFrom)
        : rows(rows),
          meta(meta),
          shown(shown),
          end(rows.size()),
          read(rowsFrom.at),
          write(rowsFrom.at),
          emptied(rowsFrom.emptied),
          shownEnd(shown.size()),
          shownRead(shownFrom.at),
          shownWrite(shownFrom.at),
          shownEmptied(shownFrom.emptied) {}

    // Whether the next untouched row sorts before `key`.
    bool untouchedGoesBefore(const SortKey& key) {
        const auto* next = peek();
        return next != nullptr && next->key() < key;
    }
    void moveUntouched() {
        Waiting next = take();
        if (next.meta.shown) {
            putShown(takeShown());
        }
        putRow(std::move(next.row), next.meta);
    }
    std::size_t shownWritten() const { return shownWrite; }
    void put(Handle row, const Meta& entry, Handle shownRow) {
        if (shownRow) {
            putShown(std::move(shownRow));
        }
        putRow(std::move(row), entry);
    }
    // Moves the untouched rows left until the lists are in step again (or
    // to their end) and cuts off what is left over.
    void finish() {
        while (!inStep() && peek() != nullptr) {
            moveUntouched();
        }
        if (peek() == nullptr) {
            rows.resize(write);
            meta.resize(write);
            shown.resize(shownWrite);
        }
    }

  private:
    struct Waiting {
        Handle row;
        Meta meta;
        std::size_t place = 0;
        SortKey key() const { return {meta.sizeBytes, meta.keyed, place}; }
    };

    bool inStep() const {
        return waiting.empty() && read == write && emptied == 0 && waitingShown.empty() &&
               shownRead == shownWrite && shownEmptied == 0;
    }
    // The next untouched row, still in its slot or waiting; null past the end.
    const Waiting* peek() {
        if (!waiting.empty()) {
            return &waiting.front();
        }
        while (read < end && rows[read] == nullptr) {
            ++read;
            --emptied;
        }
        if (read >= end) {
            return nullptr;
        }
        current = Waiting{nullptr, meta[read], read};
        return &current;
    }
    Waiting take() {
        if (!waiting.empty()) {
            Waiting next = std::move(waiting.front());
            waiting.pop_front();
            return next;
        }
        peek();
        Waiting next{std::move(rows[read]), meta[read], read};
        ++read;
        return next;
    }
    Handle takeShown() {
        if (!waitingShown.empty()) {
            Handle next = std::move(waitingShown.front());
            waitingShown.pop_front();
            return next;
        }
        while (shownRead < shownEnd && shown[shownRead] == nullptr) {
            ++shownRead;
            --shownEmptied;
        }
        return std::move(shown[shownRead++]);
    }
    void putRow(Handle row, const Meta& entry) {
        if (write == rows.size()) {
            rows.push_back(std::move(row));
            meta.push_back(entry);
        } else {
            if (write == read) {
                // Not read yet: it waits, unless it is an emptied slot.
                if (rows[read] != nullptr) {
                    waiting.push_back({std::move(rows[read]), meta[read], read});
                } else {
                    --emptied;
                }
                ++read;
            }
            rows[write] = std::move(row);
            meta[write] = entry;
        }
        ++write;
    }
    void putShown(Handle row) {
        if (shownWrite == shown.size()) {
            shown.push_back(std::move(row));
        } else {
            if (shownWrite == shownRead) {
                if (shown[shownRead] != nullptr) {
                    waitingShown.push_back(std::move(shown[shownRead]));
                } else {
                    --shownEmptied;
                }
                ++shownRead;
            }
            shown[shownWrite] = std::move(row);
        }
        ++shownWrite;
    }

    Handles& rows;
    std::vector<Meta>& meta;
    Handles& shown;
    // Slots from `end` on were added here; the reading stops before them.
    std::size_t end;
    std::size_t read;
    std::size_t write;
    std::size_t emptied;
    std::size_t shownEnd;
    std::size_t shownRead;
    std::size_t shownWrite;
    std::size_t shownEmptied;
    std::deque<Waiting> waiting;
    std::deque<Handle> waitingShown;
    Waiting current;
};

void StagedCacheRows::replace(CacheRowList rows) {
    rows_ = std::move(rows);
    meta_.assign(rows_.size(), Meta{});
    ownerByPath_.clear();
    ids_.clear();
    offeredByPath_.clear();
    displacedCount_ = 0;
    indexed_ = false;
}

void StagedCacheRows::forget(const CacheItem& row) {
    ids_.erase(row.id());
    for (const auto& path : row.standardizedPaths()) {
        const auto* owner = ownerByPath_.find(path);
        if (owner != nullptr && owner->second == row.id()) {
            ownerByPath_.erase(path);
        }
    }
}

void StagedCacheRows::remember(const CacheItem& row) {
    ids_.tryEmplace(row.id());
    for (const auto& path : row.standardizedPaths()) {
        ownerByPath_.insertOrAssign(path, row.id());
    }
}

std::optional<CacheItem> StagedCacheRows::shownRow(const CacheItem& staged,
                                                   const CacheItem* previous) {
    auto row = staged.keepingLocations(
        [](const CacheLocation& location) { return location.sizeBytes > 0; });
    if (!row) {
        return std::nullopt;
    }
    if (previous != nullptr && previous->safetyInfo.level != row->safetyInfo.level) {
        row->safetyInfo = previous->safetyInfo;
        row->appName = previous->appName;
    }
    if (!canSurfaceInScanResults(row->safetyInfo.level)) {
        return std::nullopt;
    }
    return row;
}

bool StagedCacheRows::makeRoomFor(std::size_t coming, CacheRowList& shown) {
    return grownFor(rows_.handles(), coming) || grownFor(meta_, coming) ||
           grownFor(shown.handles(), coming) || ownerByPath_.makeRoomFor(coming) ||
           ids_.makeRoomFor(coming) || offeredByPath_.makeRoomFor(coming);
}

void StagedCacheRows::adoptVerdicts(std::unordered_map<std::string, bool> offered) {
    while (!offered.empty()) {
        // The first answer holds for the scan.
        offeredByPath_.tryInsert(offered.extract(offered.begin()));
    }
}

StagedCacheRows::Handle StagedCacheRows::shownHandle(const Handle& staged,
                                                     const CacheItem* previous) {
    const auto& locations = staged->locations();
    const bool asItStands =
        std::all_of(locations.begin(), locations.end(),
                    [](const CacheLocation& location) { return location.sizeBytes > 0; }) &&
        (previous == nullptr || previous->safetyInfo.level == staged->safetyInfo.level);
    if (asItStands) {
        return canSurfaceInScanResults(staged->safetyInfo.level) ? staged : nullptr;
    }
    auto row = shownRow(*staged, previous);
    return row ? std::make_shared<const CacheItem>(std::move(*row)) : nullptr;
}

bool StagedCacheRows::isOffered(const std::string& path, const DeletionGate& gate) {
    if (const auto* known = offeredByPath_.find(path)) {
        return known->second;
    }
    return offeredByPath_.tryEmplace(path, gate.isOfferedForCleanup(path)).first->second;
}

std::vector<StagedCacheRows::Redone> StagedCacheRows::redo(
    std::vector<CacheItem> input, const std::vector<std::size_t>& order, const DeletionGate& gate,
    const std::unordered_set<std::string>& claimed) {
    std::vector<Redone> redone;
    redone.reserve(input.size());
    for (auto& grouped : DefinitionCacheGrouper::groupInArrivalOrder(std::move(input))) {
        auto key = sortKeyOf(grouped.row, order[grouped.firstIndex]);
        redone.push_back({std::move(grouped.row), key, false});
    }
    std::sort(redone.begin(), redone.end(),
              [](const Redone& a, const Redone& b) { return a.key < b.key; });

    std::unordered_set<std::string> seen;
    std::vector<Redone> result;
    result.reserve(redone.size());
    for (auto& entry : redone) {
        std::optional<CacheItem> row = std::move(entry.row);
        bool displaced = false;
        if (keptWhere(row, displaced,
                      [&](const std::string& path, const CacheLocation&) {
                          return seen.insert(path).second;
                      }) &&
            keptWhere(row, displaced,
                      [&](const std::string&, const CacheLocation& location) {
                          return isOffered(location.path, gate);
                      }) &&
            keptWhere(row, displaced, [&](const std::string& path, const CacheLocation&) {
                return claimed.count(path) == 0;
            })) {
            result.push_back({std::move(*row), entry.key, displaced});
        }
    }
    return result;
}

StagedCacheRows::Flushed StagedCacheRows::flush(std::vector<CacheItem> found,
                                                const CacheSizeUpdates& sizes,
                                                const DeletionGate& gate,
                                                const std::unordered_set<std::string>& claimed,
                                                CacheRowList& shownList, bool shownUnchanged) {
    const bool everyRow = !indexed_ || !shownUnchanged || claimed != claimed_;
    claimed_ = claimed;

    // The rows to redo: those a found row or a size reaches, and those whose
    // size changed after the last sort.
    std::unordered_set<std::string> touched;
    // One bit for each touched id's hash, so that telling an untouched row,
    // which most rows are, costs a bit test rather than a lookup.
    touchedBits_.fill(0);
    auto markTouched = [&](const std::string& id) {
        if (touched.insert(id).second) {
            const auto bit = touchBitOf(id);
            touchedBits_[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
    };
    auto mayBeTouched = [&](std::uint32_t bit) {
        return ((touchedBits_[bit / 64] >> (bit % 64)) & 1U) != 0;
    };
    if (!everyRow) {
        auto touch = [&](const std::string& path) {
            if (const auto* owner = ownerByPath_.find(path)) {
                markTouched(owner->second);
            }
        };
        for (const auto& entry : sizes) {
            touch(entry.first);
        }
        for (const auto& item : found) {
            for (const auto& path : item.standardizedPaths()) {
                touch(path);
            }
            if (ids_.contains(item.id())) {
                markTouched(item.id());
            }
        }
    }

    // Untouched rows keep their order and their shown rows; the others leave
    // with the row shown for them, their slots emptied here and closed up as
    // the redone rows are merged in.
    auto& rows = rows_.handles();
    auto& shown = shownList.handles();
    std::unordered_map<std::string, Handle> previous;
    // The rows to regroup, the sizes applied, each with its place in arrival
    // order; a row a size empties is left out.
    std::vector<CacheItem> input;
    std::vector<std::size_t> order;
    auto take = [&](std::optional<CacheItem> row, std::size_t place) {
        if (row) {
            input.push_back(std::move(*row));
            order.push_back(place);
        }
    };
    const std::size_t staged = rows.size();
    std::size_t firstEmptied = staged;
    std::size_t emptied = 0;
    std::size_t emptiedShown = 0;
    if (everyRow) {
        for (const auto& row : shown) {
            previous.try_emplace(row->id(), row);  // the first of an id wins
        }
        ownerByPath_.clear();
        ids_.clear();
        for (std::size_t index = 0; index < staged; ++index) {
            take(CacheRowMerging::withCacheSizeUpdates(*rows[index], sizes), index);
        }
        rows.clear();
        meta_.clear();
        shown.clear();
        firstEmptied = 0;
    } else if (!touched.empty() || displacedCount_ > 0) {
        // With no staged row to redo (rows found, none of them known yet),
        // the staged rows are not walked at all.
        std::size_t nextShown = 0;
        for (std::size_t index = 0; index < staged; ++index) {
            const auto& meta = meta_[index];
            const std::size_t shownIndex = meta.shown ? nextShown++ : 0;
            if (!meta.displaced &&
                !(mayBeTouched(meta.touchBit) && touched.count(rows[index]->id()) != 0)) {
                continue;
            }
            forget(*rows[index]);
            if (meta.shown) {
                auto before = std::exchange(shown[shownIndex], nullptr);
                previous.try_emplace(rows[index]->id(), std::move(before));
                ++emptiedShown;
            }
            // Only the rows redone are copied, and sized as they are copied.
            take(CacheRowMerging::withCacheSizeUpdates(*rows[index], sizes), index);
            rows[index] = nullptr;
            firstEmptied = std::min(firstEmptied, index);
            ++emptied;
        }
    }
    for (std::size_t index = 0; index < found.size(); ++index) {
        take(CacheRowMerging::withCacheSizeUpdates(std::move(found[index]), sizes), staged + index);
    }
    auto redone = redo(std::move(input), order, gate, claimed);

    // Rows before the first emptied slot and before where the first redone
    // row goes stay where they are: a flush of rows found without a size yet
    // only appends. Those rows are in order, so the place is looked up.
    std::size_t from = firstEmptied;
    if (!redone.empty()) {
        // The first row not before the first redone row, by halving.
        std::size_t below = 0;
        while (below < from) {
            const std::size_t middle = below + (from - below) / 2;
            const SortKey placed{meta_[middle].sizeBytes, meta_[middle].keyed, middle};
            if (placed < redone.front().key) {
                below = middle + 1;
            } else {
                from = middle;
            }
        }
    }
    std::size_t shownFrom = shown.size();
    for (std::size_t index = from; index < rows.size(); ++index) {
        shownFrom -= meta_[index].shown ? 1 : 0;
    }

    Flushed flushed;
    if (!everyRow) {
        // The rows shown before for what was redone, and the rows made below.
        flushed.changedIDs.emplace();
        flushed.changedIDs->reserve(previous.size() + redone.size());
        for (const auto& entry : previous) {
            flushed.changedIDs->push_back(entry.first);
        }
    }
    // Every row left out of order was among those redone.
    displacedCount_ = 0;
    Merge merge(rows, meta_, shown, {from, emptied}, {shownFrom, emptiedShown});
    for (auto& entry : redone) {
        while (merge.untouchedGoesBefore(entry.key)) {
            merge.moveUntouched();
        }
        auto row = std::make_shared<const CacheItem>(std::move(entry.row));
        auto before = previous.find(row->id());
        auto shownRow = shownHandle(row, before == previous.end() ? nullptr : before->second.get());
        Meta fresh{entry.key.sizeBytes, touchBitOf(row->id()), entry.key.keyed, entry.displaced,
                   shownRow != nullptr};
        displacedCount_ += entry.displaced ? 1 : 0;
        if (shownRow) {
            flushed.made.push_back(merge.shownWritten());
            if (flushed.changedIDs) {
                flushed.changedIDs->push_back(shownRow->id());
            }
        }
        remember(*row);
        merge.put(std::move(row), fresh, std::move(shownRow));
    }
    merge.finish();
    indexed_ = true;
    return flushed;
}

void StagedCacheRows::withdrawClaimed(const std::unordered_set<std::string>& claimed,
                                      CacheRowList& shownList, bool shownUnchanged) {
    const bool aligned = shownUnchanged && indexed_;
    if (aligned && claimed == claimed_) {
        return;  // every row was trimmed to these already
    }
    auto& shown = shownList.handles();
    auto& staged = rows_.handles();
    Handles rows;
    std::vector<Meta> meta;
    Handles nowShown;
    rows.reserve(staged.size());
    meta.reserve(staged.size());
    nowShown.reserve(shown.size());
    std::size_t nextShown = 0;
    for (std::size_t index = 0; index < staged.size(); ++index) {
        Meta entry = meta_[index];
        if (aligned && entry.shown) {
            auto kept = unclaimed(std::move(shown[nextShown++]), claimed);
            entry.shown = kept != nullptr;
            if (kept) {
                nowShown.push_back(std::move(kept));
            }
        }
        auto row = std::move(staged[index]);
        if (holdsClaimed(*row, claimed)) {
            forget(*row);
            const auto before = row->sizeBytes();
            row = unclaimed(std::move(row), claimed);
            if (!row) {
                continue;
            }
            entry.displaced = entry.displaced || row->sizeBytes() != before;
            remember(*row);
        }
        rows.push_back(std::move(row));
        meta.push_back(entry);
    }
    if (!aligned) {
        for (auto& row : shown) {
            if (auto kept = unclaimed(std::move(row), claimed)) {
                nowShown.push_back(std::move(kept));
            }
        }
        indexed_ = false;
    }
    staged = std::move(rows);
    meta_ = std::move(meta);
    displacedCount_ = static_cast<std::size_t>(std::count_if(
        meta_.begin(), meta_.end(), [](const Meta& entry) { return entry.displaced; }));
    shown = std::move(nowShown);
    claimed_ = claimed;
}

}  // namespace vorlo
